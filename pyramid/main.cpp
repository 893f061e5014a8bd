// zunaku: the card-pyramid arithmetic game.
#include <memory>

#include "common/core/random_source.h"
#include "common/forms/program.h"
#include "pyramid/card_table_window.h"
#include "pyramid/data_module.h"
#include "pyramid/problem_dialog_window.h"

int main(int argc, char** argv) {
  // The application title, as the folder's CMakeLists.txt declares it.
  hororo::Application app(argc, argv, QStringLiteral(HORORO_PROGRAM_TITLE));
  hororo::ClockRandom random;

  // The card table is the main window; the problem dialog starts hidden.
  std::unique_ptr<hororo::pyramid::TForm1> form1(hororo::CreateForm<hororo::pyramid::TForm1>(random));
  std::unique_ptr<hororo::pyramid::TForm2> form2(hororo::CreateForm<hororo::pyramid::TForm2>(form1->Game()));
  std::unique_ptr<hororo::pyramid::TDataModule1> dataModule1(hororo::CreateForm<hororo::pyramid::TDataModule1>());
  form1->SetProblemDialog(form2.get());
  return hororo::RunMainForm(*form1);
}
