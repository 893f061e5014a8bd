// The smallest program built the way the pack's programs are: the application
// object, one form with a caption and a client size and one line of Japanese text
// in the form's font (every window of the pack shows Japanese text, and the first
// text is what starts the font system), shown. The start-up benchmark measures
// every program against it.
#include <memory>

#include "common/forms/forms.h"
#include "common/forms/program.h"

int main(int argc, char** argv) {
  hororo::Application app(argc, argv, QStringLiteral("ベンチ"));
  std::unique_ptr<hororo::Form> form(hororo::CreateForm<hororo::Form>());
  form->SetupWindow(QStringLiteral("ベンチ"), 640, 480, hororo::MakeFont(hororo::fonts::kPGothic, 12));
  hororo::MakeLabel(form.get(), QStringLiteral("Label1"), 8, 8, QStringLiteral("こんにちは"), form->font());
  return hororo::RunMainForm(*form);
}
