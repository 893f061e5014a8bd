#!/usr/bin/env bash
# Builds chmlib for WebAssembly from Debian's source package with Debian's emscripten,
# as a static library, and prints the folder it is installed in (include/, lib/libchm.a).
#
# Cached outside the clone like Qt (scripts/cached_build.sh), keyed by this script and the
# emscripten version.
#
# HORORO_CACHE (default ~/.cache/hororo) moves the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=SCRIPTDIR/../cached_build.sh
source "$root/scripts/cached_build.sh"
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
build() {
  source "$here/emsdk.sh"
  mkdir -p "$prefix/include" "$prefix/lib"
  "$root/scripts/fetch_source.sh" chmlib "$work"
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'chmlib-*' | head -1)
  # The two sources straight through emcc, without threads (the pages run none), so
  # without CHM_MT's locks.
  for f in chm_lib lzx; do
    emcc -O2 -w -c "$src/src/$f.c" -o "$work/$f.o"
  done
  emar rcs "$prefix/lib/libchm.a" "$work/chm_lib.o" "$work/lzx.o"
  cp "$src/src/chm_lib.h" "$src/src/lzx.h" "$prefix/include/"
  cp "$src/COPYING" "$prefix/COPYING"
}
cached_build chmlib-wasm "chmlib for WebAssembly" "$0" -- "$emscripten"
