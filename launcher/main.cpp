// The pack's launch menu.
#include <memory>

#include "common/forms/program.h"
#include "launcher/launch_menu.h"

int main(int argc, char** argv) {
  // The application title, as the folder's CMakeLists.txt declares it.
  hororo::Application app(argc, argv, QStringLiteral(HORORO_PROGRAM_TITLE));
  std::unique_ptr<hororo::launcher::TForm2> form(hororo::CreateForm<hororo::launcher::TForm2>());
  return hororo::RunMainForm(*form);
}
