// The puzzle window and the how-to window, headless: the first deal from the timer,
// typing on the on-screen keypad, judging and the answer through real clicks, the
// selectors, the Tab order over the holes, the fixed texts, and broken data files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/forms/picture_box.h"
#include "common/forms/program.h"
#include "common/forms/touch_keyboard.h"
#include "common/testing/fake_sound.h"
#include "common/testing/faulty_files.h"
#include "common/testing/fixed_texts.h"
#include "common/testing/input_method.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/pack_faces.h"
#include "common/testing/scripted_random.h"
#include "missing_digit/how_to_window.h"
#include "missing_digit/puzzle_window.h"

namespace hororo::missing_digit {
namespace {

using hororo::testing::AllFaults;
using hororo::testing::BoxesNaming;
using hororo::testing::ControlFacts;
using hororo::testing::DataFolder;
using hororo::testing::ExpectControls;
using hororo::testing::FakeSound;
using hororo::testing::Fault;
using hororo::testing::FaultCase;
using hororo::testing::MessageBoxRecorder;
using hororo::testing::ScriptedRandom;
using Key = hororo::TouchKeyboard::Key;

const QStringList kDataFiles = {QStringLiteral("mascot.bmp"), QStringLiteral("maru1.bmp"), QStringLiteral("batu1.bmp"),
                                QStringLiteral("maru1.wav"), QStringLiteral("batu1.wav")};

const QString kPrompt = QStringLiteral("ますをうめて[はんてい]をおしてください。TABでもいどうします。");
const QString kRight = QStringLiteral("せいかいです！！！");
const QString kWrong = QStringLiteral("ちがいます・・・");

// The draws of one deal: the operands A and B, then the cells of the holes in the
// order they are drawn.
std::vector<int> Draws(PuzzleKind kind, int a, int b, HoleSetting setting, const std::vector<int>& holes) {
  static constexpr int kFirst[3][3] = {{1}, {1, 4}, {1, 1, 7}};
  std::vector<int> draws = {kind == PuzzleKind::Addition ? a - 1 : a - 10, b - 1};
  for (std::size_t i = 0; i < holes.size(); ++i) draws.push_back(holes[i] - kFirst[static_cast<int>(setting)][i]);
  return draws;
}
std::vector<int> AddOne(int a, int b, int hole) {
  return Draws(PuzzleKind::Addition, a, b, HoleSetting::OneHole, {hole});
}

// One row of a fixed-text table; an empty field is not checked.
ControlFacts Facts(const QString& name, std::optional<QString> text, std::optional<QPoint> at,
                   std::optional<QSize> size = {}, std::optional<QString> font = {}, std::optional<int> pixels = {},
                   std::optional<bool> bold = {}, std::optional<QColor> color = {}, std::optional<bool> visible = {}) {
  ControlFacts facts;
  facts.name = name;
  facts.text = std::move(text);
  facts.at = at;
  facts.size = size;
  facts.font = std::move(font);
  facts.pixels = pixels;
  facts.bold = bold;
  facts.color = color;
  facts.visible = visible;
  return facts;
}

// The puzzle window and the how-to window, made as the program makes them, in a
// working folder with copies of the game's data files, with scripted deals, a fake
// sound output and every message box recorded.
class PuzzleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.IsValid());
    SetAppTitle(QStringLiteral("ポッケリ"));
  }
  void TearDown() override {
    form2_.reset();
    form1_.reset();
    SetAppTitle(QStringLiteral("テスト"));
  }

  // Makes both windows; shows the puzzle window and waits for the first deal.
  TForm1& Open(const std::vector<int>& firstDeal) {
    random_.Append(firstDeal);
    Make();
    Show();
    WaitForFirstDeal();
    return *form1_;
  }
  void Make() {
    form1_.reset(CreateForm<TForm1>(random_, audio_.Factory()));
    form2_.reset(CreateForm<TForm2>());
    form1_->SetHowToWindow(form2_.get());
  }
  void Show() {
    form1_->show();
    form1_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1_.get()));
  }
  void WaitForFirstDeal() {
    QTRY_VERIFY_WITH_TIMEOUT(!form1_->Timer1->isActive(), 5000);
    EXPECT_EQ(random_.Remaining(), 0u);
  }

  // Typing on the on-screen keypad: digits, '-', '.', and '<' for Backspace.
  void Type(const std::string& keys) {
    for (char c : keys) {
      Key key = Key::Backspace;
      if (c >= '0' && c <= '9') key = static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
      if (c == '-') key = Key::Subtract;
      if (c == '.') key = Key::Decimal;
      QTest::mouseClick(form1_->TouchKeyboard1->KeyButton(key), Qt::LeftButton);
    }
  }
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // A click at the right end of a box: the cursor goes after its text.
  void ClickInto(QLineEdit* cell) {
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() - 3, cell->height() / 2));
  }
  // A selector item takes a click on its round mark or its text, as a child aims.
  void Click(QRadioButton* item) { QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2)); }
  // A click on a selector item that deals from `draws`.
  void Choose(QRadioButton* item, const std::vector<int>& draws) {
    random_.Append(draws);
    Click(item);
    EXPECT_EQ(random_.Remaining(), 0u);
  }
  // Deals after the first one draw from `draws`.
  void Then(const std::vector<int>& draws) { random_.Append(draws); }
  void Judge() { Click(form1_->Button3); }
  void Answer() { Click(form1_->Button1); }
  void Tab(bool back = false) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
  }

  // The cells as shown: A, B and C apart; "." a hidden cell, "_" an empty hole,
  // "[t]" a hole holding t, a digit a given cell.
  std::string Cells() const {
    std::string s;
    for (int n = 1; n <= kCellCount; ++n) {
      if (n == 4 || n == 7) s += ' ';
      const QLineEdit* cell = form1_->Cell[n];
      const std::string text = cell->text().toStdString();
      if (!cell->isVisibleTo(form1_.get()))
        s += '.';
      else if (!cell->isReadOnly())
        s += text.empty() ? "_" : "[" + text + "]";
      else
        s += text;
    }
    return s;
  }
  // The cells whose red marker shows, as "2 5".
  std::string Markers() const {
    std::string s;
    for (int n = 1; n <= kCellCount; ++n) {
      const Shape* marker = form1_->Marker[n];
      if (!marker->isVisibleTo(form1_.get())) continue;
      EXPECT_EQ(marker->BrushColor(), colors::kRed) << n;
      s += (s.empty() ? "" : " ") + std::to_string(n);
    }
    return s;
  }
  QString Picture() const { return QFileInfo(form1_->Image1->FileName()).fileName(); }
  QString Message() const { return form1_->Edit13->text(); }
  QString Try() const { return form1_->Edit12->text(); }
  QWidget* Focus() const { return QApplication::focusWidget(); }
  std::vector<QString> Played() { return std::exchange(audio_.played, {}); }

  DataFolder data_{kDataFiles};
  ScriptedRandom random_;
  FakeSound audio_;
  MessageBoxRecorder boxes_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm2> form2_;
};

TEST_F(PuzzleWindowTest, TheFirstPuzzleComesFromTheTimerWithTheFocusInTheFirstHole) {
  random_.Append(AddOne(123, 45, 2));
  Make();
  TForm1& f = *form1_;
  // Until the timer fires, the boxes keep their design texts.
  EXPECT_TRUE(f.Timer1->isActive());
  EXPECT_EQ(f.Timer1->interval(), 200);
  EXPECT_EQ(f.Button1->text(), QStringLiteral("答を見る"));
  EXPECT_EQ(Try(), QString());
  EXPECT_EQ(Message(), QString());
  EXPECT_EQ(f.DataDir(), data_.Path());
  EXPECT_EQ(random_.Draws(), 0u);
  Show();
  WaitForFirstDeal();

  EXPECT_EQ(Cells(), "1_3 .45 .168");
  EXPECT_EQ(Markers(), "2");
  EXPECT_EQ(f.Edit11->text(), QStringLiteral("＋"));
  EXPECT_EQ(f.Shape11->BrushColor(), colors::kBlack);
  EXPECT_EQ(Try(), QStringLiteral("1"));
  EXPECT_EQ(Message(), kPrompt);
  EXPECT_EQ(f.Button3->text(), QStringLiteral("はんてい"));
  EXPECT_EQ(f.Button1->text(), QStringLiteral("答えを見る"));
  EXPECT_EQ(Picture(), QStringLiteral("mascot.bmp"));
  EXPECT_EQ(QFileInfo(f.Image1->FileName()).absolutePath(), data_.Path());
  EXPECT_EQ(Focus(), f.Cell[2]);
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_TRUE(Played().empty());

  // The timer works once.
  QTest::qWait(500);
  EXPECT_EQ(random_.Draws(), 3u);
}

TEST_F(PuzzleWindowTest, JudgingWrongThenRightThenTheNextPuzzle) {
  TForm1& f = Open(AddOne(123, 456, 5));
  ASSERT_EQ(Cells(), "123 4_6 .579");

  // Wrong: one try more, the cross and its sound; the hole keeps its text.
  Type("7");
  Judge();
  EXPECT_EQ(Cells(), "123 4[7]6 .579");
  EXPECT_EQ(Try(), QStringLiteral("2"));
  EXPECT_EQ(Message(), kWrong);
  EXPECT_EQ(Picture(), QStringLiteral("batu1.bmp"));
  EXPECT_EQ(Played(), (std::vector<QString>{QStringLiteral("batu1.wav")}));
  EXPECT_EQ(f.Button3->text(), QStringLiteral("はんてい"));
  EXPECT_EQ(f.Shape11->BrushColor(), colors::kBlack);

  // Mended in the hole (the keypad goes to it once it has the focus again).
  ClickInto(f.Cell[5]);
  Type("<5");
  Judge();
  EXPECT_EQ(Try(), QStringLiteral("2"));
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(f.Shape11->BrushColor(), colors::kGreen);
  EXPECT_EQ(Picture(), QStringLiteral("maru1.bmp"));
  EXPECT_EQ(Played(), (std::vector<QString>{QStringLiteral("maru1.wav")}));
  EXPECT_EQ(f.Button3->text(), QStringLiteral("つぎをやる"));
  EXPECT_TRUE(f.Model().Judged());

  // The hole can still be edited, but the next press deals without judging.
  ClickInto(f.Cell[5]);
  Type("<9");
  EXPECT_EQ(Cells(), "123 4[9]6 .579");
  Then(AddOne(5, 7, 6));
  Judge();
  EXPECT_EQ(Cells(), "..5 .._ ..12");
  EXPECT_EQ(Try(), QStringLiteral("1"));
  EXPECT_EQ(Message(), kPrompt);
  EXPECT_EQ(f.Shape11->BrushColor(), colors::kBlack);
  EXPECT_EQ(Picture(), QStringLiteral("mascot.bmp"));
  EXPECT_EQ(f.Button3->text(), QStringLiteral("はんてい"));
  EXPECT_EQ(Focus(), f.Cell[6]);
  EXPECT_TRUE(Played().empty());
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(PuzzleWindowTest, AnyFillingThatMakesTheSumTrueIsRight) {
  TForm1& f = Open(AddOne(5, 7, 6));
  // 1?3 + 4?6 = 579 with 2 and 5 dealt; 3 and 4 make it true as well.
  Choose(f.RadioGroup2->Item(1), Draws(PuzzleKind::Addition, 123, 456, HoleSetting::TwoHoles, {2, 5}));
  ASSERT_EQ(Cells(), "1_3 4_6 .579");
  Type("3");
  Tab();
  Type("4");
  Judge();
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(Try(), QStringLiteral("1"));

  // Two characters in a ones hole count with their full value: 60 - 42 = 18.
  Choose(f.RadioGroup1->Item(1), Draws(PuzzleKind::Subtraction, 50, 32, HoleSetting::TwoHoles, {3, 6}));
  ASSERT_EQ(Cells(), ".5_ .3_ ..18");
  EXPECT_EQ(f.Edit11->text(), QStringLiteral("－"));
  Type("10");
  Tab();
  Type("12");
  Judge();
  EXPECT_EQ(Message(), kRight);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(PuzzleWindowTest, AnUnreadableHoleIsReportedAndChangesNothing) {
  TForm1& f = Open(AddOne(5, 7, 6));
  Choose(f.RadioGroup2->Item(1), Draws(PuzzleKind::Addition, 123, 456, HoleSetting::TwoHoles, {2, 5}));

  // Nothing typed: the first hole is reported, empty.
  Judge();
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].title, QStringLiteral("ポッケリ"));
  EXPECT_EQ(boxes_.Boxes()[0].text, QStringLiteral("'' は整数ではありません."));
  EXPECT_EQ(boxes_.Boxes()[0].icon, MessageBoxRequest::Icon::Error);

  // A decimal point in the first hole and a blank second one: only the first.
  boxes_.Clear();
  ClickInto(f.Cell[2]);
  Type("2.");
  Judge();
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, QStringLiteral("'2.' は整数ではありません."));

  // No try was counted and the window is as before.
  EXPECT_EQ(Try(), QStringLiteral("1"));
  EXPECT_EQ(Message(), kPrompt);
  EXPECT_EQ(Picture(), QStringLiteral("mascot.bmp"));
  EXPECT_EQ(f.Button3->text(), QStringLiteral("はんてい"));
  EXPECT_EQ(Cells(), "1[2.]3 4_6 .579");
  EXPECT_TRUE(Played().empty());

  // Mended, it is judged.
  ClickInto(f.Cell[2]);
  Type("<");
  Tab();
  Type("5");
  Judge();
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(boxes_.Boxes().size(), 1u);
}

// With a Japanese input method in hiragana mode the digits come as full-width ones,
// committed or still composed when the child judges or presses the keypad.
TEST_F(PuzzleWindowTest, TheHolesTakeTheDigitsAJapaneseInputMethodTypes) {
  using hororo::testing::Commit;
  using hororo::testing::Compose;
  TForm1& f = Open(AddOne(5, 7, 6));
  // 1?3 + 4?6 = 579 with 2 and 5 dealt.
  Choose(f.RadioGroup2->Item(1), Draws(PuzzleKind::Addition, 123, 456, HoleSetting::TwoHoles, {2, 5}));
  ASSERT_EQ(Focus(), f.Cell[2]);
  Commit("２");
  Tab();
  ASSERT_EQ(Focus(), f.Cell[5]);
  Commit("５");
  Judge();
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(Cells(), "1[２]3 4[５]6 .579");

  // 5? - 3? = 18 with 60 - 42: a composed 1 stays before the keypad's 0, and a
  // composition still open when the child judges counts as typed.
  Choose(f.RadioGroup1->Item(1), Draws(PuzzleKind::Subtraction, 50, 32, HoleSetting::TwoHoles, {3, 6}));
  ASSERT_EQ(Cells(), ".5_ .3_ ..18");
  Compose("１");
  Type("0");
  Tab();
  Compose("１");
  Compose("１２");
  Judge();
  EXPECT_EQ(Cells(), ".5[１0] .3[１２] ..18");
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(Try(), QStringLiteral("1"));
  EXPECT_TRUE(boxes_.Boxes().empty());

  // A text that is no number still gets the error box, with the text as typed.
  Choose(f.RadioGroup2->Item(0), Draws(PuzzleKind::Subtraction, 50, 32, HoleSetting::OneHole, {6}));
  ASSERT_EQ(Cells(), ".50 .3_ ..18");
  Commit("７");
  Compose("ｒ");
  Judge();
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].title, QStringLiteral("ポッケリ"));
  EXPECT_EQ(boxes_.Boxes()[0].text, QStringLiteral("'７ｒ' は整数ではありません."));
  EXPECT_EQ(Try(), QStringLiteral("1"));
}

TEST_F(PuzzleWindowTest, TheAnswerThenJudgingAndTheNextPuzzle) {
  TForm1& f = Open(AddOne(987, 65, 1));
  ASSERT_EQ(Cells(), "_87 .65 1052");
  Type("8");
  Judge();  // wrong: try 2
  Played();

  // The answer fills the hole; message, picture and try stay, and nothing sounds.
  Answer();
  EXPECT_EQ(Cells(), "[9]87 .65 1052");
  EXPECT_EQ(f.Button1->text(), QStringLiteral("つぎをやる"));
  EXPECT_EQ(Message(), kWrong);
  EXPECT_EQ(Picture(), QStringLiteral("batu1.bmp"));
  EXPECT_EQ(Try(), QStringLiteral("2"));
  EXPECT_TRUE(Played().empty());

  // The revealed digit is judged right; then the answer button deals.
  Judge();
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(f.Button3->text(), QStringLiteral("つぎをやる"));
  Then(AddOne(11, 22, 5));
  Answer();
  EXPECT_EQ(Cells(), ".11 ._2 ..33");
  EXPECT_EQ(f.Button1->text(), QStringLiteral("答えを見る"));
  EXPECT_EQ(f.Button3->text(), QStringLiteral("はんてい"));
  EXPECT_EQ(Message(), kPrompt);
  EXPECT_EQ(Try(), QStringLiteral("1"));

  // Solved first, then the answer: the judge button deals next.
  Type("2");
  Judge();
  Answer();
  EXPECT_EQ(Cells(), ".11 .[2]2 ..33");
  EXPECT_EQ(f.Button1->text(), QStringLiteral("つぎをやる"));
  Then(AddOne(11, 22, 5));
  Judge();
  EXPECT_EQ(Cells(), ".11 ._2 ..33");
  EXPECT_EQ(f.Button1->text(), QStringLiteral("答えを見る"));
  EXPECT_EQ(random_.Remaining(), 0u);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(PuzzleWindowTest, TheSelectorsDealOnlyOnAChange) {
  TForm1& f = Open(AddOne(123, 456, 5));
  Type("1");
  Judge();
  ASSERT_EQ(Try(), QStringLiteral("2"));

  // The items already chosen deal nothing.
  Click(f.RadioGroup1->Item(0));
  Click(f.RadioGroup2->Item(0));
  EXPECT_EQ(Try(), QStringLiteral("2"));
  EXPECT_EQ(Cells(), "123 4[1]6 .579");

  // Subtraction: a new puzzle at once, the try back at 1.
  Choose(f.RadioGroup1->Item(1), Draws(PuzzleKind::Subtraction, 500, 1, HoleSetting::OneHole, {1}));
  EXPECT_EQ(Cells(), "_00 ..1 .499");
  EXPECT_EQ(f.Edit11->text(), QStringLiteral("－"));
  EXPECT_EQ(Try(), QStringLiteral("1"));
  EXPECT_EQ(Focus(), f.Cell[1]);
  Click(f.RadioGroup1->Item(1));
  EXPECT_EQ(Cells(), "_00 ..1 .499");

  // Three holes: the focus starts in the topmost, leftmost one.
  Choose(f.RadioGroup2->Item(2), Draws(PuzzleKind::Subtraction, 345, 123, HoleSetting::ThreeHoles, {6, 2, 10}));
  EXPECT_EQ(Cells(), "3_5 12_ .22_");
  EXPECT_EQ(Markers(), "2 6 10");
  EXPECT_EQ(Focus(), f.Cell[2]);
  Click(f.RadioGroup2->Item(2));
  EXPECT_EQ(Cells(), "3_5 12_ .22_");
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(PuzzleWindowTest, TabMovesOverTheHolesThenTheButtonsAndSelectors) {
  TForm1& f = Open(AddOne(5, 7, 6));
  Choose(f.RadioGroup2->Item(2), Draws(PuzzleKind::Addition, 123, 456, HoleSetting::ThreeHoles, {1, 5, 9}));
  ASSERT_EQ(Cells(), "_23 4_6 .5_9");
  // Each selector is one stop, at its chosen item.
  const std::vector<QWidget*> forward = {
      f.Cell[1], f.Cell[5], f.Cell[9], f.Button3, f.Button1, f.RadioGroup1->Item(0), f.RadioGroup2->Item(2), f.Cell[1]};
  ASSERT_EQ(Focus(), forward[0]);
  for (std::size_t i = 1; i < forward.size(); ++i) {
    Tab();
    EXPECT_EQ(Focus(), forward[i]) << "Tab " << i;
  }
  for (std::size_t i = forward.size() - 1; i-- > 0;) {
    Tab(/*back=*/true);
    EXPECT_EQ(Focus(), forward[i]) << "Shift+Tab to " << i;
  }

  // The keypad types into whichever hole has the focus.
  Tab();
  Type("25");
  Tab();
  Type("8");
  EXPECT_EQ(Cells(), "_23 4[25]6 .5[8]9");
}

// As the how-to window advises: the digits on the keypad, TAB to はんてい, and the
// keypad's Enter judges. The keyboard's keypad Enter and Return press the focused
// button too; in a hole they judge nothing.
TEST_F(PuzzleWindowTest, EnterPressesTheFocusedButtonButNotFromAHole) {
  TForm1& f = Open(AddOne(123, 456, 5));
  Type("7");
  Tab();
  ASSERT_EQ(Focus(), f.Button3);
  QTest::mouseClick(f.TouchKeyboard1->KeyButton(Key::Enter), Qt::LeftButton);
  EXPECT_EQ(Message(), kWrong);
  EXPECT_EQ(Try(), QStringLiteral("2"));

  ClickInto(f.Cell[5]);
  Type("<5");
  QTest::keyClick(Focus(), Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(Focus(), Qt::Key_Return);
  QTest::mouseClick(f.TouchKeyboard1->KeyButton(Key::Enter), Qt::LeftButton);
  EXPECT_EQ(Focus(), f.Cell[5]);
  EXPECT_EQ(Cells(), "123 4[5]6 .579");
  EXPECT_EQ(Try(), QStringLiteral("2"));
  EXPECT_FALSE(f.Model().Judged());

  Tab();
  QTest::keyClick(Focus(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Message(), kRight);
  Then(AddOne(5, 7, 6));
  QTest::keyClick(Focus(), Qt::Key_Return);
  EXPECT_EQ(Message(), kPrompt);
  EXPECT_EQ(Cells(), "..5 .._ ..12");
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(PuzzleWindowTest, HowToShowsBesideThePuzzleAndHides) {
  TForm1& f = Open(AddOne(123, 456, 5));
  TForm2& howTo = *form2_;
  EXPECT_FALSE(howTo.isVisible());

  Click(f.Button4);
  EXPECT_TRUE(howTo.isVisible());
  EXPECT_EQ(howTo.ListBox1->count(), 19);
  Click(f.Button4);  // already showing: stays, in front
  EXPECT_TRUE(howTo.isVisible());
  EXPECT_EQ(howTo.ListBox1->count(), 19);

  Click(howTo.Button1);  // もどる
  EXPECT_FALSE(howTo.isVisible());
  EXPECT_TRUE(f.isVisible());
  Click(f.Button4);
  EXPECT_TRUE(howTo.isVisible());
  EXPECT_EQ(howTo.ListBox1->count(), 19);

  // Its close box hides it too, and the puzzle never changed.
  howTo.close();
  EXPECT_FALSE(howTo.isVisible());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Cells(), "123 4_6 .579");
  EXPECT_EQ(Try(), QStringLiteral("1"));
}

TEST_F(PuzzleWindowTest, QuitClosesThePuzzleWindow) {
  TForm1& f = Open(AddOne(123, 456, 5));
  Click(f.Button2);
  EXPECT_FALSE(f.isVisible());
}

// Every control's fixed text, place, font and colour, as the window opens.
TEST_F(PuzzleWindowTest, FixedTextsOfThePuzzleWindow) {
  Make();
  TForm1& f = *form1_;
  f.Timer1->stop();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("ポッケリ　Ver2.00"));
  EXPECT_EQ(f.size(), QSize(714, 760));
  EXPECT_EQ(f.palette().color(QPalette::Window), colors::kTeal);
  EXPECT_EQ(f.font().family(), fonts::kPGothic);
  EXPECT_EQ(f.font().pixelSize(), 12);

  const QString gothic = fonts::kGothic;
  const QString pGothic = fonts::kPGothic;
  std::vector<ControlFacts> table = {
      Facts("Edit13", QString(), QPoint(8, 8), QSize(681, 27), gothic, 19, false, colors::kRed),
      Facts("Panel1", {}, QPoint(8, 61), QSize(482, 356)),
      Facts("Panel2", {}, QPoint(496, 61), QSize(193, 356)),
      Facts("TouchKeyboard1", {}, QPoint(8, 423), QSize(698, 329)),
      Facts("Image1", {}, QPoint(17, 19), QSize(81, 81)),
      Facts("Edit11", QString(), QPoint(179, 115), QSize(53, 53), gothic, 45, true, colors::kBlue),
      Facts("Shape11", {}, QPoint(160, 189), QSize(257, 9), {}, {}, {}, {}, true),
      Facts("Button3", QStringLiteral("はんてい"), QPoint(16, 263), QSize(121, 83), pGothic, 12, true),
      Facts("Button1", QStringLiteral("答を見る"), QPoint(365, 278), QSize(117, 67), pGothic, 12, true),
      Facts("Edit12", QString(), QPoint(32, 19), QSize(74, 24), gothic, 16, true, colors::kNavy),
      Facts("Label1", QStringLiteral("回目"), QPoint(112, 22), {}, pGothic, 16, true, colors::kNavy),
      Facts("RadioGroup1", QStringLiteral("種類"), QPoint(24, 56), QSize(145, 89), pGothic, 19, false, colors::kWhite),
      Facts("RadioGroup1Item0", QStringLiteral("たしざん"), {}, {}, pGothic, 19, false, colors::kWhite),
      Facts("RadioGroup1Item1", QStringLiteral("ひきざん"), {}, {}, pGothic, 19, false, colors::kWhite),
      Facts("RadioGroup2", QStringLiteral("虫くいの数"), QPoint(24, 151), QSize(145, 106), pGothic, 19, false,
            colors::kWhite),
      Facts("RadioGroup2Item0", QStringLiteral("１ こ"), {}, {}, pGothic, 19, false, colors::kWhite),
      Facts("RadioGroup2Item1", QStringLiteral("２ こ"), {}, {}, pGothic, 19, false, colors::kWhite),
      Facts("RadioGroup2Item2", QStringLiteral("３ こ"), {}, {}, pGothic, 19, false, colors::kWhite),
      Facts("Button4", QStringLiteral("やりかた"), QPoint(8, 278), QSize(89, 67), pGothic, 12, false),
      Facts("Button2", QStringLiteral("おしまい"), QPoint(112, 278), QSize(81, 67), pGothic, 12, false),
  };
  // The cells and their markers on the grid of places.
  const QPoint cellAt[kCellCount + 1] = {{},         {238, 34},  {297, 34},  {356, 34},  {238, 115}, {297, 115},
                                         {356, 115}, {179, 204}, {238, 204}, {297, 204}, {356, 204}};
  for (int n = 1; n <= kCellCount; ++n) {
    table.push_back(Facts(QStringLiteral("Edit%1").arg(n), QString(), cellAt[n], QSize(53, 53), gothic, 45, true,
                          colors::kBlack, true));
    table.push_back(Facts(QStringLiteral("Shape%1").arg(n), {}, cellAt[n] + QPoint(0, 59), QSize(n == 2 ? 49 : 53, 9),
                          {}, {}, {}, {}, true));
  }
  ExpectControls(f, table);
  hororo::testing::ExpectPackFaces(f);

  // Parents, settings and colours the table does not hold.
  for (const char* name : {"Image1", "Edit11", "Shape11", "Button3", "Button1"})
    EXPECT_EQ(f.findChild<QWidget*>(name)->parentWidget(), f.Panel1) << name;
  for (const char* name : {"Edit12", "Label1", "RadioGroup1", "RadioGroup2", "Button4", "Button2"})
    EXPECT_EQ(f.findChild<QWidget*>(name)->parentWidget(), f.Panel2) << name;
  for (int n = 1; n <= kCellCount; ++n) {
    EXPECT_EQ(f.Cell[n]->parentWidget(), f.Panel1);
    EXPECT_EQ(f.Marker[n]->BrushColor(), colors::kWhite) << n;
  }
  EXPECT_EQ(f.Shape11->BrushColor(), colors::kBlack);
  EXPECT_EQ(f.Panel2->palette().color(QPalette::Window), colors::kOlive);
  EXPECT_EQ(f.TouchKeyboard1->GradientFrom(), colors::kGray);
  EXPECT_EQ(f.TouchKeyboard1->GradientTo(), colors::kSilver);
  EXPECT_TRUE(f.RadioGroup1->Item(0)->isChecked());
  // White texts, but the chosen item's dot is drawn in the text-box colour and must
  // not vanish into its white mark.
  EXPECT_NE(f.RadioGroup1->Item(0)->palette().color(QPalette::Text), colors::kWhite);
  EXPECT_TRUE(f.RadioGroup2->Item(0)->isChecked());
  EXPECT_TRUE(f.Edit13->isReadOnly());
  EXPECT_TRUE(f.Edit11->isReadOnly());
  EXPECT_FALSE(f.Edit12->isReadOnly());
  for (QWidget* w : std::initializer_list<QWidget*>{f.Edit13, f.Edit11, f.Edit12, f.Button4, f.Button2})
    EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
}

TEST_F(PuzzleWindowTest, FixedTextsOfTheHowToWindow) {
  Make();
  form1_->Timer1->stop();
  TForm2& howTo = *form2_;
  howTo.show();
  EXPECT_EQ(howTo.windowTitle(), QStringLiteral("ポッケリの説明"));
  EXPECT_EQ(howTo.size(), QSize(430, 358));
  EXPECT_EQ(howTo.palette().color(QPalette::Window), colors::kBtnFace);
  ExpectControls(howTo,
                 {
                     Facts("ListBox1", {}, QPoint(16, 16), QSize(409, 289), fonts::kPGothic, 15, false, colors::kNavy),
                     Facts("Button1", QStringLiteral("もどる"), QPoint(168, 320), QSize(89, 25), fonts::kPGothic, 12),
                 });
  hororo::testing::ExpectPackFaces(howTo);
  const QStringList lines = {
      QStringLiteral("ポッケリ　Ver2.00"),
      QString(),
      QStringLiteral("＜＜かんたんな使い方＞＞"),
      QStringLiteral("（１）右のボックスで、問題の種類と虫くいの数を"),
      QStringLiteral("　　　えらんで下さい。"),
      QStringLiteral("（２）左のボックスの、虫くいの所（赤い線の上）に"),
      QStringLiteral("　　　正しい数を入れて下さい。"),
      QStringLiteral("（３）「はんてい」ボタンをおして、"),
      QStringLiteral("　　　あっているかどうかを、たしかめてください。"),
      QStringLiteral("（４）「答えを見る」ボタンで、せいかいが出ます。"),
      QString(),
      QStringLiteral("☆せいかいが、何とおりもある場合があります。"),
      QStringLiteral("　計算としてあっていればせいかいになります。"),
      QString(),
      QStringLiteral("☆次の虫くいの場所には、ＴＡＢキーでいどうできます。"),
      QStringLiteral("　ＳＨＩＦＴ＋ＴＡＢキーでバックします。"),
      QStringLiteral("　左手をTAB、右手をテンキーにおくとべんりです。"),
      QStringLiteral("　マウスでもタッチパネルでもいどうできます。"),
      QStringLiteral("－－－－－－－－－－－－－－－－－－－－－－－－"),
  };
  ASSERT_EQ(howTo.ListBox1->count(), lines.size());
  for (int i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(howTo.ListBox1->item(i)->text(), lines[i]) << "line " << i + 1;
    EXPECT_EQ(howTo.ListBox1->visualItemRect(howTo.ListBox1->item(i)).height(), 15) << "line " << i + 1;
  }
}

// One data file missing, cut short or garbage: each failed load gives at most one
// error box, the first puzzle still comes and the timer stops, and a puzzle is
// solved to the end through the keypad.
class FaultyDataFileTest : public PuzzleWindowTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultyDataFileTest, ThePuzzleStaysSolvable) {
  const FaultCase c = GetParam();
  ASSERT_TRUE(data_.Spoil(c));
  TForm1& f = Open(AddOne(123, 456, 5));
  EXPECT_EQ(Cells(), "123 4_6 .579");
  EXPECT_EQ(Focus(), f.Cell[5]);
  QTest::qWait(500);  // the timer would have fired twice more
  EXPECT_LE(boxes_.Boxes().size(), 1u);

  Type("1");
  Judge();
  EXPECT_EQ(Message(), kWrong);
  EXPECT_EQ(Try(), QStringLiteral("2"));
  ClickInto(f.Cell[5]);
  Type("<5");
  Judge();
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(f.Button3->text(), QStringLiteral("つぎをやる"));
  Then(AddOne(5, 7, 6));
  Judge();
  EXPECT_EQ(Cells(), "..5 .._ ..12");
  EXPECT_EQ(Focus(), f.Cell[6]);
  EXPECT_EQ(random_.Remaining(), 0u);

  // Each file was loaded twice (the mascot) or once (the rest); every box names
  // the spoilt file, at most once a load, and exactly once a load when it is missing.
  const int loads = c.file == QStringLiteral("mascot.bmp") ? 2 : 1;
  const int naming = BoxesNaming(boxes_, c.file);
  EXPECT_EQ(static_cast<int>(boxes_.Boxes().size()), naming);
  EXPECT_LE(naming, loads);
  if (c.fault == Fault::Missing) {
    EXPECT_EQ(naming, loads);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryFault, FaultyDataFileTest, ::testing::ValuesIn(AllFaults(kDataFiles)),
                         hororo::testing::FaultCaseTestName());

}  // namespace
}  // namespace hororo::missing_digit
