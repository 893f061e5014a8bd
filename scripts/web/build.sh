#!/usr/bin/env bash
# Builds the pack for the web browser into a build folder and lays out its static site
# in <build folder>/site:
#
#   scripts/web/build.sh <build folder> <native build folder>
#
# Qt and chmlib for WebAssembly come from the cache (built there the first time, see
# build_qt.sh and build_chmlib.sh); the data generator from the native build.
# HORORO_WEB_ASYNCIFY=ON links the module with asyncify (for measuring its cost).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
native=$2
jobs=${JOBS:-$(nproc)}

qt=$("$here/build_qt.sh")
chmlib=$("$here/build_chmlib.sh")
source "$here/emsdk.sh"

# The data generator, built for this machine.
if [ ! -f "$native/build.ninja" ]; then
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$native" --target hororo_datagen -j "$jobs"

mkdir -p "$build"
build=$(cd "$build" && pwd)
# A build folder set up against another Qt (its recipe has changed since) is set up
# afresh: CMake keeps the toolchain and Qt's folders it first found.
fresh=()
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$qt/lib/cmake/Qt6/qt.toolchain.cmake" "$build/CMakeCache.txt"; then
  fresh=(--fresh)
fi
# Optimised for size, as every device downloads the module (the link takes -Oz).
cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCHM_INCLUDE_DIR="$chmlib/include" -DCHM_LIBRARY="$chmlib/lib/libchm.a" \
  -DHORORO_WEB_ASYNCIFY="${HORORO_WEB_ASYNCIFY:-OFF}" \
  -DHORORO_HOST_DATAGEN="$(cd "$native" && pwd)/tools/hororo_datagen"
cmake --build "$build" -j "$jobs"
echo "The site is in $build/site"
