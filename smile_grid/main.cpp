// mirubo: the smile-grid game.
#include <memory>

#include "common/core/random_source.h"
#include "common/forms/program.h"
#include "smile_grid/grid_window.h"

int main(int argc, char** argv) {
  // The application title, as the folder's CMakeLists.txt declares it.
  hororo::Application app(argc, argv, QStringLiteral(HORORO_PROGRAM_TITLE));
  hororo::SetAppHelpFile(QStringLiteral("mirubo.hlp"));
  hororo::ClockRandom random;
  std::unique_ptr<hororo::smile_grid::TForm1> form(hororo::CreateForm<hororo::smile_grid::TForm1>(random));
  return hororo::RunMainForm(*form);
}
