// The stone row window, headless: real mouse presses on the places, the focus
// after each reply, and the music against a fake sound output.
#include "stones/stone_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/forms/program.h"
#include "common/help/help_viewer.h"
#include "common/testing/fake_sound.h"
#include "common/testing/faulty_files.h"
#include "common/testing/fixed_texts.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/pack_faces.h"
#include "common/testing/scratch_folder.h"
#include "common/testing/wave_builder.h"

namespace hororo::stones {
namespace {

using hororo::testing::ControlFacts;
using hororo::testing::DataFolder;
using hororo::testing::ExpectControls;
using hororo::testing::FakeSound;
using hororo::testing::FaultCase;
using hororo::testing::MessageBoxRecorder;
using hororo::testing::ScratchFolder;
using hororo::testing::WriteWave;

// Drives the window as the player does: real mouse presses on the places, the
// music timer ticked by hand, a fake sound output and every message box recorded.
class StoneWindowDriver {
 protected:
  // Makes and shows the window; the music timer is stopped so that a test ticks it.
  // With `audio` the player sounds through it instead of the fake output.
  TForm1& Open(bool stopTimer = true, hororo::AudioOutputFactory audio = {}) {
    form_.reset(hororo::CreateForm<TForm1>(audio ? std::move(audio) : audio_.Factory()));
    if (stopTimer) form_->Timer1->stop();
    form_->show();
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return *form_;
  }

  // A press and release of a mouse button on place i.
  void Press(int place, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(form_->PlaceButtons[place], button);
    QTest::mouseRelease(form_->PlaceButtons[place], button);
  }
  void Move(int from, int to) {
    Press(from);
    Press(to);
  }

  // The places as text: "B" black, "W" white, "." empty.
  std::string Row() const {
    std::string s;
    for (int i = 1; i <= 18; ++i) {
      const QString t = form_->PlaceButtons[i]->text();
      s += t == QStringLiteral("●") ? 'B' : t == QStringLiteral("○") ? 'W' : t.isEmpty() ? '.' : '?';
    }
    return s;
  }
  QString Message() const { return form_->Edit1->text(); }
  QString Counter() const { return form_->Edit2->text(); }
  QWidget* Focus() const { return form_->focusWidget(); }

  // The end of the running play, as the sound output reports it, and the
  // notification it causes.
  void EndOfPlay() {
    ASSERT_NE(audio_.live, nullptr);
    audio_.End();
    QCoreApplication::processEvents();
  }
  // A tick of the music timer, guarded as its timeout runs it.
  void Tick() {
    hororo::RunGuarded([this] { form_->Sound->Timer1Timer(); });
    QCoreApplication::processEvents();
  }
  void Solve() {
    const int moves[7][2] = {{1, 13}, {12, 1}, {9, 12}, {4, 9}, {8, 4}, {2, 8}, {13, 2}};
    for (auto& m : moves) Move(m[0], m[1]);
  }
  std::vector<std::string> TakeCalls() { return audio_.Take(); }

  FakeSound audio_;
  MessageBoxRecorder boxes_;
  std::unique_ptr<TForm1> form_;
};

// The window runs in a working folder of its own that holds the two sound files
// (or not).
class StoneWindowTest : public ::testing::Test, protected StoneWindowDriver {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.IsValid()); }
  void TearDown() override { form_.reset(); }

  void WriteSounds() {
    ASSERT_TRUE(WriteWave(QStringLiteral("game3.wav")));
    ASSERT_TRUE(WriteWave(QStringLiteral("hakusyu2.wav")));
  }

  ScratchFolder dir_;
};

TEST_F(StoneWindowTest, OpensWithTheGoalRowAndItsControls) {
  WriteSounds();
  TForm1& f = Open();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("コバル Ver 2.00"));
  EXPECT_EQ(f.size(), QSize(803, 312));
  EXPECT_EQ(Row(), "BBBBBBWWWWWW......");
  EXPECT_EQ(Message(), QStringLiteral("はじめるボタンをおしてください"));
  EXPECT_EQ(Counter(), QStringLiteral("0"));
  EXPECT_EQ(f.Model().GameOn(), 0);
  EXPECT_EQ(f.Model().Stone(1), 0);  // the model's row is still empty
  EXPECT_TRUE(f.CheckBox1->isChecked());
  EXPECT_EQ(Focus(), f.Button19);
  EXPECT_TRUE(boxes_.Boxes().empty());

  // Places, and the number label under each.
  for (int i = 1; i <= 18; ++i) {
    EXPECT_EQ(f.PlaceButtons[i]->geometry(), QRect(24 + 40 * (i - 1), 52, 34, 34)) << i;
    EXPECT_EQ(f.PlaceButtons[i]->parentWidget(), f.Panel1);
    EXPECT_EQ(f.NumberLabels[i]->y(), 88);
    EXPECT_EQ(f.NumberLabels[i]->text().size(), i < 10 ? 1 : 2);
  }
  EXPECT_EQ(f.NumberLabels[12]->objectName(), QStringLiteral("Label14"));
  EXPECT_EQ(f.NumberLabels[12]->text(), QStringLiteral("１２"));
  EXPECT_EQ(f.NumberLabels[12]->x(), 472);
  EXPECT_EQ(f.Panel1->geometry(), QRect(24, 8, 761, 211));
  EXPECT_EQ(f.Button19->geometry(), QRect(40, 225, 151, 64));
  EXPECT_EQ(f.Button21->geometry(), QRect(616, 136, 129, 49));
  EXPECT_EQ(f.SpeedButton1->geometry(), QRect(705, 240, 49, 41));
  EXPECT_EQ(f.SpeedButton1->iconSize(), QSize(33, 33));
  EXPECT_EQ(f.Edit1->focusPolicy(), Qt::ClickFocus);
  EXPECT_TRUE(f.Edit1->isReadOnly());
  EXPECT_TRUE(f.Edit2->isReadOnly());

  EXPECT_EQ(f.CheckBox1->toolTip(), QStringLiteral("ゲーム中、ＢＧＭをならします"));
  EXPECT_EQ(f.SpeedButton1->toolTip(), QStringLiteral("ヘルプを見ます"));
  EXPECT_EQ(f.Button19->toolTip(), QStringLiteral("あたらしくゲームをはじめます"));
  EXPECT_EQ(f.Button20->toolTip(), QStringLiteral("ゲームをおわります"));
}

TEST_F(StoneWindowTest, FixedTextsAndPlaces) {
  WriteSounds();
  TForm1& f = Open();
  const QString pg = QStringLiteral("ＭＳ Ｐゴシック"), gothic = QStringLiteral("ＭＳ ゴシック");
  const QColor black(0, 0, 0);
  std::vector<ControlFacts> table = {
      {.name = "Panel1", .at = QPoint(24, 8), .size = QSize(761, 211), .font = pg, .pixels = 13},
      {.name = "Edit2", .text = "0", .at = QPoint(40, 8), .size = QSize(41, 24), .font = QStringLiteral("ＭＳ 明朝"),
       .pixels = 16, .color = black},
      {.name = "Label1", .text = "回", .at = QPoint(88, 16), .font = pg, .pixels = 13},
      {.name = "Label21", .text = "左づめで●●●●●●〇〇〇〇〇〇（または白くろはんたい）にならべてください。",
       .at = QPoint(152, 16), .font = pg, .pixels = 13},
      {.name = "Label4",
       .text = "左クリックでえらばれているおしどり（２わひと組）の上で右クリックで、キャンセル。または→",
       .at = QPoint(7, 146), .size = QSize(603, 16), .font = pg, .pixels = 16},
      {.name = "Button21", .text = "とりけし", .at = QPoint(616, 136), .size = QSize(129, 49), .font = pg,
       .pixels = 24},
      {.name = "Edit1", .text = "はじめるボタンをおしてください", .at = QPoint(29, 168), .size = QSize(569, 27),
       .font = gothic, .pixels = 19, .bold = true, .color = QColor(0, 128, 0)},
      {.name = "Button19", .text = "はじめる", .at = QPoint(40, 225), .size = QSize(151, 64), .font = gothic,
       .pixels = 27, .bold = true, .color = black, .hint = "あたらしくゲームをはじめます"},
      {.name = "Button20", .text = "おしまい", .at = QPoint(248, 225), .size = QSize(145, 64), .font = gothic,
       .pixels = 27, .bold = true, .color = black, .hint = "ゲームをおわります"},
      {.name = "CheckBox1", .text = "ＢＧＭをつける", .at = QPoint(456, 251), .size = QSize(145, 17), .font = pg,
       .pixels = 19, .hint = "ゲーム中、ＢＧＭをならします"},
      {.name = "SpeedButton1", .at = QPoint(705, 240), .size = QSize(49, 41), .hint = "ヘルプを見ます"},
  };
  // The places, and the number label under each with its designer name.
  const struct {
    const char* label;
    int left;
    const char* text;
  } numbers[19] = {{},
                   {"Label2", 36, "１"},    {"Label3", 76, "２"},    {"Label5", 118, "３"},   {"Label6", 158, "４"},
                   {"Label7", 200, "５"},   {"Label8", 240, "６"},   {"Label9", 278, "７"},   {"Label10", 318, "８"},
                   {"Label11", 360, "９"},  {"Label12", 392, "１０"}, {"Label13", 432, "１１"}, {"Label14", 472, "１２"},
                   {"Label15", 512, "１３"}, {"Label16", 552, "１４"}, {"Label17", 592, "１５"}, {"Label18", 634, "１６"},
                   {"Label19", 672, "１７"}, {"Label20", 712, "１８"}};
  for (int i = 1; i <= 18; ++i) {
    table.push_back({.name = QStringLiteral("Button%1").arg(i), .text = i <= 6 ? "●" : i <= 12 ? "○" : "",
                     .at = QPoint(24 + 40 * (i - 1), 52), .size = QSize(34, 34), .font = gothic, .pixels = 24,
                     .color = black});
    table.push_back({.name = numbers[i].label, .text = QString::fromUtf8(numbers[i].text),
                     .at = QPoint(numbers[i].left, 88), .font = pg, .pixels = 13});
  }
  ExpectControls(f, table);
  hororo::testing::ExpectPackFaces(f);

  EXPECT_EQ(f.windowTitle(), QStringLiteral("コバル Ver 2.00"));
  EXPECT_EQ(f.size(), QSize(803, 312));
  EXPECT_EQ(f.font().family(), pg);
  EXPECT_EQ(f.font().pixelSize(), 12);
  for (int i = 1; i <= 18; ++i) EXPECT_EQ(f.PlaceButtons[i]->parentWidget(), f.Panel1) << i;
}

TEST_F(StoneWindowTest, BeforeTheFirstStartPressesChangeNothingOnTheBoard) {
  WriteSounds();
  TForm1& f = Open();
  Press(1);
  EXPECT_EQ(Message(), QStringLiteral("はじめるボタンをおしてください"));
  EXPECT_EQ(Row(), "BBBBBBWWWWWW......");
  EXPECT_EQ(Focus(), f.PlaceButtons[1]);  // Prompted: the focus stays on the pressed place

  // A right press, and the cancel button, answer the choosing prompt and send the
  // focus to the counter.
  f.Button19->setFocus();
  Press(5, Qt::RightButton);
  EXPECT_EQ(Message(), QStringLiteral("どこからうごかしますか？クリックしてね"));
  EXPECT_EQ(Focus(), f.Edit2);
  f.Button19->setFocus();
  QTest::mouseClick(f.Button21, Qt::LeftButton);
  EXPECT_EQ(Message(), QStringLiteral("どこからうごかしますか？クリックしてね"));
  EXPECT_EQ(Focus(), f.Edit2);
  EXPECT_EQ(Row(), "BBBBBBWWWWWW......");
}

TEST_F(StoneWindowTest, LeftAndRightPressesAndTheFocusAfterEachReply) {
  WriteSounds();
  TForm1& f = Open();
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  EXPECT_EQ(Row(), "BWBWBWBWBWBW......");
  EXPECT_EQ(Message(), QStringLiteral("どこからうごかしますか？クリックしてね"));
  EXPECT_EQ(Counter(), QStringLiteral("0"));
  EXPECT_EQ(Focus(), f.Button19);

  // Prompted: a pair is chosen on the press itself, before any release.
  QTest::mousePress(f.PlaceButtons[3], Qt::LeftButton);
  EXPECT_EQ(Message(), QStringLiteral("3と4をどこへ？ クリックしてね"));
  EXPECT_EQ(Focus(), f.PlaceButtons[3]);
  QTest::mouseRelease(f.PlaceButtons[3], Qt::LeftButton);

  // Refused: the counter box takes the focus, the pair stays chosen.
  Press(5);
  EXPECT_EQ(Message(), QStringLiteral("3と4を 5と6には うごかせません"));
  EXPECT_EQ(Focus(), f.Edit2);

  // Moved.
  Press(15);
  EXPECT_EQ(Row(), "BW..BWBWBWBW..BW..");
  EXPECT_EQ(Counter(), QStringLiteral("1"));
  EXPECT_EQ(Message(), QStringLiteral("どこからうごかしますか？クリックしてね"));
  EXPECT_EQ(Focus(), f.Edit2);

  // Cleared by a right press, and by the middle button: the next left press chooses anew.
  Press(1);
  Press(1, Qt::RightButton);
  EXPECT_EQ(Message(), QStringLiteral("どこからうごかしますか？クリックしてね"));
  EXPECT_EQ(Focus(), f.Edit2);
  EXPECT_EQ(f.Model().PairChosen(), 0);
  Press(7);
  Press(2, Qt::MiddleButton);
  EXPECT_EQ(f.Model().PairChosen(), 0);
  Press(7);
  EXPECT_EQ(Message(), QStringLiteral("7と8をどこへ？ クリックしてね"));

  // Place 18 during a game: Prompted, the focus stays on it.
  Press(18);
  EXPECT_EQ(Message(), QStringLiteral("みぎにおしどりがいません！えらべません"));
  EXPECT_EQ(Focus(), f.PlaceButtons[18]);
  EXPECT_EQ(Row(), "BW..BWBWBWBW..BW..");
}

TEST_F(StoneWindowTest, TheKeyboardCannotMakeAMove) {
  WriteSounds();
  TForm1& f = Open();
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  f.PlaceButtons[1]->setFocus();
  QTest::keyClick(f.PlaceButtons[1], Qt::Key_Space);
  QTest::keyClick(f.PlaceButtons[1], Qt::Key_Return);
  EXPECT_EQ(f.Model().PairChosen(), 0);
  EXPECT_EQ(Message(), QStringLiteral("どこからうごかしますか？クリックしてね"));
}

TEST_F(StoneWindowTest, CompletionWithoutApplause) {
  WriteSounds();
  TForm1& f = Open();
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  ASSERT_FALSE(f.CheckBox1->isChecked());
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  TakeCalls();
  Solve();
  EXPECT_EQ(Row(), "WWWWWWBBBBBB......");
  EXPECT_EQ(Message(), QStringLiteral("おめでとう！！　かんせいです！"));
  EXPECT_EQ(Counter(), QStringLiteral("7"));
  EXPECT_EQ(Focus(), f.Button19);
  EXPECT_TRUE(TakeCalls().empty());

  // Play goes on: the counter keeps counting, and a new start resets it all.
  Move(11, 13);
  EXPECT_EQ(Counter(), QStringLiteral("8"));
  EXPECT_EQ(Focus(), f.Edit2);
  Press(15);  // no pair there, and the game is over
  EXPECT_EQ(Message(), QStringLiteral("はじめるボタンをおしてください"));
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  EXPECT_EQ(Row(), "BWBWBWBWBWBW......");
  EXPECT_EQ(Counter(), QStringLiteral("0"));
}

TEST_F(StoneWindowTest, WithoutASoundOutputAWholeGameIsPlayedSilently) {
  // As on a machine without the sound module or a sound device: the player finds no
  // output and plays timed silence.
  WriteSounds();
  TForm1& f = Open(true, [] { return std::unique_ptr<hororo::AudioOutput>(); });
  for (int i = 0; i < 5; ++i) Tick();
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  Solve();
  EXPECT_EQ(Message(), QStringLiteral("おめでとう！！　かんせいです！"));
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("hakusyu2.wav"));
  EXPECT_EQ(Focus(), f.Button19);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(StoneWindowTest, MusicLoopsAndComesBackAfterTheApplause) {
  WriteSounds();
  TForm1& f = Open();
  EXPECT_TRUE(TakeCalls().empty());  // opened at creation, not played

  Tick();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"load game3.wav", "play 0"}));
  Tick();  // takes over the running play, which goes on
  Tick();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(f.MediaPlayer1->GetNotifyValue(), hororo::NotifyValue::nvSuperseded);

  EndOfPlay();  // the music ran to its end: the next tick starts it again
  Tick();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play 0"}));

  // Completion with the box checked: the applause replaces the music.
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  Solve();
  EXPECT_EQ(Focus(), f.Button19);
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("hakusyu2.wav"));
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"unload", "load hakusyu2.wav", "play 0"}));
  QCoreApplication::processEvents();
  Tick();  // the applause is playing
  EXPECT_TRUE(TakeCalls().empty());

  EndOfPlay();
  Tick();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"unload", "load game3.wav", "play 0"}));
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("game3.wav"));
}

TEST_F(StoneWindowTest, SoundOptionStopsAndRestartsTheMusic) {
  WriteSounds();
  TForm1& f = Open();
  Tick();
  TakeCalls();

  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  EXPECT_FALSE(f.CheckBox1->isChecked());
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"pause"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(f.MediaPlayer1->GetNotifyValue(), hororo::NotifyValue::nvAborted);
  EndOfPlay();  // a late end from the output changes nothing: the play was stopped
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_TRUE(TakeCalls().empty());

  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play 0"}));

  // Unchecking and checking while the applause is loaded plays the music.
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  Solve();
  TakeCalls();
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"pause", "unload", "load game3.wav", "play 0"}));
}

TEST_F(StoneWindowTest, MusicStartsFromTheTimerWithinATick) {
  WriteSounds();
  TForm1& f = Open(/*stopTimer=*/false);
  EXPECT_TRUE(f.Timer1->isActive());
  EXPECT_EQ(f.Timer1->interval(), 200);
  QTRY_VERIFY_WITH_TIMEOUT(!audio_.calls.empty(), 2000);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"load game3.wav", "play 0"}));
}

TEST_F(StoneWindowTest, MissingMusicIsReportedOnceAndTheGameStaysPlayable) {
  // No sound files in the working folder.
  TForm1& f = Open(/*stopTimer=*/false);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_TRUE(boxes_.Boxes()[0].text.contains(QStringLiteral("game3.wav")));
  EXPECT_EQ(boxes_.Boxes()[0].icon, hororo::MessageBoxRequest::Icon::Error);
  // The window was still made completely.
  EXPECT_EQ(f.Button20->toolTip(), QStringLiteral("ゲームをおわります"));
  EXPECT_EQ(Counter(), QStringLiteral("0"));

  QTest::qWait(700);  // a few real timer ticks
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(boxes_.Boxes().size(), 1u);

  // Without sound, the puzzle is solved all the same (with the applause file
  // missing too, completion reports that file).
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  Solve();
  EXPECT_EQ(Message(), QStringLiteral("おめでとう！！　かんせいです！"));
  EXPECT_EQ(Counter(), QStringLiteral("7"));
  EXPECT_EQ(Focus(), f.Button19);  // the applause that failed did not keep the focus where it was
  ASSERT_EQ(boxes_.Boxes().size(), 2u);
  EXPECT_TRUE(boxes_.Boxes()[1].text.contains(QStringLiteral("hakusyu2.wav")));

  // Switching the option off and on reports the missing music afresh, once.
  boxes_.Clear();
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_TRUE(audio_.calls.empty());
}

TEST_F(StoneWindowTest, HelpWithoutItsFileIsReportedByTheViewer) {
  WriteSounds();
  TForm1& f = Open();
  QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
  ASSERT_FALSE(boxes_.Boxes().empty());
  EXPECT_TRUE(boxes_.Boxes().back().text.contains(QStringLiteral("kobaru.chm")));
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  EXPECT_EQ(Row(), "BWBWBWBWBWBW......");
}

// The program's own data files, one of them missing, cut short or garbage: the
// window opens, its music timer ticks many times, the help is asked for, and a
// whole game is played to completion and on. Every box names the spoiled file, and
// there is at most one: a failed file is reported once, not at every tick.
class StoneFaultyFileTest : public ::testing::TestWithParam<FaultCase>, protected StoneWindowDriver {
 public:
  static QStringList DataFiles() { return {"game3.wav", "hakusyu2.wav", "kobaru.chm"}; }

 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.IsValid());
    ASSERT_TRUE(folder_.Spoil(GetParam()));
  }
  void TearDown() override { form_.reset(); }

  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
  }

  DataFolder folder_{DataFiles()};
};

TEST_P(StoneFaultyFileTest, AWholeGameStaysPlayable) {
  TForm1& f = Open(/*stopTimer=*/false);
  EXPECT_EQ(Message(), QStringLiteral("はじめるボタンをおしてください"));
  EXPECT_EQ(f.Button20->toolTip(), QStringLiteral("ゲームをおわります"));  // the window was made completely
  QTest::qWait(500);  // real ticks
  Ticks(50);

  QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
  if (QWidget* help = hororo::FindHelpWindow(QStringLiteral("kobaru.chm"))) help->close();

  QTest::mouseClick(f.Button19, Qt::LeftButton);
  EXPECT_EQ(Row(), "BWBWBWBWBWBW......");
  Solve();
  EXPECT_EQ(Row(), "WWWWWWBBBBBB......");
  EXPECT_EQ(Message(), QStringLiteral("おめでとう！！　かんせいです！"));
  EXPECT_EQ(Counter(), QStringLiteral("7"));
  EXPECT_EQ(Focus(), f.Button19);

  // The applause (if it plays) runs to its end and the timer goes on.
  if (f.MediaPlayer1->IsPlaying()) EndOfPlay();
  Ticks(50);
  Move(11, 13);
  EXPECT_EQ(Counter(), QStringLiteral("8"));
  QTest::mouseClick(f.Button19, Qt::LeftButton);
  EXPECT_EQ(Row(), "BWBWBWBWBWBW......");
  EXPECT_EQ(Counter(), QStringLiteral("0"));

  EXPECT_LE(boxes_.Boxes().size(), 1u);
  for (const auto& box : boxes_.Boxes()) EXPECT_TRUE(box.text.contains(GetParam().file)) << box.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(DataFiles, StoneFaultyFileTest,
                         ::testing::ValuesIn(hororo::testing::AllFaults(StoneFaultyFileTest::DataFiles())),
                         hororo::testing::FaultCaseTestName());

}  // namespace
}  // namespace hororo::stones
