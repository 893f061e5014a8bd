#pragma once
// The launcher's only window: ten games in two columns and a start button.
#include <QRadioButton>
#include <array>

#include "common/forms/desktop_input.h"
#include "common/forms/forms.h"

class QFrame;
class QLabel;
class QPushButton;

namespace hororo::launcher {

// A row of the menu: a radio item (chosen by a click anywhere in its rectangle)
// that also reports double-clicks.
class RowButton : public hororo::RadioItem {
  Q_OBJECT
 public:
  using hororo::RadioItem::RadioItem;
 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// One row of the menu table: its caption and the program it starts (no folder).
struct LaunchRow {
  const char16_t* caption;
  const char16_t* program;
};
extern const std::array<LaunchRow, 10> kLaunchRows;

class TForm2 : public hororo::Form {
  Q_OBJECT
 public:
  TForm2();

  void FormCreate() override;
  void RadioButtonClick(int row);  // RadioButton1Click … RadioButton10Click
  void Button1Click();             // start the chosen row's program
  void Button2Click();             // close the launcher

  int select = 1;

  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  std::array<RowButton*, 11> RadioButton{};  // [1..10]
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

}  // namespace hororo::launcher
