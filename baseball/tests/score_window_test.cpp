// The score board window, headless: real clicks on the innings, the selectors and
// the buttons, the reset and flash timers ticked or left to run, scripted deals,
// a fake sound output, and every message box recorded.
#include "baseball/score_window.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/forms/picture_box.h"
#include "common/testing/fake_sound.h"
#include "common/testing/faulty_files.h"
#include "common/testing/fixed_texts.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/pack_faces.h"
#include "common/testing/scripted_random.h"

// The rows of the fixed-text table name only the fields they check.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace hororo::baseball {
namespace {

using hororo::testing::AllFaults;
using hororo::testing::BoxesNaming;
using hororo::testing::ControlFacts;
using hororo::testing::DataFolder;
using hororo::testing::FakeSound;
using hororo::testing::Fault;
using hororo::testing::FaultCase;
using hororo::testing::MessageBoxRecorder;
using hororo::testing::ScriptedRandom;

const QStringList kDataFiles = {QStringLiteral("mascot.bmp"), QStringLiteral("maru1.bmp"),
                                QStringLiteral("batu1.bmp"), QStringLiteral("maru1.wav"),
                                QStringLiteral("batu1.wav")};

const QString kFind = QStringLiteral("おもてうらの点を入れまちがえている回のスコアをクリックしてください");
const QString kRight = QStringLiteral("そのとおり！！せいかいです！！");
const QString kWrong = QStringLiteral("ちがいます！！");

const QColor kYellow{255, 255, 0};

// A table as drawn, before the mistakes are planted: team A's and team B's runs of
// innings 1..9.
struct Drawn {
  std::array<int, kInnings> a;
  std::array<int, kInnings> b;
};

// Totals 23 and 21; inning 7 has equal runs.
const Drawn kEasyTable{{3, 1, 4, 1, 5, 0, 2, 2, 5}, {0, 2, 1, 3, 4, 5, 2, 1, 3}};
// Totals 37 and 36.
const Drawn kHardTable{{9, 0, 7, 3, 8, 1, 2, 6, 1}, {1, 9, 2, 4, 0, 8, 5, 3, 4}};

// The draws of one deal attempt: the runs inning by inning, then the planted innings.
void ScriptDeal(ScriptedRandom& random, const Drawn& table, const std::vector<int>& planted) {
  std::vector<int> draws;
  for (int k = 0; k < kInnings; ++k) {
    draws.push_back(table.a[k]);
    draws.push_back(table.b[k]);
  }
  for (int inning : planted) draws.push_back(inning - 1);
  random.Append(draws);
}

// The window runs in a scratch working folder holding copies of its data files,
// with scripted deals, a fake sound output and every message box recorded.
class ScoreWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(data_.IsValid()); }
  void TearDown() override { form_.reset(); }

  TForm1& Open() {
    form_.reset(hororo::CreateForm<TForm1>(random_, audio_.Factory()));
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    return *form_;
  }

  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  // Inning k's team A button, or its team B button.
  void ClickInning(int k, bool teamB = false) { Click(form_->Buttons[teamB ? 2 * k : 2 * k - 1]); }

  // The board as its captions read: "a/b" for innings 1..9, then the totals.
  std::string Board() const {
    std::string s;
    for (int i = 1; i <= 20; ++i) {
      s += form_->Buttons[i]->text().toStdString();
      s += i % 2 ? "/" : " ";
    }
    s.pop_back();
    return s;
  }
  // The markers: "R" red, "." white, "?" otherwise.
  std::string Markers() const {
    std::string s;
    for (int k = 1; k <= kInnings; ++k) {
      const QColor c = form_->Markers[k]->BrushColor();
      s += c == colors::kRed ? 'R' : c == colors::kWhite ? '.' : '?';
    }
    return s;
  }
  QString Message() const { return form_->Edit1->text(); }
  QString Tries() const { return form_->Edit2->text(); }
  QString Picture() const { return QDir(data_.Path()).relativeFilePath(form_->Image1->FileName()); }

  DataFolder data_{kDataFiles};
  ScriptedRandom random_;
  FakeSound audio_;
  MessageBoxRecorder boxes_;
  std::unique_ptr<TForm1> form_;
};

// Easy, one mistake planted in inning 3 (4 and 1 entered as 1 and 4).
const char* const kEasyDealt = "3/0 1/2 1/4 1/3 5/4 0/5 2/2 2/1 5/3 23/21";

TEST_F(ScoreWindowTest, OpensWithADealtTable) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("ドリメン  Ver2.00"));
  EXPECT_EQ(f.size(), QSize(735, 513));
  EXPECT_EQ(random_.Reseeds(), 1);
  EXPECT_EQ(random_.Remaining(), 0u);
  EXPECT_EQ(Board(), kEasyDealt);
  EXPECT_EQ(Markers(), ".........");
  EXPECT_EQ(f.Shape1->BrushColor(), colors::kWhite);
  EXPECT_EQ(Message(), kFind);
  EXPECT_EQ(Tries(), QStringLiteral("1 回目"));
  EXPECT_EQ(f.DataDir(), data_.Path());
  EXPECT_EQ(Picture(), QStringLiteral("mascot.bmp"));
  EXPECT_EQ(f.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(f.RadioGroup2->ItemIndex(), 0);
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_FALSE(f.Timer2->isActive());
  EXPECT_EQ(f.Timer1->interval(), 2000);
  EXPECT_EQ(f.Timer2->interval(), 200);
  EXPECT_FALSE(f.MediaPlayer1->IsOpen());
  EXPECT_TRUE(boxes_.Boxes().empty());

  // The totals take no clicks.
  Click(f.Buttons[19]);
  Click(f.Buttons[20]);
  EXPECT_EQ(Board(), kEasyDealt);
  EXPECT_EQ(Markers(), ".........");
  EXPECT_EQ(f.Model().ChoiceCount(), 0);
  EXPECT_EQ(Message(), kFind);

  Click(f.Button22);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(ScoreWindowTest, FixedTextsPlacesAndFonts) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  const QString pg = fonts::kPGothic;
  std::vector<ControlFacts> table = {
      {.name = "Shape1", .at = QPoint(16, 8), .size = QSize(697, 230)},
      {.name = "Label2",
       .text = QStringLiteral("１ ２ ３ ４ ５ ６ ７ ８ ９ 合計"),
       .at = QPoint(104, 27),
       .size = QSize(577, 23),
       .font = pg,
       .pixels = 23,
       .bold = true,
       .color = colors::kNavy},
      {.name = "Label3", .text = QStringLiteral("Ａチーム"), .at = QPoint(32, 81), .font = pg, .pixels = 12, .bold = true},
      {.name = "Label4", .text = QStringLiteral("Ｂチーム"), .at = QPoint(32, 147), .font = pg, .pixels = 12, .bold = true},
      {.name = "Button19", .text = QStringLiteral("23"), .at = QPoint(631, 53), .size = QSize(55, 60), .font = pg,
       .pixels = 27, .bold = true},
      {.name = "Button20", .text = QStringLiteral("21"), .at = QPoint(631, 119), .size = QSize(55, 60), .font = pg,
       .pixels = 27, .bold = true},
      {.name = "Edit1", .text = kFind, .at = QPoint(32, 254), .size = QSize(577, 27), .font = pg, .pixels = 19,
       .bold = false, .color = colors::kBlue},
      {.name = "Edit2", .text = QStringLiteral("1 回目"), .at = QPoint(231, 287), .size = QSize(129, 29), .font = pg,
       .pixels = 21, .bold = true, .color = colors::kBlue},
      {.name = "Panel1", .at = QPoint(16, 298), .size = QSize(113, 113)},
      {.name = "Image1", .at = QPoint(16, 16), .size = QSize(81, 81)},
      {.name = "RadioGroup1", .text = QStringLiteral("まちがいの回数"), .at = QPoint(160, 352),
       .size = QSize(146, 129), .font = pg, .pixels = 16, .color = colors::kWhite},
      {.name = "RadioGroup1Item0", .text = QStringLiteral("１かしょまちがい"), .font = pg, .pixels = 16,
       .color = colors::kWhite},
      {.name = "RadioGroup1Item1", .text = QStringLiteral("２かしょまちがい"), .font = pg, .pixels = 16,
       .color = colors::kWhite},
      {.name = "RadioGroup2", .text = QStringLiteral("やさしさ"), .at = QPoint(336, 352), .size = QSize(106, 129),
       .font = pg, .pixels = 16, .color = colors::kWhite},
      {.name = "RadioGroup2Item0", .text = QStringLiteral("やさしい"), .font = pg, .pixels = 16,
       .color = colors::kWhite},
      {.name = "RadioGroup2Item1", .text = QStringLiteral("むずかしい"), .font = pg, .pixels = 16,
       .color = colors::kWhite},
      {.name = "Button23", .text = QStringLiteral("せいかいを見る"), .at = QPoint(488, 394), .size = QSize(97, 88),
       .font = pg, .pixels = 12},
      {.name = "Button21", .text = QStringLiteral("新しい問題"), .at = QPoint(615, 264), .size = QSize(97, 83),
       .font = pg, .pixels = 12},
      {.name = "Button22", .text = QStringLiteral("おしまい"), .at = QPoint(615, 394), .size = QSize(98, 87),
       .font = pg, .pixels = 12},
  };
  const int left[kInnings + 1] = {0, 82, 143, 204, 265, 326, 387, 448, 509, 570};
  const int markerLeft[kInnings + 1] = {0, 83, 143, 204, 265, 325, 387, 448, 509, 570};
  for (int k = 1; k <= kInnings; ++k) {
    const int shownA = k == 3 ? 1 : kEasyTable.a[k - 1];
    const int shownB = k == 3 ? 4 : kEasyTable.b[k - 1];
    table.push_back({.name = QStringLiteral("Button%1").arg(2 * k - 1), .text = QString::number(shownA),
                     .at = QPoint(left[k], 53), .size = QSize(55, 60), .font = pg, .pixels = 27, .bold = true});
    table.push_back({.name = QStringLiteral("Button%1").arg(2 * k), .text = QString::number(shownB),
                     .at = QPoint(left[k], 119), .size = QSize(55, 60), .font = pg, .pixels = 27, .bold = true});
    table.push_back({.name = QStringLiteral("Shape%1").arg(k + 1), .at = QPoint(markerLeft[k], 185),
                     .size = QSize(54, 12)});
  }
  // No control carries a hint, and none is hidden.
  for (ControlFacts& row : table) {
    row.hint = QString();
    row.visible = true;
  }
  hororo::testing::ExpectControls(f, table);
  hororo::testing::ExpectPackFaces(f);

  for (int k = 1; k <= kInnings; ++k) {
    EXPECT_EQ(f.Buttons[2 * k - 1]->parentWidget(), &f);
    EXPECT_EQ(f.Markers[k]->BrushColor(), colors::kWhite);
  }
  EXPECT_EQ(f.Image1->parentWidget(), f.Panel1);
  EXPECT_EQ(f.Panel1->palette().color(QPalette::Window), colors::kOlive);
  EXPECT_EQ(f.RadioGroup1->palette().color(QPalette::Window), colors::kTeal);
  EXPECT_EQ(f.RadioGroup2->palette().color(QPalette::Window), colors::kTeal);
  // The dot of the chosen item is drawn in the text colour on the base colour.
  for (QRadioButton* item : {f.RadioGroup1->Item(0), f.RadioGroup1->Item(1), f.RadioGroup2->Item(0),
                             f.RadioGroup2->Item(1)})
    EXPECT_NE(item->palette().color(QPalette::Text), item->palette().color(QPalette::Base));
  EXPECT_TRUE(f.Edit1->isReadOnly());
  EXPECT_TRUE(f.Edit2->isReadOnly());
  EXPECT_EQ(f.font().family(), pg);
  EXPECT_EQ(f.font().pixelSize(), 12);
}

// The heads as drawn: the ink of each stands centred over its column of buttons,
// within a pixel or two, and no ink lies between the columns.
TEST_F(ScoreWindowTest, ColumnHeadsStandCentredOverTheirColumns) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  const QImage shot = f.grab(f.Label2->geometry()).toImage();
  ASSERT_FALSE(shot.isNull());
  const int originX = f.Label2->x();
  std::vector<int> inkColumns;
  for (int x = 0; x < shot.width(); ++x) {
    for (int y = 0; y < shot.height(); ++y) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() < 160 && c.blue() > c.red() + 40) {
        inkColumns.push_back(originX + x);
        break;
      }
    }
  }
  ASSERT_FALSE(inkColumns.empty());
  std::vector<int> columnLefts;
  for (int k = 1; k <= kInnings; ++k) columnLefts.push_back(f.Buttons[2 * k - 1]->x());
  columnLefts.push_back(f.Buttons[19]->x());
  for (std::size_t i = 0; i < columnLefts.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const int from = columnLefts[i];
    const int to = from + 55;
    int first = -1;
    int last = -1;
    for (int x : inkColumns) {
      if (x < from || x >= to) continue;
      if (first < 0) first = x;
      last = x;
    }
    ASSERT_GE(first, 0) << "no head over the column";
    EXPECT_NEAR((first + last + 1) / 2.0, from + 27.5, 2.0);
  }
  for (int x : inkColumns) {
    bool inAColumn = false;
    for (int from : columnLefts) inAColumn = inAColumn || (x >= from && x < from + 55);
    EXPECT_TRUE(inAColumn) << "ink at x = " << x;
  }
}

TEST_F(ScoreWindowTest, OneMistakeRightAnswerFlashesAndEndsWhite) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  ClickInning(3, /*teamB=*/true);
  EXPECT_EQ(Board(), "3/0 1/2 4/1 1/3 5/4 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Markers(), "..R......");
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(Tries(), QStringLiteral("1 回目"));
  EXPECT_EQ(Picture(), QStringLiteral("maru1.bmp"));
  EXPECT_EQ(audio_.Take(), (std::vector<std::string>{"load maru1.wav", "play 0"}));
  EXPECT_FALSE(f.Timer1->isActive());
  ASSERT_TRUE(f.Timer2->isActive());

  // After a right answer the board takes no further choice.
  ClickInning(5);
  EXPECT_EQ(Board(), "3/0 1/2 4/1 1/3 5/4 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Markers(), "..R......");

  // Four ticks of the flash by hand, then the timer itself brings the fifth.
  const QColor colours[4] = {colors::kRed, kYellow, colors::kGreen, colors::kBlue};
  for (const QColor& colour : colours) {
    f.Timer2Timer();
    EXPECT_EQ(f.Shape1->BrushColor(), colour);
    EXPECT_TRUE(f.Timer2->isActive());
  }
  QTRY_VERIFY_WITH_TIMEOUT(!f.Timer2->isActive(), 2000);
  EXPECT_EQ(f.Shape1->BrushColor(), colors::kWhite);
  EXPECT_EQ(Message(), kRight);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(ScoreWindowTest, WrongAnswerIgnoresClicksUntilTheResetThenShowsTheDealtTable) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  ClickInning(1);
  EXPECT_EQ(Board(), "0/3 1/2 1/4 1/3 5/4 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Markers(), "R........");
  EXPECT_EQ(Message(), kWrong);
  EXPECT_EQ(Tries(), QStringLiteral("2 回目"));
  EXPECT_EQ(Picture(), QStringLiteral("batu1.bmp"));
  EXPECT_EQ(audio_.Take(), (std::vector<std::string>{"load batu1.wav", "play 0"}));
  EXPECT_TRUE(f.Timer1->isActive());
  EXPECT_FALSE(f.Timer2->isActive());

  // Nothing is taken while the reset is pending, and it does not come early.
  QTest::qWait(1500);
  ClickInning(3);
  ClickInning(1, /*teamB=*/true);
  EXPECT_EQ(Board(), "0/3 1/2 1/4 1/3 5/4 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Markers(), "R........");
  EXPECT_TRUE(f.Timer1->isActive());

  QTRY_VERIFY_WITH_TIMEOUT(!f.Timer1->isActive(), 2000);
  EXPECT_EQ(Board(), kEasyDealt);
  EXPECT_EQ(Markers(), ".........");
  EXPECT_EQ(Picture(), QStringLiteral("mascot.bmp"));
  EXPECT_EQ(Message(), kWrong);
  EXPECT_EQ(Tries(), QStringLiteral("2 回目"));

  // The next attempt.
  ClickInning(3);
  EXPECT_EQ(Message(), kRight);
  EXPECT_EQ(Tries(), QStringLiteral("2 回目"));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(ScoreWindowTest, TwoMistakesAreJudgedAfterTheSecondChoice) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  // Innings 2 and 4 planted; the second draw first repeats inning 2.
  ScriptDeal(random_, kEasyTable, {2, 2, 4});
  Click(f.RadioGroup1->Item(1));
  EXPECT_EQ(f.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(random_.Remaining(), 0u);
  const char* const dealt = "3/0 2/1 4/1 3/1 5/4 0/5 2/2 2/1 5/3 23/21";
  EXPECT_EQ(Board(), dealt);

  // The answer names both innings and marks only the first; play goes on.
  Click(f.Button23);
  EXPECT_EQ(Message(), QStringLiteral("せいかいは、 2 回と 4 回でした"));
  EXPECT_EQ(Markers(), ".R.......");

  // Choosing the same inning twice puts it back and is judged.
  ClickInning(5);
  EXPECT_EQ(Board(), "3/0 2/1 4/1 3/1 4/5 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Markers(), ".R..R....");
  EXPECT_TRUE(audio_.calls.empty());
  EXPECT_EQ(Tries(), QStringLiteral("1 回目"));
  ClickInning(5, /*teamB=*/true);
  EXPECT_EQ(Board(), dealt);
  EXPECT_EQ(Message(), kWrong);
  EXPECT_EQ(Tries(), QStringLiteral("2 回目"));
  f.Timer1Timer();
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_EQ(Markers(), ".........");

  // The first choice of the planted pair only swaps and marks.
  ClickInning(4, /*teamB=*/true);
  EXPECT_EQ(Board(), "3/0 2/1 4/1 1/3 5/4 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Markers(), "...R.....");
  EXPECT_EQ(Message(), kWrong);
  EXPECT_FALSE(f.Timer2->isActive());
  ClickInning(2);
  EXPECT_EQ(Board(), "3/0 1/2 4/1 1/3 5/4 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Markers(), ".R.R.....");
  EXPECT_EQ(Message(), kRight);
  EXPECT_TRUE(f.Timer2->isActive());
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(ScoreWindowTest, AnswerButtonMarksTheFirstMistakeAndEndsNothing) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  Click(f.Button23);
  EXPECT_EQ(Message(), QStringLiteral("せいかいは、 3 回でした"));
  EXPECT_EQ(Markers(), "..R......");
  EXPECT_EQ(Board(), kEasyDealt);
  EXPECT_EQ(Tries(), QStringLiteral("1 回目"));

  // Also while the reset is pending: it still comes, and clears the mark.
  ClickInning(9);
  Click(f.Button23);
  EXPECT_EQ(Message(), QStringLiteral("せいかいは、 3 回でした"));
  EXPECT_EQ(Markers(), "..R.....R");
  EXPECT_TRUE(f.Timer1->isActive());
  f.Timer1Timer();
  EXPECT_EQ(Markers(), ".........");
  ClickInning(3);
  EXPECT_EQ(Message(), kRight);
}

TEST_F(ScoreWindowTest, SelectorsDealOnlyOnAChangeAndStopThePendingReset) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  Click(f.RadioGroup1->Item(0));
  Click(f.RadioGroup2->Item(0));
  EXPECT_EQ(random_.Reseeds(), 1);
  EXPECT_EQ(Board(), kEasyDealt);

  ClickInning(1);
  ASSERT_TRUE(f.Timer1->isActive());
  // Hard, one mistake in inning 1 (9 and 1).
  ScriptDeal(random_, kHardTable, {1});
  Click(f.RadioGroup2->Item(1));
  EXPECT_EQ(random_.Reseeds(), 2);
  EXPECT_EQ(random_.Ranges()[19], 10);
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_EQ(Board(), "1/9 0/9 7/2 3/4 8/0 1/8 2/5 6/3 1/4 37/36");
  EXPECT_EQ(Markers(), ".........");
  EXPECT_EQ(Message(), kFind);
  EXPECT_EQ(Tries(), QStringLiteral("1 回目"));
  EXPECT_EQ(Picture(), QStringLiteral("mascot.bmp"));

  Click(f.RadioGroup2->Item(1));
  EXPECT_EQ(random_.Reseeds(), 2);
  ClickInning(1);
  EXPECT_EQ(Message(), kRight);
}

TEST_F(ScoreWindowTest, NewProblemStopsTheFlashInTheColourItHadReached) {
  ScriptDeal(random_, kEasyTable, {3});
  TForm1& f = Open();
  ClickInning(3);
  f.Timer2Timer();
  f.Timer2Timer();
  ASSERT_EQ(f.Shape1->BrushColor(), kYellow);

  ScriptDeal(random_, kEasyTable, {4});
  Click(f.Button21);
  EXPECT_FALSE(f.Timer2->isActive());
  EXPECT_EQ(f.Shape1->BrushColor(), kYellow);
  EXPECT_EQ(Markers(), ".........");
  EXPECT_EQ(Board(), "3/0 1/2 4/1 3/1 5/4 0/5 2/2 2/1 5/3 23/21");
  EXPECT_EQ(Message(), kFind);
  EXPECT_EQ(Picture(), QStringLiteral("mascot.bmp"));
  EXPECT_EQ(f.Model().FlashStep(), 1);

  // The next right answer flashes from red again and ends in white.
  ClickInning(4);
  f.Timer2Timer();
  EXPECT_EQ(f.Shape1->BrushColor(), colors::kRed);
  for (int step = 2; step <= 5; ++step) f.Timer2Timer();
  EXPECT_EQ(f.Shape1->BrushColor(), colors::kWhite);
  EXPECT_FALSE(f.Timer2->isActive());
}

// Every data file missing, cut short or garbage: the game is played through a
// wrong answer, its reset, a right answer with its whole flash and a new problem.
// Each handler that loads the spoiled file shows at most one box for it (none for
// anything else), the reset still comes, and the flash still ends white.
class ScoreWindowFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScoreWindowFaultTest, GameStaysPlayable) {
  const FaultCase& c = GetParam();
  DataFolder data(kDataFiles);
  ASSERT_TRUE(data.IsValid());
  ASSERT_TRUE(data.Spoil(c));
  ScriptedRandom random;
  ScriptDeal(random, kEasyTable, {3});
  ScriptDeal(random, kEasyTable, {4});
  FakeSound audio;
  MessageBoxRecorder boxes;
  std::unique_ptr<TForm1> f(hororo::CreateForm<TForm1>(random, audio.Factory()));
  f->show();
  int loads = 0;  // handlers that loaded the spoiled file so far
  const auto loaded = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (c.file == QString::fromUtf8(name)) ++loads;
    const int shown = BoxesNaming(boxes, c.file);
    EXPECT_EQ(shown, static_cast<int>(boxes.Boxes().size())) << "a box for another file";
    if (c.fault == Fault::Missing)
      EXPECT_EQ(shown, loads);
    else
      EXPECT_LE(shown, loads);
  };
  loaded({"mascot.bmp"});
  EXPECT_EQ(f->Buttons[19]->text(), QStringLiteral("23"));
  EXPECT_EQ(f->Edit1->text(), kFind);

  QTest::mouseClick(f->Buttons[1], Qt::LeftButton);
  loaded({"batu1.bmp", "batu1.wav"});
  EXPECT_EQ(f->Edit1->text(), kWrong);
  EXPECT_EQ(f->Edit2->text(), QStringLiteral("2 回目"));
  ASSERT_TRUE(f->Timer1->isActive());

  f->Timer1Timer();
  loaded({"mascot.bmp"});
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_EQ(f->Buttons[1]->text(), QStringLiteral("3"));

  QTest::mouseClick(f->Buttons[5], Qt::LeftButton);
  loaded({"maru1.bmp", "maru1.wav"});
  EXPECT_EQ(f->Edit1->text(), kRight);
  ASSERT_TRUE(f->Timer2->isActive());
  for (int i = 0; i < kFlashSteps; ++i) f->Timer2Timer();
  EXPECT_FALSE(f->Timer2->isActive());
  EXPECT_EQ(f->Shape1->BrushColor(), colors::kWhite);

  QTest::mouseClick(f->Button21, Qt::LeftButton);
  loaded({"mascot.bmp"});  // the deal's mascot and the button's own: one box
  EXPECT_EQ(f->Edit2->text(), QStringLiteral("1 回目"));
  EXPECT_EQ(f->Buttons[7]->text(), QStringLiteral("3"));  // inning 4 planted

  // No timer is left running to repeat a box.
  QTest::qWait(300);
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_FALSE(f->Timer2->isActive());
  loaded({});
}

INSTANTIATE_TEST_SUITE_P(DataFiles, ScoreWindowFaultTest, ::testing::ValuesIn(AllFaults(kDataFiles)),
                         hororo::testing::FaultCaseTestName());

}  // namespace
}  // namespace hororo::baseball
