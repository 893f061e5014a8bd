// dorimen: the baseball score-check game.
#include <memory>

#include "baseball/score_window.h"
#include "common/core/random_source.h"
#include "common/forms/program.h"

int main(int argc, char** argv) {
  // The application title, as the folder's CMakeLists.txt declares it.
  hororo::Application app(argc, argv, QStringLiteral(HORORO_PROGRAM_TITLE));
  hororo::ClockRandom random;
  // The window deals its first table while it is being made.
  std::unique_ptr<hororo::baseball::TForm1> form(hororo::CreateForm<hororo::baseball::TForm1>(random));
  return hororo::RunMainForm(*form);
}
