// The web module's entry: the page names the program to run and its own file name as
// the two arguments (web/hororo.js), and this runs that program's main as its own
// program would start, in the programs' working folder of the data package.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "web/programs.h"

namespace {

// Where the data package lays out the programs' working folder (web/make_site.py).
constexpr char kWorkingFolder[] = "/hororo";

const hororo::web::Program* Find(const char* name) {
  for (const hororo::web::Program& program : hororo::web::Programs())
    if (program.name == name) return &program;
  return nullptr;
}

// The program's arguments: its file in the working folder, which is its page (see
// platform::NativeProgramName), the path Qt takes the program's folder from. Kept for
// the life of the page, as Qt holds on to them.
char** ProgramArguments(int& count, const char* page) {
  static std::string path = std::string(kWorkingFolder) + "/" + page;
  static char* args[] = {path.data(), nullptr};
  count = 1;
  return args;
}

}  // namespace

// Nothing in this function may need cleaning up around the call of the program's main:
// Qt's event loop leaves main for the browser's by emscripten's unwinding, and a C++
// cleanup on its way would set the stack back above the program's main, freeing the
// application and the windows that it keeps there while the page goes on using them.
int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  const hororo::web::Program* program = Find(name);
  if (!program) {
    std::fprintf(stderr, "no program named \"%s\" in this module\n", name);
    return 2;
  }
  if (chdir(kWorkingFolder) != 0) {
    std::perror(kWorkingFolder);
    return 1;
  }
  static int count = 0;
  char** args = ProgramArguments(count, argc > 2 ? argv[2] : "index.html");
  return program->main(count, args);
}
