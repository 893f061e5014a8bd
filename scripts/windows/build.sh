#!/usr/bin/env bash
# Builds the pack for 64-bit Windows into a build folder and makes its installer:
#
#   scripts/windows/build.sh <build folder> <native build folder>
#
# Qt and chmlib for Windows come from the cache (built there the first time, see
# build_qt.sh and build_chmlib.sh); the data generator from the native build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
native=$2
jobs=${JOBS:-$(nproc)}

qt=$("$here/build_qt.sh")
chmlib=$("$here/build_chmlib.sh")

# The data generator, built for this machine.
if [ ! -f "$native/build.ninja" ]; then
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$native" --target hororo_datagen -j "$jobs"

mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64.cmake" \
  -DHORORO_WINDOWS_PREFIXES="$qt;$chmlib" \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DHORORO_HOST_DATAGEN="$(cd "$native" && pwd)/tools/hororo_datagen" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine_run.sh"
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target windows_installer
ls -l "$build"/dist/*.exe
