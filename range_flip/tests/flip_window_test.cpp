// The flip row window, headless: real mouse presses on the places, the focus after
// each reply, the music against a fake sound output, the fixed texts, and broken
// data files.
#include "range_flip/flip_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/help/help_viewer.h"
#include "common/testing/fake_sound.h"
#include "common/testing/faulty_files.h"
#include "common/testing/fixed_texts.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/pack_faces.h"
#include "common/testing/scratch_folder.h"
#include "common/testing/scripted_random.h"
#include "common/testing/wave_builder.h"

namespace hororo::range_flip {
namespace {

using hororo::testing::FakeSound;
using hororo::testing::MessageBoxRecorder;
using hororo::testing::ScriptedRandom;
using Calls = std::vector<std::string>;

const QString kChoose = QString::fromUtf8(kPromptChoose);
const QString kPressStart = QString::fromUtf8(kPromptPressStart);
const QString kCompleted = QString::fromUtf8(kPromptCompleted);

// The window with a fake sound output, a scripted random source and every message
// box recorded. The working folder is set up by the test.
class FlipWindowBase {
 protected:
  ~FlipWindowBase() { form_.reset(); }

  // Makes and shows the window; the music timer is stopped so that a test ticks it.
  TForm1& Open(bool stopTimer = true) {
    form_.reset(hororo::CreateForm<TForm1>(random_, audio_.Factory()));
    if (stopTimer) form_->Timer1->stop();
    form_->show();
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // The music's first play comes once the window is on screen.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form_->Sound->OpeningPlayDone(); }));
    QCoreApplication::processEvents();
    return *form_;
  }

  // "はじめる" on a row drawn from the script (the draws that give `row` at once).
  void StartOn(const std::string& row) {
    std::vector<int> draws;
    for (char c : row) draws.push_back(c - '1');
    random_.Append(draws);
    QTest::mouseClick(form_->Button10, Qt::LeftButton);
  }

  // A press and release of a mouse button on place k.
  void Press(int place, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(form_->NumberButtons[place], button);
    QTest::mouseRelease(form_->NumberButtons[place], button);
  }
  void Flip(int from, int to) {
    Press(from);
    Press(to);
  }
  // Sorts the row as shown, one number brought home by each flip; returns the flips.
  int Solve() {
    int flips = 0;
    for (int i = 1; i <= kPlaces; ++i) {
      const QString wanted = QString::number(i);
      int at = i;
      while (at <= kPlaces && form_->NumberButtons[at]->text() != wanted) ++at;
      if (at > kPlaces || at == i) continue;
      Flip(i, at);
      ++flips;
    }
    return flips;
  }

  // The captions of the nine places, "123456789".
  std::string Row() const {
    std::string s;
    for (int k = 1; k <= kPlaces; ++k) s += form_->NumberButtons[k]->text().toStdString();
    return s;
  }
  QString Message() const { return form_->Edit1->text(); }
  QString Counter() const { return form_->Edit2->text(); }
  QWidget* Focus() const { return form_->focusWidget(); }

  // A tick of the music timer, guarded as the timer's own handler is, between the
  // player's notifications.
  void Tick() {
    QCoreApplication::processEvents();
    hororo::RunGuarded([this] { form_->Sound->Timer1Timer(); });
    QCoreApplication::processEvents();
  }
  // The end of the running play, as the sound output reports it, and its notification.
  void EndOfPlay() {
    ASSERT_NE(audio_.live, nullptr);
    audio_.End();
    QCoreApplication::processEvents();
  }
  Calls TakeCalls() { return audio_.Take(); }

  FakeSound audio_;
  MessageBoxRecorder boxes_;
  ScriptedRandom random_;
  std::unique_ptr<TForm1> form_;
};

// In a working folder of its own that holds the two sound files (or not).
class FlipWindowTest : public FlipWindowBase, public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.IsValid()); }
  void TearDown() override { form_.reset(); }

  void WriteSounds() {
    ASSERT_TRUE(hororo::testing::WriteWave(QStringLiteral("game3.wav"), 5000));
    ASSERT_TRUE(hororo::testing::WriteWave(QStringLiteral("hakusyu2.wav")));
  }

  hororo::testing::ScratchFolder dir_;
};

TEST_F(FlipWindowTest, OpensWithTheRowInOrderAndTheMusicPlaying) {
  WriteSounds();
  TForm1& f = Open();
  EXPECT_EQ(Row(), "123456789");
  EXPECT_EQ(Message(), kPressStart);
  EXPECT_EQ(Counter(), QStringLiteral("0"));
  EXPECT_FALSE(f.Model().Started());  // the model holds no numbers yet
  EXPECT_TRUE(f.CheckBox1->isChecked());
  EXPECT_EQ(Focus(), f.Button10);
  // The music opens and plays at creation; the timer keeps it looping every second.
  EXPECT_EQ(TakeCalls(), (Calls{"load game3.wav", "play 0"}));
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("game3.wav"));
  EXPECT_EQ(f.Timer1->interval(), 1000);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(FlipWindowTest, FixedTextsPlacesAndFonts) {
  using hororo::testing::ControlFacts;
  WriteSounds();
  TForm1& f = Open();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("フサロ Ver 2.00"));
  EXPECT_EQ(f.size(), QSize(720, 533));
  EXPECT_EQ(f.font().family(), fonts::kPGothic);
  EXPECT_EQ(f.font().pixelSize(), 12);

  // Each row names only what it checks; the fields left out stay unchecked.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  const QString pGothic = fonts::kPGothic;
  const QString gothic = fonts::kGothic;
  std::vector<ControlFacts> table = {
      {.name = "Panel1", .at = QPoint(8, -4), .size = QSize(696, 289)},
      {.name = "Edit2", .text = "0", .at = QPoint(9, 8), .size = QSize(72, 27), .font = pGothic, .pixels = 19,
       .color = colors::kBlack},
      {.name = "Label1", .text = "回", .at = QPoint(87, 11), .size = QSize(19, 19), .font = pGothic, .pixels = 19},
      {.name = "Edit1", .text = kPressStart, .at = QPoint(24, 208), .size = QSize(636, 29), .font = gothic,
       .pixels = 21, .bold = true, .color = colors::kGreen},
      {.name = "Button10", .text = "はじめる", .at = QPoint(40, 400), .size = QSize(128, 105), .font = gothic,
       .pixels = 16, .bold = true, .color = colors::kBlack, .hint = "あたらしいゲームをはじめる"},
      {.name = "Button12", .text = "とりけし", .at = QPoint(232, 400), .size = QSize(137, 105), .font = pGothic,
       .pixels = 16, .bold = true, .hint = "えらんだ数をとりけす"},
      {.name = "Button11", .text = "おしまい", .at = QPoint(427, 400), .size = QSize(142, 105), .font = gothic,
       .pixels = 16, .bold = true, .color = colors::kBlack, .hint = "ゲームをおわる"},
      {.name = "CheckBox1", .text = "サウンドをつける", .at = QPoint(520, 299), .size = QSize(153, 39),
       .font = pGothic, .pixels = 19, .hint = "ゲーム中にサウンドをならす"},
      {.name = "SpeedButton1", .at = QPoint(644, 440), .size = QSize(49, 41), .hint = "ヘルプを見る"},
  };
  for (int k = 1; k <= kPlaces; ++k)
    table.push_back({.name = QStringLiteral("Button%1").arg(k), .text = QString::number(k),
                     .at = QPoint(8 + 72 * (k - 1), 82), .size = QSize(72, 72), .font = gothic, .pixels = 24,
                     .bold = false, .color = colors::kBlack, .hint = ""});
#pragma GCC diagnostic pop
  hororo::testing::ExpectControls(f, table);
  hororo::testing::ExpectPackFaces(f);

  for (int k = 1; k <= kPlaces; ++k) EXPECT_EQ(f.NumberButtons[k]->parentWidget(), f.Panel1) << k;
  EXPECT_EQ(f.Edit1->parentWidget(), f.Panel1);
  EXPECT_EQ(f.Button10->parentWidget(), &f);
  EXPECT_TRUE(f.Edit1->isReadOnly());
  EXPECT_TRUE(f.Edit2->isReadOnly());
  EXPECT_EQ(f.Edit1->focusPolicy(), Qt::ClickFocus);  // not a tab stop
  EXPECT_EQ(f.SpeedButton1->iconSize(), QSize(33, 33));
}

TEST_F(FlipWindowTest, BeforeTheFirstStartAPressAsksForTheStart) {
  WriteSounds();
  TForm1& f = Open();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    f.Edit1->setText(QStringLiteral("-"));
    Press(4, button);
    EXPECT_EQ(Message(), kPressStart);
    EXPECT_EQ(Row(), "123456789");  // no zeros shown
    EXPECT_EQ(Counter(), QStringLiteral("0"));
    EXPECT_FALSE(f.Model().Started());
    EXPECT_EQ(f.Model().RunChosen(), kFalse);
  }
  f.Button10->setFocus();
  Press(4);
  EXPECT_EQ(Focus(), f.NumberButtons[4]);  // the press took the focus; the reply does not move it

  // The cancel button answers the choosing prompt, as it does in a game.
  QTest::mouseClick(f.Button12, Qt::LeftButton);
  EXPECT_EQ(Message(), kChoose);
  EXPECT_EQ(Focus(), f.Edit2);
  EXPECT_EQ(Row(), "123456789");
}

TEST_F(FlipWindowTest, StartShowsTheShuffledRow) {
  WriteSounds();
  TForm1& f = Open();
  // The first row drawn is in order: it is thrown away and drawn again.
  random_.Append({0, 1, 2, 3, 4, 5, 6, 7, 8});
  StartOn("374912856");
  EXPECT_EQ(Row(), "374912856");
  EXPECT_EQ(Message(), kChoose);
  EXPECT_EQ(Counter(), QStringLiteral("0"));
  EXPECT_EQ(Focus(), f.Button10);
  EXPECT_EQ(random_.Remaining(), 0u);
}

TEST_F(FlipWindowTest, LeftAndRightPressesAndTheFocusAfterEachReply) {
  WriteSounds();
  TForm1& f = Open();
  StartOn("374912856");

  // Prompted on the press itself, before any release: the number on the place.
  QTest::mousePress(f.NumberButtons[2], Qt::LeftButton);
  EXPECT_EQ(Message(), QStringLiteral("7からどこまで？ クリックしてね"));
  EXPECT_EQ(Focus(), f.NumberButtons[2]);
  QTest::mouseRelease(f.NumberButtons[2], Qt::LeftButton);

  // Ignored: a second press on the first end changes nothing.
  f.Edit1->setText(QStringLiteral("unchanged"));
  Press(2);
  EXPECT_EQ(Message(), QStringLiteral("unchanged"));
  EXPECT_EQ(Row(), "374912856");
  EXPECT_EQ(Counter(), QStringLiteral("0"));
  EXPECT_EQ(Focus(), f.NumberButtons[2]);
  EXPECT_EQ(f.Model().RunChosen(), kTrue);

  // Flipped: places 2 to 6 reversed; the counter box takes the focus.
  Press(6);
  EXPECT_EQ(Row(), "321947856");
  EXPECT_EQ(Counter(), QStringLiteral("1"));
  EXPECT_EQ(Message(), kChoose);
  EXPECT_EQ(Focus(), f.Edit2);
  // The same run from its other end.
  Flip(6, 2);
  EXPECT_EQ(Row(), "374912856");
  EXPECT_EQ(Counter(), QStringLiteral("2"));

  // Cleared by a right press, the middle button and the cancel button; the next
  // left press chooses anew.
  Press(1);
  Press(5, Qt::RightButton);
  EXPECT_EQ(Message(), kChoose);
  EXPECT_EQ(Focus(), f.Edit2);
  EXPECT_EQ(f.Model().RunChosen(), kFalse);
  Press(1);
  Press(1, Qt::MiddleButton);
  EXPECT_EQ(f.Model().RunChosen(), kFalse);
  Press(8);
  EXPECT_EQ(Message(), QStringLiteral("5からどこまで？ クリックしてね"));
  QTest::mouseClick(f.Button12, Qt::LeftButton);
  EXPECT_EQ(Message(), kChoose);
  EXPECT_EQ(Focus(), f.Edit2);
  Press(9);
  EXPECT_EQ(Message(), QStringLiteral("6からどこまで？ クリックしてね"));
  EXPECT_EQ(Row(), "374912856");
  EXPECT_EQ(Counter(), QStringLiteral("2"));
}

TEST_F(FlipWindowTest, TheKeyboardCannotFlip) {
  WriteSounds();
  TForm1& f = Open();
  StartOn("374912856");
  f.NumberButtons[1]->setFocus();
  QTest::keyClick(f.NumberButtons[1], Qt::Key_Space);
  QTest::keyClick(f.NumberButtons[1], Qt::Key_Return);
  EXPECT_EQ(f.Model().RunChosen(), kFalse);
  EXPECT_EQ(Message(), kChoose);
}

TEST_F(FlipWindowTest, CompletionWithoutApplauseAndPlayAfterIt) {
  WriteSounds();
  TForm1& f = Open();
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  ASSERT_FALSE(f.CheckBox1->isChecked());
  StartOn("213456789");
  TakeCalls();

  Flip(1, 2);
  EXPECT_EQ(Row(), "123456789");
  EXPECT_EQ(Message(), kCompleted);
  EXPECT_EQ(Counter(), QStringLiteral("1"));
  EXPECT_EQ(Focus(), f.Button10);
  EXPECT_TRUE(TakeCalls().empty());

  // The row is not locked: the next flip spoils it, the one after completes it again.
  Flip(2, 1);
  EXPECT_EQ(Message(), kChoose);
  EXPECT_EQ(Counter(), QStringLiteral("2"));
  EXPECT_EQ(Focus(), f.Edit2);
  Flip(1, 2);
  EXPECT_EQ(Message(), kCompleted);
  EXPECT_EQ(Counter(), QStringLiteral("3"));
  EXPECT_EQ(Focus(), f.Button10);

  // A new start after a finished game: a shuffled row and the counter back at 0.
  StartOn("987654321");
  EXPECT_EQ(Row(), "987654321");
  EXPECT_EQ(Counter(), QStringLiteral("0"));
  Flip(9, 1);  // the whole row
  EXPECT_EQ(Message(), kCompleted);
  EXPECT_EQ(Counter(), QStringLiteral("1"));
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(FlipWindowTest, MusicLoopsAndComesBackAfterTheApplause) {
  WriteSounds();
  TForm1& f = Open();
  TakeCalls();  // the play at creation

  Tick();  // takes over the running play, which goes on
  Tick();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(f.MediaPlayer1->GetNotifyValue(), hororo::NotifyValue::nvSuperseded);

  EndOfPlay();  // the music ran to its end: the next tick starts it from its beginning
  Tick();
  EXPECT_EQ(TakeCalls(), (Calls{"play 0"}));

  // Completion with the box checked: the applause replaces the music.
  StartOn("213456789");
  Flip(1, 2);
  EXPECT_EQ(Message(), kCompleted);
  EXPECT_EQ(Focus(), f.Button10);
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("hakusyu2.wav"));
  EXPECT_EQ(TakeCalls(), (Calls{"unload", "load hakusyu2.wav", "play 0"}));
  Tick();  // the applause is playing
  EXPECT_TRUE(TakeCalls().empty());

  EndOfPlay();
  Tick();
  EXPECT_EQ(TakeCalls(), (Calls{"unload", "load game3.wav", "play 0"}));
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("game3.wav"));
}

TEST_F(FlipWindowTest, SoundOptionStopsTheMusicAndGoesOnWhereItStopped) {
  WriteSounds();
  TForm1& f = Open();
  TakeCalls();
  audio_.pausePosition = 1500;

  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  EXPECT_FALSE(f.CheckBox1->isChecked());
  EXPECT_EQ(TakeCalls(), (Calls{"pause"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(f.MediaPlayer1->GetNotifyValue(), hororo::NotifyValue::nvAborted);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_TRUE(TakeCalls().empty());

  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  EXPECT_EQ(TakeCalls(), (Calls{"play 1500"}));

  // Unchecked while the applause plays: it stops, and nothing plays until the box
  // is checked again, which loads the music and starts it from its beginning.
  StartOn("213456789");
  Flip(1, 2);
  TakeCalls();
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  EndOfPlay();  // a late end from the output changes nothing: the play was stopped
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(TakeCalls(), (Calls{"pause"}));
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  EXPECT_EQ(TakeCalls(), (Calls{"unload", "load game3.wav", "play 0"}));
}

TEST_F(FlipWindowTest, TheTimerRestartsTheMusicWithinASecond) {
  WriteSounds();
  TForm1& f = Open(/*stopTimer=*/false);
  ASSERT_TRUE(f.Timer1->isActive());
  TakeCalls();
  // The first tick takes over the play started at creation.
  QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1->GetNotifyValue(), hororo::NotifyValue::nvSuperseded, 2500);
  EXPECT_TRUE(TakeCalls().empty());
  EndOfPlay();
  QTRY_VERIFY_WITH_TIMEOUT(!audio_.calls.empty(), 2500);
  EXPECT_EQ(TakeCalls(), (Calls{"play 0"}));
}

TEST_F(FlipWindowTest, MissingMusicIsReportedOnceWhileTheTimerRuns) {
  ASSERT_TRUE(hororo::testing::WriteWave(QStringLiteral("hakusyu2.wav")));
  TForm1& f = Open(/*stopTimer=*/false);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_TRUE(boxes_.Boxes()[0].text.contains(QStringLiteral("game3.wav")));
  EXPECT_EQ(boxes_.Boxes()[0].icon, hororo::MessageBoxRequest::Icon::Error);
  // The window was still made completely.
  EXPECT_EQ(f.SpeedButton1->toolTip(), QStringLiteral("ヘルプを見る"));
  EXPECT_EQ(Counter(), QStringLiteral("0"));

  QTest::qWait(2300);  // two real ticks
  EXPECT_EQ(boxes_.Boxes().size(), 1u);

  // Switching the option off and on reports the missing music afresh, once.
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(boxes_.Boxes().size(), 2u);
}

// Every data file of the game, each missing, cut short or replaced by garbage, in a
// copy of the run folder: no flood of error boxes, and the game is played to its end.
class FlipWindowFaultyFileTest : public FlipWindowBase,
                                 public ::testing::TestWithParam<hororo::testing::FaultCase> {};

const QStringList kDataFiles = {QStringLiteral("game3.wav"), QStringLiteral("hakusyu2.wav"),
                                QStringLiteral("fusaro.chm")};

TEST_P(FlipWindowFaultyFileTest, ReportedAtMostOnceAndTheRowCanStillBeSorted) {
  using hororo::testing::BoxesNaming;
  using hororo::testing::Fault;
  const hororo::testing::FaultCase c = GetParam();
  hororo::testing::DataFolder data(kDataFiles);
  ASSERT_TRUE(data.IsValid());
  ASSERT_TRUE(data.Spoil(c));
  // A file that cannot be read at all; a wave cut short still plays.
  const bool unreadable = c.fault != Fault::Truncated;

  TForm1& f = Open();
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(BoxesNaming(boxes_, QStringLiteral("game3.wav")), c.file == "game3.wav" && unreadable ? 1 : 0);

  StartOn("583129746");
  EXPECT_EQ(Solve(), 7);
  EXPECT_EQ(Row(), "123456789");
  EXPECT_EQ(Message(), kCompleted);
  EXPECT_EQ(Counter(), QStringLiteral("7"));
  EXPECT_EQ(Focus(), f.Button10);
  EXPECT_EQ(BoxesNaming(boxes_, QStringLiteral("hakusyu2.wav")), c.file == "hakusyu2.wav" && unreadable ? 1 : 0);
  if (audio_.live) audio_.End();
  for (int i = 0; i < 5; ++i) Tick();

  QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
  const int helpBoxes = BoxesNaming(boxes_, QStringLiteral("fusaro.chm"));
  if (c.file != "fusaro.chm") {
    EXPECT_EQ(helpBoxes, 0);
    EXPECT_NE(hororo::FindHelpWindow(QStringLiteral("fusaro.chm")), nullptr);
  } else {
    EXPECT_LE(helpBoxes, 1);
    if (unreadable) {
      EXPECT_EQ(helpBoxes, 1);
    }
  }

  // At most one box for each file, and none about anything else.
  int named = 0;
  for (const QString& file : kDataFiles) {
    EXPECT_LE(BoxesNaming(boxes_, file), 1) << file.toStdString();
    named += BoxesNaming(boxes_, file);
  }
  EXPECT_EQ(static_cast<int>(boxes_.Boxes().size()), named);

  // The game goes on.
  f.activateWindow();
  StartOn("213456789");
  EXPECT_EQ(Counter(), QStringLiteral("0"));
  Flip(1, 2);
  EXPECT_EQ(Message(), kCompleted);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, FlipWindowFaultyFileTest,
                         ::testing::ValuesIn(hororo::testing::AllFaults(kDataFiles)),
                         hororo::testing::FaultCaseTestName());

}  // namespace
}  // namespace hororo::range_flip
