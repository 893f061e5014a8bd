// kobaru: the pair-moving stone game.
#include <memory>

#include "common/forms/program.h"
#include "stones/stone_window.h"

int main(int argc, char** argv) {
  // The application title, as the folder's CMakeLists.txt declares it.
  hororo::Application app(argc, argv, QStringLiteral(HORORO_PROGRAM_TITLE));
  hororo::SetAppHelpFile(QStringLiteral("kobaru.hlp"));
  std::unique_ptr<hororo::stones::TForm1> form(hororo::CreateForm<hororo::stones::TForm1>());
  return hororo::RunMainForm(*form);
}
