// The standard error box, the guard around handlers, the main-window rule and picture boxes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/core/error.h"
#include "common/forms/accessibility.h"
#include "common/forms/forms.h"
#include "common/forms/message_box.h"
#include "common/forms/picture_box.h"
#include "common/forms/program.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/mouse.h"
#include "common/testing/qt_print.h"

namespace hororo {
namespace {

using testing::MessageBoxRecorder;

TEST(ErrorBoxText, AddsFullStopOnlyAfterCharactersAboveIt) {
  const std::vector<std::pair<QString, QString>> cases = {{"abc", "abc."},
                                                          {"abc.", "abc."},
                                                          {"abc ", "abc "},
                                                          {"ok!", "ok!"},
                                                          {"(x)", "(x)"},
                                                          {"", ""},
                                                          {"'a' は整数ではありません", "'a' は整数ではありません."},
                                                          {"line/", "line/."},
                                                          {"x-", "x-"},
                                                          {"x,", "x,"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ErrorBoxText(in), out) << in.toStdString();
}

TEST(Guard, ErrorInAClickHandlerShowsTheBoxAndTheProgramGoesOn) {
  MessageBoxRecorder boxes;
  SetAppTitle(QStringLiteral("ずなくり"));
  QPushButton button;
  int before = 0, after = 0;
  QObject::connect(&button, &QPushButton::clicked, &button, Guard([&] {
    ++before;
    throw Error("'x' は整数ではありません");
    ++after;
  }));
  button.click();
  button.click();
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 0);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  const auto& box = boxes.Boxes()[0];
  EXPECT_EQ(box.title, QStringLiteral("ずなくり"));
  EXPECT_EQ(box.text, QStringLiteral("'x' は整数ではありません."));
  EXPECT_EQ(box.icon, MessageBoxRequest::Icon::Error);
  EXPECT_EQ(box.buttons, QStringList{"OK"});
}

TEST(Guard, ErrorInATimerHandlerIsShownToo) {
  MessageBoxRecorder boxes;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &timer, Guard([] { throw Error("timer failed."); }));
  timer.start(1);
  QTRY_COMPARE(boxes.Boxes().size(), size_t{1});
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("timer failed."));
}

TEST(Guard, StepsPutAsideAreShownBeforeTheHandlersNextBox) {
  MessageBoxRecorder boxes;
  QPushButton button;
  const auto fail = [](const char* message) { Tolerate([message] { throw Error(message); }); };
  QObject::connect(&button, &QPushButton::clicked, &button, Guard([&] {
    fail("a.bmp を開けません");
    fail("b.wav を開けません");
    fail("a.bmp を開けません");  // the same as one still waiting: no second box
    AskYesNo(QStringLiteral("確認"), QStringLiteral("もういちど？"));
    fail("a.bmp を開けません");  // after the question: a box of its own
    fail("c.jpg を開けません");
    throw Error("'x' は整数ではありません");
  }));
  button.click();
  std::vector<QString> texts;
  for (const MessageBoxRequest& box : boxes.Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<QString>{"a.bmp を開けません.", "b.wav を開けません.", "もういちど？",
                                         "a.bmp を開けません.", "c.jpg を開けません.", "'x' は整数ではありません."}));

  // Outside a handler a failed step is shown at once.
  boxes.Clear();
  fail("d.wav を開けません");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("d.wav を開けません."));
}

// A handler that runs while another one's box is up (a timer or a click handled in
// the box's event loop) keeps its own order, and so does the first handler: each
// shows its failed steps before its own next box and when it ends.
TEST(Guard, StepsPutAsideKeepTheirOrderPerHandlerWhileABoxOfAnotherIsUp) {
  QPushButton first, second;
  const auto fail = [](const char* message) { Tolerate([message] { throw Error(message); }); };
  QObject::connect(&first, &QPushButton::clicked, &first, Guard([&] {
    fail("a.bmp を開けません");
    fail("b.wav を開けません");
    AskYesNo(QStringLiteral("確認"), QStringLiteral("つぎの　もんだい？"));
  }));
  QObject::connect(&second, &QPushButton::clicked, &second, Guard([&] {
    fail("c.jpg を開けません");
    AskYesNo(QStringLiteral("確認"), QStringLiteral("もういちど？"));
    fail("d.wav を開けません");
  }));
  std::vector<QString> texts;
  SetMessageBoxHook([&](const MessageBoxRequest& box) {
    texts.push_back(box.text);
    // The second handler runs while the first box is up.
    if (texts.size() == 1) second.click();
    return 0;
  });
  first.click();
  SetMessageBoxHook({});
  EXPECT_EQ(texts, (std::vector<QString>{"a.bmp を開けません.", "c.jpg を開けません.", "もういちど？",
                                         "d.wav を開けません.", "b.wav を開けません.", "つぎの　もんだい？"}));
}

class ThrowingForm : public Form {
 public:
  int activations = 0;
  bool createdFully = false;
  void FormCreate() override {
    throw Error("create failed");
    createdFully = true;
  }
  void FormActivate() override {
    ++activations;
    throw Error("activate failed");
  }
};

TEST(Form, CreationAndActivationRunGuarded) {
  MessageBoxRecorder boxes;
  auto* form = CreateForm<ThrowingForm>();
  EXPECT_FALSE(form->createdFully);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("create failed."));
  form->show();
  QApplication::setActiveWindow(form);
  QTRY_VERIFY(form->activations >= 1);
  EXPECT_GE(boxes.Boxes().size(), 2u);
  delete form;
}

TEST(Form, ClosingTheMainWindowEndsTheEventLoopWhileAnotherWindowIsOpen) {
  Form main;
  Form other;
  main.SetupWindow(QStringLiteral("メイン Ver 2.00"), 300, 200, MakeFont(fonts::kPGothic, 12));
  EXPECT_EQ(main.windowTitle(), QStringLiteral("メイン Ver 2.00"));
  EXPECT_EQ(main.size(), QSize(300, 200));
  Application::SetMainForm(&main);
  main.show();
  other.show();
  QTimer::singleShot(0, &main, [&] { main.close(); });
  QTimer::singleShot(3000, [] { QCoreApplication::exit(99); });  // safety net
  EXPECT_EQ(QCoreApplication::exec(), 0);
  Application::SetMainForm(nullptr);
}

TEST(Fonts, WindowsNamesMapOntoInstalledFaces) {
  RegisterFontSubstitutes();
  EXPECT_EQ(QFontInfo(MakeFont(fonts::kPGothic, 12)).family(), QStringLiteral("IPAPGothic"));
  // Not IPAGothic, whose ASCII zero has a slash through it.
  EXPECT_EQ(QFontInfo(MakeFont(fonts::kGothic, 12)).family(), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(QFontInfo(MakeFont(fonts::kMincho, 12)).family(), QStringLiteral("IPAMincho"));
  EXPECT_EQ(QFontInfo(MakeFont(fonts::kTahoma, 12)).family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(MakeFont(fonts::kTahoma, 27).pixelSize(), 27);
}

class PictureBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir_.filePath("red.bmp"), "BMP"));
    ASSERT_TRUE(image.save(dir_.filePath("red.jpg"), "JPG"));
    QFile junk(dir_.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
  }
  QTemporaryDir dir_;
};

TEST_F(PictureBoxTest, LoadsAtItsOwnSizeAndCopies) {
  PictureBox box(nullptr, 0, 0, 55, 65);
  box.LoadFromFile(dir_.filePath("red.bmp"));
  EXPECT_EQ(box.Picture().size(), QSize(20, 10));
  box.LoadFromFile(dir_.filePath("red.jpg"));
  EXPECT_EQ(box.size(), QSize(55, 65));
  PictureBox other;
  other.CopyFrom(box);
  EXPECT_EQ(other.Picture().size(), QSize(20, 10));
  // Drawn from the top-left corner without stretching: the rest of the box stays empty.
  box.show();
  const QImage shot = box.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(5, 5)).red() > 200, true);
}

TEST_F(PictureBoxTest, MissingOrBrokenFileRaisesAnErrorNamingItAndLeavesTheBoxEmpty) {
  PictureBox box;
  for (const QString& name : {QStringLiteral("nothere.jpg"), QStringLiteral("junk.jpg")}) {
    box.LoadFromFile(dir_.filePath("red.bmp"));
    try {
      box.LoadFromFile(dir_.filePath(name));
      ADD_FAILURE() << "loaded " << name.toStdString();
    } catch (const Error& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(name)) << e.what();
    }
    EXPECT_TRUE(box.Picture().isNull()) << "the picture before stays on show after " << name.toStdString();
    EXPECT_TRUE(box.FileName().isEmpty());
  }
}

TEST(PictureBoxClicks, DoubleClickIsOneClickThenOneDoubleClick) {
  PictureBox box(nullptr, 0, 0, 55, 65);
  box.show();
  int clicks = 0, doubles = 0;
  QObject::connect(&box, &PictureBox::clicked, [&] { ++clicks; });
  QObject::connect(&box, &PictureBox::doubleClicked, [&] { ++doubles; });
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);
  testing::DoubleClick(&box, QPoint(10, 10));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(doubles, 1);
  QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 2);
  // A release outside the box is no click.
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(80, 80));
  EXPECT_EQ(clicks, 2);
}

// The items sit one under another inside the frame, below the caption; a click on an
// item is reported even when it is the chosen one, and only a click changes the choice.
// Runs `last` when its parent frees its children, which QWidget's destructor does
// once the widget's destruction has begun.
class LastWish : public QObject {
 public:
  LastWish(QObject* parent, std::function<void()> last) : QObject(parent), last_(std::move(last)) {}
  ~LastWish() override { last_(); }

 private:
  std::function<void()> last_;
};

// A screen reader hears pictures as graphics and the pack's windows as windows; a
// widget whose destruction has begun gets no interface (as from Qt's own factory),
// whichever of its classes it is asked for as.
TEST(AccessibleRoles, PicturesAndWindowsGetTheirRolesButNotOnceTheyAreGoing) {
  QWidget window;
  struct Case {
    const char* className;
    std::function<QWidget*()> make;
    QAccessible::Role role;
  };
  const Case cases[] = {
      {"hororo::PictureBox", [&] { return new PictureBox(&window, 0, 0, 55, 65); }, QAccessible::Graphic},
      {"hororo::Shape", [&] { return new Shape(&window); }, QAccessible::Graphic},
      {"hororo::Form", [] { return new Form; }, QAccessible::Window},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    std::unique_ptr<QWidget> live(c.make());
    ASSERT_EQ(QString::fromLatin1(live->metaObject()->className()), QString::fromLatin1(c.className));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(live.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), c.role);

    QWidget* going = c.make();
    bool asked = false;
    new LastWish(going, [&] {
      asked = true;
      EXPECT_EQ(PackAccessibleInterface(QString::fromLatin1(c.className), going), nullptr);
      EXPECT_EQ(QAccessible::queryAccessibleInterface(going), nullptr);
    });
    delete going;
    EXPECT_TRUE(asked);
  }
}

// What a screen reader may do to a control: the names of its actions.
QStringList ActionsOf(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face && face->actionInterface() ? face->actionInterface()->actionNames() : QStringList();
}

void DoAction(QWidget* widget, const QString& action) {
  QAccessible::queryAccessibleInterface(widget)->actionInterface()->doAction(action);
}

// A screen reader presses the pack's controls as a child's click does, so the
// window's own handler runs: a check box or radio item is toggled by a click (the
// sound option and the radio groups answer clicks), a place button hears the left
// mouse button (and still no click, which the keyboard would send), a picture box
// that answers clicks gets one; one that answers none, and a control that is off,
// offer nothing to press.
TEST(AccessibleActions, ReadersPressControlsAsAClickDoes) {
  QWidget window;
  window.resize(400, 300);
  const QString toggle = QAccessibleActionInterface::toggleAction();
  const QString press = QAccessibleActionInterface::pressAction();

  QCheckBox* option = MakeCheckBox(&window, QStringLiteral("CheckBox1"), 10, 10, 145, 17,
                                   QStringLiteral("ＢＧＭをつける"), MakeFont(fonts::kPGothic, 19), true);
  int optionClicks = 0;
  QObject::connect(option, &QCheckBox::clicked, [&] { ++optionClicks; });
  RadioGroup group(&window, QStringLiteral("RadioGroup1"), 10, 40, 145, 89, QStringLiteral("種類"),
                   {QStringLiteral("たしざん"), QStringLiteral("ひきざん")}, MakeFont(fonts::kPGothic, 19));
  std::vector<int> chosen;
  QObject::connect(&group, &RadioGroup::ItemClicked, [&](int index) { chosen.push_back(index); });
  auto* place = new PressButton(QStringLiteral("●"), &window);
  place->setAccessibleName(QStringLiteral("1ばん　くろ"));
  std::vector<Qt::MouseButton> downs;
  int placeClicks = 0;
  QObject::connect(place, &PressButton::mouseDown, [&](Qt::MouseButton b) { downs.push_back(b); });
  QObject::connect(place, &QPushButton::clicked, [&] { ++placeClicks; });
  auto* face = new PictureBox(&window, 200, 10, 90, 90);
  int faceClicks = 0;
  QObject::connect(face, &PictureBox::clicked, [&] { ++faceClicks; });
  auto* target = new PictureBox(&window, 200, 110, 90, 90);
  window.show();

  EXPECT_EQ(QAccessible::queryAccessibleInterface(option)->role(), QAccessible::CheckBox);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(option)->text(QAccessible::Name), QStringLiteral("ＢＧＭをつける"));
  ASSERT_TRUE(ActionsOf(option).contains(toggle));
  DoAction(option, toggle);
  EXPECT_EQ(optionClicks, 1);
  EXPECT_FALSE(option->isChecked());
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(option)->state().checked);
  DoAction(option, toggle);
  EXPECT_EQ(optionClicks, 2);
  EXPECT_TRUE(option->isChecked());

  QRadioButton* subtraction = group.Item(1);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(subtraction)->role(), QAccessible::RadioButton);
  ASSERT_TRUE(ActionsOf(subtraction).contains(toggle));
  DoAction(subtraction, toggle);
  DoAction(subtraction, toggle);
  EXPECT_EQ(chosen, (std::vector<int>{1, 1}));
  EXPECT_EQ(group.ItemIndex(), 1);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(subtraction)->state().checked);

  EXPECT_EQ(QAccessible::queryAccessibleInterface(place)->role(), QAccessible::Button);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(place)->text(QAccessible::Name), QStringLiteral("1ばん　くろ"));
  ASSERT_TRUE(ActionsOf(place).contains(press));
  DoAction(place, press);
  EXPECT_EQ(downs, (std::vector<Qt::MouseButton>{Qt::LeftButton}));
  EXPECT_EQ(placeClicks, 0);
  EXPECT_EQ(window.focusWidget(), place);

  ASSERT_TRUE(ActionsOf(face).contains(press));
  DoAction(face, press);
  EXPECT_EQ(faceClicks, 1);
  EXPECT_FALSE(ActionsOf(target).contains(press));

  for (QWidget* off : std::initializer_list<QWidget*>{option, place, face}) off->setEnabled(false);
  EXPECT_TRUE(ActionsOf(option).isEmpty());
  EXPECT_TRUE(ActionsOf(place).isEmpty());
  EXPECT_TRUE(ActionsOf(face).isEmpty());
  DoAction(option, toggle);
  DoAction(place, press);
  DoAction(face, press);
  EXPECT_EQ(optionClicks, 2);
  EXPECT_EQ(downs.size(), 1u);
  EXPECT_EQ(faceClicks, 1);
}

TEST(RadioGroup, ItemsShareTheFrameAndEveryClickIsReported) {
  QWidget window;
  window.resize(300, 300);
  RadioGroup group(&window, QStringLiteral("RadioGroup2"), 10, 20, 145, 106, QStringLiteral("虫くいの数"),
                   {QStringLiteral("１ こ"), QStringLiteral("２ こ"), QStringLiteral("３ こ")},
                   MakeFont(fonts::kPGothic, 19));
  group.SetTextColor(colors::kWhite);
  window.show();
  ASSERT_EQ(group.Count(), 3);
  EXPECT_EQ(group.ItemIndex(), 0);
  int previousBottom = 19 + 6;
  for (int i = 0; i < group.Count(); ++i) {
    QRadioButton* item = group.Item(i);
    EXPECT_EQ(item->objectName(), QStringLiteral("RadioGroup2Item%1").arg(i));
    EXPECT_TRUE(group.rect().contains(item->geometry())) << i;
    EXPECT_GE(item->y(), previousBottom) << i;
    previousBottom = item->geometry().bottom() + 1;
    // White text, and the chosen item's dot still differs from its mark.
    EXPECT_EQ(item->palette().color(QPalette::WindowText), colors::kWhite);
    EXPECT_NE(item->palette().color(QPalette::Text), item->palette().color(QPalette::Base));
  }

  std::vector<int> clicks;
  QObject::connect(&group, &RadioGroup::ItemClicked, [&](int index) { clicks.push_back(index); });
  for (int i : {0, 2, 2}) QTest::mouseClick(group.Item(i), Qt::LeftButton, {}, QPoint(8, group.Item(i)->height() / 2));
  EXPECT_EQ(clicks, (std::vector<int>{0, 2, 2}));
  EXPECT_EQ(group.ItemIndex(), 2);
  group.SetItemIndex(1);
  EXPECT_EQ(group.ItemIndex(), 1);
  EXPECT_EQ(clicks.size(), 3u);
}

}  // namespace
}  // namespace hororo
