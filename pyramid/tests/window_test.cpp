// The card table and the problem dialog, driven headless with real input events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>

#include "common/forms/message_box.h"
#include "common/forms/program.h"
#include "common/testing/fake_sound.h"
#include "common/testing/faulty_files.h"
#include "common/testing/fixed_texts.h"
#include "common/testing/input_method.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/mouse.h"
#include "common/testing/pack_faces.h"
#include "common/testing/qt_print.h"
#include "common/testing/scratch_folder.h"
#include "common/testing/scripted_random.h"
#include "common/testing/wave_builder.h"
#include "pyramid/card_table_window.h"
#include "pyramid/problem_dialog_window.h"
#include "pyramid/tests/deal_script.h"


namespace hororo::pyramid {
namespace {

using hororo::MessageBoxRequest;
using hororo::testing::ControlFacts;
using hororo::testing::DataFolder;
using hororo::testing::ExpectControls;
using hororo::testing::FakeSound;
using hororo::testing::FaultCase;
using hororo::testing::MessageBoxRecorder;
using hororo::testing::ScratchFolder;
using hororo::testing::WriteWave;
using hororo::testing::ScriptedRandom;
using testing::DealScript;
using testing::WithBottomRow;

// The card table and the dialog in a working folder with the game's picture and sound files.
class PyramidWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.IsValid());
    QImage card(55, 65, QImage::Format_RGB32);
    for (int v = 0; v <= 32; ++v) {
      card.fill(QColor(200, 220, 255));
      ASSERT_TRUE(card.save(dir_.FilePath(CardFileName(v, false)), "JPG"));
      card.fill(QColor(255, 230, 150));
      ASSERT_TRUE(card.save(dir_.FilePath(CardFileName(v, true)), "JPG"));
    }
    ASSERT_TRUE(card.save(dir_.FilePath("usabase.jpg"), "JPG"));
    QImage cue(80, 80, QImage::Format_RGB32);
    cue.fill(Qt::red);
    ASSERT_TRUE(cue.save(dir_.FilePath("maru1.bmp"), "BMP"));
    ASSERT_TRUE(cue.save(dir_.FilePath("batu1.bmp"), "BMP"));
    for (const char* sound : {"maru1.wav", "batu1.wav", "hakusyu2.wav"}) ASSERT_TRUE(WriteWave(sound));

    form1 = hororo::CreateForm<TForm1>(random, sound.Factory());
    form2 = hororo::CreateForm<TForm2>(form1->Game());
    form1->SetProblemDialog(form2);
    hororo::Application::SetMainForm(form1);
  }

  void TearDown() override {
    hororo::Application::SetMainForm(nullptr);
    delete form2;
    delete form1;
  }

  // Shows the card table without the start-up dialog.
  void ShowTable() {
    form1->Timer2->stop();
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
  }

  // Deals the given places as the card table does when it is activated with a deal pending.
  void Deal(int kind, int target, const std::vector<int>& values,
            const std::vector<std::pair<int, int>>& swaps = {}) {
    game().CalcKind = kind;
    game().Target = target;
    random.Append(DealScript(values, swaps));
    form1->DealPending = true;
    form1->FormActivate();
    ASSERT_FALSE(form1->DealPending);
  }

  // A click with the left button on a picture box, delivered through the window.
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(27, 8)); }
  void ClickPlace(int place) { Click(form1->Image[place]); }

  QString Picture(int image) const { return form1->Image[image]->FileName(); }
  PyramidGame& game() { return form1->Game(); }

  // Clears an addition-2 deal whose places all hold 1: places 28..3 in pairs, then 2 and 1 with the left pile.
  void ClearAdditionTwo() {
    for (int n = 28; n >= 4; n -= 2) {
      ClickPlace(n);
      ClickPlace(n - 1);
    }
    for (int n : {2, 1}) {
      ClickPlace(n);
      Click(form1->Image[29]);
    }
  }

  ScratchFolder dir_;
  ScriptedRandom random;
  FakeSound sound;
  TForm1* form1 = nullptr;
  TForm2* form2 = nullptr;
};

TEST_F(PyramidWindowTest, StartUpOpensTheDialogAndDealsWhenTheTableIsActivatedAgain) {
  MessageBoxRecorder boxes;
  form1->show();
  EXPECT_FALSE(form2->isVisible());
  QTRY_VERIFY(form2->isVisible());
  EXPECT_FALSE(form1->Timer2->isActive());
  EXPECT_TRUE(form1->DealPending);
  EXPECT_EQ(form1->Edit3->text(), QStringLiteral("こんにちは。ずなくりです。"));
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral(" 0"));
  EXPECT_EQ(form2->Edit1->text(), QStringLiteral("10"));
  QTRY_VERIFY(form2->isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), form2->Edit1);

  // Before a problem has been accepted, activating the table deals nothing and the
  // table ignores clicks; the request stays pending.
  form1->activateWindow();
  QTRY_VERIFY(form1->isActiveWindow());
  EXPECT_TRUE(form1->DealPending);
  EXPECT_EQ(game().HandCount, 0);
  ClickPlace(22);
  Click(form1->Image[29]);
  form1->Button3->click();
  form1->Button4->click();
  EXPECT_TRUE(Picture(22).isEmpty());
  EXPECT_TRUE(Picture(29).isEmpty());
  EXPECT_EQ(game().PickCount, 0);

  // The child types 7 and accepts: the dialog closes and the table deals.
  form2->ShowModeless();
  QTRY_VERIFY(form2->isActiveWindow());
  form2->Edit1->selectAll();
  QTest::keyClicks(form2->Edit1, "7");
  std::vector<int> values;
  for (int i = 0; i < 28; ++i) values.push_back(i % 7);
  random.Append(DealScript(values));
  QTest::mouseClick(form2->Button1, Qt::LeftButton);
  EXPECT_FALSE(form2->isVisible());
  QTRY_COMPARE(form1->Edit3->text(), QStringLiteral("たすと7になるふだをくりっくしてね"));
  EXPECT_FALSE(form1->DealPending);
  EXPECT_EQ(random.Reseeds(), 1);
  EXPECT_EQ(form1->Edit1->text(), QStringLiteral("28"));
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("0"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("0"));
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral(" 0"));
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("ふだをくりっくしてね"));
  for (int p = 1; p <= 28; ++p) {
    EXPECT_TRUE(form1->Image[p]->isVisible());
    EXPECT_EQ(Picture(p), CardFileName((p - 1) % 7, false)) << p;
  }
  EXPECT_EQ(Picture(29), CardFileName(7 - 27 % 7, false));
  EXPECT_EQ(Picture(30), QStringLiteral("usabase.jpg"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PyramidWindowTest, ControlsSitAtTheirPlacesAndACoveringCardTakesTheClick) {
  ShowTable();
  EXPECT_EQ(form1->windowTitle(), QStringLiteral("ずなくり Ver 2.00"));
  EXPECT_EQ(form1->size(), QSize(690, 484));
  const std::vector<std::pair<int, QPoint>> corners = {
      {1, {312, 16}},  {2, {352, 64}},  {3, {272, 64}},  {11, {472, 208}}, {15, {160, 208}},
      {21, {120, 256}}, {22, {552, 304}}, {27, {152, 304}}, {28, {80, 304}},  {29, {536, 48}},
      {30, {616, 48}},  {31, {24, 160}}};
  for (const auto& [n, corner] : corners) EXPECT_EQ(form1->Image[n]->pos(), corner) << n;
  EXPECT_EQ(form1->Image[1]->size(), QSize(55, 65));
  EXPECT_EQ(form1->Image[31]->size(), QSize(80, 80));
  EXPECT_EQ(form1->Image[31]->Picture().size(), QSize(81, 81));
  EXPECT_EQ(form1->Button2->geometry(), QRect(480, 416, 113, 60));
  EXPECT_EQ(form1->Edit4->font().pixelSize(), 27);

  Deal(kAddition, 10, WithBottomRow({3, 7, 4, 5, 1, 2, 4}, 6));
  // Place 16 (at 512, 256) lies under place 22 (at 552, 304): the overlap belongs to 22.
  hororo::testing::ClickAt(form1, QPoint(560, 312));
  EXPECT_EQ(Picture(22), QStringLiteral("r3.jpg"));
  EXPECT_EQ(Picture(16), QStringLiteral("6.jpg"));
  // The uncovered part of place 16 is still a covered place: ignored, 22 stays picked.
  hororo::testing::ClickAt(form1, QPoint(520, 262));
  EXPECT_EQ(Picture(16), QStringLiteral("6.jpg"));
  EXPECT_EQ(game().FirstPick, 22);
  // A double click on a place is one click: it picks and does not take the pick back.
  hororo::testing::DoubleClick(form1->Image[23], QPoint(27, 8));
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("そのとおり！"));
}

TEST_F(PyramidWindowTest, CardTableFixedTextsAndPlaces) {
  ShowTable();
  const QString pg = QStringLiteral("ＭＳ Ｐゴシック");
  const QColor navy(0, 0, 128), blue(0, 0, 255);
  std::vector<ControlFacts> table = {
      {.name = "Edit3", .text = "こんにちは。ずなくりです。", .at = QPoint(16, 16), .size = QSize(281, 24), .font = pg,
       .pixels = 16, .bold = true, .color = navy},
      {.name = "Label2", .text = "さいこうてん", .at = QPoint(32, 56), .font = pg, .pixels = 12, .bold = false,
       .color = blue},
      {.name = "Edit5", .text = " 0", .at = QPoint(96, 56), .size = QSize(81, 20), .font = pg, .pixels = 12},
      {.name = "Label1", .text = "とくてん", .at = QPoint(32, 80), .font = pg, .pixels = 16, .bold = true, .color = blue},
      {.name = "Edit4", .text = "", .at = QPoint(96, 80), .size = QSize(81, 35), .font = pg, .pixels = 27, .bold = true,
       .color = blue},
      {.name = "Edit6", .text = "", .at = QPoint(8, 128), .size = QSize(169, 21), .font = pg, .pixels = 13,
       .bold = false, .color = blue},
      {.name = "Image31", .at = QPoint(24, 160), .size = QSize(80, 80)},
      {.name = "Label8", .text = "てふだ", .at = QPoint(576, 8), .font = pg, .pixels = 16, .bold = true, .color = blue},
      {.name = "Label9", .text = "だぶるくりっくでめくれます", .at = QPoint(536, 32), .font = pg, .pixels = 12,
       .bold = false, .color = navy},
      {.name = "Image29", .at = QPoint(536, 48), .size = QSize(55, 65)},
      {.name = "Image30", .at = QPoint(616, 48), .size = QSize(55, 65)},
      {.name = "Label3", .text = "てふだの　まいすう", .at = QPoint(552, 120), .font = pg, .pixels = 12, .bold = false,
       .color = blue},
      {.name = "Edit1", .text = "", .at = QPoint(552, 136), .size = QSize(41, 20), .font = pg, .pixels = 12},
      {.name = "Edit2", .text = "", .at = QPoint(624, 136), .size = QSize(41, 20), .font = pg, .pixels = 12},
      {.name = "Button3", .text = "めくる", .at = QPoint(552, 160), .size = QSize(41, 49), .font = pg, .pixels = 12},
      {.name = "Button4", .text = "めくる", .at = QPoint(624, 160), .size = QSize(41, 49), .font = pg, .pixels = 12},
      {.name = "Label4",
       .text = "けいさんすると　こたえになるふだを　２まい、じゅんに　くりっくして　けしてください。 "
               "ほかのふだに　かくれているふだは　けせません。",
       .at = QPoint(8, 384), .font = pg, .pixels = 12, .bold = false, .color = navy},
      {.name = "Label5",
       .text = "２まいのふだは、どちらを　さきに　くりっくしても　いいです。　"
               "くりっくしたふだを　もういちど　くりっくすると、とりけせます。",
       .at = QPoint(8, 400), .font = pg, .pixels = 12, .bold = false, .color = navy},
      {.name = "Label6",
       .text = "てふだは、だぶるくりっくするか、めくるぼたんで　めくれます。てふだどうしでは　けせません。",
       .at = QPoint(8, 416), .font = pg, .pixels = 12, .bold = false, .color = navy},
      {.name = "Label7", .text = "てふだを　つかわないで　こたえをだすと、てんがよくなります。", .at = QPoint(8, 432),
       .font = pg, .pixels = 12, .bold = false, .color = navy},
      {.name = "CheckBox1", .text = "かんせいしたらはくしゅする", .at = QPoint(56, 450), .size = QSize(209, 17),
       .font = pg, .pixels = 16},
      {.name = "Button2", .text = "あたらしいもんだい", .at = QPoint(480, 416), .size = QSize(113, 60), .font = pg,
       .pixels = 12},
      {.name = "Button1", .text = "おしまい", .at = QPoint(608, 416), .size = QSize(73, 60), .font = pg, .pixels = 12},
  };
  // The pyramid: place n in row r, j-th from the right, at 312 + 40(r-1) - 80(j-1),
  // 16 + 48(r-1); places 15, 21 and 28 sit 8 pixels further right.
  const QPoint corners[29] = {
      {},
      {312, 16},
      {352, 64},  {272, 64},
      {392, 112}, {312, 112}, {232, 112},
      {432, 160}, {352, 160}, {272, 160}, {192, 160},
      {472, 208}, {392, 208}, {312, 208}, {232, 208}, {160, 208},
      {512, 256}, {432, 256}, {352, 256}, {272, 256}, {192, 256}, {120, 256},
      {552, 304}, {472, 304}, {392, 304}, {312, 304}, {232, 304}, {152, 304}, {80, 304}};
  for (int n = 1; n <= 28; ++n)
    table.push_back({.name = QStringLiteral("Image%1").arg(n), .at = corners[n], .size = QSize(55, 65)});
  ExpectControls(*form1, table);
  hororo::testing::ExpectPackFaces(*form1);

  EXPECT_EQ(form1->windowTitle(), QStringLiteral("ずなくり Ver 2.00"));
  EXPECT_EQ(form1->size(), QSize(690, 484));
  EXPECT_EQ(form1->font().family(), pg);
  EXPECT_EQ(form1->font().pixelSize(), 12);
  for (QLineEdit* edit : {form1->Edit1, form1->Edit2, form1->Edit3, form1->Edit4, form1->Edit5})
    EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
  EXPECT_FALSE(form1->Edit6->isReadOnly());
  EXPECT_TRUE(form1->CheckBox1->isChecked());
  // Each card's lower corners lie under the two cards that cover it.
  for (int n = 1; n <= 21; ++n) {
    for (int cover : PyramidGame::CoveredBy(n)) {
      const QRect overlap = form1->Image[n]->geometry() & form1->Image[cover]->geometry();
      ASSERT_FALSE(overlap.isEmpty()) << n << " " << cover;
      EXPECT_EQ(form1->childAt(overlap.center()), form1->Image[cover]) << n << " " << cover;
    }
  }
}

TEST_F(PyramidWindowTest, ProblemDialogFixedTextsAndPlaces) {
  form2->ShowModeless();
  const QString pg = QStringLiteral("ＭＳ Ｐゴシック");
  ExpectControls(*form2, {
      {.name = "RadioGroup1", .text = "どんなけいさんをやりますか？", .at = QPoint(40, 8), .size = QSize(321, 122),
       .font = pg, .pixels = 24},
      {.name = "RadioGroup1Item0", .text = "たしざん（こたえが２０まで）", .font = pg, .pixels = 24},
      {.name = "RadioGroup1Item1", .text = "ひきざん（こたえが１０まで）", .font = pg, .pixels = 24},
      {.name = "Label1", .text = "こたえがいくつになるようにしますか？", .at = QPoint(24, 136), .size = QSize(353, 21),
       .font = pg, .pixels = 21, .bold = true},
      {.name = "Edit1", .text = "10", .at = QPoint(112, 168), .size = QSize(105, 32), .font = pg, .pixels = 24},
      {.name = "Button1", .text = "これにきめます", .at = QPoint(352, 163), .size = QSize(105, 54), .font = pg,
       .pixels = 12},
      {.name = "TouchKeyboard1", .at = QPoint(8, 223), .size = QSize(464, 301)},
  });
  hororo::testing::ExpectPackFaces(*form2);
  EXPECT_EQ(form2->windowTitle(), QStringLiteral("もんだいえらび"));
  EXPECT_EQ(form2->size(), QSize(480, 532));
  EXPECT_EQ(form2->font().family(), pg);
  EXPECT_EQ(form2->font().pixelSize(), 12);
  EXPECT_TRUE(form2->RadioGroup1->Item(0)->isChecked());
}

TEST_F(PyramidWindowTest, PairsAreShownWithTheirFeedback) {
  ShowTable();
  Deal(kAddition, 10, WithBottomRow({3, 7, 4, 5, 1, 2, 4}, 6));
  const QPixmap rabbit = form1->Image[31]->Picture();

  ClickPlace(22);
  EXPECT_EQ(Picture(22), QStringLiteral("r3.jpg"));
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("ふだをくりっくしてね"));
  ClickPlace(23);
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("そのとおり！"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("30"));
  EXPECT_FALSE(form1->Image[22]->isVisible());
  EXPECT_FALSE(form1->Image[23]->isVisible());
  EXPECT_EQ(Picture(31), QStringLiteral("maru1.bmp"));
  EXPECT_EQ(sound.played, std::vector<QString>{"maru1.wav"});

  ClickPlace(24);
  ClickPlace(25);
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("ちがうよ！"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("20"));
  EXPECT_EQ(Picture(24), QStringLiteral("4.jpg"));
  EXPECT_EQ(Picture(25), QStringLiteral("5.jpg"));
  EXPECT_EQ(Picture(31), QStringLiteral("batu1.bmp"));
  EXPECT_EQ(sound.played.back(), QStringLiteral("batu1.wav"));

  // Clicking a picked card again takes the pick back: the message, score and picture stay.
  ClickPlace(26);
  ClickPlace(26);
  EXPECT_EQ(Picture(26), QStringLiteral("1.jpg"));
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("ふだをくりっくしてね"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("20"));
  EXPECT_EQ(Picture(31), QStringLiteral("batu1.bmp"));
  EXPECT_EQ(sound.played.size(), 2u);

  // A place with the left pile's card (4 + 6): the pile shows its next card.
  ClickPlace(28);
  Click(form1->Image[29]);
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("30"));
  EXPECT_FALSE(form1->Image[28]->isVisible());
  EXPECT_EQ(Picture(29), QStringLiteral("8.jpg"));  // entry 27: 10 - 2
  EXPECT_EQ(form1->Edit1->text(), QStringLiteral("27"));
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("0"));

  // Three wrong pairs: the score goes below zero.
  for (int i = 0; i < 4; ++i) {
    ClickPlace(24);
    ClickPlace(25);
  }
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("-10"));

  // A new deal keeps the last feedback picture and the best score line.
  Deal(kAddition, 10, WithBottomRow({3, 7, 4, 5, 1, 2, 4}, 6));
  EXPECT_EQ(Picture(31), QStringLiteral("batu1.bmp"));
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral(" 0"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("0"));
  EXPECT_NE(form1->Image[31]->Picture().cacheKey(), rabbit.cacheKey());
}

TEST_F(PyramidWindowTest, TurningThePiles) {
  ShowTable();
  Deal(kAddition, 10, WithBottomRow({3, 7, 4, 5, 1, 2, 4}, 6));

  // Before the right pile has held a card, its button does nothing: the pick stays.
  ClickPlace(22);
  form1->Button4->click();
  EXPECT_EQ(Picture(22), QStringLiteral("r3.jpg"));
  EXPECT_EQ(game().PickCount, 1);
  EXPECT_EQ(Picture(30), QStringLiteral("usabase.jpg"));
  // The left button drops the pick.
  form1->Button3->click();
  EXPECT_EQ(Picture(22), QStringLiteral("3.jpg"));
  EXPECT_EQ(game().PickCount, 0);
  EXPECT_EQ(Picture(29), QStringLiteral("8.jpg"));
  EXPECT_EQ(Picture(30), QStringLiteral("6.jpg"));
  EXPECT_EQ(form1->Edit1->text(), QStringLiteral("27"));
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("1"));

  // A double click with nothing picked: picked by the click, dropped by the turn.
  hororo::testing::DoubleClick(form1->Image[29], QPoint(27, 30));
  EXPECT_EQ(game().PickCount, 0);
  EXPECT_EQ(Picture(29), QStringLiteral("9.jpg"));  // entry 26: 10 - 1
  EXPECT_EQ(Picture(30), QStringLiteral("8.jpg"));
  EXPECT_EQ(form1->Edit1->text(), QStringLiteral("26"));
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("2"));
  EXPECT_TRUE(sound.played.empty());

  // With a place picked, the double click first judges it with the pile's card (1 + 9).
  ClickPlace(26);
  hororo::testing::DoubleClick(form1->Image[29], QPoint(27, 30));
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("そのとおり！"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("10"));
  EXPECT_FALSE(form1->Image[26]->isVisible());
  EXPECT_EQ(Picture(29), QStringLiteral("6.jpg"));  // entry 24 came up, entry 25 went right
  EXPECT_EQ(Picture(30), QStringLiteral("5.jpg"));
  EXPECT_EQ(form1->Edit1->text(), QStringLiteral("24"));
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("3"));

  // Turning the right pile back.
  hororo::testing::DoubleClick(form1->Image[30], QPoint(27, 30));
  EXPECT_EQ(Picture(29), QStringLiteral("5.jpg"));
  EXPECT_EQ(Picture(30), QStringLiteral("8.jpg"));  // entry 26 is used, 27 comes up
  EXPECT_EQ(form1->Edit1->text(), QStringLiteral("25"));
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("2"));
}

TEST_F(PyramidWindowTest, WithoutASoundOutputAWholeDealIsPlayedSilently) {
  // Windows whose player finds no sound output, as on a machine without the sound
  // module or a sound device: it plays timed silence.
  hororo::Application::SetMainForm(nullptr);
  delete form2;
  delete form1;
  form1 = hororo::CreateForm<TForm1>(random, [] { return std::unique_ptr<hororo::AudioOutput>(); });
  form2 = hororo::CreateForm<TForm2>(form1->Game());
  form1->SetProblemDialog(form2);
  hororo::Application::SetMainForm(form1);
  MessageBoxRecorder boxes;
  boxes.QueueAnswer(1);  // no, not the same problem again
  ShowTable();
  Deal(kAddition, 2, std::vector<int>(28, 1));
  ClearAdditionTwo();
  ASSERT_EQ(boxes.Boxes().size(), 1u) << boxes.Boxes()[0].text.toStdString();
  EXPECT_EQ(boxes.Boxes()[0].title, QStringLiteral("確認"));
  EXPECT_EQ(form1->Edit3->text(), QStringLiteral("かんせいです!"));
  for (int p = 1; p <= 28; ++p) EXPECT_FALSE(form1->Image[p]->isVisible()) << p;
}

// The completion question waits in a nested event loop on the desktop; in the
// browser it is shown without one and the click that completed the deal has ended
// before it is answered. Either way the answer does what the question says.
class PyramidCompletionTest : public PyramidWindowTest,
                              public ::testing::WithParamInterface<hororo::MessageBoxWaiting> {
 protected:
  void SetUp() override {
    hororo::SetMessageBoxWaiting(GetParam());
    PyramidWindowTest::SetUp();
  }
  void TearDown() override {
    PyramidWindowTest::TearDown();
    hororo::SetMessageBoxWaiting(hororo::MessageBoxWaiting::AsThePlatform);
  }
  // Clears the deal, and where the question does not wait, sees it up with nothing
  // of its answer done yet, then lets it be answered.
  void ClearAndAnswer() {
    ClearAdditionTwo();
    if (GetParam() == hororo::MessageBoxWaiting::WithoutANestedLoop) {
      EXPECT_TRUE(hororo::MessageBoxPending());
      EXPECT_EQ(form1->Edit3->text(), QStringLiteral("かんせいです!"));
    }
    ASSERT_TRUE(hororo::testing::AnswerPendingBoxes());
  }
};

INSTANTIATE_TEST_SUITE_P(Waiting, PyramidCompletionTest,
                         ::testing::Values(hororo::MessageBoxWaiting::InANestedLoop,
                                           hororo::MessageBoxWaiting::WithoutANestedLoop),
                         [](const ::testing::TestParamInfo<hororo::MessageBoxWaiting>& info) {
                           return info.param == hororo::MessageBoxWaiting::InANestedLoop ? "InANestedLoop"
                                                                                         : "WithoutANestedLoop";
                         });

TEST_P(PyramidCompletionTest, CompletionAsksAndYesDealsAgainNoOpensTheDialog) {
  ShowTable();
  std::vector<MessageBoxRequest> boxes;
  std::vector<QString> problemLine;
  std::deque<int> answers{0, 1};
  hororo::SetMessageBoxHook([&](const MessageBoxRequest& r) {
    boxes.push_back(r);
    problemLine.push_back(form1->Edit3->text());
    const int a = answers.front();
    answers.pop_front();
    return a;
  });
  const std::vector<int> ones(28, 1);
  Deal(kAddition, 2, ones);

  // First completion: a record; the applause follows the pair's sound; yes.
  random.Append(DealScript(ones));
  ClearAndAnswer();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, QStringLiteral("確認"));
  EXPECT_EQ(boxes[0].icon, MessageBoxRequest::Icon::Question);
  EXPECT_EQ(boxes[0].buttons, (QStringList{"はい(&Y)", "いいえ(&N)"}));
  EXPECT_EQ(boxes[0].text,
            QStringLiteral("おめでとう！さいこうきろくです。おなじこたえでもういちどやりますか？"));
  EXPECT_EQ(problemLine[0], QStringLiteral("かんせいです!"));
  ASSERT_GE(sound.played.size(), 2u);
  EXPECT_EQ(sound.played.back(), QStringLiteral("hakusyu2.wav"));
  EXPECT_EQ(sound.played[sound.played.size() - 2], QStringLiteral("maru1.wav"));
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral("410"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("0"));
  EXPECT_EQ(form1->Edit3->text(), QStringLiteral("たすと2になるふだをくりっくしてね"));
  for (int p = 1; p <= 28; ++p) ASSERT_TRUE(form1->Image[p]->isVisible()) << p;

  // Second completion, the same score and no applause: no record; no.
  form1->CheckBox1->click();
  ASSERT_FALSE(form1->CheckBox1->isChecked());
  sound.played.clear();
  ClearAndAnswer();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, QStringLiteral("おめでとう！おなじこたえでもういちどやりますか？"));
  EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), QStringLiteral("hakusyu2.wav")), 0);
  EXPECT_EQ(sound.played.back(), QStringLiteral("maru1.wav"));
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral("0"));
  EXPECT_EQ(game().BestScore, 0);
  EXPECT_EQ(form1->Edit3->text(), QStringLiteral("かんせいです!"));
  EXPECT_TRUE(form1->DealPending);
  EXPECT_TRUE(form2->isVisible());
  for (int p = 1; p <= 28; ++p) ASSERT_FALSE(form1->Image[p]->isVisible()) << p;
  hororo::SetMessageBoxHook({});
  // The desktop hands the activation back to the table when the box closes, before
  // the dialog has been active: that is no return from the dialog, so no deal yet.
  // (Without a nested loop, the events that answered the box have already brought
  // the dialog up and active.)
  if (GetParam() == hororo::MessageBoxWaiting::InANestedLoop) {
    form1->FormActivate();
    EXPECT_TRUE(form1->DealPending);
    EXPECT_EQ(form1->Edit3->text(), QStringLiteral("かんせいです!"));
  }

  // The dialog accepts a subtraction; the table deals it when it is active again.
  QTRY_VERIFY(form2->isActiveWindow());
  form2->SetItemIndex(1);
  form2->Edit1->setText("3");
  random.Append(DealScript(WithBottomRow({12, 9})));
  form2->Button1->click();
  QTRY_COMPARE(form1->Edit3->text(), QStringLiteral("ひくと3になるふだをくりっくしてね"));
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral("0"));
  EXPECT_EQ(Picture(22), QStringLiteral("12.jpg"));
  EXPECT_EQ(Picture(29), QStringLiteral("3.jpg"));
}

TEST_F(PyramidWindowTest, AnswerNoWhileTheDialogIsOpenKeepsTheFinishedTableUntilTheTableIsActivated) {
  ShowTable();
  const std::vector<int> ones(28, 1);
  Deal(kAddition, 2, ones);
  // あたらしいもんだい, then a click back on the card table, which deals at once
  // while the dialog stays open.
  QTest::mouseClick(form1->Button2, Qt::LeftButton);
  QTRY_VERIFY(form2->isActiveWindow());
  random.Append(DealScript(ones));
  form1->activateWindow();
  QTRY_VERIFY(!form1->DealPending);
  ASSERT_EQ(random.Reseeds(), 2);
  ASSERT_TRUE(form2->isVisible());

  // That deal played to the end, and the answer No.
  MessageBoxRecorder boxes;
  boxes.QueueAnswer(1);
  ClearAdditionTwo();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxRequest::Icon::Question);
  EXPECT_TRUE(form1->DealPending);
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral("0"));
  // The desktop hands the activation back to the table when the box closes: the
  // finished table stays, although the dialog had been active before.
  form1->FormActivate();
  EXPECT_TRUE(form1->DealPending);
  EXPECT_EQ(random.Reseeds(), 2);
  EXPECT_EQ(form1->Edit3->text(), QStringLiteral("かんせいです!"));
  for (int p = 1; p <= 28; ++p) EXPECT_FALSE(form1->Image[p]->isVisible()) << p;

  // The dialog comes to the front; the next activation of the table deals.
  QTRY_VERIFY(form2->isActiveWindow());
  random.Append(DealScript(ones));
  form1->activateWindow();
  QTRY_COMPARE(form1->Edit3->text(), QStringLiteral("たすと2になるふだをくりっくしてね"));
  EXPECT_EQ(random.Reseeds(), 3);
  EXPECT_FALSE(form1->DealPending);
  EXPECT_TRUE(form1->Image[1]->isVisible());
}

TEST_F(PyramidWindowTest, AMissingPictureShowsTheErrorBoxAndTheGameGoesOn) {
  MessageBoxRecorder boxes;
  ShowTable();
  Deal(kAddition, 10, WithBottomRow({3, 7, 4, 5, 1, 2, 4}, 6));
  ASSERT_TRUE(QFile::remove("r3.jpg"));
  ClickPlace(22);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxRequest::Icon::Error);
  EXPECT_EQ(boxes.Boxes()[0].title, hororo::AppTitle());
  EXPECT_TRUE(boxes.Boxes()[0].text.contains(QStringLiteral("r3.jpg"))) << boxes.Boxes()[0].text.toStdString();
  // The pick is made; the card's box is empty rather than showing a picture that may
  // not be this card's, and the handler went on.
  EXPECT_EQ(game().FirstPick, 22);
  EXPECT_TRUE(form1->Image[22]->Picture().isNull());
  EXPECT_EQ(Picture(22), QString());
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("ふだをくりっくしてね"));
  ClickPlace(23);
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("そのとおり！"));
  EXPECT_EQ(form1->Edit4->text(), QStringLiteral("30"));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(PyramidWindowTest, DialogCorrectsNumbersOutsideTheBoundsBeforeAccepting) {
  struct Case {
    int item;
    const char* typed;
    const char* corrected;  // nullptr: accepted at the first press
    int target;
  };
  const Case cases[] = {
      {0, "0", "1", 1},     {1, "-4", "1", 1},   {0, "25", "20", 20}, {1, "15", "10", 10},
      {0, "20", nullptr, 20}, {1, "10", nullptr, 10}, {0, "1", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    game().Target = 5;
    game().CalcKind = 1 - c.item;
    form2->ShowModeless();
    form2->SetItemIndex(c.item);
    form2->Edit1->clear();
    QTest::keyClicks(form2->Edit1, c.typed);
    QTest::mouseClick(form2->Button1, Qt::LeftButton);
    if (c.corrected) {
      EXPECT_EQ(form2->Edit1->text(), QString::fromLatin1(c.corrected));
      EXPECT_TRUE(form2->isVisible());
      EXPECT_EQ(game().Target, 5);
      // Below 1 nothing is stored; above the bound the kind is already stored.
      EXPECT_EQ(game().CalcKind, c.target == 1 ? 1 - c.item : c.item);
      QTest::mouseClick(form2->Button1, Qt::LeftButton);
    }
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(game().Target, c.target);
    EXPECT_EQ(game().CalcKind, c.item);
  }
}

TEST_F(PyramidWindowTest, DialogReportsATextThatIsNoNumberAndKeepsEverything) {
  MessageBoxRecorder boxes;
  game().Target = 8;
  form2->ShowModeless();
  form2->SetItemIndex(1);
  for (const char* typed : {"", "abc", "1.5"}) {
    form2->Edit1->clear();
    QTest::keyClicks(form2->Edit1, typed);
    QTest::mouseClick(form2->Button1, Qt::LeftButton);
    EXPECT_EQ(form2->Edit1->text(), QString::fromLatin1(typed));
  }
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(boxes.Boxes()[1].text, QStringLiteral("'abc' は整数ではありません."));
  EXPECT_EQ(boxes.Boxes()[2].text, QStringLiteral("'1.5' は整数ではありません."));
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxRequest::Icon::Error);
  EXPECT_TRUE(form2->isVisible());
  EXPECT_EQ(game().Target, 8);
  EXPECT_EQ(game().CalcKind, 0);
}

// With a Japanese input method in hiragana mode the digits come as full-width ones,
// committed or still composed when the child presses the button or the keypad.
TEST_F(PyramidWindowTest, DialogTakesTheDigitsAJapaneseInputMethodTypes) {
  using hororo::testing::Commit;
  using hororo::testing::Compose;
  using Key = hororo::TouchKeyboard::Key;
  struct Case {
    const char* name;
    int item;
    std::function<void()> typing;
    const char* corrected;  // nullptr: accepted at the first press
    int target;
  };
  const auto press = [this](Key key) { QTest::mouseClick(form2->TouchKeyboard1->KeyButton(key), Qt::LeftButton); };
  const Case cases[] = {
      {"committed", 0, [] { Commit("１２"); }, nullptr, 12},
      {"committed past the bound", 0, [] { Commit("２５"); }, "20", 20},
      {"a committed negative number", 1, [] { Commit("－４"); }, "1", 1},
      {"still composed at the press", 1, [] { Compose("８"); }, nullptr, 8},
      {"composed, then the keypad",
       0,
       [&] {
         Compose("１");
         press(Key::Digit5);
       },
       nullptr, 15},
  };
  MessageBoxRecorder boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game().Target = 5;
    form2->ShowModeless();
    QTRY_VERIFY(form2->isActiveWindow());
    form2->SetItemIndex(c.item);
    form2->Edit1->clear();
    form2->Edit1->setFocus();
    c.typing();
    QTest::mouseClick(form2->Button1, Qt::LeftButton);
    if (c.corrected) {
      EXPECT_EQ(form2->Edit1->text(), QString::fromLatin1(c.corrected));
      EXPECT_EQ(game().Target, 5);
      QTest::mouseClick(form2->Button1, Qt::LeftButton);
    }
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(game().Target, c.target);
    EXPECT_EQ(game().CalcKind, c.item);
  }
  EXPECT_TRUE(boxes.Boxes().empty());

  // A text that is no number still gets the error box, with the text as typed.
  form2->ShowModeless();
  QTRY_VERIFY(form2->isActiveWindow());
  form2->Edit1->clear();
  form2->Edit1->setFocus();
  Commit("１２");
  Compose("あ");
  QTest::mouseClick(form2->Button1, Qt::LeftButton);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("'１２あ' は整数ではありません."));
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxRequest::Icon::Error);
  EXPECT_EQ(form2->Edit1->text(), QStringLiteral("１２あ"));
  EXPECT_TRUE(form2->isVisible());
  EXPECT_EQ(game().Target, 15);
}

TEST_F(PyramidWindowTest, ClosingTheDialogByItsCloseBoxKeepsAKindStoredByARefusedNumber) {
  ShowTable();
  Deal(kAddition, 20, std::vector<int>(28, 0));
  form1->Button2->click();
  EXPECT_TRUE(form1->DealPending);
  QTRY_VERIFY(form2->isActiveWindow());
  // The table keeps its deal, score and best score until the next deal.
  EXPECT_EQ(form1->Edit3->text(), QStringLiteral("たすと20になるふだをくりっくしてね"));

  form2->SetItemIndex(1);
  form2->Edit1->setText("15");
  form2->Button1->click();
  EXPECT_EQ(form2->Edit1->text(), QStringLiteral("10"));
  random.Append(DealScript(WithBottomRow({12, 0, 0, 0, 0, 0, 12})));
  form2->close();
  QTRY_COMPARE(form1->Edit3->text(), QStringLiteral("ひくと20になるふだをくりっくしてね"));
  EXPECT_EQ(Picture(22), QStringLiteral("12.jpg"));
  EXPECT_EQ(Picture(29), QStringLiteral("32.jpg"));

  // Reopening shows the kind and the text of last time.
  form1->Button2->click();
  EXPECT_EQ(form2->ItemIndex(), 1);
  EXPECT_EQ(form2->Edit1->text(), QStringLiteral("10"));

  // A click on the table while the dialog is open activates it and deals at once.
  QTRY_VERIFY(form2->isActiveWindow());
  random.Append(DealScript(WithBottomRow({5})));
  form1->activateWindow();
  QTRY_COMPARE(Picture(22), QStringLiteral("5.jpg"));
  EXPECT_FALSE(form1->DealPending);
  EXPECT_TRUE(form2->isVisible());
}

TEST_F(PyramidWindowTest, KeypadTypesIntoTheFocusedBox) {
  form2->ShowModeless();
  QTRY_VERIFY(form2->isActiveWindow());
  EXPECT_EQ(form2->TouchKeyboard1->Caption(hororo::TouchKeyboard::Key::Backspace), QStringLiteral("左をけす"));
  EXPECT_EQ(form2->TouchKeyboard1->Caption(hororo::TouchKeyboard::Key::Enter), QString());
  QWidget* backspace = form2->TouchKeyboard1->KeyButton(hororo::TouchKeyboard::Key::Backspace);
  QWidget* three = form2->TouchKeyboard1->KeyButton(hororo::TouchKeyboard::Key::Digit3);
  ASSERT_NE(backspace, nullptr);
  ASSERT_NE(three, nullptr);
  form2->Edit1->setFocus();
  form2->Edit1->end(false);
  QTest::mouseClick(backspace, Qt::LeftButton);
  QTest::mouseClick(three, Qt::LeftButton);
  EXPECT_EQ(form2->Edit1->text(), QStringLiteral("13"));
  EXPECT_EQ(QApplication::focusWidget(), form2->Edit1);
}

// The data files one deal of subtraction with target 10 loads: the cards 0 to 22 in
// both pictures (places hold 0..12, hand cards 10..22), the card back, the feedback
// pictures and sounds, and the applause.
QStringList TableDataFiles() {
  QStringList files;
  for (int v = 0; v <= 22; ++v) files << CardFileName(v, false) << CardFileName(v, true);
  files << "usabase.jpg" << "maru1.bmp" << "batu1.bmp" << "maru1.wav" << "batu1.wav" << "hakusyu2.wav";
  return files;
}

// The program's own data files, one of them missing, cut short or garbage: a whole
// deal is played through the window from the start-up dialog to the completion
// question. After every action the window shows what the game holds (except a
// picture that is the spoiled file), and the action brought at most one error box,
// naming the spoiled file.
class PyramidFaultyFileTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.IsValid());
    ASSERT_TRUE(folder_.Spoil(GetParam()));
    hororo::SetMessageBoxHook([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      if (r.icon == MessageBoxRequest::Icon::Question) {
        questions_.push_back(r.text);
        problemLineAtQuestion_ = form1->Edit3->text();
      } else {
        errors_.push_back(r.text);
      }
      return 0;  // OK, and yes to the question
    });
    form1 = hororo::CreateForm<TForm1>(random, sound.Factory());
    form2 = hororo::CreateForm<TForm2>(form1->Game());
    form1->SetProblemDialog(form2);
    hororo::Application::SetMainForm(form1);
  }
  void TearDown() override {
    hororo::SetMessageBoxHook({});
    hororo::Application::SetMainForm(nullptr);
    delete form2;
    delete form1;
  }

  const QString& Spoiled() const { return GetParam().file; }

  // Runs one action of the player (`handlers` events) and checks its error boxes.
  void Act(const std::function<void()>& action, std::size_t handlers = 1) {
    const std::size_t before = errors_.size();
    action();
    EXPECT_LE(errors_.size() - before, handlers);
    for (std::size_t i = before; i < errors_.size(); ++i)
      EXPECT_TRUE(errors_[i].contains(Spoiled())) << errors_[i].toStdString();
  }
  void Click(QWidget* widget) {
    Act([widget] { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(27, 8)); });
  }

  // A picture box shows `file`, unless that is the spoiled file, which cannot be shown.
  void ExpectPicture(int image, const QString& file) {
    if (file == Spoiled()) return;
    EXPECT_EQ(form1->Image[image]->FileName(), file) << "Image" << image;
  }
  // The last sound played is `file`, unless that is the spoiled file.
  void ExpectSound(const QString& file) {
    if (file == Spoiled()) return;
    ASSERT_FALSE(sound.played.empty());
    EXPECT_EQ(sound.played.back(), file);
  }

  // Every card, pile, count and the score as the game holds them.
  void ExpectInStep() {
    const PyramidGame& g = form1->Game();
    const auto picked = [&g](int code) { return g.PickCount == 1 && g.FirstPick == code; };
    for (int p = 1; p <= 28; ++p) {
      EXPECT_EQ(form1->Image[p]->isVisible(), g.IsLive(p)) << p;
      if (g.IsLive(p)) ExpectPicture(p, CardFileName(g.CardValue[p], picked(p)));
    }
    const auto pile = [&](bool showing, int top) {
      return showing ? CardFileName(g.HandCard[top], picked(kHandCodeBase + top)) : QStringLiteral("usabase.jpg");
    };
    ExpectPicture(29, pile(g.LeftPileShowing(), g.LeftTop));
    ExpectPicture(30, pile(g.RightPileShowing(), g.RightTop));
    EXPECT_EQ(form1->Edit1->text(), QString::number(g.LeftCount()));
    EXPECT_EQ(form1->Edit2->text(), QString::number(g.RightCount()));
    EXPECT_EQ(form1->Edit4->text(), QString::number(g.Score));
  }
  void ExpectVerdict(bool right) {
    EXPECT_EQ(form1->Edit6->text(), right ? QStringLiteral("そのとおり！") : QStringLiteral("ちがうよ！"));
    ExpectPicture(31, right ? QStringLiteral("maru1.bmp") : QStringLiteral("batu1.bmp"));
    ExpectSound(right ? QStringLiteral("maru1.wav") : QStringLiteral("batu1.wav"));
    ExpectInStep();
  }

  DataFolder folder_{TableDataFiles()};
  ScriptedRandom random;
  FakeSound sound;
  std::vector<MessageBoxRequest> boxes_;  // every box, in order
  std::vector<QString> errors_;
  std::vector<QString> questions_;
  QString problemLineAtQuestion_;
  TForm1* form1 = nullptr;
  TForm2* form2 = nullptr;
};

TEST_P(PyramidFaultyFileTest, AWholeDealStaysPlayable) {
  // Place n holds (n - 1) mod 13; unshuffled, hand entry n holds 10 more.
  std::vector<int> values;
  for (int n = 1; n <= 28; ++n) values.push_back((n - 1) % 13);
  PyramidGame& g = form1->Game();

  // Start-up: the dialog opens by itself; subtraction, 10; the table deals.
  form1->show();
  QTRY_VERIFY(form2->isActiveWindow());
  form2->SetItemIndex(1);
  form2->Edit1->setText(QStringLiteral("10"));
  random.Append(DealScript(values));
  Act([&] {
    QTest::mouseClick(form2->Button1, Qt::LeftButton);
    QTRY_COMPARE(form1->Edit3->text(), QStringLiteral("ひくと10になるふだをくりっくしてね"));
  });
  ASSERT_EQ(g.HandCount, 28);
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("ふだをくりっくしてね"));
  ExpectInStep();

  // A wrong pair (1 and 0), then a pick taken back.
  Click(form1->Image[28]);
  ExpectInStep();
  Click(form1->Image[27]);
  ExpectVerdict(false);
  EXPECT_EQ(g.Score, -10);
  Click(form1->Image[26]);
  Click(form1->Image[26]);
  EXPECT_EQ(form1->Edit6->text(), QStringLiteral("ふだをくりっくしてね"));
  ExpectInStep();

  // The left pile turned: its top card (11) goes right and is paired with place 28 (1).
  Act([&] { QTest::mouseClick(form1->Button3, Qt::LeftButton); });
  ExpectInStep();
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("1"));
  Click(form1->Image[30]);
  ExpectInStep();
  Click(form1->Image[28]);
  ExpectVerdict(true);
  EXPECT_EQ(form1->Edit2->text(), QStringLiteral("0"));
  // Turning the emptied right pile moves nothing.
  Act([&] { QTest::mouseClick(form1->Button4, Qt::LeftButton); });
  ExpectInStep();

  // Every other place with the left pile's top card, the pile card picked first.
  random.Append(DealScript(values));
  for (int n = 27; n >= 1; --n) {
    SCOPED_TRACE(n);
    Click(form1->Image[29]);
    ExpectInStep();
    if (n == 1) break;
    Click(form1->Image[n]);
    ASSERT_FALSE(g.IsLive(n));
    ExpectVerdict(true);
  }

  // The last pair empties the pyramid and the left pile: the completion question,
  // and yes deals again. A failed load of the pair comes in its own box before the
  // question, one of the new deal in its own box after it.
  const std::size_t boxesBefore = boxes_.size();
  Act([&] { QTest::mouseClick(form1->Image[1], Qt::LeftButton, {}, QPoint(27, 8)); }, 2);
  const QStringList pairFiles{CardFileName(values[0], true), "maru1.bmp", "maru1.wav", "usabase.jpg", "hakusyu2.wav"};
  QStringList dealFiles{"usabase.jpg", CardFileName(g.HandCard[g.HandCount], false)};
  for (int p = 1; p <= 28; ++p) dealFiles << CardFileName(g.CardValue[p], false);
  std::vector<QString> shown;  // "?" for the question, else the error's text
  for (std::size_t i = boxesBefore; i < boxes_.size(); ++i)
    shown.push_back(boxes_[i].icon == MessageBoxRequest::Icon::Question ? QStringLiteral("?") : boxes_[i].text);
  const auto question = std::find(shown.begin(), shown.end(), QStringLiteral("?"));
  ASSERT_NE(question, shown.end());
  // Whether the spoiled file fails to load at all (a cut-short picture may still load).
  const bool fails = !errors_.empty();
  EXPECT_EQ(question - shown.begin(), fails && pairFiles.contains(Spoiled()) ? 1 : 0);
  EXPECT_EQ(shown.end() - question - 1, fails && dealFiles.contains(Spoiled()) ? 1 : 0);

  // The completion was shown and asked, and yes dealt the same problem again.
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], QStringLiteral("おめでとう！さいこうきろくです。おなじこたえでもういちどやりますか？"));
  EXPECT_EQ(problemLineAtQuestion_, QStringLiteral("かんせいです!"));
  EXPECT_TRUE(std::count(sound.played.begin(), sound.played.end(), QStringLiteral("hakusyu2.wav")) == 1 ||
              Spoiled() == QStringLiteral("hakusyu2.wav"));
  EXPECT_EQ(form1->Edit5->text(), QStringLiteral("270"));
  EXPECT_EQ(form1->Edit3->text(), QStringLiteral("ひくと10になるふだをくりっくしてね"));
  EXPECT_EQ(g.Score, 0);
  ExpectInStep();
  // Nothing but the spoiled file was ever reported.
  for (const QString& error : errors_) EXPECT_TRUE(error.contains(Spoiled())) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(DataFiles, PyramidFaultyFileTest, ::testing::ValuesIn(hororo::testing::AllFaults(TableDataFiles())),
                         hororo::testing::FaultCaseTestName());

}  // namespace
}  // namespace hororo::pyramid
