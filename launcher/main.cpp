// The pack's launch menu.
#include <memory>

#include "launch_menu.h"
#include "program.h"

int main(int argc, char** argv) {
  hororo::Application app(argc, argv, QStringLiteral("ホロロ起動メニュー"));
  std::unique_ptr<TForm2> form(hororo::CreateForm<TForm2>());
  return hororo::RunMainForm(*form);
}
