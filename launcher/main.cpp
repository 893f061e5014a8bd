// The pack's launch menu.
#include "launch_menu.h"
#include "program.h"

int main(int argc, char** argv) {
  hororo::Application app(argc, argv, QStringLiteral("ホロロ起動メニュー"));
  auto* form = hororo::CreateForm<TForm2>();
  hororo::Application::SetMainForm(form);
  form->show();
  const int result = app.exec();
  delete form;
  return result;
}
