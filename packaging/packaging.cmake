# Installation (`cmake --install`) and the Debian package (`make package`).
#
# Layout under the prefix (/usr in the package), after Debian's games policy:
#   games/<program>                  start command: changes into the pack's folder, runs the program
#   lib/games/hororo/                the pack's folder, the programs' working folder: the programs,
#                                    the sound output module, and a link to every data file
#   share/games/hororo/              the data files: pictures, sounds, help files
#   share/applications/<program>.desktop, share/icons/hicolor/<n>x<n>/apps/<program>.png,
#   share/metainfo/<id>.metainfo.xml, share/man/man6/hororo.6.gz (and <program>.6.gz links),
#   share/doc/hororo/copyright, share/doc/hororo/changelog.gz
#
# The programs and what is said about them are those the program folders declare
# (hororo_program: HORORO_PROGRAMS, hororo_fact), the data files those data/CMakeLists.txt
# lists from the declarations (HORORO_DATA_FILES, HORORO_HELP_FILES). Include this file
# after every program folder and data/.

set(HORORO_RELEASE_DATE 2026-12-16)
set(HORORO_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 00:00:00 +0000")
set(HORORO_MAINTAINER "Hororo developers <hororo@example.org>" CACHE STRING "Maintainer of the Debian package")
set(HORORO_HOMEPAGE "https://hororo.example.org" CACHE STRING "Home page of the pack, without a trailing slash")
set(HORORO_APPSTREAM_ID "org.example.hororo" CACHE STRING "AppStream component id: the home page's domain reversed")

set(HORORO_INSTALL_GAMESDIR games)
set(HORORO_INSTALL_PACKDIR lib/games/hororo)
set(HORORO_INSTALL_DATADIR share/games/hororo)
set(HORORO_INSTALL_DOCDIR share/doc/hororo)
set(HORORO_INSTALL_MANDIR share/man/man6)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out})

set(HORORO_PACK_FILES ${HORORO_DATA_FILES} ${HORORO_HELP_FILES})
if(NOT HORORO_PROGRAMS OR NOT HORORO_DATA_FILES)
  message(FATAL_ERROR "packaging.cmake: include it after the program folders and data/")
endif()

# The targets that put files into the run folder: the programs, and modules that the
# programs load from their own folder (the sound output).
set(program_targets)
set(module_targets)
set(dirs ${CMAKE_SOURCE_DIR})
while(dirs)
  list(POP_FRONT dirs dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  list(APPEND dirs ${subdirs})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(out_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
      get_target_property(name ${target} OUTPUT_NAME)
      if(out_dir STREQUAL HORORO_RUN_DIR AND name IN_LIST HORORO_PROGRAMS)
        list(APPEND program_targets ${target})
        set(program_target_${name} ${target})
      endif()
    elseif(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
      get_target_property(out_dir ${target} LIBRARY_OUTPUT_DIRECTORY)
      if(out_dir STREQUAL HORORO_RUN_DIR)
        list(APPEND module_targets ${target})
      endif()
    endif()
  endforeach()
endwhile()
foreach(program IN LISTS HORORO_PROGRAMS)
  if(NOT program_target_${program})
    message(FATAL_ERROR "packaging.cmake: no target makes the program ${program} in the run folder")
  endif()
endforeach()

# Every installed file, as "<kind> <path under the prefix>": x an executable, l a link
# to a file, f any other file. The package test compares the package with it.
set(expected)

# The pack's folder: programs, modules, and links to the data files, so that the
# working folder holds everything while the data stay in share/.
install(TARGETS ${program_targets} RUNTIME DESTINATION ${HORORO_INSTALL_PACKDIR})
install(TARGETS ${module_targets} LIBRARY DESTINATION ${HORORO_INSTALL_PACKDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(program IN LISTS HORORO_PROGRAMS)
  list(APPEND expected "x ${HORORO_INSTALL_PACKDIR}/${program}")
endforeach()
foreach(target IN LISTS module_targets)
  get_target_property(prefix ${target} PREFIX)
  get_target_property(suffix ${target} SUFFIX)
  if(prefix STREQUAL "prefix-NOTFOUND")
    set(prefix ${CMAKE_SHARED_MODULE_PREFIX})
  endif()
  if(suffix STREQUAL "suffix-NOTFOUND")
    set(suffix ${CMAKE_SHARED_MODULE_SUFFIX})
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(name STREQUAL "name-NOTFOUND")
    set(name ${target})
  endif()
  list(APPEND expected "f ${HORORO_INSTALL_PACKDIR}/${prefix}${name}${suffix}")
endforeach()

set(data_paths ${HORORO_PACK_FILES})
list(TRANSFORM data_paths PREPEND ${HORORO_RUN_DIR}/)
install(FILES ${data_paths} DESTINATION ${HORORO_INSTALL_DATADIR})
file(RELATIVE_PATH pack_to_data /${HORORO_INSTALL_PACKDIR} /${HORORO_INSTALL_DATADIR})
install(CODE "
  set(pack \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HORORO_INSTALL_PACKDIR}\")
  file(MAKE_DIRECTORY \"\${pack}\")
  foreach(file ${HORORO_PACK_FILES})
    message(STATUS \"Linking: \${pack}/\${file}\")
    file(CREATE_LINK \"${pack_to_data}/\${file}\" \"\${pack}/\${file}\" SYMBOLIC)
  endforeach()")
foreach(file IN LISTS HORORO_PACK_FILES)
  list(APPEND expected "f ${HORORO_INSTALL_DATADIR}/${file}" "l ${HORORO_INSTALL_PACKDIR}/${file}")
endforeach()

# Start commands, menu entries and icons of the programs the build makes.
file(RELATIVE_PATH games_to_pack /${HORORO_INSTALL_GAMESDIR} /${HORORO_INSTALL_PACKDIR})
foreach(program IN LISTS HORORO_PROGRAMS)
  set(S_PROGRAM ${program})
  set(S_TO_PACK_DIR ${games_to_pack})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/start-command.in ${packaging_out}/games/${program} @ONLY)
  install(PROGRAMS ${packaging_out}/games/${program} DESTINATION ${HORORO_INSTALL_GAMESDIR})
  list(APPEND expected "x ${HORORO_INSTALL_GAMESDIR}/${program}")

  set(D_PROGRAM ${program})
  foreach(key NAME NAME_JA GENERIC GENERIC_JA COMMENT COMMENT_JA CATEGORIES KEYWORDS KEYWORDS_JA)
    hororo_fact(D_${key} ${program} ${key})
  endforeach()
  # Every entry is in the menus for education and games, and for children's games.
  list(PREPEND D_CATEGORIES Education Game KidsGame)
  # Desktop entry lists end with a semicolon.
  foreach(key CATEGORIES KEYWORDS KEYWORDS_JA)
    set(D_${key} "${D_${key}};")
  endforeach()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program.desktop.in ${packaging_out}/applications/${program}.desktop @ONLY)
  install(FILES ${packaging_out}/applications/${program}.desktop DESTINATION share/applications)
  list(APPEND expected "f share/applications/${program}.desktop")

  foreach(size IN LISTS HORORO_ICON_SIZES)
    set(icon hicolor/${size}x${size}/apps/${program}.png)
    install(FILES ${HORORO_ICON_DIR}/${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
    list(APPEND expected "f share/icons/${icon}")
  endforeach()
endforeach()

# AppStream metainfo: one component for the pack, launched from every menu entry.
set(HORORO_METAINFO_PROGRAMS)
set(HORORO_METAINFO_LAUNCHABLES)
set(HORORO_METAINFO_BINARIES)
foreach(program IN LISTS HORORO_PROGRAMS)
  foreach(key NAME NAME_JA COMMENT COMMENT_JA)
    hororo_fact(${key} ${program} ${key})
  endforeach()
  string(APPEND HORORO_METAINFO_PROGRAMS
    "      <li>${NAME}: ${COMMENT}</li>\n"
    "      <li xml:lang=\"ja\">${NAME_JA}：${COMMENT_JA}</li>\n")
  string(APPEND HORORO_METAINFO_LAUNCHABLES "  <launchable type=\"desktop-id\">${program}.desktop</launchable>\n")
  string(APPEND HORORO_METAINFO_BINARIES "    <binary>${program}</binary>\n")
endforeach()
foreach(var PROGRAMS LAUNCHABLES BINARIES)
  string(REGEX REPLACE "\n$" "" HORORO_METAINFO_${var} "${HORORO_METAINFO_${var}}")
endforeach()
set(metainfo ${HORORO_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/hororo.metainfo.xml.in ${packaging_out}/${metainfo} @ONLY)
install(FILES ${packaging_out}/${metainfo} DESTINATION share/metainfo)
list(APPEND expected "f share/metainfo/${metainfo}")

# The manual page, the changelog and the copyright, compressed as Debian wants them
# (gzip -9n: the best compression, no name or time stamp). The page names every
# program and gives each its paragraph; a declaration's “ and ” are the page's quotes.
list(JOIN HORORO_PROGRAMS ", " HORORO_MAN_NAMES)
set(HORORO_MAN_SYNOPSIS)
set(HORORO_MAN_PROGRAMS)
set(help_names)
foreach(program IN LISTS HORORO_PROGRAMS)
  list(APPEND HORORO_MAN_SYNOPSIS ".B ${program}")
  hororo_fact(text ${program} MANUAL)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "“" "\\(lq" text "${text}")
  string(REPLACE "”" "\\(rq" text "${text}")
  # Each sentence on a line of its own, as roff wants them.
  string(REGEX REPLACE "\\.  *([A-Z])" ".\n\\1" text "${text}")
  string(APPEND HORORO_MAN_PROGRAMS ".TP\n.B ${program}\n${text}\n")
  hororo_fact(help ${program} HELP)
  if(help)
    list(APPEND help_names ${program})
  endif()
endforeach()
list(JOIN HORORO_MAN_SYNOPSIS "\n.br\n" HORORO_MAN_SYNOPSIS)
string(REGEX REPLACE "\n$" "" HORORO_MAN_PROGRAMS "${HORORO_MAN_PROGRAMS}")
# "a", "a and b", "a, b and c", each in bold.
list(LENGTH help_names help_count)
set(HORORO_MAN_HELP_PROGRAMS)
foreach(name IN LISTS help_names)
  math(EXPR help_count "${help_count} - 1")
  if(help_count EQUAL 1)
    string(APPEND HORORO_MAN_HELP_PROGRAMS ".B ${name}\nand\n")
  elseif(help_count GREATER 1)
    string(APPEND HORORO_MAN_HELP_PROGRAMS ".BR ${name} ,\n")
  else()
    string(APPEND HORORO_MAN_HELP_PROGRAMS ".B ${name}\n")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/hororo.6.in ${packaging_out}/hororo.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${packaging_out}/changelog @ONLY)
set(compressed)
foreach(file hororo.6 changelog)
  add_custom_command(
    OUTPUT ${packaging_out}/${file}.gz
    COMMAND gzip -9nkf ${file}
    DEPENDS ${packaging_out}/${file}
    WORKING_DIRECTORY ${packaging_out}
    VERBATIM)
  list(APPEND compressed ${packaging_out}/${file}.gz)
endforeach()
add_custom_target(hororo_packaging_files ALL DEPENDS ${compressed})
install(FILES ${packaging_out}/hororo.6.gz DESTINATION ${HORORO_INSTALL_MANDIR})
install(FILES ${packaging_out}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${HORORO_INSTALL_DOCDIR})
list(APPEND expected "f ${HORORO_INSTALL_MANDIR}/hororo.6.gz" "f ${HORORO_INSTALL_DOCDIR}/changelog.gz"
     "f ${HORORO_INSTALL_DOCDIR}/copyright")
# `man <program>` opens the pack's page.
install(CODE "
  set(man \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HORORO_INSTALL_MANDIR}\")
  foreach(program ${HORORO_PROGRAMS})
    message(STATUS \"Linking: \${man}/\${program}.6.gz\")
    file(CREATE_LINK hororo.6.gz \"\${man}/\${program}.6.gz\" SYMBOLIC)
  endforeach()")
foreach(program IN LISTS HORORO_PROGRAMS)
  list(APPEND expected "l ${HORORO_INSTALL_MANDIR}/${program}.6.gz")
endforeach()

list(SORT expected)
list(JOIN expected "\n" expected_text)
file(WRITE ${packaging_out}/expected-files.txt "${expected_text}\n")

# The Debian package: everything above under /usr. Dependencies are what
# dpkg-shlibdeps finds in the programs and in the sound module, plus what they load
# at run time without linking it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hororo)
set(CPACK_PACKAGE_VERSION ${HORORO_VERSION})
set(CPACK_PACKAGE_VENDOR "The Hororo developers")
set(CPACK_PACKAGE_CONTACT ${HORORO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small thinking games for young children")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A pack of small thinking games for young children, with a Japanese interface"
  "written mostly in hiragana: a launch menu and games of arithmetic and logic,"
  "each played with the mouse in a window of its own, with pictures and short"
  "sounds.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HORORO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HORORO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Loaded at run time, never linked:
set(HORORO_RUNTIME_DEPENDS
  # the fonts the windows ask for (common/forms/program.cpp maps the Windows names onto them)
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  # Qt's own texts in Japanese (common/forms/translations.cpp)
  qt6-translations-l10n)
# The sound route needs nothing more: the sound module links the PulseAudio client
# library, which dpkg-shlibdeps finds, and that talks to PulseAudio or PipeWire's
# PulseAudio server.
list(JOIN HORORO_RUNTIME_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)

# The package test builds the package with cpack, unpacks it and checks it (see the
# script). The sanitizer build makes no package worth checking: its programs need the
# sanitizer runtime and its settings, which no installed program has.
if(NOT HORORO_SANITIZE)
  add_test(NAME debian_package COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/test_package.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(debian_package PROPERTIES TIMEOUT 900)
endif()
