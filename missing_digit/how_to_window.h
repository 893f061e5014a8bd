#pragma once
// The how-to window of pokkeri: the instructions as a list of lines and a button
// that hides the window again. It is made at start, stays hidden, and the puzzle
// window's やりかた button shows it beside the puzzle.
#include "common/forms/forms.h"

class QListWidget;
class QPushButton;

namespace hororo::missing_digit {

class TForm2 : public Form {
  Q_OBJECT
 public:
  TForm2();

  // Fills the list with the instruction lines.
  void FormCreate() override;

  // Event handlers.
  void Button1Click();  // もどる

  // Controls, by their designer names.
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;
};

}  // namespace hororo::missing_digit
