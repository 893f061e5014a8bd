# The Windows run folder, its installation (`cmake --install`) and the installer
# (target windows_installer, `make windows`).
#
# The run folder is laid out as the installed folder C:\Program Files\Hororo:
#   <program>.exe, hororo_audio.dll       the seven programs and the sound output module
#   Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, libchm.dll, MinGW's runtime DLLs
#                                         shared libraries a user may replace (LGPL)
#   qt.conf, plugins/, translations/      where Qt finds its plugins and Japanese texts
#   fonts/                                the IPA fonts, registered where Windows lacks
#                                         the faces the windows name
#   the data files and help files         the programs' working folder
#   licenses/                             the pack's, Qt's, chmlib's and the fonts' licences
# The programs and their Start-menu entries are those the program folders declare
# (hororo_program). Include this file after every program folder and data/.

if(NOT HORORO_PROGRAMS OR NOT HORORO_DATA_FILES)
  message(FATAL_ERROR "windows_package.cmake: include it after the program folders and data/")
endif()

get_filename_component(chmlib_prefix "${CHM_LIBRARY}" DIRECTORY)
get_filename_component(chmlib_prefix "${chmlib_prefix}" DIRECTORY)

# What goes beside the programs: source file and place in the folder, in pairs.
set(runtime)
foreach(dll Qt6Core Qt6Gui Qt6Widgets)
  list(APPEND runtime ${HORORO_WINDOWS_QT}/bin/${dll}.dll ${dll}.dll)
endforeach()
foreach(plugin platforms/qwindows styles/qwindowsvistastyle imageformats/qjpeg)
  list(APPEND runtime ${HORORO_WINDOWS_QT}/plugins/${plugin}.dll plugins/${plugin}.dll)
endforeach()
foreach(dll libstdc++-6 libgcc_s_seh-1 libwinpthread-1 libssp-0)
  find_file(runtime_${dll} ${dll}.dll PATHS ${HORORO_MINGW_RUNTIME_DIRS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  list(APPEND runtime ${runtime_${dll}} ${dll}.dll)
endforeach()
list(APPEND runtime ${chmlib_prefix}/bin/libchm.dll libchm.dll)
foreach(qm IN LISTS HORORO_QT_TRANSLATIONS)
  get_filename_component(name ${qm} NAME)
  list(APPEND runtime ${qm} translations/${name})
endforeach()
foreach(font IN LISTS HORORO_IPA_FONTS)
  get_filename_component(name ${font} NAME)
  list(APPEND runtime ${font} fonts/${name})
endforeach()
list(APPEND runtime ${CMAKE_CURRENT_LIST_DIR}/qt.conf qt.conf)

# The licences that travel with the pack.
set(licenses
  ${PROJECT_SOURCE_DIR}/packaging/copyright licenses/hororo.txt
  ${chmlib_prefix}/COPYING licenses/chmlib-LGPL-2.1.txt
  /usr/share/doc/fonts-ipafont-gothic/copyright licenses/ipafont.txt
  /usr/share/doc/gcc-mingw-w64-base/copyright licenses/gcc-runtime.txt
  /usr/share/doc/mingw-w64-common/copyright licenses/mingw-w64.txt
  ${CMAKE_CURRENT_LIST_DIR}/third-party.txt licenses/README.txt)
file(GLOB qt_licenses RELATIVE ${HORORO_WINDOWS_QT}/licenses ${HORORO_WINDOWS_QT}/licenses/*.txt)
foreach(name IN LISTS qt_licenses)
  if(name STREQUAL "qt-copyright.txt")
    list(APPEND licenses ${HORORO_WINDOWS_QT}/licenses/${name} licenses/qt-copyright.txt)
  else()
    list(APPEND licenses ${HORORO_WINDOWS_QT}/licenses/${name} licenses/qt/${name})
  endif()
endforeach()

# Copies `from` to `to` at build time; `to` joins the list named `outputs`.
function(hororo_copy_file from to outputs)
  add_custom_command(OUTPUT ${to} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to} DEPENDS ${from} VERBATIM)
  set(${outputs} ${${outputs}} ${to} PARENT_SCOPE)
endfunction()

# Each file beside the programs: copied into the run folder, installed at the same
# place, and listed for the uninstaller with the folders it lies in.
set(runtime_outputs)
set(installed_files)
set(installed_dirs)
set(pairs ${runtime} ${licenses})
while(pairs)
  list(POP_FRONT pairs from to)
  hororo_copy_file(${from} ${HORORO_RUN_DIR}/${to} runtime_outputs)
  list(APPEND installed_files ${to})
  get_filename_component(dir ${to} DIRECTORY)
  if(dir STREQUAL "")
    install(FILES ${HORORO_RUN_DIR}/${to} DESTINATION .)
  else()
    install(FILES ${HORORO_RUN_DIR}/${to} DESTINATION ${dir})
  endif()
  while(dir)
    list(APPEND installed_dirs ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endwhile()

# The test programs live in bin/: their own fonts folder and a qt.conf that points Qt at
# the run folder's translations and plugins (the offscreen platform comes from
# QT_PLUGIN_PATH). Their system fonts folder holds DejaVu Sans alone, the stand-in for
# Tahoma: the Japanese faces come through the pack's own registration, as on a Windows
# without Japanese fonts.
set(bin_dir ${CMAKE_BINARY_DIR}/bin)
set(test_outputs)
foreach(font IN LISTS HORORO_IPA_FONTS)
  get_filename_component(name ${font} NAME)
  hororo_copy_file(${font} ${bin_dir}/fonts/${name} test_outputs)
endforeach()
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  hororo_copy_file(/usr/share/fonts/truetype/dejavu/${font} ${CMAKE_BINARY_DIR}/test-fonts/${font} test_outputs)
endforeach()
# Under Wine every Unix path lies on drive Z:.
file(WRITE ${bin_dir}/qt.conf "[Paths]\nPrefix = Z:${HORORO_RUN_DIR}\nPlugins = plugins\nTranslations = translations\n")

add_custom_target(hororo_windows_runtime ALL DEPENDS ${runtime_outputs} ${test_outputs})

# uninstall.exe, which runs the installer's uninstaller (uninstall.dat) from a copy and
# waits for it (see uninstall.cpp). Static: it needs no DLL of the folder it removes.
add_executable(hororo_uninstall ${CMAKE_CURRENT_LIST_DIR}/uninstall.cpp)
hororo_windows_program(hororo_uninstall uninstall ICON ${HORORO_LAUNCHER} DESCRIPTION "ホロロ アンインストール")
target_link_options(hororo_uninstall PRIVATE -static -municode -s)
set_target_properties(hororo_uninstall PROPERTIES OUTPUT_NAME uninstall RUNTIME_OUTPUT_DIRECTORY ${HORORO_RUN_DIR})

# ---------------------------------------------------------------------------
# Installation: the run folder's pack files, flat in the prefix (the installer's folder).
set(program_files)
foreach(program IN LISTS HORORO_PROGRAMS)
  list(APPEND program_files ${HORORO_RUN_DIR}/${program}.exe)
endforeach()
install(PROGRAMS ${program_files} ${HORORO_RUN_DIR}/hororo_audio.dll DESTINATION .)
# Not among the files the uninstaller deletes one by one: it runs while they go.
install(PROGRAMS $<TARGET_FILE:hororo_uninstall> DESTINATION .)
set(data_files ${HORORO_DATA_FILES} ${HORORO_HELP_FILES})
list(TRANSFORM data_files PREPEND ${HORORO_RUN_DIR}/)
install(FILES ${data_files} DESTINATION .)

# ---------------------------------------------------------------------------
# The installer (NSIS): build-windows/dist/hororo-<version>-setup.exe.
find_program(HORORO_MAKENSIS makensis)
set(HORORO_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(HORORO_INSTALLER ${HORORO_DIST_DIR}/hororo-${HORORO_VERSION}-setup.exe)
set(stage ${CMAKE_BINARY_DIR}/installer-stage)

# The Start-menu entries, in the order of the program folders: the launcher first.
set(nsis_shortcuts "")
set(nsis_remove_shortcuts "")
foreach(program IN LISTS HORORO_PROGRAMS)
  hororo_fact(title ${program} NAME_JA)
  hororo_fact(comment ${program} COMMENT_JA)
  string(APPEND nsis_shortcuts "  CreateShortcut \"$SMPROGRAMS\\ホロロ\\${title}.lnk\" \"$INSTDIR\\${program}.exe\" \"\" \"$INSTDIR\\${program}.exe\" 0 SW_SHOWNORMAL \"\" \"${comment}\"\n")
  string(APPEND nsis_remove_shortcuts "  Delete \"$SMPROGRAMS\\ホロロ\\${title}.lnk\"\n")
endforeach()
# Every file the installer puts down, removed again one by one by the uninstaller (never
# a whole folder that a user may have put files of their own into).
set(nsis_remove_files "")
set(nsis_remove_dirs "")
foreach(program IN LISTS HORORO_PROGRAMS)
  list(APPEND installed_files ${program}.exe)
endforeach()
list(APPEND installed_files hororo_audio.dll ${HORORO_DATA_FILES} ${HORORO_HELP_FILES})
# A file in use when it is to go (a program started just now) goes at the next restart;
# its folders then too (REBOOTOK is the uninstaller's macro parameter).
foreach(file IN LISTS installed_files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND nsis_remove_files "  Delete /REBOOTOK \"$INSTDIR\\${file}\"\n")
endforeach()
list(REMOVE_DUPLICATES installed_dirs)
list(SORT installed_dirs ORDER DESCENDING)  # the deepest first
foreach(dir IN LISTS installed_dirs)
  string(REPLACE "/" "\\" dir "${dir}")
  string(APPEND nsis_remove_dirs "  RMDir \${REBOOTOK} \"$INSTDIR\\${dir}\"\n")
endforeach()
# Before anything changes, every file the installer puts down is checked: none may be in
# use. A program of the pack in use is named by its title, any other file by its name.
set(nsis_check_files "")
foreach(file IN LISTS installed_files)
  set(label "${file}")
  set(kind file)
  foreach(program IN LISTS HORORO_PROGRAMS)
    if(file STREQUAL "${program}.exe")
      hororo_fact(label ${program} NAME_JA)
      set(kind program)
    endif()
  endforeach()
  string(REPLACE "/" "\\" file "${file}")
  string(REPLACE "/" "\\" label "${label}")
  string(APPEND nsis_check_files "  !insertmacro HororoCheckFile \"$R8\" \"${file}\" \"${label}\" ${kind}\n")
endforeach()
hororo_fact(HORORO_LAUNCHER_SHORTCUT ${HORORO_LAUNCHER} NAME_JA)
string(REPLACE "." ";" version_parts "${HORORO_VERSION}")
list(GET version_parts 0 HORORO_VERSION_MAJOR)
list(GET version_parts 1 HORORO_VERSION_MINOR)
set(HORORO_NSIS_STAGE ${stage})
set(HORORO_NSIS_ICON ${HORORO_WINDOWS_ICON_DIR}/${HORORO_LAUNCHER}.ico)
set(HORORO_NSIS_LICENSE ${stage}/licenses/hororo.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)

add_custom_target(windows_installer
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HORORO_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HORORO_DIST_DIR}
  COMMAND ${HORORO_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${CMAKE_BINARY_DIR}/installer.nsi
  DEPENDS hororo_windows_runtime hororo_data hororo_uninstall
  COMMENT "Making the installer ${HORORO_INSTALLER}"
  VERBATIM)

# What the installer's test does inside Windows: hold a file open as a reader does, run
# the list of programs' quiet uninstall command as a deployment tool does, read the
# clipboard (tests/deploy_helper.cpp). Static: it runs anywhere in the prefix.
add_executable(hororo_deploy_helper ${CMAKE_CURRENT_LIST_DIR}/tests/deploy_helper.cpp)
target_link_options(hororo_deploy_helper PRIVATE -static -municode)
set_target_properties(hororo_deploy_helper PROPERTIES OUTPUT_NAME deploy_helper RUNTIME_OUTPUT_DIRECTORY ${bin_dir})

# The installer's test (ctest -L installer, run by make test-windows): a silent install
# into a fresh Wine prefix, the programs' windows, a game started from the launcher, the
# music heard, the message boxes, upgrades, installs and uninstalls while a game runs or
# a file is held open, and a silent uninstall that leaves nothing behind; once in an
# English Windows, once in a Japanese one (Wine under LANG=ja_JP.UTF-8).
foreach(lang en ja)
  set(name windows_installer)
  set(args)
  if(lang STREQUAL "ja")
    set(name windows_installer_ja)
    set(args --lang ja_JP.UTF-8)
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/test_installer.sh ${HORORO_INSTALLER}
                                ${CMAKE_BINARY_DIR} ${args})
  set_tests_properties(${name} PROPERTIES LABELS installer TIMEOUT 900 RUN_SERIAL ON SKIP_RETURN_CODE 77)
endforeach()
