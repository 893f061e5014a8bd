#!/usr/bin/env bash
# Builds chmlib for WebAssembly from Debian's source package with Debian's emscripten,
# as a static library, and prints the folder it is installed in (include/, lib/libchm.a).
#
# Cached outside the clone like Qt, keyed by this script and the emscripten version.
#
# HORORO_CACHE (default ~/.cache/hororo) moves the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${HORORO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hororo}
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
key=$(cat "$0" <(echo "$emscripten") | sha256sum | cut -c1-12)
prefix=$cache/chmlib-wasm-$key

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

source "$here/emsdk.sh"
work=$cache/chmlib-wasm-build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
"$root/scripts/fetch_source.sh" chmlib "$work" >&2
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'chmlib-*' | head -1)
# The two sources straight through emcc, without threads (the pages run none), so
# without CHM_MT's locks.
for f in chm_lib lzx; do
  emcc -O2 -w -c "$src/src/$f.c" -o "$work/$f.o"
done
emar rcs "$prefix/lib/libchm.a" "$work/chm_lib.o" "$work/lzx.o"
cp "$src/src/chm_lib.h" "$src/src/lzx.h" "$prefix/include/"
cp "$src/COPYING" "$prefix/COPYING"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
