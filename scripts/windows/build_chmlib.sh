#!/usr/bin/env bash
# Builds chmlib for 64-bit Windows from Debian's source package, as a DLL (it is
# LGPL: a user can replace it), with the mends of packaging/windows/chmlib-windows.patch,
# and prints the folder it is installed in (include/, lib/, bin/libchm.dll).
#
# Cached outside the clone like Qt, keyed by this script, the patch and the toolchain.
#
# HORORO_CACHE (default ~/.cache/hororo) moves the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${HORORO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hororo}
patch=$root/packaging/windows/chmlib-windows.patch
key=$(cat "$0" "$patch" | sha256sum | cut -c1-12)
prefix=$cache/chmlib-windows-$key

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/chmlib-windows-build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib" "$prefix/bin"
"$root/scripts/fetch_source.sh" chmlib "$work" >&2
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
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
