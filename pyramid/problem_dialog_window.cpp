#include "pyramid/problem_dialog_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/core/number_text.h"
#include "common/forms/program.h"

namespace hororo::pyramid {

TForm2::TForm2(PyramidGame& game) : game_(game) {
  SetupWindow(QStringLiteral("もんだいえらび"), 480, 532, MakeFont(fonts::kPGothic, 12));
  const QFont large = MakeFont(fonts::kPGothic, 24);

  RadioGroup1 = new RadioGroup(this, QStringLiteral("RadioGroup1"), 40, 8, 321, 122,
                               QStringLiteral("どんなけいさんをやりますか？"),
                               {QStringLiteral("たしざん（こたえが２０まで）"), QStringLiteral("ひきざん（こたえが１０まで）")},
                               large);

  Label1 = MakeLabel(this, QStringLiteral("Label1"), 24, 136, 353, 21,
                     QStringLiteral("こたえがいくつになるようにしますか？"), MakeFont(fonts::kPGothic, 21, true));
  Edit1 = MakeNumberEdit(this, QStringLiteral("Edit1"), 112, 168, 105, 32, large, QStringLiteral("10"));
  Label1->setBuddy(Edit1);
  Button1 = MakeButton(this, QStringLiteral("Button1"), 352, 163, 105, 54, QStringLiteral("これにきめます"), font());
  connect(Button1, &QPushButton::clicked, this, Guard([this] { Button1Click(); }));

  TouchKeyboard1 = new TouchKeyboard(this, 8, 223, 464, 301);
  TouchKeyboard1->setObjectName(QStringLiteral("TouchKeyboard1"));
  TouchKeyboard1->SetGradient(colors::kGray, colors::kSilver);
  TouchKeyboard1->SetCaption(TouchKeyboard::Key::Backspace, QStringLiteral("左をけす"));
  TouchKeyboard1->SetCaption(TouchKeyboard::Key::Enter, QString());

  // Edit1 comes first in the tab order and has the focus when the dialog first opens.
  QWidget::setTabOrder(Edit1, Button1);
  QWidget::setTabOrder(Button1, RadioGroup1->Item(0));
  QWidget::setTabOrder(RadioGroup1->Item(0), RadioGroup1->Item(1));
  Edit1->setFocus();
}

int TForm2::ItemIndex() const { return RadioGroup1->ItemIndex(); }

void TForm2::SetItemIndex(int index) { RadioGroup1->SetItemIndex(index); }

void TForm2::Button1Click() {
  const int x = hororo::StrToInt(Edit1->TypedText().toStdString());
  if (x < 1) {
    Edit1->setText(QStringLiteral("1"));
    return;
  }
  // The kind is stored now, also when the number is refused below.
  game_.CalcKind = ItemIndex();
  if (x > 20 && game_.CalcKind == kAddition) {
    Edit1->setText(QStringLiteral("20"));
    return;
  }
  if (x > 10 && game_.CalcKind == kSubtraction) {
    Edit1->setText(QStringLiteral("10"));
    return;
  }
  game_.Target = hororo::StrToInt(Edit1->TypedText().toStdString());
  close();
}

void TForm2::Open() {
  // A dialog that is already open gets no show event: the flag is reset here, so
  // that the card table's guard against the activation it gets back from a message
  // box holds whether or not the dialog was open before.
  activatedSinceShown_ = false;
  ShowModeless();
}

void TForm2::FormActivate() { activatedSinceShown_ = true; }

void TForm2::showEvent(QShowEvent* event) {
  activatedSinceShown_ = false;
  Form::showEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event) {
  Form::closeEvent(event);
  // Closing the dialog hands the activation back to the card table, which then
  // deals when a deal is pending.
  if (!event->isAccepted()) return;
  QWidget* main = hororo::Application::MainForm();
  if (main && main != this && main->isVisible()) main->activateWindow();
}

}  // namespace hororo::pyramid
