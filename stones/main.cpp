// kobaru: the pair-moving stone game.
#include <memory>

#include "program.h"
#include "stone_window.h"

int main(int argc, char** argv) {
  hororo::Application app(argc, argv, QStringLiteral("コバル"));
  hororo::SetAppHelpFile(QStringLiteral("kobaru.hlp"));
  std::unique_ptr<kobaru::TForm1> form(hororo::CreateForm<kobaru::TForm1>());
  return hororo::RunMainForm(*form);
}
