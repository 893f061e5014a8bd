# The pack built for 64-bit Windows, cross-compiled on Debian with MinGW-w64 (see
# mingw-w64.cmake and `make windows`): GoogleTest from Debian's own sources, the
# programs as Windows GUI programs with their icon and version resource, and the run
# folder laid out as the installed folder on Windows: the programs, the Qt and runtime
# DLLs and plugins they load, Qt's Japanese texts, the IPA fonts and the data files.
# The tests run under Wine (CMAKE_CROSSCOMPILING_EMULATOR).
#
# Included by the top CMakeLists.txt in place of the Linux look-ups.
enable_language(RC)

# GoogleTest, built for Windows from the sources that Debian's libgtest-dev ships.
set(HORORO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows with the tests")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${HORORO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The data generator draws with this machine's fonts and runs here: it is a build tool,
# not part of the pack, so the native one makes the same files for both platforms.
set(HORORO_HOST_DATAGEN "" CACHE FILEPATH "The data generator hororo_datagen built for the build machine")
if(NOT EXISTS "${HORORO_HOST_DATAGEN}")
  message(FATAL_ERROR "HORORO_HOST_DATAGEN must name the native hororo_datagen (make windows builds it)")
endif()

# Qt's install folder (its CMake files lie in <qt>/lib/cmake/Qt6).
get_filename_component(HORORO_WINDOWS_QT "${Qt6_DIR}/../../.." ABSOLUTE)
set(HORORO_MINGW_RUNTIME_DIRS /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib
    CACHE STRING "Folders of MinGW's runtime DLLs")
# The IPA fonts that travel with the programs.
set(HORORO_IPA_FONTS /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
    /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf /usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf)
# Qt's Japanese texts (the catalogs are the same on every platform). qt_ja.qm is a catalog of catalogs: it loads only when all it names (qtbase_ja.qm,
# qtmultimedia_ja.qm) are beside it.
set(HORORO_QT_TRANSLATIONS /usr/share/qt6/translations/qt_ja.qm /usr/share/qt6/translations/qtbase_ja.qm
    /usr/share/qt6/translations/qtmultimedia_ja.qm)

# What the tests find under Wine: the DLLs of Qt (with its test library) and of MinGW's
# runtime, and chmlib's in the run folder (HORORO_WINE_DLL_DIRS, which wine_run.sh turns
# into WINEPATH), Qt's plugins
# (the offscreen platform among them) and, as the offscreen platform's system fonts,
# DejaVu Sans alone (see windows_package.cmake).
list(JOIN HORORO_MINGW_RUNTIME_DIRS ":" mingw_dirs)
set(HORORO_WINDOWS_TEST_ENV
  "HORORO_WINE_DLL_DIRS=${HORORO_WINDOWS_QT}/bin:${mingw_dirs}:${CMAKE_BINARY_DIR}/run"
  "QT_PLUGIN_PATH=${HORORO_WINDOWS_QT}/plugins"
  "QT_QPA_FONTDIR=${CMAKE_BINARY_DIR}/test-fonts")

# Under Wine every Unix path lies on drive Z:; a test's working folder may be on C:.
set(HORORO_TEST_PATH_PREFIX "Z:")

# A program of the pack as a Windows program: no console window, its icon (drawn by the
# data generator) and its version resource. ICON (the icon of another program) and
# DESCRIPTION stand in for a program that is no game of the pack (the uninstaller).
function(hororo_windows_program target name)
  cmake_parse_arguments(PARSE_ARGV 2 W "" "ICON;DESCRIPTION" "")
  if(NOT W_ICON)
    set(W_ICON ${name})
  endif()
  if(NOT W_DESCRIPTION)
    hororo_fact(W_DESCRIPTION ${name} NAME_JA)
  endif()
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  set(HORORO_RC_ICON "${HORORO_WINDOWS_ICON_DIR}/${W_ICON}.ico")
  set(HORORO_RC_NAME "${name}")
  set(HORORO_RC_DESCRIPTION "${W_DESCRIPTION}")
  set(HORORO_RC_COMPANY "Hororo developers")
  set(HORORO_RC_COPYRIGHT "Copyright 2026 the Hororo developers")
  string(REPLACE "." "," HORORO_RC_VERSION_COMMAS "${HORORO_VERSION}.0")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${HORORO_RC_ICON}")
  add_dependencies(${target} hororo_windows_icons)
endfunction()

set(HORORO_WINDOWS_ICON_DIR ${CMAKE_BINARY_DIR}/icons/windows)
