// fusaro: the range-flip game.
#include <memory>

#include "common/core/random_source.h"
#include "common/forms/program.h"
#include "range_flip/flip_window.h"

int main(int argc, char** argv) {
  // The application title, as the folder's CMakeLists.txt declares it.
  hororo::Application app(argc, argv, QStringLiteral(HORORO_PROGRAM_TITLE));
  hororo::SetAppHelpFile(QStringLiteral("fusaro.hlp"));
  hororo::ClockRandom random;
  std::unique_ptr<hororo::range_flip::TForm1> form(hororo::CreateForm<hororo::range_flip::TForm1>(random));
  return hororo::RunMainForm(*form);
}
