// pokkeri: the missing-digit arithmetic puzzle.
#include <memory>

#include "common/core/random_source.h"
#include "common/forms/program.h"
#include "missing_digit/how_to_window.h"
#include "missing_digit/puzzle_window.h"

int main(int argc, char** argv) {
  // The application title, as the folder's CMakeLists.txt declares it.
  hororo::Application app(argc, argv, QStringLiteral(HORORO_PROGRAM_TITLE));
  hororo::ClockRandom random;

  // The puzzle window is the main window; the how-to window starts hidden.
  std::unique_ptr<hororo::missing_digit::TForm1> form1(hororo::CreateForm<hororo::missing_digit::TForm1>(random));
  std::unique_ptr<hororo::missing_digit::TForm2> form2(hororo::CreateForm<hororo::missing_digit::TForm2>());
  form1->SetHowToWindow(form2.get());
  return hororo::RunMainForm(*form1);
}
