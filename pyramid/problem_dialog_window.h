#pragma once
// The problem dialog of the card-pyramid game: the child chooses addition or
// subtraction and the number the pairs must make. It writes CalcKind and Target
// into the game; the card table deals when it is next activated.
#include "common/forms/forms.h"
#include "common/forms/number_edit.h"
#include "common/forms/touch_keyboard.h"
#include "pyramid/model/pyramid_game.h"

class QLabel;
class QPushButton;

namespace hororo::pyramid {

class TForm2 : public Form {
  Q_OBJECT
 public:
  explicit TForm2(PyramidGame& game);

  void Button1Click();

  // The chosen item of RadioGroup1: 0 addition, 1 subtraction.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Shows the dialog modelessly, or brings it to the front when it is already
  // open. Either way it counts as newly shown until it next becomes active.
  void Open();

  // False from the moment the dialog is shown (or brought to the front by Open)
  // until it next becomes the active window (see TForm1::FormActivate).
  bool ActivatedSinceShown() const { return activatedSinceShown_; }

  RadioGroup* RadioGroup1 = nullptr;
  QLabel* Label1 = nullptr;
  NumberEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  TouchKeyboard* TouchKeyboard1 = nullptr;

  void FormActivate() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  PyramidGame& game_;
  bool activatedSinceShown_ = false;
};

}  // namespace hororo::pyramid
