#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins, the JPEG reader, the Vista style) from Debian's own qtbase
# source, as shared DLLs, and prints the folder it is installed in.
#
# Qt is built once into a cache outside the clone, keyed by this recipe: the script
# itself, the toolchain file and the source version. A later run with the same recipe
# reuses it; a changed recipe builds it anew. Build output goes to a log beside it.
#
#   scripts/windows/build_qt.sh            the install folder, on standard output
#
# HORORO_CACHE (default ~/.cache/hororo) moves the cache; JOBS sets the parallel jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=SCRIPTDIR/../cached_build.sh
source "$root/scripts/cached_build.sh"
toolchain=$root/packaging/windows/mingw-w64.cmake
# The host Qt (moc, rcc, uic and Qt's CMake tools) must be the same version.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
build() {
  "$root/scripts/fetch_source.sh" qt6-base "$work/src"
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
  # Only what the pack uses: the GUI and widget modules, the test library, two platform
  # plugins (the Windows desktop, and offscreen for headless tests), the picture formats of
  # the games' data. Everything else off, the third-party libraries from Qt's own copies
  # (nothing is taken from the build machine). Tablet events need the wintab headers, which
  # Debian's source leaves out. Direct2D stays on: 6.4's windows plugin needs its
  # DirectWrite font database to link; Direct2D 1.1 off leaves out the Direct2D
  # platform plugin, a second copy of the windows plugin. With OpenGL off, dynamic
  # OpenGL must be turned off by name, or the windows plugin still asks for it.
  cmake -G Ninja -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_GENERATE_SBOM=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF -DFEATURE_freetype=ON \
    -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_androiddeployqt=OFF -DFEATURE_macdeployqt=OFF -DFEATURE_windeployqt=OFF \
    -DFEATURE_qmake=OFF
  nice cmake --build "$work/build" --parallel "${JOBS:-$(nproc)}"
  cmake --install "$work/build"
  # The licence texts travel with the programs: Qt's own and Debian's record of the
  # source's copyrights (the bundled third-party libraries among them).
  mkdir -p "$prefix/licenses"
  cp "$src"/LICENSES/*.txt "$prefix/licenses/"
  cp "$src/debian/copyright" "$prefix/licenses/qt-copyright.txt"
}
cached_build qt-windows "Qt for Windows" "$0" "$toolchain" -- "$version"
