# The pack's programs: each declared once, in its own folder, by one call of
# hororo_program; every list of the pack is made from those declarations.
#
#   hororo_program(<folder> PROGRAM <name>
#     What the pack says about the program (all needed unless marked optional):
#       TITLE <title>                the application title: the taskbar's name, the error boxes' title
#       CAPTION <caption>            the main window's caption, exactly as its title bar shows it
#       CLIENT_SIZE <width> <height> the main window's client size in pixels
#       NAME <name> NAME_JA <name>   its name in the desktop menu and the Start menu, English and Japanese
#       GENERIC <kind> GENERIC_JA <kind>      what kind of program it is
#       COMMENT <line> COMMENT_JA <line>      one line for parents (menu tooltips, metainfo, Start menu)
#       CATEGORIES <category>...     desktop menu categories beside Education, Game and KidsGame
#       KEYWORDS <word>... KEYWORDS_JA <word>...   search words of its menu entry
#       MANUAL <text>                its paragraph in the manual page hororo(6); “ and ” stand
#                                    for the page's quotes
#       [DATA <file>...]             the data files it reads from its working folder
#       [HELP <name>.chm]            its compiled help file, made from <folder>/help/<name>.hhp
#       [MUSIC]                      it plays the background music
#       [LAUNCHER]                   it is the pack's launch menu (one program, the first one)
#       DRAWINGS <files>             the data generator's sources of the folder: its icon, and the
#                                    pictures and sounds of its own (data/generator/drawings.h)
#       [WAYLAND_CHECK <file>]       its checks in scripts/wayland_check.py's sway session
#     Its build:
#       [MODEL <files>]              Qt-free game model: library <folder>_model (hororo_core only)
#       WINDOWS <files>              the windows: library <folder>_windows (model + common)
#       [MODEL_TESTS <files>]        test executable <folder>_model_test
#       [WINDOW_TESTS <files>]       test executable <folder>_window_test
#       [DATA_TESTS <files>]         test executable <folder>_data_test, over the generated data files
#       PACK_CASE <file>             its case in the pack's window test (common/testing/pack_case.h)
#       [FUZZ <file>])               fuzz target <folder>_model_fuzz (fuzz tree only)
#
# The program is target <folder>, built from <folder>/main.cpp (which gets the title as
# HORORO_PROGRAM_TITLE) and named <name> in the run folder. The tests of the folder are
# named "<name>.<target>...", so that both `ctest -R <name>` and `ctest -R <folder>` find
# them (its case in the pack's window test ends in "/<name>_<folder>"). A declaration
# that lacks a fact stops the configure with a message naming the fact and the file.
#
# The lists made from the declarations, in the order of the top CMakeLists.txt's folders:
#   - global properties HORORO_PROGRAMS, HORORO_PROGRAM_FOLDERS and, per program,
#     HORORO_FACT_<name>_<key> (read them with hororo_fact), for the data, the tests and the
#     packaging;
#   - <build>/games.json, for the scripts (the package's and the installer's tests, the
#     benchmarks, the Wayland check) and any other build: written by hororo_write_pack_lists;
#   - <build>/generated/declared_programs.h, the same for the tests in C++.

set(HORORO_FACT_TEXT_KEYS TITLE CAPTION NAME NAME_JA GENERIC GENERIC_JA COMMENT COMMENT_JA MANUAL)
set(HORORO_FACT_LIST_KEYS CATEGORIES KEYWORDS KEYWORDS_JA)

# What each needed fact is, for the message when it is missing.
set(HORORO_FACT_WHAT_TITLE "the application title (the taskbar's name and the error boxes' title)")
set(HORORO_FACT_WHAT_CAPTION "the main window's caption")
set(HORORO_FACT_WHAT_CLIENT_SIZE "the main window's client size: <width> <height>")
set(HORORO_FACT_WHAT_NAME "its name in the desktop menu")
set(HORORO_FACT_WHAT_NAME_JA "its Japanese name in the desktop menu and the Start menu")
set(HORORO_FACT_WHAT_GENERIC "what kind of program it is, for the desktop menu")
set(HORORO_FACT_WHAT_GENERIC_JA "what kind of program it is, in Japanese")
set(HORORO_FACT_WHAT_COMMENT "one line about it for parents")
set(HORORO_FACT_WHAT_COMMENT_JA "one line about it for parents, in Japanese")
set(HORORO_FACT_WHAT_MANUAL "its paragraph in the manual page")
set(HORORO_FACT_WHAT_CATEGORIES "its desktop menu categories")
set(HORORO_FACT_WHAT_KEYWORDS "its search words")
set(HORORO_FACT_WHAT_KEYWORDS_JA "its search words in Japanese")
set(HORORO_FACT_WHAT_WINDOWS "the sources of its windows")
set(HORORO_FACT_WHAT_DRAWINGS "the data generator's sources that draw at least its icon")
set(HORORO_FACT_WHAT_PACK_CASE "its case in the pack's window test")

# hororo_fact(<variable> <program> <key>): a fact of a declared program.
function(hororo_fact variable program key)
  get_property(value GLOBAL PROPERTY HORORO_FACT_${program}_${key})
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# Records the declaration of the program in <folder>, after checking it: called by
# hororo_program with its parsed arguments (P_*). Sets `declared_program` in the caller.
macro(hororo_declare_program folder)
  file(RELATIVE_PATH declaration_file ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
  if(P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}) does not know: ${P_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT P_PROGRAM MATCHES "^[a-z][a-z0-9]*$")
    message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}) lacks PROGRAM, the program's file name "
                        "(lower-case letters and digits)")
  endif()
  foreach(key ${HORORO_FACT_TEXT_KEYS} ${HORORO_FACT_LIST_KEYS} CLIENT_SIZE WINDOWS DRAWINGS PACK_CASE)
    if("${P_${key}}" STREQUAL "")
      message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}) lacks ${key}: ${HORORO_FACT_WHAT_${key}}")
    endif()
  endforeach()
  foreach(key TITLE CAPTION)
    if(P_${key} MATCHES "[\"\\\\]")
      message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}): ${key} holds a quote or a backslash")
    endif()
  endforeach()
  list(LENGTH P_CLIENT_SIZE size_count)
  if(NOT size_count EQUAL 2 OR NOT P_CLIENT_SIZE MATCHES "^[1-9][0-9]*;[1-9][0-9]*$")
    message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}): CLIENT_SIZE is <width> <height> "
                        "in pixels, not \"${P_CLIENT_SIZE}\"")
  endif()
  get_property(known GLOBAL PROPERTY HORORO_PROGRAMS)
  if(P_PROGRAM IN_LIST known)
    message(FATAL_ERROR "${declaration_file}: the program ${P_PROGRAM} is declared twice")
  endif()
  foreach(file IN LISTS P_DATA)
    if(file MATCHES "[/\\\\]" OR NOT file MATCHES "^[A-Za-z0-9_.-]+$")
      message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}): DATA names a file of the working "
                          "folder by its bare name, not \"${file}\"")
    endif()
  endforeach()
  foreach(key DRAWINGS PACK_CASE WAYLAND_CHECK)
    foreach(file IN LISTS P_${key})
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}): ${key} names ${file}, which is not there")
      endif()
    endforeach()
  endforeach()
  if(P_LAUNCHER AND known)
    message(FATAL_ERROR "${declaration_file}: the launcher ${P_PROGRAM} comes first in the top CMakeLists.txt's "
                        "list of folders")
  endif()

  set(declared_program ${P_PROGRAM})
  set_property(GLOBAL APPEND PROPERTY HORORO_PROGRAMS ${P_PROGRAM})
  set_property(GLOBAL APPEND PROPERTY HORORO_PROGRAM_FOLDERS ${folder})
  foreach(key ${HORORO_FACT_TEXT_KEYS} ${HORORO_FACT_LIST_KEYS} CLIENT_SIZE DATA HELP)
    set_property(GLOBAL PROPERTY HORORO_FACT_${P_PROGRAM}_${key} "${P_${key}}")
  endforeach()
  set_property(GLOBAL PROPERTY HORORO_FACT_${P_PROGRAM}_FOLDER ${folder})
  set_property(GLOBAL PROPERTY HORORO_FACT_${P_PROGRAM}_MUSIC ${P_MUSIC})
  set_property(GLOBAL PROPERTY HORORO_FACT_${P_PROGRAM}_LAUNCHER ${P_LAUNCHER})
  set_property(GLOBAL PROPERTY HORORO_FACT_${P_PROGRAM}_WAYLAND_CHECK "")
  if(P_WAYLAND_CHECK)
    set_property(GLOBAL PROPERTY HORORO_FACT_${P_PROGRAM}_WAYLAND_CHECK ${CMAKE_CURRENT_SOURCE_DIR}/${P_WAYLAND_CHECK})
  endif()
  if(P_HELP)
    hororo_read_help_project(${folder} ${P_PROGRAM} ${P_HELP})
  endif()
endmacro()

# The help project <folder>/help/<name>.hhp of a HELP file: its compiled file must be the
# declared one, and each file it compiles in is a page of the folder's help/, the shared
# style sheet data/help/help.css, or else a picture that the folder's drawings draw
# (HelpPicture).
# Records HELP_DIR, HELP_SOURCES (paths), HELP_ENTRIES (every file of the project, in its
# order), HELP_PAGES (its .html files) and HELP_DRAWN (the pictures).
function(hororo_read_help_project folder program help)
  if(NOT help MATCHES "^([a-z][a-z0-9_]*)\\.chm$")
    message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}): HELP is <name>.chm, not \"${help}\"")
  endif()
  set(stem ${CMAKE_MATCH_1})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/help)
  set(project ${dir}/${stem}.hhp)
  file(RELATIVE_PATH project_file ${PROJECT_SOURCE_DIR} ${project})
  if(NOT EXISTS ${project})
    message(FATAL_ERROR "${declaration_file}: hororo_program(${folder}): HELP ${help} is made from "
                        "${project_file}, which is not there")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${project})
  file(STRINGS ${project} lines)
  set(section "")
  set(compiled "")
  set(entries)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^\\[(.*)\\]$")
      set(section ${CMAKE_MATCH_1})
    elseif(section STREQUAL "OPTIONS" AND line MATCHES "^Compiled file=(.*)$")
      set(compiled ${CMAKE_MATCH_1})
    elseif(section STREQUAL "FILES" AND NOT line STREQUAL "")
      list(APPEND entries ${line})
    endif()
  endforeach()
  if(NOT compiled STREQUAL help)
    message(FATAL_ERROR "${project_file}: \"Compiled file=\" is \"${compiled}\", not ${help} as "
                        "${declaration_file} declares")
  endif()
  set(sources ${project})
  set(pages)
  set(drawn)
  foreach(entry IN LISTS entries)
    if(EXISTS ${dir}/${entry})
      list(APPEND sources ${dir}/${entry})
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/data/help/${entry})
      list(APPEND sources ${PROJECT_SOURCE_DIR}/data/help/${entry})
    else()
      list(APPEND drawn ${entry})
    endif()
    if(entry MATCHES "\\.html$")
      list(APPEND pages ${entry})
    endif()
  endforeach()
  # The contents file is compiled in beside the pages without being listed.
  file(STRINGS ${project} contents REGEX "^Contents file=")
  if(contents MATCHES "^Contents file=(.+)$")
    set(contents ${CMAKE_MATCH_1})
    string(STRIP "${contents}" contents)
    if(NOT EXISTS ${dir}/${contents})
      message(FATAL_ERROR "${project_file}: its contents file ${contents} is not beside it")
    endif()
    list(APPEND sources ${dir}/${contents})
    list(PREPEND entries ${contents})
  endif()
  foreach(key DIR SOURCES ENTRIES PAGES DRAWN)
    string(TOLOWER ${key} variable)
    set_property(GLOBAL PROPERTY HORORO_FACT_${program}_HELP_${key} "${${variable}}")
  endforeach()
endfunction()

# A JSON (and C++) string literal of `value`.
function(hororo_quote variable value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${variable} "\"${value}\"" PARENT_SCOPE)
endfunction()

# `open`, the quoted items of the list named by `items` joined by ", ", and `close`.
function(hororo_quote_list variable open items close)
  set(quoted)
  foreach(item IN LISTS ${items})
    hororo_quote(q "${item}")
    list(APPEND quoted "${q}")
  endforeach()
  list(JOIN quoted ", " joined)
  set(${variable} "${open}${joined}${close}" PARENT_SCOPE)
endfunction()

# Writes `content` into `path`, leaving the file as it is when it holds that already (so
# that what is built from it is not built again).
function(hororo_write_if_changed path content)
  file(WRITE ${path}.new "${content}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

# Writes <build>/games.json and <build>/generated/declared_programs.h from the
# declarations (rewritten only when they change). Also checks the whole: one launcher,
# first. Sets HORORO_LAUNCHER.
function(hororo_write_pack_lists)
  get_property(programs GLOBAL PROPERTY HORORO_PROGRAMS)
  if(NOT programs)
    message(FATAL_ERROR "No program folder declares a program (hororo_program)")
  endif()
  list(GET programs 0 launcher)
  hororo_fact(is_launcher ${launcher} LAUNCHER)
  if(NOT is_launcher)
    message(FATAL_ERROR "The first program folder must declare the pack's LAUNCHER; ${launcher} does not")
  endif()
  set(HORORO_LAUNCHER ${launcher} PARENT_SCOPE)

  set(json_programs)
  set(cpp_programs)
  foreach(program IN LISTS programs)
    foreach(key FOLDER ${HORORO_FACT_TEXT_KEYS} ${HORORO_FACT_LIST_KEYS} CLIENT_SIZE DATA HELP MUSIC LAUNCHER
                WAYLAND_CHECK HELP_DIR HELP_ENTRIES HELP_PAGES)
      hororo_fact(${key} ${program} ${key})
      if(key IN_LIST HORORO_FACT_LIST_KEYS OR key MATCHES "^(DATA|HELP_ENTRIES|HELP_PAGES)$")
        hororo_quote_list(j_${key} "[" ${key} "]")
        hororo_quote_list(c_${key} "{" ${key} "}")
      elseif(key MATCHES "^(MUSIC|LAUNCHER)$")
        if(${key})
          set(j_${key} true)
        else()
          set(j_${key} false)
        endif()
        set(c_${key} ${j_${key}})
      else()
        hororo_quote(j_${key} "${${key}}")
        set(c_${key} "${j_${key}}")
      endif()
    endforeach()
    list(GET CLIENT_SIZE 0 width)
    list(GET CLIENT_SIZE 1 height)
    if(HELP)
      hororo_quote(j_HELP_DIR "${HELP_DIR}")
      hororo_quote(c_HELP_DIR "${HORORO_TEST_PATH_PREFIX}${HELP_DIR}")
    else()
      set(j_HELP "null")
      set(j_HELP_DIR "null")
    endif()
    if(WAYLAND_CHECK)
      # The Wayland check runs from a copy of the build's lists: its file goes beside them.
      configure_file(${WAYLAND_CHECK} ${CMAKE_BINARY_DIR}/wayland/${program}.py COPYONLY)
      set(j_WAYLAND_CHECK "\"wayland/${program}.py\"")
    else()
      set(j_WAYLAND_CHECK "null")
    endif()
    hororo_quote(j_FILE "${program}${CMAKE_EXECUTABLE_SUFFIX}")
    string(CONCAT entry
      "    {\n"
      "      \"program\": \"${program}\",\n"
      "      \"folder\": ${j_FOLDER},\n"
      "      \"file\": ${j_FILE},\n"
      "      \"launcher\": ${j_LAUNCHER},\n"
      "      \"title\": ${j_TITLE},\n"
      "      \"caption\": ${j_CAPTION},\n"
      "      \"client_size\": [${width}, ${height}],\n"
      "      \"name\": ${j_NAME},\n"
      "      \"name_ja\": ${j_NAME_JA},\n"
      "      \"generic\": ${j_GENERIC},\n"
      "      \"generic_ja\": ${j_GENERIC_JA},\n"
      "      \"comment\": ${j_COMMENT},\n"
      "      \"comment_ja\": ${j_COMMENT_JA},\n"
      "      \"categories\": ${j_CATEGORIES},\n"
      "      \"keywords\": ${j_KEYWORDS},\n"
      "      \"keywords_ja\": ${j_KEYWORDS_JA},\n"
      "      \"data_files\": ${j_DATA},\n"
      "      \"help_file\": ${j_HELP},\n"
      "      \"help_sources\": ${j_HELP_DIR},\n"
      "      \"help_pages\": ${j_HELP_PAGES},\n"
      "      \"music\": ${j_MUSIC},\n"
      "      \"wayland_check\": ${j_WAYLAND_CHECK}\n"
      "    }")
    list(APPEND json_programs "${entry}")
    string(CONCAT entry
      "      {${c_FOLDER}, \"${program}\", ${c_TITLE}, ${c_CAPTION}, ${width}, ${height}, ${c_DATA},\n"
      "       ${c_HELP}, ${c_HELP_DIR}, ${c_HELP_ENTRIES}, ${c_HELP_PAGES}, ${c_MUSIC}, ${c_LAUNCHER}}")
    list(APPEND cpp_programs "${entry}")
  endforeach()

  list(JOIN json_programs ",\n" json_programs)
  hororo_quote(version "${HORORO_VERSION}")
  hororo_write_if_changed(${CMAKE_BINARY_DIR}/games.json
"{
  \"version\": ${version},
  \"run_folder\": \"run\",
  \"launcher\": \"${launcher}\",
  \"programs\": [
${json_programs}
  ]
}
")

  list(JOIN cpp_programs ",\n" cpp_programs)
  hororo_write_if_changed(${CMAKE_BINARY_DIR}/generated/declared_programs.h
"// The pack's programs as their folders declare them (hororo_program), for the tests that
// go over every program. Made by the build (cmake/programs.cmake); do not edit.
#pragma once
#include <string>
#include <vector>

namespace hororo::pack {

struct DeclaredProgram {
  std::string folder;
  std::string program;
  std::string title;
  std::string caption;
  int width;
  int height;
  std::vector<std::string> dataFiles;
  std::string helpFile;                  // empty: none
  std::string helpFolder;                // the sources of its help pages
  std::vector<std::string> helpEntries;  // what its help file holds: contents, pages, pictures
  std::vector<std::string> helpPages;    // the pages (.html)
  bool music;
  bool launcher;
};

// In the order of the top CMakeLists.txt's folders: the launcher first.
inline const std::vector<DeclaredProgram>& DeclaredPrograms() {
  static const std::vector<DeclaredProgram> programs = {
${cpp_programs}};
  return programs;
}

}  // namespace hororo::pack
")
endfunction()
