/*
 * Shows a column calculation with missing digits and turns clicks into calls on the Puzzle model,
 * whose replies decide what changes on the window. The constructor makes and connects the
 * controls; FormCreate then sets the starting state and starts a timer whose tick brings the first
 * puzzle. Each deal goes through Deal, which has the model make a puzzle and ShowPuzzle redraw the
 * cells from their states. The model keeps the state of the round (try number, judged, answer
 * shown), and the two main buttons branch on that state, not on their captions.
 */
#include "missing_digit/puzzle_window.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <string>

#include "common/forms/accessibility.h"
#include "common/forms/picture_box.h"
#include "common/forms/program.h"
#include "common/forms/touch_keyboard.h"
#include "common/sound/feedback_cue.h"
#include "missing_digit/how_to_window.h"

namespace hororo::missing_digit {

namespace {

// Where the cells stand in Panel1: the columns of the places (thousands, hundreds,
// tens, ones) and the rows of A, B and C.
constexpr int kThousands = 179;
constexpr int kHundreds = 238;
constexpr int kTens = 297;
constexpr int kOnes = 356;
constexpr int kRowA = 34;
constexpr int kRowB = 115;
constexpr int kRowC = 204;
constexpr int kCellSize = 53;

struct CellPlace {
  int x, y;
};
// Indexed by cell number, so entry 0 is only a filler. Cells 1 to 3 are A, 4 to 6 are B and 7 to
// 10 are C; only C has a thousands cell, since A and B stay below 1000.
constexpr CellPlace kCellPlaces[kCellCount + 1] = {
    {0, 0},         {kHundreds, kRowA},  {kTens, kRowA},     {kOnes, kRowA}, {kHundreds, kRowB}, {kTens, kRowB},
    {kOnes, kRowB}, {kThousands, kRowC}, {kHundreds, kRowC}, {kTens, kRowC}, {kOnes, kRowC}};

// A marker lies 6 pixels under its cell and is 9 pixels high.
constexpr int kMarkerGap = 6;
constexpr int kMarkerHeight = 9;

// What a screen reader calls each cell: its number and its place in the number.
QString CellName(int cell) {
  static const char16_t* const kRows[] = {u"うえのかず", u"したのかず", u"こたえ"};
  static const char16_t* const kPlaces[] = {u"千のくらい", u"百のくらい", u"十のくらい", u"一のくらい"};
  const CellPlace at = kCellPlaces[cell];
  // Row and place are read back from the coordinates, so the names follow kCellPlaces. Cell 5
  // stands at (297, 115), which gives row 1 and place 2: したのかず 十のくらい. A coordinate that matches no
  // tested constant falls through to the last name.
  const int row = at.y == kRowA ? 0 : at.y == kRowB ? 1 : 2;
  const int place = at.x == kThousands ? 0 : at.x == kHundreds ? 1 : at.x == kTens ? 2 : 3;
  return QString::fromUtf16(kRows[row]) + u' ' + QString::fromUtf16(kPlaces[place]);
}
const QString kHoleSuffix = QStringLiteral("（虫くい）");
QString BarName(bool right) {
  return right ? QStringLiteral("こたえのせん（みどり）") : QStringLiteral("こたえのせん（くろ）");
}

const QString kRevealCaption = QStringLiteral("答えを見る");
const QString kJudgeCaption = QStringLiteral("はんてい");
// Shared by both buttons: Button3 shows it after a right answer, Button1 after the answer is
// revealed.
const QString kNextCaption = QStringLiteral("つぎをやる");

}  // namespace

// The panels must exist before the controls placed in them, and the signals are connected last,
// when every control a handler touches has been made.
TForm1::TForm1(RandomSource& random, AudioOutputFactory audio) : puzzle_(random) {
  setObjectName(QStringLiteral("Form1"));
  SetupWindow(QStringLiteral("ポッケリ　Ver2.00"), 714, 760, MakeFont(fonts::kPGothic, 12), colors::kTeal);

  Edit13 =
      MakeEdit(this, QStringLiteral("Edit13"), 8, 8, 681, 27, MakeFont(fonts::kGothic, 19), {}, true, colors::kRed);
  SetNoTabStop(Edit13);

  // The puzzle.
  Panel1 = MakePanel(this, QStringLiteral("Panel1"), 8, 61, 482, 356);
  SetFaceColor(Panel1, colors::kBtnFace);
  Image1 = Place(new PictureBox(Panel1), QStringLiteral("Image1"), 17, 19, 81, 81);
  const QFont cellFont = MakeFont(fonts::kGothic, 45, true);
  for (int n = 1; n <= kCellCount; ++n) {
    const CellPlace at = kCellPlaces[n];
    Cell[n] = MakeNumberEdit(Panel1, QStringLiteral("Edit%1").arg(n), at.x, at.y, kCellSize, kCellSize, cellFont);
    // In row A a marker starts at 34 + 53 + 6 = 93 and ends at 102, above row B at 115.
    Marker[n] = Place(new Shape(Panel1), QStringLiteral("Shape%1").arg(n), at.x, at.y + kCellSize + kMarkerGap,
                      n == 2 ? 49 : kCellSize, kMarkerHeight);
    Cell[n]->setAccessibleName(CellName(n));
    Marker[n]->setAccessibleName(QStringLiteral("虫くいのしるし"));
  }
  // The operator sign takes the thousands column of row B, which no cell uses.
  Edit11 = MakeEdit(Panel1, QStringLiteral("Edit11"), kThousands, kRowB, kCellSize, kCellSize, cellFont, {}, true,
                    colors::kBlue);
  SetNoTabStop(Edit11);
  // The bar runs from y 189 to 198, between the markers of row B, which end at 183, and row C at
  // 204. Its width, from x 160 to 417, covers all four columns.
  Shape11 = Place(new Shape(Panel1), QStringLiteral("Shape11"), 160, 189, 257, 9);
  Shape11->setAccessibleName(BarName(false));
  Edit11->setAccessibleName(QStringLiteral("けいさんの　きごう"));
  Edit13->setAccessibleName(kMessageLineName);
  const QFont boldFont = MakeFont(fonts::kPGothic, 12, true);
  Button3 = MakeButton(Panel1, QStringLiteral("Button3"), 16, 263, 121, 83, kJudgeCaption, boldFont);
  Button1 = MakeButton(Panel1, QStringLiteral("Button1"), 365, 278, 117, 67, QStringLiteral("答を見る"), boldFont);
  MediaPlayer1 = new MediaPlayer(this, std::move(audio));
  MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));

  // The settings.
  Panel2 = MakePanel(this, QStringLiteral("Panel2"), 496, 61, 193, 356);
  SetFaceColor(Panel2, colors::kOlive);
  Edit12 = MakeEdit(Panel2, QStringLiteral("Edit12"), 32, 19, 74, 24, MakeFont(fonts::kGothic, 16, true), {}, false,
                    colors::kNavy);
  SetNoTabStop(Edit12);
  Label1 = MakeLabel(Panel2, QStringLiteral("Label1"), 112, 22, QStringLiteral("回目"),
                     MakeFont(fonts::kPGothic, 16, true), colors::kNavy);
  Label1->setBuddy(Edit12);
  Edit12->setAccessibleName(kCounterName);
  const QFont selectorFont = MakeFont(fonts::kPGothic, 19);
  // The order of the captions must match the values of PuzzleKind, because RadioGroup1Click casts
  // the item index to it. RadioGroup2 and HoleSetting are tied in the same way.
  RadioGroup1 = new RadioGroup(Panel2, QStringLiteral("RadioGroup1"), 24, 56, 145, 89, QStringLiteral("種類"),
                               {QStringLiteral("たしざん"), QStringLiteral("ひきざん")}, selectorFont);
  RadioGroup1->SetTextColor(colors::kWhite);
  RadioGroup2 = new RadioGroup(Panel2, QStringLiteral("RadioGroup2"), 24, 151, 145, 106, QStringLiteral("虫くいの数"),
                               {QStringLiteral("１ こ"), QStringLiteral("２ こ"), QStringLiteral("３ こ")},
                               selectorFont);
  RadioGroup2->SetTextColor(colors::kWhite);
  Button4 = MakeButton(Panel2, QStringLiteral("Button4"), 8, 278, 89, 67, QStringLiteral("やりかた"), font());
  SetNoTabStop(Button4);
  Button2 = MakeButton(Panel2, QStringLiteral("Button2"), 112, 278, 81, 67, QStringLiteral("おしまい"), font());
  SetNoTabStop(Button2);

  TouchKeyboard1 = new TouchKeyboard(this, 8, 423, 698, 329);
  TouchKeyboard1->setObjectName(QStringLiteral("TouchKeyboard1"));
  TouchKeyboard1->SetGradient(colors::kGray, colors::kSilver);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // In milliseconds. The timer would repeat at this interval if Timer1Timer did not stop it.
  Timer1->setInterval(200);

  // Tab order: the cells in cell order, the two buttons, then the two selectors.
  // ShowPuzzle leaves only the holes among the cells in the Tab chain.
  QWidget* previous = Cell[1];
  for (QWidget* next : std::initializer_list<QWidget*>{
           Cell[2], Cell[3], Cell[4], Cell[5], Cell[6], Cell[7], Cell[8], Cell[9], Cell[10], Button3, Button1,
           RadioGroup1->Item(0), RadioGroup1->Item(1), RadioGroup2->Item(0), RadioGroup2->Item(1), RadioGroup2->Item(2)}) {
    // setTabOrder only puts one widget after another, so the chain has to be linked pair by pair
    // from front to back.
    QWidget::setTabOrder(previous, next);
    previous = next;
  }

  connect(Timer1, &QTimer::timeout, this, Guard([this] { Timer1Timer(); }));
  connect(RadioGroup1, &RadioGroup::ItemClicked, this, Guard([this] { RadioGroup1Click(); }));
  connect(RadioGroup2, &RadioGroup::ItemClicked, this, Guard([this] { RadioGroup2Click(); }));
  // Button3Click lets the error for an unreadable hole pass out, and Qt does not support
  // exceptions that leave a slot, so keep handlers wrapped in Guard.
  connect(Button3, &QPushButton::clicked, this, Guard([this] { Button3Click(); }));
  connect(Button1, &QPushButton::clicked, this, Guard([this] { Button1Click(); }));
  connect(Button4, &QPushButton::clicked, this, Guard([this] { Button4Click(); }));
  connect(Button2, &QPushButton::clicked, this, Guard([this] { Button2Click(); }));
}

void TForm1::FormCreate() {
  for (int n = 1; n <= kCellCount; ++n) Marker[n]->SetBrushColor(colors::kWhite);
  SetBar(false);
  // The selector handlers compare against this kind and the hole setting below, so they need
  // values before the first click.
  puzzle_.SetPuzzleKind(PuzzleKind::Addition);
  puzzle_.SetHoleSetting(HoleSetting::OneHole);
  // Must be set before the first deal, because ShowPuzzle passes it to ShowMascot. A later change
  // of the working folder has no effect here.
  dataDir_ = QDir::currentPath();
  // The first puzzle comes from the timer, once the window shows and can take the focus.
  Timer1->start();
}

void TForm1::Timer1Timer() {
  // Off first: the timer works once, whatever the deal reports.
  Timer1->stop();
  Deal();
}

void TForm1::RadioGroup1Click() {
  const auto kind = static_cast<PuzzleKind>(RadioGroup1->ItemIndex());
  // Clicking the kind already chosen must not deal, or the player would lose the typed digits and
  // the try count.
  if (kind == puzzle_.GetPuzzleKind()) return;
  puzzle_.SetPuzzleKind(kind);
  Deal();
}

void TForm1::RadioGroup2Click() {
  const auto setting = static_cast<HoleSetting>(RadioGroup2->ItemIndex());
  if (setting == puzzle_.GetHoleSetting()) return;
  // Set before Deal, since the model applies the setting only when it makes the next puzzle.
  puzzle_.SetHoleSetting(setting);
  Deal();
}

void TForm1::Button3Click() {
  // A wrong answer leaves Judged false, so the same button judges again; only after a right answer
  // does it deal.
  if (puzzle_.Judged()) {
    Deal();
    return;
  }
  // Only the holes are filled in; the other texts stay empty because the model does not read them.
  // toStdString gives UTF-8, so full-width digits reach the model intact.
  Puzzle::CellTexts texts;
  for (int n = 1; n <= kCellCount; ++n)
    if (puzzle_.State(n) == CellState::Hole) texts[n] = Cell[n]->TypedText().toStdString();
  // An unreadable hole throws here, before anything on the window has changed.
  const JudgeReply reply = puzzle_.JudgePuzzle(texts);
  switch (reply.kind) {
    // Possible when the button is clicked before the timer has dealt the first puzzle.
    case JudgeReply::Kind::NoPuzzle:
      return;
    case JudgeReply::Kind::Correct:
      Edit13->setText(QString::fromStdString(reply.prompt));
      SetBar(true);
      ShowFeedback(*Image1, *MediaPlayer1, true, dataDir_);
      Button3->setText(kNextCaption);
      return;
    case JudgeReply::Kind::Wrong:
      // JudgePuzzle has already counted the wrong try, so the counter goes from 1 to 2 after the
      // first one. A right answer leaves the number as it is, so that branch does not touch
      // Edit12.
      Edit12->setText(QString::number(puzzle_.TryNumber()));
      Edit13->setText(QString::fromStdString(reply.prompt));
      ShowFeedback(*Image1, *MediaPlayer1, false, dataDir_);
      return;
  }
}

void TForm1::Button1Click() {
  if (puzzle_.AnswerShown()) {
    Button1->setText(kRevealCaption);
    Deal();
    return;
  }
  // Revealing neither judges nor counts a try, so Button3 can still judge the revealed digits.
  const RevealReply reply = puzzle_.RevealAnswer();
  if (reply.kind == RevealReply::Kind::NoPuzzle) return;
  // Overwrites whatever was typed in the holes. For 50 - 7 with holes in cells 2, 6 and 9, they
  // receive 5, 7 and 4.
  for (const HoleText& hole : reply.holes) Cell[hole.cell]->setText(QString::fromStdString(hole.text));
  Button1->setText(kNextCaption);
}

void TForm1::Button4Click() {
  // howTo_ is null until SetHowToWindow is called; a click before that does nothing.
  if (howTo_) howTo_->ShowModeless();
}

void TForm1::Button2Click() { close(); }

// Colour and accessible name change together, so a screen reader is told the same as the eye sees.
void TForm1::SetBar(bool right) {
  Shape11->SetBrushColor(right ? colors::kGreen : colors::kBlack);
  Shape11->setAccessibleName(BarName(right));
}

void TForm1::Deal() {
  // The model must deal first, because ShowPuzzle only reads its state.
  puzzle_.MakePuzzle();
  ShowPuzzle();
}

void TForm1::ShowPuzzle() {
  Edit12->setText(QString::number(puzzle_.TryNumber()));
  // Either button may still show つぎをやる from the round before, so both captions are reset.
  Button1->setText(kRevealCaption);
  Button3->setText(kJudgeCaption);

  // Puts each cell back to a visible, read-only box without a marker, so the switch below sets
  // only what differs. Without this, a place absent in the last puzzle would stay hidden and an
  // old hole would stay editable.
  for (int n = 1; n <= kCellCount; ++n) {
    Cell[n]->setVisible(true);
    Cell[n]->setReadOnly(true);
    SetNoTabStop(Cell[n]);
    Cell[n]->setAccessibleName(CellName(n));
    Marker[n]->setVisible(false);
  }
  SetBar(false);

  Edit13->setText(QString::fromUtf8(kPromptFillHoles));

  // From the last cell to the first: each hole takes the focus, so it ends in the
  // first hole in reading order.
  for (int n = kCellCount; n >= 1; --n) {
    switch (puzzle_.State(n)) {
      case CellState::Given:
        Cell[n]->setText(QString::fromStdString(puzzle_.DigitText(n)));
        break;
      // A place above the leading digit: 5 + 95 = 100 hides cells 1, 2, 4 and 7.
      case CellState::Absent:
        Cell[n]->clear();
        Cell[n]->setVisible(false);
        break;
      case CellState::Hole:
        Cell[n]->clear();
        Cell[n]->setReadOnly(false);
        Cell[n]->setAccessibleName(CellName(n) + kHoleSuffix);
        Cell[n]->setFocusPolicy(Qt::StrongFocus);
        Marker[n]->SetBrushColor(colors::kRed);
        Marker[n]->setVisible(true);
        // With holes in cells 1, 2 and 10 the focus goes to 10, then 2, and stays in 1.
        Cell[n]->setFocus();
        break;
    }
  }

  // The sign belongs to the puzzle dealt, not to the selector, which may have changed since.
  Edit11->setText(QString::fromUtf8(puzzle_.OperatorSign()));
  ShowMascot(*Image1, dataDir_);
}

}  // namespace hororo::missing_digit
