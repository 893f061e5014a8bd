/*
 * Builds the score board window and turns clicks and timer ticks into calls on the score model,
 * then writes the model's state back into the controls. FormCreate has to run once after
 * construction, since it deals the first table. A click on an inning swaps its runs in the model
 * and redraws the board; the choice that completes the attempt goes on to Judge, which starts
 * either the colour flash or the delayed reset. A deal stops both timers, so neither of them acts
 * on a newer table.
 */
#include "baseball/score_window.h"

#include <QDir>
#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <utility>

#include "common/forms/accessibility.h"
#include "common/forms/picture_box.h"
#include "common/forms/program.h"
#include "common/sound/feedback_cue.h"

namespace hororo::baseball {

namespace {

const QColor kYellow{255, 255, 0};

// Left edge of inning k's buttons, and of its marker.
constexpr int kButtonLeft[kInnings + 1] = {0, 82, 143, 204, 265, 326, 387, 448, 509, 570};
// Innings 1 and 5 differ by one pixel from the button edges (83 against 82, 325 against 326), so
// the two tables cannot be merged without moving markers.
constexpr int kMarkerLeft[kInnings + 1] = {0, 83, 143, 204, 265, 325, 387, 448, 509, 570};
constexpr int kTopRow = 53;
constexpr int kBottomRow = 119;
constexpr int kTotalsLeft = 631;
constexpr int kButtonWidth = 55;
constexpr int kButtonHeight = 60;

constexpr int kHeadsLeft = 104;

// White leaves the switch and shares the final return, which also gives a colour for a value
// outside the listed kinds.
QColor FlashColor(FlashReply::Kind kind) {
  switch (kind) {
    case FlashReply::Kind::Red:
      return colors::kRed;
    case FlashReply::Kind::Yellow:
      return kYellow;
    case FlashReply::Kind::Green:
      return colors::kGreen;
    case FlashReply::Kind::Blue:
      return colors::kBlue;
    case FlashReply::Kind::White:
      break;
  }
  return colors::kWhite;
}

// The heads "１" … "９" and "合計", each over the middle of its column of buttons.
std::array<ColumnHeads::Head, kInnings + 1> HeadsOverTheColumns() {
  static const char* const kDigits[kInnings] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::array<ColumnHeads::Head, kInnings + 1> heads;
  // Innings count from 1 but the array from 0. Centres are relative to the label, not the window:
  // inning 2 gives 143 + 27.5 - 104 = 66.5.
  for (int k = 1; k <= kInnings; ++k)
    heads[k - 1] = {QString::fromUtf8(kDigits[k - 1]), kButtonLeft[k] + kButtonWidth / 2.0 - kHeadsLeft};
  // The totals head takes the last slot, index 9, with its centre at 631 + 27.5 - 104 = 554.5.
  heads[kInnings] = {QStringLiteral("合計"), kTotalsLeft + kButtonWidth / 2.0 - kHeadsLeft};
  return heads;
}

// What a screen reader calls the board's pieces.
const QString kTeamA = QStringLiteral("Ａチーム");
const QString kTeamB = QStringLiteral("Ｂチーム");
QString InningName(const QString& team, int inning, int runs) {
  return QStringLiteral("%1　%2回　%3点").arg(team).arg(inning).arg(runs);
}
QString TotalName(const QString& team, int runs) { return QStringLiteral("%1　合計　%2点").arg(team).arg(runs); }
// The marker carries no text, so its name has to state the colour for someone who cannot see it.
QString MarkerName(int inning, bool red) {
  return QStringLiteral("%1回のしるし（%2）").arg(inning).arg(red ? QStringLiteral("あか") : QStringLiteral("しろ"));
}

QString HeadsText(const std::array<ColumnHeads::Head, kInnings + 1>& heads) {
  QStringList texts;
  for (const auto& head : heads) texts << head.text;
  return texts.join(u' ');
}

}  // namespace

// The base class is initialised before the member, so HeadsText still reads the full array before
// it is moved into heads_.
ColumnHeads::ColumnHeads(QWidget* parent, std::array<Head, kInnings + 1> heads)
    : QLabel(HeadsText(heads), parent), heads_(std::move(heads)) {}

// Replaces QLabel's own drawing, which would set the joined text as one run and ignore the
// columns. Only the centre is scaled; the widths come from the label's current font. A head 20
// wide with centre 66.5 at scale 0.5 starts at 33.25 - 10 = 23.25.
void ColumnHeads::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetricsF metrics(font());
  // The centres are design pixels; the window may be shown smaller.
  const double scale = FitScale(this);
  for (const Head& head : heads_) {
    const qreal width = metrics.horizontalAdvance(head.text);
    painter.drawText(QRectF(head.centre * scale - width / 2, 0, width, height()), Qt::AlignCenter, head.text);
  }
}

// Creates and wires the controls but deals nothing, so the run buttons have no captions until
// FormCreate. The model keeps a reference to the random source, which must therefore outlive the
// window.
TForm1::TForm1(RandomSource& random, AudioOutputFactory audio) : model_(random) {
  setObjectName(QStringLiteral("Form1"));
  const QFont plain = MakeFont(fonts::kPGothic, 12);
  SetupWindow(QStringLiteral("ドリメン  Ver2.00"), 735, 513, plain);

  // The board: the white rectangle first, everything on it drawn over it.
  Shape1 = Place(new Shape(this), QStringLiteral("Shape1"), 16, 8, 697, 230);
  Shape1->setAccessibleName(QStringLiteral("スコアボード"));
  Label2 = Place(new ColumnHeads(this, HeadsOverTheColumns()), QStringLiteral("Label2"), kHeadsLeft, 27, 577, 23);
  Label2->setFont(MakeFont(fonts::kPGothic, 23, true));
  SetTextColor(Label2, colors::kNavy);
  const QFont bold = MakeFont(fonts::kPGothic, 12, true);
  Label3 = MakeLabel(this, QStringLiteral("Label3"), 32, 81, QStringLiteral("Ａチーム"), bold);
  Label4 = MakeLabel(this, QStringLiteral("Label4"), 32, 147, QStringLiteral("Ｂチーム"), bold);

  const QFont runs = MakeFont(fonts::kPGothic, 27, true);
  // Inning k owns the odd button 2k-1 for team A and the even button 2k for team B, so inning 4
  // has Button7 and Button8. The handler captures k by value because the loop variable is gone
  // when a click arrives.
  for (int k = 1; k <= kInnings; ++k) {
    Buttons[2 * k - 1] = MakeButton(this, QStringLiteral("Button%1").arg(2 * k - 1), kButtonLeft[k], kTopRow,
                                    kButtonWidth, kButtonHeight, {}, runs);
    Buttons[2 * k] = MakeButton(this, QStringLiteral("Button%1").arg(2 * k), kButtonLeft[k], kBottomRow, kButtonWidth,
                                kButtonHeight, {}, runs);
    // The two buttons of an inning share its handler.
    for (QPushButton* button : {Buttons[2 * k - 1], Buttons[2 * k]})
      connect(button, &QPushButton::clicked, this, Guard([this, k] { InningClick(k); }));
  }
  // The totals take no clicks.
  Buttons[19] =
      MakeButton(this, QStringLiteral("Button19"), kTotalsLeft, kTopRow, kButtonWidth, kButtonHeight, {}, runs);
  Buttons[20] =
      MakeButton(this, QStringLiteral("Button20"), kTotalsLeft, kBottomRow, kButtonWidth, kButtonHeight, {}, runs);

  // Shape1 is the board itself, so the marker names run one ahead of the innings: inning 9 has
  // Shape10.
  for (int k = 1; k <= kInnings; ++k)
    Markers[k] = Place(new Shape(this), QStringLiteral("Shape%1").arg(k + 1), kMarkerLeft[k], 185, 54, 12);

  Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 32, 254, 577, 27, MakeFont(fonts::kPGothic, 19), {}, true,
                   colors::kBlue);
  Edit2 = MakeEdit(this, QStringLiteral("Edit2"), 231, 287, 129, 29, MakeFont(fonts::kPGothic, 21, true), {}, true,
                   colors::kBlue);
  Edit1->setAccessibleName(kMessageLineName);
  Edit2->setAccessibleName(kCounterName);

  Panel1 = MakePanel(this, QStringLiteral("Panel1"), 16, 298, 113, 113);
  SetFaceColor(Panel1, colors::kOlive);
  // The picture is a child of the panel, so its position counts from the panel's corner: (113 -
  // 81) / 2 = 16 leaves an equal border all round.
  Image1 = Place(new PictureBox(Panel1), QStringLiteral("Image1"), 16, 16, 81, 81);

  const QFont selectorFont = MakeFont(fonts::kPGothic, 16);
  RadioGroup1 = new RadioGroup(this, QStringLiteral("RadioGroup1"), 160, 352, 146, 129, QStringLiteral("まちがいの回数"),
                               {QStringLiteral("１かしょまちがい"), QStringLiteral("２かしょまちがい")}, selectorFont);
  RadioGroup2 = new RadioGroup(this, QStringLiteral("RadioGroup2"), 336, 352, 106, 129, QStringLiteral("やさしさ"),
                               {QStringLiteral("やさしい"), QStringLiteral("むずかしい")}, selectorFont);
  for (RadioGroup* group : {RadioGroup1, RadioGroup2}) {
    SetFaceColor(group, colors::kTeal);
    group->SetTextColor(colors::kWhite);
  }
  connect(RadioGroup1, &RadioGroup::ItemClicked, this, Guard([this] { RadioGroup1Click(); }));
  connect(RadioGroup2, &RadioGroup::ItemClicked, this, Guard([this] { RadioGroup2Click(); }));

  Button23 = MakeButton(this, QStringLiteral("Button23"), 488, 394, 97, 88, QStringLiteral("せいかいを見る"), plain);
  Button21 = MakeButton(this, QStringLiteral("Button21"), 615, 264, 97, 83, QStringLiteral("新しい問題"), plain);
  Button22 = MakeButton(this, QStringLiteral("Button22"), 615, 394, 98, 87, QStringLiteral("おしまい"), plain);
  connect(Button21, &QPushButton::clicked, this, Guard([this] { Button21Click(); }));
  connect(Button22, &QPushButton::clicked, this, Guard([this] { Button22Click(); }));
  connect(Button23, &QPushButton::clicked, this, Guard([this] { Button23Click(); }));

  MediaPlayer1 = new MediaPlayer(this, std::move(audio));
  MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // The timer repeats by default. Timer1Timer stops it on the first tick, so one wrong answer
  // leads to one reset.
  Timer1->setInterval(2000);
  connect(Timer1, &QTimer::timeout, this, Guard([this] { Timer1Timer(); }));
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  // Five flash steps at 200 ms each bring the board to white about one second after a right
  // answer.
  Timer2->setInterval(200);
  connect(Timer2, &QTimer::timeout, this, Guard([this] { Timer2Timer(); }));

  // The window opens with the focus on 新しい問題, so that no inning looks chosen.
  Button21->setFocus();
}

void TForm1::FormCreate() {
  model_.SetMistakeSetting(kOneMistake);
  model_.SetDifficulty(kEasy);
  // Must be set before Deal, which already loads the mascot picture from this folder.
  dataDir_ = QDir::currentPath();
  Deal();
  Timer1->stop();
  WhiteMarkers();
}

void TForm1::Deal() {
  // A reset still pending from the previous table would otherwise fire on the new one and undo a
  // choice just made there.
  Timer1->stop();
  // Comes before the display calls, because the try counter and the board are read from the state
  // it sets.
  const std::string prompt = model_.MakeScoreTable();
  ShowTryNumber();
  // A deal during the flash stops it where it is: the board keeps the colour of
  // the last step shown until the next flash ends in white.
  Timer2->stop();
  Edit1->setText(QString::fromStdString(prompt));
  ShowMascot(*Image1, dataDir_);
  WhiteMarkers();
  ShowScoreTable();
}

// Copies the model's shown table to the buttons, setting caption and accessible name together so
// that they cannot disagree. It has to be called after each change of that table, as nothing else
// refreshes the runs.
void TForm1::ShowScoreTable() {
  for (int k = 1; k <= kInnings; ++k) {
    const int a = model_.Shown(k).teamA;
    const int b = model_.Shown(k).teamB;
    Buttons[2 * k - 1]->setText(QString::number(a));
    Buttons[2 * k - 1]->setAccessibleName(InningName(kTeamA, k, a));
    Buttons[2 * k]->setText(QString::number(b));
    Buttons[2 * k]->setAccessibleName(InningName(kTeamB, k, b));
  }
  const int totalA = model_.Shown(kTotalRow).teamA;
  const int totalB = model_.Shown(kTotalRow).teamB;
  Buttons[19]->setText(QString::number(totalA));
  Buttons[19]->setAccessibleName(TotalName(kTeamA, totalA));
  Buttons[20]->setText(QString::number(totalB));
  Buttons[20]->setAccessibleName(TotalName(kTeamB, totalB));
}

// The inning must be 1 to 9, since Markers[0] stays null.
void TForm1::SetMarker(int inning, bool red) {
  Markers[inning]->SetBrushColor(red ? colors::kRed : colors::kWhite);
  Markers[inning]->setAccessibleName(MarkerName(inning, red));
}

void TForm1::WhiteMarkers() {
  for (int k = 1; k <= kInnings; ++k) SetMarker(k, false);
}

void TForm1::ShowTryNumber() { Edit2->setText(QString::fromStdString(model_.TryNumberText())); }

// An ignored click leaves the board untouched. With one mistake set, the first choice is judged at
// once; with two, the second is. Clicking the same inning twice counts as two choices: runs of 3
// and 5 become 5 and 3, then 3 and 5 again, while the marker stays red.
void TForm1::InningClick(int k) {
  const ChoiceReply reply = model_.ChooseInning(k);
  if (reply.kind == ChoiceReply::Kind::Ignored) return;
  SetMarker(k, true);
  ShowScoreTable();
  if (reply.kind == ChoiceReply::Kind::ToJudge) Judge();
}

void TForm1::Judge() {
  Timer1->stop();
  const JudgeReply reply = model_.JudgeScoreTable();
  const bool right = reply.kind == JudgeReply::Kind::Right;
  // The flash begins at red because the deal set the step to 1, and a right answer closes the
  // board until the next deal, so it runs once per table.
  if (right) Timer2->start();
  Edit1->setText(QString::fromStdString(reply.prompt));
  // A picture or sound that cannot be loaded is reported when the handler ends;
  // the reset after a wrong answer is still started below.
  ShowFeedback(*Image1, *MediaPlayer1, right, dataDir_);
  // Until this timer fires the model's choices stay used up, so clicks on innings are ignored
  // while the wrong board is still in view.
  if (!right) Timer1->start();
  // Has to follow the judging, which raises the try number after a wrong answer.
  ShowTryNumber();
}

void TForm1::Button21Click() {
  WhiteMarkers();
  Deal();
  ShowMascot(*Image1, dataDir_);
}

void TForm1::Button22Click() { close(); }

// Needs a dealt table, because FirstMistake is 0 before the first deal and no marker has that
// index. Showing the answer uses up neither a choice nor a try.
void TForm1::Button23Click() {
  Edit1->setText(QString::fromStdString(model_.AnswerText()));
  SetMarker(model_.FirstMistake(), true);
}

void TForm1::RadioGroup1Click() {
  // Clicking the item that is already selected returns here, so the game in progress is kept.
  if (!model_.SetMistakeSetting(RadioGroup1->ItemIndex())) return;
  Timer1->stop();
  Deal();
}

// A new range of runs can only take effect through a fresh deal, so a real change gives up the
// current table and sets the try counter back to 1.
void TForm1::RadioGroup2Click() {
  if (!model_.SetDifficulty(RadioGroup2->ItemIndex())) return;
  Timer1->stop();
  Deal();
}

// Ends the pause after a wrong answer. The dealt runs have to be restored before the board is
// redrawn from them. The message line and the try counter keep what Judge wrote.
void TForm1::Timer1Timer() {
  Timer1->stop();
  model_.RestoreScoreTable();
  WhiteMarkers();
  ShowScoreTable();
  ShowMascot(*Image1, dataDir_);
}

void TForm1::Timer2Timer() {
  // Each call also moves the model to the next step, so it must be made once per tick.
  const FlashReply reply = model_.StepFlash();
  Shape1->SetBrushColor(FlashColor(reply.kind));
  if (reply.last) Timer2->stop();
}

}  // namespace hororo::baseball
