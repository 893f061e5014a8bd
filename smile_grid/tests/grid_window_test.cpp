// The grid window, headless: real clicks on the face pictures and buttons, scripted
// start positions, the music against a fake sound output, every fixed text, and the
// game played through with each data file broken.
#include "smile_grid/grid_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cctype>
#include <functional>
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
#include "common/testing/scripted_random.h"
#include "common/testing/wave_builder.h"

// The fixed-text rows name only the facts each control has; GCC 12 warns about every
// member a designated initializer leaves out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace hororo::smile_grid {
namespace {

using hororo::testing::AllFaults;
using hororo::testing::BoxesNaming;
using hororo::testing::ControlFacts;
using hororo::testing::DataFolder;
using hororo::testing::FakeOutput;
using hororo::testing::FakeSound;
using hororo::testing::FaultCase;
using hororo::testing::MessageBoxRecorder;
using hororo::testing::ScratchFolder;
using hororo::testing::ScriptedRandom;
using hororo::testing::WriteWave;

const QString kCompleted = QStringLiteral("やった！ かんせいです！！");
const std::string kAllSmiling = "SSSSS SSSSS SSSSS SSSSS SSSSS";

// A fake output that also notes the message line whenever a sound is loaded, so a
// test sees what the child read when the sound began.
class SnoopingOutput : public FakeOutput {
 public:
  SnoopingOutput(FakeSound& sound, std::function<void(const QString&)> onLoad)
      : FakeOutput(sound), onLoad_(std::move(onLoad)) {}
  void Load(const QString& path) override {
    FakeOutput::Load(path);
    onLoad_(path);
  }

 private:
  std::function<void(const QString&)> onLoad_;
};

// A window with its scripted random source and a fake sound output.
// The music timer is stopped: tests tick it, guarded as the timer would be.
class Game {
 public:
  // Makes the window and, unless told otherwise, shows it.
  explicit Game(bool show = true) {
    form_.reset(hororo::CreateForm<TForm1>(random, [this]() -> std::unique_ptr<AudioOutput> {
      ++audio.made;
      return std::make_unique<SnoopingOutput>(audio, [this](const QString& path) {
        messageAtLoad.push_back({QFileInfo(path).fileName(), form_ ? form_->Edit2->text() : QString()});
      });
    }));
    form_->Timer1->stop();
    if (show) Show();
  }
  // Shows the window and waits until it is on screen and the music has had its
  // first tick.
  void Show() {
    form_->show();
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(form_->Sound->OpeningPlayDone(), 5000);
  }

  TForm1& Form() { return *form_; }

  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
  void Press(int cell) { Click(form_->Image[cell]); }
  void Tick() {
    hororo::RunGuarded([this] { form_->Sound->Timer1Timer(); });
    QCoreApplication::processEvents();
  }
  // The running play ends, as the sound output reports it.
  void EndOfPlay() {
    if (audio.live) audio.End();
    QCoreApplication::processEvents();
  }

  // Starts at `level` (chosen with a click on its item) with random presses on
  // `cells`; returns the cells that solve the position (drawn an odd number of times).
  std::vector<int> Start(int level, const std::vector<int>& cells) {
    Click(form_->RadioGroup1->Item(level - 1));
    for (int c : cells) random.Append({c - 1});
    Click(form_->Button1);
    std::vector<bool> odd(kCells + 1, false);
    for (int c : cells) odd[c] = !odd[c];
    std::vector<int> solution;
    for (int n = 1; n <= kCells; ++n)
      if (odd[n]) solution.push_back(n);
    return solution;
  }
  void Solve(const std::vector<int>& solution) {
    for (int n : solution) Press(n);
  }

  // The grid as shown, row by row: "S" a copy of the smiling face, "F" of the
  // frowning face, "." no picture yet.
  std::string Shown() const {
    std::string s;
    for (int n = 1; n <= kCells; ++n) {
      const QPixmap& p = form_->Image[n]->Picture();
      s += p.isNull()                                           ? '.'
           : p.cacheKey() == form_->Image26->Picture().cacheKey() ? 'S'
           : p.cacheKey() == form_->Image27->Picture().cacheKey() ? 'F'
                                                                  : '?';
      if (n % kColumns == 0 && n < kCells) s += ' ';
    }
    return s;
  }
  // The grid as the model holds it, in the same letters.
  std::string Held() const {
    std::string s;
    for (int n = 1; n <= kCells; ++n) {
      s += form_->Model().Face(n) == kSmiling ? 'S' : 'F';
      if (n % kColumns == 0 && n < kCells) s += ' ';
    }
    return s;
  }
  QString Counter() const { return form_->Edit1->text(); }
  QString Message() const { return form_->Edit2->text(); }

  ScriptedRandom random;
  FakeSound audio;
  // The file of every sound load and the message line at that moment.
  std::vector<std::pair<QString, QString>> messageAtLoad;

 private:
  std::unique_ptr<TForm1> form_;
};

// A working folder with both sound files, and the message boxes recorded.
class GridWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.IsValid());
    ASSERT_TRUE(WriteWave(QStringLiteral("game3.wav")));
    ASSERT_TRUE(WriteWave(QStringLiteral("hakusyu2.wav")));
  }

  ScratchFolder dir_;
  MessageBoxRecorder boxes_;
};

TEST_F(GridWindowTest, FixedTextsPlacesAndFonts) {
  Game g;
  TForm1& f = g.Form();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("ミルボ Ver 2.00"));
  EXPECT_EQ(f.size(), QSize(750, 760));
  EXPECT_EQ(f.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(f.font().pixelSize(), 12);
  EXPECT_EQ(f.palette().color(QPalette::Window), colors::kBtnFace);

  const QString pg = QStringLiteral("ＭＳ Ｐゴシック");
  const QColor black = colors::kBlack;
  std::vector<ControlFacts> table = {
      {.name = "Panel1", .at = QPoint(24, 24), .size = QSize(569, 594), .visible = true},
      {.name = "Label1", .text = "かいすう", .at = QPoint(32, 2), .font = pg, .pixels = 19, .bold = false, .color = black},
      {.name = "Edit1", .text = "", .at = QPoint(32, 27), .size = QSize(73, 27), .font = pg, .pixels = 19, .color = black},
      {.name = "Edit2",
       .text = "レベルをえらんでスタートボタン!",
       .at = QPoint(152, 21),
       .size = QSize(378, 27),
       .font = pg,
       .pixels = 19,
       .color = black},
      {.name = "Image26", .at = QPoint(56, 638), .size = QSize(90, 90), .visible = true},
      {.name = "Label2",
       .text = "にかえてください。",
       .at = QPoint(152, 709),
       .font = pg,
       .pixels = 19,
       .color = black,
       .visible = true},
      {.name = "Image27", .at = QPoint(187, 638), .size = QSize(90, 90), .visible = false},
      {.name = "RadioGroup1",
       .text = "レベル",
       .at = QPoint(599, 104),
       .size = QSize(143, 169),
       .font = pg,
       .pixels = 19,
       .bold = true},
      {.name = "RadioGroup1Item0", .text = "やさしい", .pixels = 19, .bold = true},
      {.name = "RadioGroup1Item1", .text = "ふつう", .pixels = 19, .bold = true},
      {.name = "RadioGroup1Item2", .text = "むずかしい", .pixels = 19, .bold = true},
      {.name = "Button1",
       .text = "スタート",
       .at = QPoint(616, 497),
       .size = QSize(126, 121),
       .font = pg,
       .pixels = 16,
       .bold = true,
       .color = black,
       .hint = "あたらしいゲームをはじめる"},
      {.name = "Button2",
       .text = "おしまい",
       .at = QPoint(616, 656),
       .size = QSize(126, 96),
       .font = pg,
       .pixels = 19,
       .bold = true,
       .color = black,
       .hint = "ゲームをおわる"},
      {.name = "BitBtn1", .text = "BitBtn1", .at = QPoint(664, 35), .size = QSize(41, 41), .hint = ""},
      {.name = "CheckBox1",
       .text = "サウンドをつける",
       .at = QPoint(376, 695),
       .size = QSize(161, 17),
       .font = pg,
       .pixels = 19,
       .hint = "ゲーム中にサウンドをならす"},
  };
  for (int n = 1; n <= kCells; ++n)
    table.push_back({.name = QStringLiteral("Image%1").arg(n),
                     .at = QPoint(48 + 96 * ((n - 1) % 5), 80 + 96 * ((n - 1) / 5)),
                     .size = QSize(90, 90),
                     .visible = true});
  hororo::testing::ExpectControls(f, table);
  hororo::testing::ExpectPackFaces(f);

  for (int n = 1; n <= kCells; ++n) EXPECT_EQ(f.Image[n]->parentWidget(), f.Panel1) << n;
  EXPECT_EQ(f.Label1->parentWidget(), f.Panel1);
  EXPECT_EQ(f.Edit2->parentWidget(), f.Panel1);
  EXPECT_EQ(f.Label2->parentWidget(), &f);
  for (QLineEdit* edit : {f.Edit1, f.Edit2}) {
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::ClickFocus);  // not a tab stop
  }
  EXPECT_TRUE(f.RadioGroup1->Item(0)->isChecked());
  EXPECT_TRUE(f.CheckBox1->isChecked());
  EXPECT_EQ(f.BitBtn1->iconSize(), QSize(33, 33));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(GridWindowTest, TheTwoFacesAreDrawnInTheirOwnColours) {
  Game g;
  const QImage smiling = g.Form().Image26->Picture().toImage();
  const QImage frowning = g.Form().Image27->Picture().toImage();
  EXPECT_EQ(smiling.size(), QSize(90, 89));
  EXPECT_EQ(frowning.size(), QSize(90, 90));

  // Counts the pixels that are clearly of each hue.
  struct Hues {
    int white = 0, red = 0, blue = 0, cyan = 0;
  };
  auto count = [](const QImage& image) {
    Hues h;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c == Qt::white) ++h.white;
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++h.red;
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++h.blue;
        if (c.green() > 200 && c.blue() > 200 && c.red() < 60) ++h.cyan;
      }
    return h;
  };
  const Hues s = count(smiling);
  const Hues fr = count(frowning);
  EXPECT_GT(s.white, 90 * 89 / 2);
  EXPECT_GT(s.red, 300);
  EXPECT_EQ(s.blue + s.cyan, 0);
  EXPECT_GT(fr.white, 90 * 90 / 2);
  EXPECT_GT(fr.blue, 300);
  EXPECT_GT(fr.cyan, 40);
  EXPECT_EQ(fr.red, 0);
}

TEST_F(GridWindowTest, HelpButtonHasItsPictureAtTheTopEdgeAndItsCaptionUnderIt) {
  Game g;
  const QImage shown = g.Form().BitBtn1->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(41, 41));
  // The picture's dark blue frame runs along the button's top row, 33 pixels across.
  const QColor navy = colors::kNavy;
  EXPECT_EQ(shown.pixelColor(4, 0), navy);
  EXPECT_EQ(shown.pixelColor(20, 0), navy);
  EXPECT_EQ(shown.pixelColor(36, 32), navy);
  // The caption's dark strokes stand in the band under the picture.
  int dark = 0;
  for (int y = 33; y < 41; ++y)
    for (int x = 0; x < 41; ++x)
      if (shown.pixelColor(x, y).lightness() < 110) ++dark;
  EXPECT_GT(dark, 15);
}

TEST_F(GridWindowTest, AClickBeforeTheFirstStartTurnsTheAllFrowningGrid) {
  Game g;
  EXPECT_EQ(g.Shown(), "..... ..... ..... ..... .....");
  EXPECT_EQ(g.Counter(), QString());

  // Cells 1, 6, 7 and 2 turn from the model's hidden frowning faces to smiles; the
  // others stay empty.
  g.Press(1);
  EXPECT_EQ(g.Shown(), "SS... SS... ..... ..... .....");
  EXPECT_EQ(g.Counter(), QStringLiteral("1"));
  EXPECT_EQ(g.Message(), QStringLiteral("レベルをえらんでスタートボタン!"));

  // A cell already turned turns back and shows its frowning face now.
  g.Press(7);
  EXPECT_EQ(g.Shown(), "FFS.. FFS.. SSS.. ..... .....");
  EXPECT_EQ(g.Counter(), QStringLiteral("2"));

  // Presses on 1, 4, 16 and 19 smile the whole grid, also before a start.
  g.Press(7);
  for (int n : {4, 16, 19}) g.Press(n);
  EXPECT_EQ(g.Shown(), kAllSmiling);
  EXPECT_EQ(g.Counter(), QStringLiteral("6"));
  EXPECT_EQ(g.Message(), kCompleted);
}

TEST_F(GridWindowTest, AStartFillsTheGridAndEveryPressRedrawsWhatItTurned) {
  Game g;
  g.audio.Take();
  g.Press(13);  // before the start: the counter counts
  const std::vector<int> solution = g.Start(1, {7, 7, 3, 25});
  EXPECT_EQ(g.random.Reseeds(), 1);
  EXPECT_EQ(g.random.Draws(), 4u);
  EXPECT_EQ(g.Shown(), "SFFFS SFFFS SSSSS SSSFF SSSFF");
  EXPECT_EQ(g.Shown(), g.Held());
  EXPECT_EQ(g.Counter(), QStringLiteral("0"));
  EXPECT_EQ(g.Message(), QStringLiteral("かえるところをクリックしてネ"));
  EXPECT_TRUE(g.audio.Take().empty());  // a start plays nothing and leaves the music alone

  // An inner press turns nine faces, and the picture follows the model's grid.
  g.Press(13);
  EXPECT_EQ(g.Shown(), g.Held());
  EXPECT_EQ(g.Shown(), "SFFFS SSSSS SFFFS SFFSF SSSFF");
  EXPECT_EQ(g.Counter(), QStringLiteral("1"));
  EXPECT_EQ(g.Message(), QStringLiteral("かえるところをクリックしてネ"));
  g.Press(13);
  EXPECT_EQ(g.Shown(), "SFFFS SFFFS SSSSS SSSFF SSSFF");
  EXPECT_EQ(g.Counter(), QStringLiteral("2"));
  g.Solve(solution);
  EXPECT_EQ(g.Shown(), kAllSmiling);
  EXPECT_EQ(g.Counter(), QStringLiteral("4"));
}

TEST_F(GridWindowTest, CompletionWithApplauseAfterTheMessageAndTheMessageStays) {
  Game g;
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"load game3.wav", "play 0"}));
  g.Solve(g.Start(1, {1, 4, 16, 19}));
  EXPECT_EQ(g.Shown(), kAllSmiling);
  EXPECT_EQ(g.Message(), kCompleted);
  EXPECT_EQ(g.Counter(), QStringLiteral("4"));
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"unload", "load hakusyu2.wav", "play 0"}));
  ASSERT_FALSE(g.messageAtLoad.empty());
  EXPECT_EQ(g.messageAtLoad.back(), std::make_pair(QStringLiteral("hakusyu2.wav"), kCompleted));

  // Further presses spoil the grid and count, and the message line keeps its text.
  g.Press(25);
  EXPECT_EQ(g.Shown(), "SSSSS SSSSS SSSSS SSSFF SSSFF");
  EXPECT_EQ(g.Counter(), QStringLiteral("5"));
  EXPECT_EQ(g.Message(), kCompleted);
  EXPECT_TRUE(g.audio.Take().empty());

  // Completing once more applauds again; a new start writes its prompt.
  g.Press(25);
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"unload", "load hakusyu2.wav", "play 0"}));
  g.Start(1, {2, 2, 2, 9});
  EXPECT_EQ(g.Message(), QStringLiteral("かえるところをクリックしてネ"));
  EXPECT_EQ(g.Counter(), QStringLiteral("0"));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(GridWindowTest, CompletionWithTheSoundOptionOffPlaysNothing) {
  Game g;
  g.Click(g.Form().CheckBox1);
  ASSERT_FALSE(g.Form().CheckBox1->isChecked());
  g.audio.Take();
  g.Solve(g.Start(2, {5, 5, 6, 6, 12, 12, 21, 8}));
  EXPECT_EQ(g.Message(), kCompleted);
  EXPECT_EQ(g.Counter(), QStringLiteral("2"));
  EXPECT_TRUE(g.audio.Take().empty());
  for (int i = 0; i < 3; ++i) g.Tick();  // the music stays off
  EXPECT_TRUE(g.audio.Take().empty());
}

TEST_F(GridWindowTest, TheLevelIsReadOnlyAtAStart) {
  Game g;
  g.Start(1, {1, 2, 3, 4});
  EXPECT_EQ(g.Form().Model().Level(), 1);

  // Choosing another level changes nothing until the next start.
  g.Click(g.Form().RadioGroup1->Item(2));
  ASSERT_EQ(g.Form().ChosenLevel(), 3);
  g.Press(20);
  EXPECT_EQ(g.Form().Model().Level(), 1);
  EXPECT_EQ(g.random.Draws(), 4u);
  EXPECT_EQ(g.Counter(), QStringLiteral("1"));

  // The next start makes 12 presses: 4 a level.
  g.random.Append({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  g.Click(g.Form().Button1);
  EXPECT_EQ(g.Form().Model().Level(), 3);
  EXPECT_EQ(g.random.Draws(), 16u);
  EXPECT_EQ(g.random.Remaining(), 0u);
  EXPECT_EQ(g.Counter(), QStringLiteral("0"));
  EXPECT_EQ(g.Shown(), g.Held());
}

TEST_F(GridWindowTest, MusicPlaysOnceTheWindowIsOnScreenAndLoopsOnTheSecondTimer) {
  // The music is opened at creation and plays as soon as the window shows.
  Game g(/*show=*/false);
  TForm1& f = g.Form();
  EXPECT_TRUE(f.MediaPlayer1->IsOpen());
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("game3.wav"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(g.audio.calls.empty());
  g.Show();
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"load game3.wav", "play 0"}));

  // The real timer this once.
  EXPECT_EQ(f.Timer1->interval(), 1000);
  f.Timer1->start();
  g.EndOfPlay();
  QTRY_VERIFY_WITH_TIMEOUT(!g.audio.calls.empty(), 2500);
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"play 0"}));  // from its beginning again
  f.Timer1->stop();

  // After the applause the next tick brings the music back from its beginning.
  g.Solve(g.Start(1, {1, 4, 16, 19}));
  g.audio.Take();
  QCoreApplication::processEvents();
  g.Tick();  // the applause is still playing
  EXPECT_TRUE(g.audio.Take().empty());
  g.EndOfPlay();
  g.Tick();
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"unload", "load game3.wav", "play 0"}));
  EXPECT_EQ(f.MediaPlayer1->FileName(), QStringLiteral("game3.wav"));
}

TEST_F(GridWindowTest, SoundOptionStopsThePlayAndRestartsTheMusicFromItsBeginning) {
  Game g;
  g.audio.pausePosition = 40;
  g.Solve(g.Start(1, {1, 4, 16, 19}));
  g.audio.Take();

  // Unchecking while the applause plays stops it; the timer then keeps quiet.
  g.Click(g.Form().CheckBox1);
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"pause"}));
  for (int i = 0; i < 3; ++i) g.Tick();
  EXPECT_TRUE(g.audio.Take().empty());

  // Checking loads the music anew and plays it from its beginning, also when it
  // was the music that had been stopped half-way.
  g.Click(g.Form().CheckBox1);
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"unload", "load game3.wav", "play 0"}));
  g.Click(g.Form().CheckBox1);
  g.Click(g.Form().CheckBox1);
  EXPECT_EQ(g.audio.Take(), (std::vector<std::string>{"pause", "unload", "load game3.wav", "play 0"}));
}

TEST(GridWindowHelpTest, HelpOpensTheGamesHelpFileAtItsContents) {
  // The real data files from the run folder.
  DataFolder data({QStringLiteral("game3.wav"), QStringLiteral("mirubo.chm")});
  ASSERT_TRUE(data.IsValid());
  MessageBoxRecorder boxes;
  Game g;
  g.Click(g.Form().BitBtn1);
  HelpWindow* help = FindHelpWindow(QStringLiteral("mirubo.chm"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(help->ContentsTitles().isEmpty());
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Each data file missing, cut short or garbage: the game still opens, every level
// is played to completion, the music failure is reported once however many ticks
// follow, an applause failure once per completion, and the help names its file.
class FaultyDataFileTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultyDataFileTest, EveryLevelStaysPlayableToCompletion) {
  const FaultCase& c = GetParam();
  DataFolder data({QStringLiteral("game3.wav"), QStringLiteral("hakusyu2.wav"), QStringLiteral("mirubo.chm")});
  ASSERT_TRUE(data.IsValid());
  ASSERT_TRUE(data.Spoil(c));
  MessageBoxRecorder boxes;
  Game g;
  EXPECT_EQ(g.Message(), QStringLiteral("レベルをえらんでスタートボタン!"));
  EXPECT_EQ(g.Form().CheckBox1->toolTip(), QStringLiteral("ゲーム中にサウンドをならす"));
  for (int i = 0; i < 3; ++i) g.Tick();

  const std::vector<std::vector<int>> starts = {
      {3, 3, 12, 24}, {1, 5, 9, 13, 17, 21, 25, 2}, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}};
  int applauseBoxes = 0;
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    const int before = BoxesNaming(boxes, QStringLiteral("hakusyu2.wav"));
    g.Solve(g.Start(level, starts[level - 1]));
    EXPECT_EQ(g.Form().Model().Level(), level);
    EXPECT_EQ(g.Shown(), kAllSmiling);
    EXPECT_EQ(g.Message(), kCompleted);
    applauseBoxes += BoxesNaming(boxes, QStringLiteral("hakusyu2.wav")) - before;
    EXPECT_LE(BoxesNaming(boxes, QStringLiteral("hakusyu2.wav")) - before, 1);
    // The applause ends (or never began) and the music timer goes on.
    g.EndOfPlay();
    for (int i = 0; i < 3; ++i) g.Tick();
  }

  // A missing or garbage file cannot be loaded; a file cut in half may still be.
  const bool unreadable = c.fault != testing::Fault::Truncated;
  const int musicBoxes = BoxesNaming(boxes, QStringLiteral("game3.wav"));
  EXPECT_LE(musicBoxes, 1);
  if (c.file == QStringLiteral("game3.wav") && unreadable) {
    EXPECT_EQ(musicBoxes, 1);
  }
  if (c.file == QStringLiteral("hakusyu2.wav") && unreadable) {
    EXPECT_EQ(applauseBoxes, 3);
  }

  // The help names its file when it cannot show it; with a sound file broken it opens.
  const int helpBoxesBefore = BoxesNaming(boxes, QStringLiteral("mirubo.chm"));
  g.Click(g.Form().BitBtn1);
  const bool helpShown = FindHelpWindow(QStringLiteral("mirubo.chm")) != nullptr;
  const int helpBoxes = BoxesNaming(boxes, QStringLiteral("mirubo.chm")) - helpBoxesBefore;
  if (c.file == QStringLiteral("mirubo.chm")) {
    EXPECT_NE(helpShown, helpBoxes == 1);
    if (unreadable) {
      EXPECT_EQ(helpBoxes, 1);
    }
  } else {
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(helpBoxes, 0);
  }

  // No box names anything but the broken file.
  EXPECT_EQ(BoxesNaming(boxes, c.file), static_cast<int>(boxes.Boxes().size()));
}

INSTANTIATE_TEST_SUITE_P(SmileGrid, FaultyDataFileTest,
                         ::testing::ValuesIn(AllFaults({QStringLiteral("game3.wav"), QStringLiteral("hakusyu2.wav"),
                                                        QStringLiteral("mirubo.chm")})),
                         hororo::testing::FaultCaseTestName());

}  // namespace
}  // namespace hororo::smile_grid
