# The module that holds all seven programs (hororo.js and hororo.wasm), the data
# package of the files they read from their working folder, and the static site in
# site/ that web/make_site.py lays out: a page for each program (the launcher's is
# index.html), the files under names that change with their contents, and each
# also precompressed (.br, .gz).
#
# Included at the end of the top CMakeLists.txt, once every program is known.
# Debian's Python, which has Debian's fonttools (a Python of its own on PATH may not).
set(HORORO_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the site's scripts")

# The programs of the site, as their folders declare them (the launcher first): the page
# generation reads their names, titles and client sizes from <build>/games.json.
get_property(programs GLOBAL PROPERTY HORORO_PROGRAMS)
get_property(folders GLOBAL PROPERTY HORORO_WEB_PROGRAM_FOLDERS)
set(program_decls "")
set(program_entries "")
foreach(program IN LISTS programs)
  string(APPEND program_decls "int hororo_main_${program}(int argc, char** argv);\n")
  string(APPEND program_entries "    {\"${program}\", &hororo_main_${program}},\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web_programs.cpp CONTENT
"// Made by packaging/web/web_site.cmake: the programs in the module, by name.
#include \"web/programs.h\"

${program_decls}
namespace hororo::web {

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs{
${program_entries}  };
  return programs;
}

}  // namespace hororo::web
" @ONLY)

add_executable(hororo ${PROJECT_SOURCE_DIR}/web/main.cpp ${CMAKE_BINARY_DIR}/web_programs.cpp)
target_include_directories(hororo PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(hororo PRIVATE ${folders} hororo_platform)
set_target_properties(hororo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/module SUFFIX .js)
# emcc's optimiser runs on Node.js and needs Debian's acorn, which a Node.js other than
# Debian's finds only through NODE_PATH: set for the link, however the build is started.
set_target_properties(hororo PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
# Qt names its own link options first; these come after them on the command line (as
# libraries), so that they win: the module optimised for size (every child's device
# downloads it: wasm-opt -Oz, emscripten's C library for size), C++ exceptions caught
# (Qt asks for none), the file system for the data packages, the environment (LANG)
# set from the page, and the runtime helpers the page's script and Qt's platform use.
target_link_libraries(hororo PRIVATE
  "-Oz"
  "-sDISABLE_EXCEPTION_CATCHING=0"
  "-sFORCE_FILESYSTEM=1"
  "-sEXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16,specialHTMLTargets,JSEvents,ENV,FS"
  "-sINITIAL_MEMORY=50MB"
  "-sALLOW_MEMORY_GROWTH=1")
# The page's part of the screen readers' mirror of the accessible tree
# (common/platform/screen_reader_web.cpp), inside the module.
target_link_options(hororo PRIVATE "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/screen_reader.js")
set_property(TARGET hororo APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/screen_reader.js)
if(HORORO_WEB_ASYNCIFY)
  target_link_libraries(hororo PRIVATE "-sASYNCIFY" "-Os")
  target_compile_definitions(hororo PRIVATE QT_HAVE_EMSCRIPTEN_ASYNCIFY)
endif()

# The IPA fonts, and DejaVu Sans (the launcher's Tahoma, as on Linux), cut to the
# characters the pack can show: those of its sources (the windows' texts), its programs'
# declarations (titles and captions), its help pages and the texts of Qt's Japanese
# catalog that its widgets show, with every printable ASCII character. (Qt's own fonts
# for the web are left out of its build: see scripts/web/qt-size.patch.)
set(HORORO_WEB_FONTS /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
    /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf /usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(HORORO_QT_TRANSLATIONS /usr/share/qt6/translations/qt_ja.qm /usr/share/qt6/translations/qtbase_ja.qm
    /usr/share/qt6/translations/qtmultimedia_ja.qm)
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/common/*.cpp ${PROJECT_SOURCE_DIR}/common/*.h
     ${PROJECT_SOURCE_DIR}/launcher/*.cpp ${PROJECT_SOURCE_DIR}/pyramid/*.cpp ${PROJECT_SOURCE_DIR}/missing_digit/*.cpp
     ${PROJECT_SOURCE_DIR}/baseball/*.cpp ${PROJECT_SOURCE_DIR}/stones/*.cpp ${PROJECT_SOURCE_DIR}/range_flip/*.cpp
     ${PROJECT_SOURCE_DIR}/smile_grid/*.cpp ${PROJECT_SOURCE_DIR}/launcher/*.h ${PROJECT_SOURCE_DIR}/pyramid/*.h
     ${PROJECT_SOURCE_DIR}/missing_digit/*.h ${PROJECT_SOURCE_DIR}/baseball/*.h ${PROJECT_SOURCE_DIR}/stones/*.h
     ${PROJECT_SOURCE_DIR}/range_flip/*.h ${PROJECT_SOURCE_DIR}/smile_grid/*.h
     ${PROJECT_SOURCE_DIR}/*/help/*.html ${PROJECT_SOURCE_DIR}/*/help/*.hhc)
# What the tests say is never shown.
list(FILTER text_sources EXCLUDE REGEX "/tests/")
set(font_dir ${CMAKE_BINARY_DIR}/web-fonts)
set(cut_fonts)
foreach(font IN LISTS HORORO_WEB_FONTS)
  get_filename_component(name ${font} NAME)
  list(APPEND cut_fonts ${font_dir}/${name})
endforeach()
list(JOIN HORORO_WEB_FONTS "," fonts_arg)
list(JOIN text_sources "," sources_arg)
add_custom_command(
  OUTPUT ${cut_fonts} ${font_dir}/characters.txt
  COMMAND ${HORORO_PYTHON} ${PROJECT_SOURCE_DIR}/web/cut_fonts.py --out ${font_dir}
          --fonts ${fonts_arg} --catalog /usr/share/qt6/translations/qtbase_ja.qm --texts ${sources_arg}
          --programs ${CMAKE_BINARY_DIR}/games.json
  DEPENDS ${PROJECT_SOURCE_DIR}/web/cut_fonts.py ${text_sources} ${HORORO_WEB_FONTS} ${CMAKE_BINARY_DIR}/games.json
  COMMENT "Cutting the fonts to the pack's characters"
  VERBATIM)

# The site: the module, the data packages (the run folder's data and help files, the cut
# fonts, Qt's Japanese texts), the pages, the web app's manifest and icons, and the
# offline worker.
list(TRANSFORM HORORO_HELP_FILES PREPEND ${HORORO_RUN_DIR}/ OUTPUT_VARIABLE help_paths)
list(TRANSFORM HORORO_DATA_FILES PREPEND ${HORORO_RUN_DIR}/ OUTPUT_VARIABLE data_paths)
set(site ${CMAKE_BINARY_DIR}/site)
set(web_sources ${PROJECT_SOURCE_DIR}/web/page.html.in ${PROJECT_SOURCE_DIR}/web/hororo.js ${PROJECT_SOURCE_DIR}/web/page.css
    ${PROJECT_SOURCE_DIR}/web/service_worker.js ${PROJECT_SOURCE_DIR}/web/make_site.py)
# The licences of what the site carries: the pack's, Qt's (with its bundled libraries'),
# chmlib's and the fonts'.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
get_filename_component(chmlib_prefix "${CHM_LIBRARY}/../.." ABSOLUTE)
file(GLOB qt_licenses ${qt_prefix}/licenses/*.txt)
# Each as <file>=<its name in licenses/>.
set(site_licenses ${PROJECT_SOURCE_DIR}/packaging/copyright=hororo-copyright.txt
    ${chmlib_prefix}/COPYING=chmlib-COPYING.txt /usr/share/doc/fonts-ipafont-gothic/copyright=ipafont-copyright.txt
    /usr/share/doc/fonts-dejavu-core/copyright=dejavu-copyright.txt)
foreach(license IN LISTS qt_licenses)
  get_filename_component(name ${license} NAME)
  list(APPEND site_licenses ${license}=${name})
endforeach()
# The launcher's icons for the web app beyond the hicolor sizes the build draws: the two
# sizes installs ask for, and its opaque tiles (the data generator's Tile), drawn by the
# native data generator.
list(GET programs 0 launcher)
set(web_icon_dir ${CMAKE_BINARY_DIR}/web-icons)
set(web_icon_names hicolor/192x192/apps/${launcher}.png hicolor/512x512/apps/${launcher}.png
    tiles/60/192x192/${launcher}.png tiles/60/512x512/${launcher}.png tiles/80/180x180/${launcher}.png)
list(TRANSFORM web_icon_names PREPEND ${web_icon_dir}/ OUTPUT_VARIABLE web_icons)
add_custom_command(
  OUTPUT ${web_icons}
  COMMAND ${HORORO_HOST_DATAGEN} ${web_icon_dir} ${web_icon_dir} ${web_icon_dir}/icons.png ${web_icon_names}
  DEPENDS ${HORORO_HOST_DATAGEN}
  COMMENT "Drawing the web app's icons"
  VERBATIM)

list(JOIN data_paths "," data_arg)
list(JOIN help_paths "," help_arg)
list(JOIN cut_fonts "," cut_fonts_arg)
list(JOIN HORORO_QT_TRANSLATIONS "," translations_arg)
list(JOIN site_licenses "," licenses_arg)
# The site's layout, its arguments in a file, one a line: the tests lay it out again
# from the same file (web/make_site.py reads @file).
set(site_arguments
  --site ${site} --module $<TARGET_FILE:hororo> --programs ${CMAKE_BINARY_DIR}/games.json
  --data ${data_arg},${help_arg} --fonts ${cut_fonts_arg} --translations ${translations_arg}
  --qt-conf ${PROJECT_SOURCE_DIR}/web/qt.conf --icons ${CMAKE_BINARY_DIR}/icons --web-icons ${web_icon_dir}
  --web ${PROJECT_SOURCE_DIR}/web --licenses ${licenses_arg})
list(JOIN site_arguments "\n" site_arguments_text)
set(site_arguments_file ${CMAKE_BINARY_DIR}/make_site.args)
file(GENERATE OUTPUT ${site_arguments_file} CONTENT "${site_arguments_text}\n")
add_custom_command(
  OUTPUT ${site}/index.html
  COMMAND ${HORORO_PYTHON} ${PROJECT_SOURCE_DIR}/web/make_site.py @${site_arguments_file}
  DEPENDS hororo $<TARGET_FILE:hororo> ${CMAKE_BINARY_DIR}/games.json ${data_paths} ${help_paths} hororo_icons
          ${web_icons} ${cut_fonts} ${HORORO_QT_TRANSLATIONS} ${web_sources} ${PROJECT_SOURCE_DIR}/web/qt.conf
          ${site_arguments_file}
  COMMENT "Laying out the site in ${site}"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${site}/index.html)

# The same inputs lay out the same site: a device downloads again only what has changed.
add_test(NAME web.site_reproducible
         COMMAND ${HORORO_PYTHON} ${PROJECT_SOURCE_DIR}/web/tests/same_site.py ${site_arguments_file} ${site})
