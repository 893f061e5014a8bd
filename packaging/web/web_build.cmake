# The pack built for the web browser with Debian's emscripten (see `make web`): all seven
# programs in one WebAssembly module, which every page of the site loads (a device
# downloads the code once and keeps it in its cache); the page names the program to run.
#
# Included by the top CMakeLists.txt in place of the Linux look-ups; the module and the
# site are made by web_site.cmake once every program is known.
include(${CMAKE_CURRENT_LIST_DIR}/../programs.cmake)

# The unit tests run in the desktop builds, not here: their targets are defined (never
# built), against a stand-in for GoogleTest.
foreach(gtest GTest::gtest GTest::gtest_main)
  add_library(${gtest} INTERFACE IMPORTED)
endforeach()

# The data generator draws with this machine's fonts and runs here: it is a build tool,
# not part of the pack, so the native one makes the same files as for the desktop.
set(HORORO_HOST_DATAGEN "" CACHE FILEPATH "The data generator hororo_datagen built for the build machine")
if(NOT EXISTS "${HORORO_HOST_DATAGEN}")
  message(FATAL_ERROR "HORORO_HOST_DATAGEN must name the native hororo_datagen (make web builds it)")
endif()

# Errors travel as C++ exceptions from the handlers to the error box: thrown and caught
# in the pack's code (Qt's own is built without them).
add_compile_options(-fexceptions)

# The link-time choice of Qt 6.4's nested event loops (a modal box's exec()): off, as
# the pack does not need them; on, for measuring what it costs.
option(HORORO_WEB_ASYNCIFY "Link the module with emscripten's asyncify" OFF)

# A program of the pack, for the module: its main.cpp as an object library whose
# main() is renamed hororo_main_<program>; the module's own main (web/main.cpp) calls
# the one the page names. The program's windows come with it.
function(hororo_web_program folder program)
  add_library(${folder} OBJECT main.cpp)
  target_link_libraries(${folder} PUBLIC ${folder}_windows)
  target_compile_definitions(${folder} PRIVATE main=hororo_main_${program})
  set_property(GLOBAL APPEND PROPERTY HORORO_WEB_PROGRAM_FOLDERS ${folder})
endfunction()
