// Every window of the seven programs, walked as a keyboard user and a screen reader
// meet it: each push button answers Return and the keypad's Enter as it answers
// Space, Enter elsewhere presses nothing, the arrows and clicks go through every
// radio group, every control that takes clicks or shows the game has a name, and
// the names of cards, faces and places agree with the game's model after a deal
// and after moves. The windows run in the run folder with the real data files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "baseball/score_window.h"
#include "common/core/random_source.h"
#include "common/forms/picture_box.h"
#include "common/forms/program.h"
#include "common/sound/feedback_cue.h"
#include "common/testing/control_walk.h"
#include "common/testing/fake_sound.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/scratch_folder.h"
#include "launcher/launch_menu.h"
#include "missing_digit/how_to_window.h"
#include "missing_digit/puzzle_window.h"
#include "pyramid/card_table_window.h"
#include "pyramid/problem_dialog_window.h"
#include "range_flip/flip_window.h"
#include "smile_grid/grid_window.h"
#include "stones/stone_window.h"

namespace hororo {
namespace {

using testing::AccessibleName;
using testing::FakeSound;
using testing::MessageBoxRecorder;

// The same games in every run: a fixed seed, and reseeding changes nothing.
class SeededRandom : public RandomSource {
 public:
  void Reseed() override {}
  int Uniform(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

 private:
  std::mt19937 engine_{20240611};
};

void Show(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

void LeftClick(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, 8)); }

QString N(int n) { return QString::number(n); }

// One program of the pack: its windows as the program makes them, a deal and a few
// moves, and whether the names of its pieces agree with its model.
class Program {
 public:
  virtual ~Program() = default;
  virtual QList<QWidget*> Windows() const = 0;
  // A deal and a few moves, with the names checked after each.
  virtual void Play() {}
  virtual void ExpectNamesAgreeWithModel() const {}

 protected:
  SeededRandom random_;
  FakeSound sound_;
};

// haguni, in an empty folder: its start button finds no program to start.
class Haguni : public Program {
 public:
  Haguni() : menu_(CreateForm<launcher::TForm2>()) { Show(menu_.get()); }
  QList<QWidget*> Windows() const override { return {menu_.get()}; }

 private:
  testing::ScratchFolder folder_;
  std::unique_ptr<launcher::TForm2> menu_;
};

class Zunaku : public Program {
 public:
  Zunaku()
      : table_(CreateForm<pyramid::TForm1>(random_, sound_.Factory())),
        dialog_(CreateForm<pyramid::TForm2>(table_->Game())) {
    table_->SetProblemDialog(dialog_.get());
    // The dialog hands the activation back to the main window when it closes.
    Application::SetMainForm(table_.get());
    table_->Timer2->stop();
    Show(table_.get());
  }
  ~Zunaku() override {
    Application::SetMainForm(nullptr);
    dialog_.reset();
  }
  QList<QWidget*> Windows() const override { return {table_.get(), dialog_.get()}; }

  void Play() override {
    // あたらしいもんだい opens the dialog; its button accepts 10 for addition and the
    // table deals when it is active again.
    LeftClick(table_->Button2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    LeftClick(dialog_->Button1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return game().HasDeal(); }));
    ExpectNamesAgreeWithModel();

    // Pairs of free cards, now and then with the left pile, and the piles turned.
    for (int move = 0; move < 12 && game().AnyPlaceLive(); ++move) {
      PickFreePlace();
      ExpectNamesAgreeWithModel();
      if (move % 3 == 0) {
        LeftClick(table_->Image[29]);
      } else if (move % 3 == 1) {
        LeftClick(table_->Button3);
        ExpectNamesAgreeWithModel();
        PickFreePlace();
      } else {
        PickFreePlace(game().FirstPick);
      }
      ExpectNamesAgreeWithModel();
    }
  }

  void ExpectNamesAgreeWithModel() const override {
    const pyramid::PyramidGame& g = table_->Game();
    const auto picked = [&g](int code) { return g.PickCount == 1 && g.FirstPick == code; };
    const QString mark = QStringLiteral("（えらんでいます）");
    for (int p = 1; p <= pyramid::kPlaceCount; ++p) {
      SCOPED_TRACE(p);
      if (!g.HasDeal()) {
        EXPECT_EQ(AccessibleName(table_->Image[p]), QStringLiteral("ふだなし"));
      } else if (g.IsLive(p)) {
        EXPECT_TRUE(table_->Image[p]->isVisible());
        EXPECT_EQ(AccessibleName(table_->Image[p]),
                  QStringLiteral("ふだ ") + N(g.CardValue[p]) + (picked(p) ? mark : QString()));
      } else {
        EXPECT_FALSE(table_->Image[p]->isVisible());
        EXPECT_EQ(AccessibleName(table_->Image[p]), QStringLiteral("ふだなし"));
      }
    }
    if (!g.HasDeal()) return;
    const auto pile = [&](const QString& word, bool showing, int top) {
      return showing ? word + u' ' + N(g.HandCard[top]) + (picked(pyramid::kHandCodeBase + top) ? mark : QString())
                     : word + QStringLiteral("（うら）");
    };
    EXPECT_EQ(AccessibleName(table_->Image[29]),
              pile(QStringLiteral("ひだりのてふだ"), g.LeftPileShowing(), g.LeftTop));
    EXPECT_EQ(AccessibleName(table_->Image[30]),
              pile(QStringLiteral("みぎのてふだ"), g.RightPileShowing(), g.RightTop));
  }

 private:
  pyramid::PyramidGame& game() const { return table_->Game(); }
  // Clicks the first free card other than `except`.
  void PickFreePlace(int except = -1) {
    for (int p = pyramid::kPlaceCount; p >= 1; --p) {
      if (p != except && game().IsLive(p) && game().IsFree(p)) {
        LeftClick(table_->Image[p]);
        return;
      }
    }
  }

  std::unique_ptr<pyramid::TForm1> table_;
  std::unique_ptr<pyramid::TForm2> dialog_;
};

class Pokkeri : public Program {
 public:
  Pokkeri()
      : puzzle_(CreateForm<missing_digit::TForm1>(random_, sound_.Factory())),
        howTo_(CreateForm<missing_digit::TForm2>()) {
    puzzle_->SetHowToWindow(howTo_.get());
    Show(puzzle_.get());
  }
  QList<QWidget*> Windows() const override { return {puzzle_.get(), howTo_.get()}; }

  void Play() override {
    // The first puzzle comes from the start-up timer; three holes from the selector.
    ASSERT_TRUE(QTest::qWaitFor([this] { return puzzle_->Model().TryNumber() == 1; }));
    ExpectNamesAgreeWithModel();
    puzzle_->RadioGroup2->Item(2)->click();
    ExpectNamesAgreeWithModel();
    // A 0 in every hole, judged (right or wrong, the names follow the verdict), then
    // the answer shown and judged right.
    for (int n = 1; n <= missing_digit::kCellCount; ++n)
      if (puzzle_->Model().State(n) == missing_digit::CellState::Hole) puzzle_->Cell[n]->setText(QStringLiteral("0"));
    LeftClick(puzzle_->Button3);
    ExpectNamesAgreeWithModel();
    LeftClick(puzzle_->Button1);
    LeftClick(puzzle_->Button3);
    EXPECT_TRUE(puzzle_->Model().Judged());
    ExpectNamesAgreeWithModel();
  }

  void ExpectNamesAgreeWithModel() const override {
    static const char16_t* const kCells[missing_digit::kCellCount + 1] = {u"",
                                                                          u"うえのかず 百のくらい",
                                                                          u"うえのかず 十のくらい",
                                                                          u"うえのかず 一のくらい",
                                                                          u"したのかず 百のくらい",
                                                                          u"したのかず 十のくらい",
                                                                          u"したのかず 一のくらい",
                                                                          u"こたえ 千のくらい",
                                                                          u"こたえ 百のくらい",
                                                                          u"こたえ 十のくらい",
                                                                          u"こたえ 一のくらい"};
    const missing_digit::Puzzle& model = puzzle_->Model();
    for (int n = 1; n <= missing_digit::kCellCount; ++n) {
      const bool hole = model.State(n) == missing_digit::CellState::Hole;
      EXPECT_EQ(AccessibleName(puzzle_->Cell[n]),
                QString::fromUtf16(kCells[n]) + (hole ? QStringLiteral("（虫くい）") : QString()))
          << n;
    }
    EXPECT_EQ(AccessibleName(puzzle_->Shape11),
              model.Judged() ? QStringLiteral("こたえのせん（みどり）") : QStringLiteral("こたえのせん（くろ）"));
    // The feedback picture says which picture it shows (none before the first deal).
    const QString picture = puzzle_->Image1->FileName();
    EXPECT_EQ(AccessibleName(puzzle_->Image1), picture.endsWith(QStringLiteral("maru1.bmp"))    ? kRightPictureName
                                               : picture.endsWith(QStringLiteral("batu1.bmp"))  ? kWrongPictureName
                                               : picture.endsWith(QStringLiteral("mascot.bmp")) ? kMascotName
                                                                                                : QString());
  }

 private:
  std::unique_ptr<missing_digit::TForm1> puzzle_;
  std::unique_ptr<missing_digit::TForm2> howTo_;
};

class Dorimen : public Program {
 public:
  Dorimen() : board_(CreateForm<baseball::TForm1>(random_, sound_.Factory())) { Show(board_.get()); }
  QList<QWidget*> Windows() const override { return {board_.get()}; }

  void Play() override {
    // Two mistakes: the first choice swaps and marks, the second judges; then the
    // answer is shown.
    board_->RadioGroup1->Item(1)->click();
    ExpectNamesAgreeWithModel();
    LeftClick(board_->Buttons[3]);
    ExpectNamesAgreeWithModel();
    LeftClick(board_->Buttons[12]);
    ExpectNamesAgreeWithModel();
    LeftClick(board_->Button23);
    ExpectNamesAgreeWithModel();
  }

  void ExpectNamesAgreeWithModel() const override {
    const baseball::ScoreTableModel& model = board_->Model();
    for (int k = 1; k <= baseball::kInnings; ++k) {
      EXPECT_EQ(AccessibleName(board_->Buttons[2 * k - 1]),
                QStringLiteral("Ａチーム　%1回　%2点").arg(k).arg(model.Shown(k).teamA));
      EXPECT_EQ(AccessibleName(board_->Buttons[2 * k]),
                QStringLiteral("Ｂチーム　%1回　%2点").arg(k).arg(model.Shown(k).teamB));
      const bool red = board_->Markers[k]->BrushColor() == colors::kRed;
      EXPECT_EQ(AccessibleName(board_->Markers[k]),
                QStringLiteral("%1回のしるし（%2）").arg(k).arg(red ? QStringLiteral("あか") : QStringLiteral("しろ")));
    }
    EXPECT_EQ(AccessibleName(board_->Buttons[19]),
              QStringLiteral("Ａチーム　合計　%1点").arg(model.Shown(baseball::kTotalRow).teamA));
    EXPECT_EQ(AccessibleName(board_->Buttons[20]),
              QStringLiteral("Ｂチーム　合計　%1点").arg(model.Shown(baseball::kTotalRow).teamB));
  }

 private:
  std::unique_ptr<baseball::TForm1> board_;
};

// A press and release of the left mouse button on a place that answers the press.
void PressPlace(QWidget* place) {
  QTest::mousePress(place, Qt::LeftButton);
  QTest::mouseRelease(place, Qt::LeftButton);
}

class Kobaru : public Program {
 public:
  Kobaru() : row_(CreateForm<stones::TForm1>(sound_.Factory())) { Show(row_.get()); }
  QList<QWidget*> Windows() const override { return {row_.get()}; }

  void Play() override {
    LeftClick(row_->Button19);
    ExpectNamesAgreeWithModel();
    // The pair on 1 and 2 to 13 and 14, then the pair on 5 and 6 to 1 and 2.
    for (int place : {1, 13, 5, 1}) {
      PressPlace(row_->PlaceButtons[place]);
      ExpectNamesAgreeWithModel();
    }
    EXPECT_EQ(row_->Model().MoveCount(), 2);
  }

  void ExpectNamesAgreeWithModel() const override {
    for (int i = 1; i <= stones::kPlaces; ++i) {
      const int stone = row_->Model().GameOn() ? row_->Model().Stone(i)
                                               : (i <= 6    ? stones::kBlack
                                                  : i <= 12 ? stones::kWhite
                                                            : stones::kEmpty);
      const QString what = stone == stones::kBlack   ? QStringLiteral("くろ")
                           : stone == stones::kWhite ? QStringLiteral("しろ")
                                                     : QStringLiteral("あいている");
      EXPECT_EQ(AccessibleName(row_->PlaceButtons[i]), QStringLiteral("%1ばん　%2").arg(i).arg(what));
    }
  }

 private:
  std::unique_ptr<stones::TForm1> row_;
};

class Fusaro : public Program {
 public:
  Fusaro() : row_(CreateForm<range_flip::TForm1>(random_, sound_.Factory())) { Show(row_.get()); }
  QList<QWidget*> Windows() const override { return {row_.get()}; }

  void Play() override {
    LeftClick(row_->Button10);
    ExpectNamesAgreeWithModel();
    for (int place : {2, 7, 1, 9}) {
      PressPlace(row_->NumberButtons[place]);
      ExpectNamesAgreeWithModel();
    }
    EXPECT_EQ(row_->Model().FlipCount(), 2);
  }

  void ExpectNamesAgreeWithModel() const override {
    // Until the first start the row shows 1 to 9 in order; the model holds nothing.
    const bool started = row_->Model().Number(1) != 0;
    for (int k = 1; k <= range_flip::kPlaces; ++k)
      EXPECT_EQ(AccessibleName(row_->NumberButtons[k]),
                QStringLiteral("ひだりから%1ばんめ　%2").arg(k).arg(started ? row_->Model().Number(k) : k));
  }

 private:
  std::unique_ptr<range_flip::TForm1> row_;
};

class Mirubo : public Program {
 public:
  Mirubo() : grid_(CreateForm<smile_grid::TForm1>(random_, sound_.Factory())) { Show(grid_.get()); }
  QList<QWidget*> Windows() const override { return {grid_.get()}; }

  void Play() override {
    grid_->ChooseLevel(2);
    LeftClick(grid_->Button1);
    started_ = true;
    ExpectNamesAgreeWithModel();
    for (int cell : {1, 13, 25, 7}) {
      LeftClick(grid_->Image[cell]);
      ExpectNamesAgreeWithModel();
    }
  }

  void ExpectNamesAgreeWithModel() const override {
    EXPECT_EQ(AccessibleName(grid_->Image26), QStringLiteral("にこにこ"));
    for (int n = 1; n <= smile_grid::kCells; ++n) {
      const QString face = !started_                                        ? QStringLiteral("かおなし")
                           : grid_->Model().Face(n) == smile_grid::kSmiling ? QStringLiteral("にこにこ")
                                                                            : QStringLiteral("しょんぼり");
      EXPECT_EQ(AccessibleName(grid_->Image[n]),
                QStringLiteral("%1（うえから%2、ひだりから%3）").arg(face).arg((n - 1) / 5 + 1).arg((n - 1) % 5 + 1));
    }
  }

 private:
  std::unique_ptr<smile_grid::TForm1> grid_;
  bool started_ = false;
};

struct ProgramCase {
  const char* name;
  std::function<std::unique_ptr<Program>()> make;
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

template <class P>
ProgramCase Case(const char* name) {
  return {name, [] { return std::make_unique<P>(); }};
}

const ProgramCase kPrograms[] = {Case<Haguni>("haguni"),   Case<Zunaku>("zunaku"), Case<Pokkeri>("pokkeri"),
                                 Case<Dorimen>("dorimen"), Case<Kobaru>("kobaru"), Case<Fusaro>("fusaro"),
                                 Case<Mirubo>("mirubo")};

class EveryWindow : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(EveryWindow, KeyboardAndScreenReaderMeetEveryControlAsOnTheDesktop) {
  // Error boxes (a judge with empty holes, a start with no program) are only noted.
  MessageBoxRecorder boxes;
  std::unique_ptr<Program> program = GetParam().make();
  {
    SCOPED_TRACE("as the windows open");
    program->ExpectNamesAgreeWithModel();
  }
  program->Play();
  for (QWidget* window : program->Windows()) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    Show(window);
    testing::ExpectNamedControls(window);
    testing::ExpectRadioGroupsFollowArrowsAndClicks(window);
    testing::ExpectEnterElsewherePressesNothing(window);
    // Last: the buttons' handlers run, and some close their window.
    testing::ExpectEnterPressesLikeSpace(window);
  }
}

INSTANTIATE_TEST_SUITE_P(Pack, EveryWindow, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hororo
