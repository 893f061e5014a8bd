# The pack built for the web browser with Debian's emscripten (see `make web`): all seven
# programs in one WebAssembly module, which every page of the site loads (a device
# downloads the code once and keeps it in its cache); the page names the program to run.
#
# Included by the top CMakeLists.txt in place of the Linux look-ups; the module and the
# site are made by web_site.cmake once every program is declared.

# GoogleTest, built with emscripten from the sources that Debian's libgtest-dev ships,
# for the tests that run here too (hororo_test ... NODE). No threads, as in the pages.
set(HORORO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the web with the tests")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${HORORO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# A test of the web build that needs no window, run by ctest in the browser's engine
# (headless Chromium, web/tests/run_wasm_program.js, once `npm ci` has run in web/tests):
# the same test program as on the desktop, built with emscripten into one script (the
# wasm inside) that starts by itself and exits with the tests' result.
# The test is named <prefix>browser (hororo_test's prefix: "<program>.<target>." or
# "<target>.").
function(hororo_web_test target prefix)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest)
  set_target_properties(${target} PROPERTIES SUFFIX .js CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
  # After Qt's own options (as libraries): exceptions caught, and a program that runs
  # on its own (Qt makes a module that a page creates).
  target_link_libraries(${target} PRIVATE "-sDISABLE_EXCEPTION_CATCHING=0" "-sMODULARIZE=0" "-sEXPORT_NAME=Module"
                                          "-sEXIT_RUNTIME=1" "-sSINGLE_FILE=1" "-sENVIRONMENT=web")
  find_program(HORORO_NODE node REQUIRED)
  add_test(NAME ${prefix}browser
           COMMAND ${HORORO_NODE} ${PROJECT_SOURCE_DIR}/web/tests/run_wasm_program.js $<TARGET_FILE:${target}>)
  set_tests_properties(${prefix}browser PROPERTIES TIMEOUT 180)
endfunction()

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
