#!/usr/bin/env bash
# Builds chmlib for 64-bit Windows from Debian's source package, as a DLL (it is
# LGPL: a user can replace it), with the mends of packaging/windows/chmlib-windows.patch,
# and prints the folder it is installed in (include/, lib/, bin/libchm.dll).
#
# Cached outside the clone like Qt (scripts/cached_build.sh), keyed by this script, the
# patch and the cross compiler's version.
#
# HORORO_CACHE (default ~/.cache/hororo) moves the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=SCRIPTDIR/../cached_build.sh
source "$root/scripts/cached_build.sh"
patch=$root/packaging/windows/chmlib-windows.patch
build() {
  mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin"
  "$root/scripts/fetch_source.sh" chmlib "$work"
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'chmlib-*' | head -1)
  patch -d "$src" -p1 --quiet <"$patch"
  # The two sources straight through the cross compiler: the library's autotools set-up
  # knows nothing of Windows DLLs. WIN32 picks its Windows file and lock calls, CHM_MT
  # makes it safe to share between threads.
  x86_64-w64-mingw32-gcc-posix -O2 -w -shared -DWIN32 -DCHM_MT -D_FORTIFY_SOURCE=0 -fstack-protector-strong \
    -o "$prefix/bin/libchm.dll" "$src/src/chm_lib.c" "$src/src/lzx.c" \
    -Wl,--out-implib,"$prefix/lib/libchm.dll.a" -lssp
  cp "$src/src/chm_lib.h" "$src/src/lzx.h" "$prefix/include/"
  cp "$src/COPYING" "$prefix/COPYING"
}
cached_build chmlib-windows "chmlib for Windows" "$0" "$patch" -- "$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)"
