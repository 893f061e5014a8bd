// The launch menu: row choice, starting programs in the working folder, errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

#include "common/core/error.h"
#include "common/platform/platform.h"
#include "common/testing/fixed_texts.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/mouse.h"
#include "common/testing/pack_faces.h"
#include "common/testing/scratch_folder.h"
#include "common/testing/system_messages.h"
#include "launcher/file_run.h"
#include "launcher/launch_menu.h"

namespace hororo::launcher {
namespace {

using hororo::testing::ControlFacts;
using hororo::testing::ExpectControls;
using hororo::testing::MessageBoxRecorder;
using hororo::testing::ScratchFolder;

// A program's file as this platform names it: "kobaru" on Linux, "kobaru.exe" on Windows.
QString Native(const char* name) { return platform::NativeProgramName(QString::fromLatin1(name) + ".exe"); }

// A temporary working folder holding copies of the probe program under game names.
class LaunchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.IsValid());
    form_ = hororo::CreateForm<TForm2>();
    form_->show();
  }
  void TearDown() override { delete form_; }
  void AddProgram(const QString& name) {
    const QString probe = QStringLiteral(LAUNCH_PROBE);
    ASSERT_TRUE(QFile::copy(probe, dir_.FilePath(name)));
    QFile(dir_.FilePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Each started probe leaves one record: name, working folder, argument count.
  QList<QStringList> Records() const {
    QList<QStringList> records;
    for (const QString& f : QDir(dir_.Path()).entryList({QStringLiteral("probe-*.txt")}, QDir::Files)) {
      QFile file(dir_.FilePath(f));
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      if (lines.size() == 3) records.append(lines);
    }
    return records;
  }
  void WaitForRecords(int count) { QTRY_COMPARE_WITH_TIMEOUT(Records().size(), count, 10000); }
  // Chooses row n with a click and starts it with the start button.
  void StartRow(int n) {
    QTest::mouseClick(form_->RadioButton[n], Qt::LeftButton, {}, QPoint(8, 12));
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
  }

  ScratchFolder dir_;
  TForm2* form_ = nullptr;
};

TEST_F(LaunchFolder, WindowShowsTheTenRowsWithRowOneChosen) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("ホロロ　Ver1.10"));
  EXPECT_EQ(form_->size(), QSize(646, 517));
  EXPECT_EQ(form_->select, 1);
  EXPECT_TRUE(form_->RadioButton[1]->isChecked());
  EXPECT_EQ(form_->RadioButton[9]->text(), QStringLiteral("フサロ"));
  EXPECT_EQ(form_->RadioButton[9]->geometry(), QRect(352, 207, 369, 32));
  EXPECT_EQ(form_->Button1->text(), QStringLiteral("上でえらんだソフトをうごかす"));
  EXPECT_EQ(form_->Label1->text(), QStringLiteral("ホロロ起動メニュー"));
}

TEST_F(LaunchFolder, ClickingARowChoosesIt) {
  for (int n : {9, 2, 10, 1, 6}) {
    QTest::mouseClick(form_->RadioButton[n], Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_EQ(form_->select, n);
    EXPECT_TRUE(form_->RadioButton[n]->isChecked());
  }
}

// The rows in the order the screen shows them, taken from their places on the panel:
// down the left column, then down the right one.
std::vector<int> RowsDownTheScreen(const TForm2& form) {
  std::vector<int> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::ranges::sort(rows, {}, [&](int n) {
    const QRect place = form.RadioButton[n]->geometry();
    return std::pair(place.x(), place.y());
  });
  return rows;
}

// The arrows go down the left column, on down the right one (where row 9 stands
// above row 8) and from its bottom back to the top of the left one, and choose each
// row they reach; Up and Left go the other way. Tab follows the same chain.
TEST_F(LaunchFolder, ArrowKeysAndTabGoDownTheScreenAndChooseTheRows) {
  const std::vector<int> order = RowsDownTheScreen(*form_);
  ASSERT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 8, 10}));
  form_->RadioButton[1]->setFocus();
  const auto press = [this](Qt::Key key) { QTest::keyClick(form_->focusWidget(), key); };
  for (int step = 1; step <= 10; ++step) {
    press(step % 2 ? Qt::Key_Down : Qt::Key_Right);
    const int row = order[step % 10];
    EXPECT_EQ(form_->focusWidget(), form_->RadioButton[row]) << "step " << step;
    EXPECT_TRUE(form_->RadioButton[row]->isChecked()) << "step " << step;
    EXPECT_EQ(form_->select, row) << "step " << step;
  }
  for (int step = 1; step <= 10; ++step) {
    press(step % 2 ? Qt::Key_Up : Qt::Key_Left);
    const int row = order[(10 - step) % 10];
    EXPECT_EQ(form_->focusWidget(), form_->RadioButton[row]) << "step back " << step;
    EXPECT_EQ(form_->select, row) << "step back " << step;
  }
  // Tab enters the group at its chosen row (Qt passes over the others) and walks
  // the focus chain: the rows come in it as on the screen, then the two buttons.
  std::vector<int> chain;
  for (QWidget* w = form_->RadioButton[1]; w != form_->Button1; w = w->nextInFocusChain())
    for (int n = 1; n <= 10; ++n)
      if (w == form_->RadioButton[n]) chain.push_back(n);
  EXPECT_EQ(chain, order);
  EXPECT_EQ(form_->Button1->nextInFocusChain(), form_->Button2);
}

// A row takes a click anywhere in its rectangle, also right of its caption; where
// the rectangles of two rows overlap, the row of the right column lies on top and
// takes it.
TEST_F(LaunchFolder, ARowTakesAClickAnywhereInItsRectangle) {
  struct Click {
    QPoint at;  // on the panel
    int row;
  };
  for (const Click& click :
       {Click{{300, 223}, 3}, Click{{200, 101}, 1}, Click{{545, 375}, 5}, Click{{400, 101}, 6}, Click{{552, 220}, 9},
        Click{{575, 296}, 8}, Click{{520, 375}, 10}, Click{{580, 296}, 8}, Click{{340, 296}, 4}}) {
    hororo::testing::ClickAt(form_->Panel1, click.at);
    EXPECT_EQ(form_->select, click.row) << click.at.x() << ", " << click.at.y();
    EXPECT_TRUE(form_->RadioButton[click.row]->isChecked());
  }
}

TEST_F(LaunchFolder, StartRunsTheChosenRowInTheWorkingFolderWithNoArguments) {
  AddProgram(QStringLiteral("fusaro.exe"));  // the exact name from the row table
  QTest::mouseClick(form_->RadioButton[9], Qt::LeftButton, {}, QPoint(8, 12));
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QTest::mouseClick(form_->Button1, Qt::LeftButton);  // a second press makes a second process
  WaitForRecords(2);
  for (const QStringList& r : Records()) {
    EXPECT_EQ(r[0], QStringLiteral("fusaro.exe"));
    EXPECT_EQ(QDir(r[1]).canonicalPath(), QDir(dir_.Path()).canonicalPath());
    EXPECT_EQ(r[2], QStringLiteral("0"));
  }
}

TEST_F(LaunchFolder, ExeNameStartsThePlatformsProgram) {
  AddProgram(Native("dorimen"));                      // without ".exe" on Linux
  QTest::mouseClick(form_->Button1, Qt::LeftButton);  // row 1 without choosing anything
  WaitForRecords(1);
  EXPECT_EQ(Records()[0][0], Native("dorimen"));
}

TEST_F(LaunchFolder, DoubleClickStartsTheDoubleClickedRow) {
  AddProgram(Native("mirubo"));
  AddProgram(Native("sekkora"));
  QTest::mouseClick(form_->RadioButton[2], Qt::LeftButton, {}, QPoint(8, 12));
  hororo::testing::DoubleClick(form_->RadioButton[7], QPoint(8, 12));
  WaitForRecords(1);
  EXPECT_EQ(Records()[0][0], Native("mirubo"));
  EXPECT_EQ(form_->select, 7);
  EXPECT_TRUE(form_->RadioButton[7]->isChecked());
}

// The box gives the system's own Japanese words, with the error box's full stop after them.
QStringList BoxTexts(const QStringList& messages) {
  QStringList texts;
  for (const QString& message : messages) texts << message + '.';
  return texts;
}

// The outside programs are missing on most machines.
TEST_F(LaunchFolder, MissingProgramShowsTheSystemErrorAndTheLauncherGoesOn) {
  MessageBoxRecorder boxes;
  hororo::SetAppTitle(QStringLiteral("ホロロ起動メニュー"));
  QTest::mouseClick(form_->RadioButton[8], Qt::LeftButton, {}, QPoint(8, 12));
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].title, QStringLiteral("ホロロ起動メニュー"));
  EXPECT_TRUE(BoxTexts(hororo::testing::JapaneseNotFoundMessages()).contains(boxes.Boxes()[0].text))
      << boxes.Boxes()[0].text.toStdString();
  EXPECT_EQ(boxes.Boxes()[0].icon, hororo::MessageBoxRequest::Icon::Error);
  EXPECT_EQ(form_->select, 8);

  AddProgram(Native("zunaku"));
  QTest::mouseClick(form_->RadioButton[4], Qt::LeftButton, {}, QPoint(8, 12));
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  WaitForRecords(1);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(LaunchFolder, FixedTextsAndPlaces) {
  const QString tahoma = QStringLiteral("Tahoma");
  std::vector<ControlFacts> table = {
      {.name = "Panel1", .text = std::nullopt, .at = QPoint(25, 4), .size = QSize(608, 429)},
      {.name = "Label1", .text = "ホロロ起動メニュー", .at = QPoint(53, 16), .font = tahoma, .pixels = 40},
      {.name = "Button1",
       .text = "上でえらんだソフトをうごかす",
       .at = QPoint(25, 439),
       .size = QSize(305, 65),
       .font = tahoma,
       .pixels = 16,
       .bold = true},
      {.name = "Button2",
       .text = "とじる",
       .at = QPoint(393, 439),
       .size = QSize(153, 65),
       .font = tahoma,
       .pixels = 16,
       .bold = true},
  };
  const struct {
    const char* caption;
    QRect place;
  } rows[11] = {{},
                {"ドリメン", {24, 89, 537, 25}},
                {"セッコラ", {24, 151, 537, 25}},
                {"ヨマル", {24, 211, 537, 25}},
                {"ズナクリ", {24, 284, 561, 25}},
                {"ニポテ", {24, 363, 537, 25}},
                {"コバル", {352, 89, 537, 25}},
                {"ミルボ", {352, 151, 537, 25}},
                {"ワブキ", {352, 280, 473, 33}},
                {"フサロ", {352, 207, 369, 32}},
                {"ポッケリ", {352, 363, 185, 25}}};
  for (int n = 1; n <= 10; ++n) {
    table.push_back({.name = QStringLiteral("RadioButton%1").arg(n),
                     .text = QString::fromUtf8(rows[n].caption),
                     .at = rows[n].place.topLeft(),
                     .size = rows[n].place.size(),
                     .font = tahoma,
                     .pixels = 27});
    EXPECT_EQ(form_->RadioButton[n]->parentWidget(), form_->Panel1) << n;
  }
  ExpectControls(*form_, table);
  hororo::testing::ExpectPackFaces(*form_);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("ホロロ　Ver1.10"));
  EXPECT_EQ(form_->size(), QSize(646, 517));
  EXPECT_EQ(form_->font().family(), tahoma);
  EXPECT_EQ(form_->font().pixelSize(), 11);
}

TEST_F(LaunchFolder, RowsStartTheirProgramsWhichMayEndAtOnce) {
  // The probe ends as soon as it has left its record: after each such program the
  // launcher goes on choosing and starting.
  const struct {
    int row;
    QString file;  // as the row names it, or as the platform names the program
  } cases[] = {{3, "yomaru.exe"}, {5, "nipote.exe"}, {6, Native("kobaru")}, {10, Native("pokkeri")}};
  int started = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    AddProgram(c.file);
    StartRow(c.row);
    WaitForRecords(++started);
    EXPECT_EQ(form_->select, c.row);
    EXPECT_TRUE(form_->isVisible());
  }
  QStringList names;
  for (const QStringList& r : Records()) names << r[0];
  names.sort();
  QStringList expected{Native("kobaru"), "nipote.exe", Native("pokkeri"), "yomaru.exe"};
  expected.sort();
  EXPECT_EQ(names, expected);
}

TEST_F(LaunchFolder, AProgramThatCannotBeStartedLeavesTheLauncherUsable) {
  MessageBoxRecorder boxes;
  // A file that claims to be a program but is none, and a folder under a program's name.
  QFile garbage(dir_.FilePath(QStringLiteral("nipote.exe")));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("\x01\x02 not a program\n");
  garbage.close();
  garbage.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QDir(dir_.Path()).mkdir(QStringLiteral("yomaru.exe")));

  StartRow(5);
  StartRow(3);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  for (const auto& box : boxes.Boxes()) EXPECT_EQ(box.icon, hororo::MessageBoxRequest::Icon::Error);
  EXPECT_TRUE(BoxTexts(hororo::testing::JapaneseNotAProgramMessages(QStringLiteral("nipote.exe")))
                  .contains(boxes.Boxes()[0].text))
      << boxes.Boxes()[0].text.toStdString();
  EXPECT_TRUE(BoxTexts(hororo::testing::JapaneseAccessDeniedMessages()).contains(boxes.Boxes()[1].text))
      << boxes.Boxes()[1].text.toStdString();
  EXPECT_EQ(form_->select, 3);
  EXPECT_TRUE(form_->RadioButton[3]->isChecked());
  EXPECT_TRUE(form_->isVisible());

  // The next start of another row works, by the button and by a double-click.
  AddProgram(Native("kobaru"));
  AddProgram(Native("pokkeri"));
  StartRow(6);
  hororo::testing::DoubleClick(form_->RadioButton[10], QPoint(8, 12));
  WaitForRecords(2);
  EXPECT_EQ(form_->select, 10);
  EXPECT_EQ(boxes.Boxes().size(), 2u);
}

TEST_F(LaunchFolder, CloseButtonClosesTheLauncher) {
  ASSERT_TRUE(form_->isVisible());
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_TRUE(Records().isEmpty());
}

TEST_F(LaunchFolder, NameIsNeverRunThroughAShell) {
  MessageBoxRecorder boxes;
  TFileRun action;
  action.FileName = QStringLiteral("x.exe; touch pwned");
  EXPECT_THROW(action.Execute(), hororo::Error);
  EXPECT_FALSE(QFile::exists(dir_.FilePath(QStringLiteral("pwned"))));
}

}  // namespace
}  // namespace hororo::launcher
