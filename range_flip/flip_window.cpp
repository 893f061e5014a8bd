#include "range_flip/flip_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "common/forms/accessibility.h"
#include "common/forms/program.h"
#include "common/help/help_button.h"

namespace hororo::range_flip {

namespace {
// What a screen reader calls place k: where it stands and the number on it.
QString PlaceName(int place, int number) { return QStringLiteral("ひだりから%1ばんめ　%2").arg(place).arg(number); }
}  // namespace

TForm1::TForm1(RandomSource& random, AudioOutputFactory audio) : model_(random), random_(&random) {
  setObjectName(QStringLiteral("Form1"));
  SetupWindow(QStringLiteral("フサロ Ver 2.00"), 720, 533, MakeFont(fonts::kPGothic, 12));

  // The board; its top edge lies 4 pixels above the client area.
  Panel1 = MakePanel(this, QStringLiteral("Panel1"), 8, -4, 696, 289);
  const QFont counterFont = MakeFont(fonts::kPGothic, 19);
  Edit2 = MakeEdit(Panel1, QStringLiteral("Edit2"), 9, 8, 72, 27, counterFont, {}, true);
  Label1 = MakeLabel(Panel1, QStringLiteral("Label1"), 87, 11, 19, 19, QStringLiteral("回"), counterFont);

  const QFont numberFont = MakeFont(fonts::kGothic, 24);
  for (int k = 1; k <= kPlaces; ++k) {
    auto* button =
        Place(new PressButton(Panel1), QStringLiteral("Button%1").arg(k), 8 + 72 * (k - 1), 82, 72, 72);
    button->setFont(numberFont);
    SetTextColor(button, colors::kBlack);
    button->setAutoDefault(false);
    connect(button, &PressButton::mouseDown, this,
            Guard([this, k](Qt::MouseButton pressed) { NumberMouseDown(k, pressed); }));
    NumberButtons[k] = button;
  }

  Edit1 = MakeEdit(Panel1, QStringLiteral("Edit1"), 24, 208, 636, 29, MakeFont(fonts::kGothic, 21, true), {}, true,
                   colors::kGreen);
  SetNoTabStop(Edit1);
  Edit1->setAccessibleName(kMessageLineName);
  Label1->setBuddy(Edit2);
  Edit2->setAccessibleName(kCounterName);

  // Outside the panel.
  const QFont gothicButtonFont = MakeFont(fonts::kGothic, 16, true);
  Button10 =
      MakeButton(this, QStringLiteral("Button10"), 40, 400, 128, 105, QStringLiteral("はじめる"), gothicButtonFont);
  SetTextColor(Button10, colors::kBlack);
  Button12 = MakeButton(this, QStringLiteral("Button12"), 232, 400, 137, 105, QStringLiteral("とりけし"),
                        MakeFont(fonts::kPGothic, 16, true));
  Button11 =
      MakeButton(this, QStringLiteral("Button11"), 427, 400, 142, 105, QStringLiteral("おしまい"), gothicButtonFont);
  SetTextColor(Button11, colors::kBlack);
  CheckBox1 = MakeCheckBox(this, QStringLiteral("CheckBox1"), 520, 299, 153, 39, QStringLiteral("サウンドをつける"),
                           MakeFont(fonts::kPGothic, 19), true);
  // The music plays as the window opens; the 1000 ms timer keeps it looping, and
  // checking the option again goes on from where the music stopped.
  Sound = new MusicOption(this, CheckBox1, {.timerMs = 1000, .playAtCreation = true, .restartWhenChecked = false},
                          std::move(audio));
  MediaPlayer1 = Sound->MediaPlayer1;
  Timer1 = Sound->Timer1;
  SpeedButton1 = MakeHelpButton(this, QStringLiteral("SpeedButton1"), 644, 440, 49, 41, QStringLiteral("fusaro.chm"));

  // Tab order: はじめる first, so it has the focus when the window opens.
  QWidget::setTabOrder(Button10, Button12);
  QWidget::setTabOrder(Button12, Button11);
  QWidget::setTabOrder(Button11, CheckBox1);
  QWidget::setTabOrder(CheckBox1, Edit2);
  QWidget* previous = Edit2;
  for (int k = 1; k <= kPlaces; ++k) {
    QWidget::setTabOrder(previous, NumberButtons[k]);
    previous = NumberButtons[k];
  }
  Button10->setFocus();

  connect(Button10, &QPushButton::clicked, this, Guard([this] { Button10Click(); }));
  connect(Button11, &QPushButton::clicked, this, Guard([this] { Button11Click(); }));
  connect(Button12, &QPushButton::clicked, this, Guard([this] { Button12Click(); }));
}

void TForm1::FormCreate() {
  // The window opens with the row in order while the model holds no numbers yet.
  for (int k = 1; k <= kPlaces; ++k) ShowPlace(k, k);
  Edit1->setText(QString::fromUtf8(kPromptPressStart));
  model_ = FlipModel(*random_);
  Edit2->setText(QStringLiteral("0"));
  // The music: a file that cannot be opened is reported here, and the window is
  // still finished: the hints below must not be skipped.
  Sound->StartMusic();
  Button10->setToolTip(QStringLiteral("あたらしいゲームをはじめる"));
  Button11->setToolTip(QStringLiteral("ゲームをおわる"));
  Button12->setToolTip(QStringLiteral("えらんだ数をとりけす"));
  CheckBox1->setToolTip(QStringLiteral("ゲーム中にサウンドをならす"));
  SpeedButton1->setToolTip(QStringLiteral("ヘルプを見る"));
}

void TForm1::NumberMouseDown(int place, Qt::MouseButton button) {
  ShowReply(button == Qt::LeftButton ? model_.ClickNumber(place) : model_.RightClickNumber(place));
}

void TForm1::Button10Click() {
  const std::string prompt = model_.StartNumbers();
  ShowNumbers();
  Edit1->setText(QString::fromStdString(prompt));
  Edit2->setText(QString::number(model_.FlipCount()));
}

void TForm1::Button11Click() { close(); }

void TForm1::Button12Click() { ShowReply(model_.CancelRun()); }

void TForm1::ShowNumbers() {
  for (int k = 1; k <= kPlaces; ++k) ShowPlace(k, model_.Number(k));
}

void TForm1::ShowPlace(int place, int number) {
  NumberButtons[place]->setText(QString::number(number));
  NumberButtons[place]->setAccessibleName(PlaceName(place, number));
}

void TForm1::ShowReply(const FlipReply& reply) {
  using K = FlipReply::Kind;
  if (reply.kind == K::Ignored) return;
  if (reply.kind == K::Flipped || reply.kind == K::Completed) {
    ShowNumbers();
    Edit2->setText(QString::number(model_.FlipCount()));
  }
  Edit1->setText(QString::fromStdString(reply.prompt));
  switch (reply.kind) {
    case K::Completed:
      // An applause that cannot be played is reported when the handler ends; the
      // focus still goes to the start button.
      Sound->PlayApplauseIfOn();
      Button10->setFocus();
      break;
    case K::Cleared:
    case K::Flipped:
      // Away from the place buttons.
      Edit2->setFocus();
      break;
    case K::Prompted:
    case K::Ignored:
      break;
  }
}

}  // namespace hororo::range_flip
