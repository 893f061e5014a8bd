#!/usr/bin/env bash
# Builds Qt for WebAssembly (Core, Gui, OpenGL, Widgets, Test; the wasm platform plugin)
# from Debian's own qtbase source with Debian's emscripten, as static libraries without
# threads, and prints the folder it is installed in.
#
# Qt is built once into a cache outside the clone, keyed by this recipe: the script
# itself, its patch (qt-size.patch), the emscripten version and the source version. A later run with the same
# recipe reuses it; a changed recipe builds it anew. Build output goes to a log beside it.
#
#   scripts/web/build_qt.sh            the install folder, on standard output
#
# HORORO_CACHE (default ~/.cache/hororo) moves the cache; JOBS sets the parallel jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=SCRIPTDIR/../cached_build.sh
source "$root/scripts/cached_build.sh"
# The host Qt (moc, rcc, uic and Qt's CMake tools) must be the same version.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
build() {
  # Qt's CMake asks emscripten's version of an emsdk folder; emsdk.sh makes one over
  # Debian's emscripten. emcc's optimiser needs Debian's acorn (node-acorn).
  source "$here/emsdk.sh"
  "$root/scripts/fetch_source.sh" qt6-base "$work/src"
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
  # Without the fonts and pictures the pages never show (see the patch's own words).
  patch -d "$src" -p1 --forward --quiet <"$here/qt-size.patch"
  # Only what the pack uses: the GUI and widget modules (OpenGL comes with them: the
  # wasm platform draws through WebGL), the test library, the picture formats of the
  # games' data. Everything else off, the third-party libraries from Qt's own copies
  # (nothing is taken from the build machine). Static and without threads: a page
  # then needs no cross-origin isolation headers, so any static web server can host it.
  # Every byte of the module is downloaded by each child's device, so it is optimised
  # for size, and the parts of Qt that the pack's windows never use are left out: the
  # built-in MIME database (a third of a megabyte that does not compress further), XML
  # streams and the ODF and Markdown text formats, and the widgets the pack has none
  # of (graphics view, the file, font and colour dialogs, the wizard, MDI, dock windows,
  # the calendar and date editors, the font box).
  cmake -G Ninja -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_GENERATE_SBOM=OFF \
    -DFEATURE_thread=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_sql_sqlite=OFF \
    -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_androiddeployqt=OFF -DFEATURE_macdeployqt=OFF -DFEATURE_windeployqt=OFF \
    -DFEATURE_qmake=OFF \
    -DFEATURE_optimize_size=ON \
    -DFEATURE_mimetype_database=OFF -DFEATURE_xmlstream=OFF \
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF \
    -DFEATURE_graphicsview=OFF -DFEATURE_filedialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF \
    -DFEATURE_wizard=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF -DFEATURE_calendarwidget=OFF \
    -DFEATURE_fontcombobox=OFF
  nice cmake --build "$work/build" --parallel "${JOBS:-$(nproc)}"
  cmake --install "$work/build"
  # The licence texts travel with the site: Qt's own and Debian's record of the
  # source's copyrights (the bundled third-party libraries among them).
  mkdir -p "$prefix/licenses"
  cp "$src"/LICENSES/*.txt "$prefix/licenses/"
  cp "$src/debian/copyright" "$prefix/licenses/qt-copyright.txt"
}
cached_build qt-wasm "Qt for WebAssembly" "$0" "$here/emsdk.sh" "$here/qt-size.patch" -- "$version $emscripten"
