#include "smile_grid/grid_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "common/forms/accessibility.h"
#include "common/forms/program.h"
#include "common/help/help_button.h"
#include "smile_grid/face_pictures.h"

namespace hororo::smile_grid {

namespace {

// The grid pictures: 90 × 90, 96 pixels apart, the first at 48, 80 on the panel.
constexpr int kCellSize = 90;
constexpr int kCellStep = 96;
constexpr int kGridLeft = 48;
constexpr int kGridTop = 80;

// What a screen reader calls the faces, in the words of the game's help.
const QString kSmilingName = QStringLiteral("にこにこ");
const QString kFrowningName = QStringLiteral("しょんぼり");
QString CellName(const QString& face, int cell) {
  return QStringLiteral("%1（うえから%2、ひだりから%3）")
      .arg(face)
      .arg((cell - 1) / kColumns + 1)
      .arg((cell - 1) % kColumns + 1);
}

}  // namespace

TForm1::TForm1(RandomSource& random, AudioOutputFactory audio) : model_(random) {
  setObjectName(QStringLiteral("Form1"));
  SetupWindow(QStringLiteral("ミルボ Ver 2.00"), 750, 760, MakeFont(fonts::kPGothic, 12));
  const QFont large = MakeFont(fonts::kPGothic, 19);

  // The board: counter, message line and the grid.
  Panel1 = MakePanel(this, QStringLiteral("Panel1"), 24, 24, 569, 594);
  Label1 = MakeLabel(Panel1, QStringLiteral("Label1"), 32, 2, QStringLiteral("かいすう"), large);
  Edit1 = MakeEdit(Panel1, QStringLiteral("Edit1"), 32, 27, 73, 27, large, {}, true);
  SetNoTabStop(Edit1);
  Edit2 = MakeEdit(Panel1, QStringLiteral("Edit2"), 152, 21, 378, 27, large, {}, true);
  SetNoTabStop(Edit2);
  Label1->setBuddy(Edit1);
  Edit2->setAccessibleName(kMessageLineName);
  for (int n = 1; n <= kCells; ++n) {
    auto* cell = Place(new PictureBox(Panel1), QStringLiteral("Image%1").arg(n),
                       kGridLeft + kCellStep * ((n - 1) % kColumns), kGridTop + kCellStep * ((n - 1) / kColumns),
                       kCellSize, kCellSize);
    connect(cell, &PictureBox::clicked, this, Guard([this, n] { ImageClick(n); }));
    // No face until the first start or click.
    cell->setAccessibleName(CellName(QStringLiteral("かおなし"), n));
    Image[n] = cell;
  }

  // The target, "(smiling face) にかえてください。", and the frowning face kept hidden.
  Image26 = Place(new PictureBox(this), QStringLiteral("Image26"), 56, 638, kCellSize, kCellSize);
  Image26->SetPicture(SmilingFacePicture(), [] { return SmilingFacePicture(2); });
  Image26->setAccessibleName(kSmilingName);
  Label2 = MakeLabel(this, QStringLiteral("Label2"), 152, 709, QStringLiteral("にかえてください。"), large);
  Image27 = Place(new PictureBox(this), QStringLiteral("Image27"), 187, 638, kCellSize, kCellSize);
  Image27->SetPicture(FrowningFacePicture(), [] { return FrowningFacePicture(2); });
  Image27->setAccessibleName(kFrowningName);
  Image27->hide();

  // The level choice; read only when a start begins, so it has no handler.
  RadioGroup1 = new RadioGroup(this, QStringLiteral("RadioGroup1"), 599, 104, 143, 169, QStringLiteral("レベル"),
                               {QStringLiteral("やさしい"), QStringLiteral("ふつう"), QStringLiteral("むずかしい")},
                               MakeFont(fonts::kPGothic, 19, true));

  Button1 = MakeButton(this, QStringLiteral("Button1"), 616, 497, 126, 121, QStringLiteral("スタート"),
                       MakeFont(fonts::kPGothic, 16, true));
  SetTextColor(Button1, colors::kBlack);
  Button2 = MakeButton(this, QStringLiteral("Button2"), 616, 656, 126, 96, QStringLiteral("おしまい"),
                       MakeFont(fonts::kPGothic, 19, true));
  SetTextColor(Button2, colors::kBlack);
  BitBtn1 = MakeHelpButton(this, QStringLiteral("BitBtn1"), 664, 35, 41, 41, QStringLiteral("mirubo.chm"),
                           HelpButtonStyle::PictureAndCaption, QStringLiteral("BitBtn1"));
  CheckBox1 =
      MakeCheckBox(this, QStringLiteral("CheckBox1"), 376, 695, 161, 17, QStringLiteral("サウンドをつける"), large, true);
  // The music plays as the window opens; checking the option starts it again from
  // its beginning.
  Sound = new MusicOption(this, CheckBox1, {.timerMs = 1000, .playAtCreation = true, .restartWhenChecked = true},
                          std::move(audio));
  MediaPlayer1 = Sound->MediaPlayer1;
  Timer1 = Sound->Timer1;

  connect(Button1, &QPushButton::clicked, this, Guard([this] { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, Guard([this] { Button2Click(); }));
}

void TForm1::FormCreate() {
  Edit2->setText(QString::fromUtf8(kPromptChooseLevel));
  // A music file that cannot be opened is reported here, and the window is still
  // finished: the hints below must not be skipped.
  Sound->StartMusic();
  Button1->setToolTip(QStringLiteral("あたらしいゲームをはじめる"));
  Button2->setToolTip(QStringLiteral("ゲームをおわる"));
  CheckBox1->setToolTip(QStringLiteral("ゲーム中にサウンドをならす"));
}

int TForm1::ChosenLevel() const { return RadioGroup1->ItemIndex() + 1; }

void TForm1::ChooseLevel(int level) { RadioGroup1->SetItemIndex(level - 1); }

void TForm1::Button1Click() {
  const GridReply reply = model_.NewGame(ChosenLevel());
  for (int n = 1; n <= kCells; ++n) ShowCell(n);
  Edit1->setText(QString::number(model_.ClickCount()));
  Edit2->setText(QString::fromStdString(reply.prompt));
}

void TForm1::Button2Click() { close(); }

void TForm1::ImageClick(int cell) {
  const GridReply reply = model_.PressCell(cell);
  for (int i = 1; i <= reply.flipCount; ++i) ShowCell(reply.flipped[i]);
  Edit1->setText(QString::number(model_.ClickCount()));
  // The message line keeps its text unless the press completed the grid; the
  // completion message is written before the applause starts.
  if (!reply.prompt.empty()) Edit2->setText(QString::fromStdString(reply.prompt));
  if (reply.kind == GridReply::Kind::Completed) Sound->PlayApplauseIfOn();
}

void TForm1::ShowCell(int n) {
  const bool smiling = model_.Face(n) == kSmiling;
  Image[n]->CopyFrom(smiling ? *Image26 : *Image27);
  Image[n]->setAccessibleName(CellName(smiling ? kSmilingName : kFrowningName, n));
}

}  // namespace hororo::smile_grid
