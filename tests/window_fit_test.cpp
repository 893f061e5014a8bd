// Every window of the pack on the screens children have: a school laptop's 1366 × 768,
// 1280 × 720, a small 1024 × 600, and 1920 × 1080 at 150 % (1280 × 720 of the
// desktop's pixels), each with a taskbar and window frames as Windows draws them at
// 100 %. A window that would not fit is shown whole, smaller by one factor, with its
// controls where the windows' design puts them relative to one another (the
// rectangles below are the design's), and a click on a control's middle reaches it.
// On a 1920 × 1080 desktop every window keeps its design size exactly. Every window of
// every declared program (as its pack case makes them) is whole on each screen too,
// its controls in the proportions they have on the large desktop.
#include "common/forms/window_fit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/forms/program.h"
#include "common/forms/touch_keyboard.h"
#include "common/help/help_viewer.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/offscreen_screens.h"
#include "common/testing/pack_case.h"
#include "declared_programs.h"

// Readable rectangles and sizes in failure messages.
inline std::ostream& operator<<(std::ostream& out, const QRect& r) {
  return out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline std::ostream& operator<<(std::ostream& out, const QSize& s) { return out << s.width() << 'x' << s.height(); }

namespace hororo::pack {
void PrintTo(const DeclaredProgram& p, std::ostream* out) { *out << p.program; }
}  // namespace hororo::pack

namespace hororo {
namespace {

using testing::TestScreen;

// The screens, side by side on the offscreen platform (see main).
constexpr TestScreen kLaptop{"laptop", 1366, 768};
constexpr TestScreen kHd{"hd", 1280, 720};
constexpr TestScreen kNetbook{"netbook", 1024, 600};
constexpr TestScreen kFullHd150{"fullhd150", 1920, 1080, 144};
constexpr TestScreen kFullHd{"fullhd", 1920, 1080};

QScreen* ScreenNamed(const char* name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == QString::fromLatin1(name)) return screen;
  return nullptr;
}

// Windows 10 at 100 %: a taskbar 40 pixels high along the bottom of the screen, and
// round every window a title bar of 31 pixels and borders of 8. What is left for a
// window's client area, in the desktop's pixels.
QRect DesktopClientArea(const QScreen& screen) {
  const QRect s = screen.geometry();
  return QRect(s.x() + 8, s.y() + 31, s.width() - 16, s.height() - 40 - 31 - 8);
}

// The part of `widget` that can be seen: its rectangle cut by those of the controls
// it lies in, in global coordinates.
QRect VisibleGlobalRect(const QWidget* widget) {
  QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  for (const QWidget* w = widget->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
    rect &= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  return rect;
}

// A control as the window's design places it, in its parent, and its font's height.
struct Control {
  const char* name;
  QRect rect;
  int fontPixels = 0;  // 0: not checked
};

// What a click in the middle of a control does that shows the click reached it.
enum class Reach {
  Unchecks,         // a check box, checked at first
  Checks,           // a radio button
  ClosesItsWindow,  // a button that closes or hides its window
  TypesZero,        // the keypad's 0, into the hole that has the focus
  None,             // nothing to click
};

// A window of the pack: `window` of the program's pack case (0 its main window), or
// with -1 the help window its main window's help button opens.
struct WindowCase {
  const char* name;
  const char* program;
  int window;
  QSize design;
  std::vector<Control> controls;
  const char* clicked;
  Reach reach;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

// The program of a case, its windows made as its program makes them.
class Opened {
 public:
  explicit Opened(const WindowCase& w) {
    const auto found = testing::PackCases().find(w.program);
    if (found == testing::PackCases().end()) return;
    program_ = found->second();
    const QList<QWidget*> windows = program_->Windows();
    if (w.window >= 0) {
      window_ = windows.value(w.window);
      return;
    }
    ShowHelpContents(QStringLiteral("%1.chm").arg(QString::fromLatin1(w.program)), windows.value(0));
    window_ = FindHelpWindow(QStringLiteral("%1.chm").arg(QString::fromLatin1(w.program)));
  }
  QWidget* Window() const { return window_; }

  // Clicks the middle of the control `name` as the mouse would, at that point of the
  // window, to whatever control lies on top there; says whether it did what it does.
  bool ClickReaches(const char* name, Reach reach) const {
    if (reach == Reach::None) return true;
    QWidget* control = window_->findChild<QWidget*>(QString::fromLatin1(name));
    if (reach == Reach::TypesZero) {
      // The keypad's keys answer the control that has the focus: a hole, once the
      // first puzzle is dealt.
      if (!QTest::qWaitFor([this] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); })) return false;
      control = window_->findChild<TouchKeyboard*>()->KeyButton(TouchKeyboard::Key::Digit0);
    }
    if (!control) return false;
    const QPoint middle = control->mapTo(window_, control->rect().center());
    QWidget* target = window_->childAt(middle);
    if (!target) return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window_, middle));
    switch (reach) {
      case Reach::Unchecks:
        return !qobject_cast<QAbstractButton*>(control)->isChecked();
      case Reach::Checks:
        return qobject_cast<QAbstractButton*>(control)->isChecked();
      case Reach::ClosesItsWindow:
        return !window_->isVisible();
      case Reach::TypesZero: {
        const auto* hole = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
        return hole && hole->text() == QStringLiteral("0");
      }
      case Reach::None:
        break;
    }
    return true;
  }

 private:
  std::unique_ptr<testing::PackProgram> program_;
  QWidget* window_ = nullptr;
};

// The windows' designs: each window's client size and, for some of its controls (those
// at its edges and corners among them), the design's rectangle in the control's
// parent and the design's font height.
const WindowCase kWindows[] = {
    {"haguni",
     "haguni",
     0,
     {646, 517},
     {{"Panel1", {25, 4, 608, 429}},
      {"Label1", {53, 16, 0, 0}, 40},
      {"RadioButton5", {24, 363, 537, 25}, 27},
      {"RadioButton9", {352, 207, 369, 32}, 27},
      {"RadioButton10", {352, 363, 185, 25}, 27},
      {"Button1", {25, 439, 305, 65}, 16},
      {"Button2", {393, 439, 153, 65}, 16}},
     "RadioButton10",
     Reach::Checks},
    {"zunaku",
     "zunaku",
     0,
     {690, 484},
     {{"Image1", {312, 16, 55, 65}},
      {"Image28", {80, 304, 55, 65}},
      {"Image30", {616, 48, 55, 65}},
      {"Edit3", {16, 16, 281, 24}, 16},
      {"Edit4", {96, 80, 81, 35}, 27},
      {"CheckBox1", {56, 450, 209, 17}, 16},
      {"Button1", {608, 416, 73, 60}}},
     "CheckBox1",
     Reach::Unchecks},
    {"zunaku problem dialog",
     "zunaku",
     1,
     {480, 532},
     {{"RadioGroup1", {40, 8, 321, 122}, 24},
      {"Edit1", {112, 168, 105, 32}, 24},
      {"Button1", {352, 163, 105, 54}},
      {"TouchKeyboard1", {8, 223, 464, 301}}},
     "Button1",  // これにきめます: takes the 10 in the box and closes
     Reach::ClosesItsWindow},
    {"pokkeri",
     "pokkeri",
     0,
     {714, 760},
     {{"Edit13", {8, 8, 681, 27}, 19},
      {"Panel1", {8, 61, 482, 356}},
      {"Panel2", {496, 61, 193, 356}},
      {"Edit1", {238, 34, 53, 53}, 45},
      {"Edit10", {356, 204, 53, 53}, 45},
      {"Shape2", {297, 93, 49, 9}},
      {"Shape10", {356, 263, 53, 9}},
      {"Button3", {16, 263, 121, 83}},
      {"RadioGroup2", {24, 151, 145, 106}, 19},
      {"Button2", {112, 278, 81, 67}},
      {"TouchKeyboard1", {8, 423, 698, 329}}},
     "TouchKeyboard1",  // its lowest row
     Reach::TypesZero},
    {"pokkeri how-to",
     "pokkeri",
     1,
     {430, 358},
     {{"ListBox1", {16, 16, 409, 289}, 15}, {"Button1", {168, 320, 89, 25}}},
     "Button1",  // もどる
     Reach::ClosesItsWindow},
    {"dorimen",
     "dorimen",
     0,
     {735, 513},
     {{"Shape1", {16, 8, 697, 230}},
      {"Label2", {104, 27, 577, 23}, 23},
      {"Button1", {82, 53, 55, 60}, 27},
      {"Button20", {631, 119, 55, 60}, 27},
      {"Shape2", {83, 185, 54, 12}},
      {"Shape10", {570, 185, 54, 12}},
      {"Edit1", {32, 254, 577, 27}, 19},
      {"RadioGroup2", {336, 352, 106, 129}, 16},
      {"Button23", {488, 394, 97, 88}},
      {"Button22", {615, 394, 98, 87}}},
     "Button22",  // おしまい
     Reach::ClosesItsWindow},
    {"kobaru",
     "kobaru",
     0,
     {803, 312},
     {{"Panel1", {24, 8, 761, 211}},
      {"Button1", {24, 52, 34, 34}, 24},
      {"Button18", {704, 52, 34, 34}, 24},
      {"Button21", {616, 136, 129, 49}, 24},
      {"Edit1", {29, 168, 569, 27}, 19},
      {"Button19", {40, 225, 151, 64}, 27},
      {"CheckBox1", {456, 251, 145, 17}, 19},
      {"SpeedButton1", {705, 240, 49, 41}}},
     "CheckBox1",
     Reach::Unchecks},
    {"fusaro",
     "fusaro",
     0,
     {720, 533},
     {{"Panel1", {8, -4, 696, 289}},
      {"Button1", {8, 82, 72, 72}, 24},
      {"Button9", {584, 82, 72, 72}, 24},
      {"Edit1", {24, 208, 636, 29}, 21},
      {"Button10", {40, 400, 128, 105}, 16},
      {"Button11", {427, 400, 142, 105}, 16},
      {"CheckBox1", {520, 299, 153, 39}, 19},
      {"SpeedButton1", {644, 440, 49, 41}}},
     "CheckBox1",
     Reach::Unchecks},
    {"mirubo",
     "mirubo",
     0,
     {750, 760},
     {{"Panel1", {24, 24, 569, 594}},
      {"Edit2", {152, 21, 378, 27}, 19},
      {"Image1", {48, 80, 90, 90}},
      {"Image25", {432, 464, 90, 90}},
      {"Image26", {56, 638, 90, 90}},
      {"RadioGroup1", {599, 104, 143, 169}, 19},
      {"BitBtn1", {664, 35, 41, 41}},
      {"Button1", {616, 497, 126, 121}, 16},
      {"Button2", {616, 656, 126, 96}, 19},
      {"CheckBox1", {376, 695, 161, 17}, 19}},
     "CheckBox1",  // サウンドをつける, at the bottom
     Reach::Unchecks},
    {"kobaru help", "kobaru", -1, {960, 680}, {}, nullptr, Reach::None},
};

struct ScreenCase {
  const TestScreen* screen;
  bool fitsEveryWindow;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.screen->name; }

const ScreenCase kScreens[] = {
    {&kLaptop, false}, {&kHd, false}, {&kNetbook, false}, {&kFullHd150, false}, {&kFullHd, true}};

class WindowFitTest : public ::testing::TestWithParam<std::tuple<WindowCase, ScreenCase>> {
 public:
  void SetUp() override {
    SetAvailableAreaSource([](const QWidget& window) { return DesktopClientArea(*window.screen()); });
  }
  void TearDown() override { SetAvailableAreaSource({}); }

  // Shows the window on `screen`, its client area at the top left of what the
  // desktop leaves it, as Windows places a window there.
  static void ShowOn(QWidget* window, QScreen* screen) {
    window->setScreen(screen);
    window->move(DesktopClientArea(*screen).topLeft());
    testing::ShowInFront(window);
    const QPoint offset = DesktopClientArea(*screen).topLeft() - window->geometry().topLeft();
    window->move(window->pos() + offset);
    QTest::qWait(20);
  }

 protected:
  testing::MessageBoxRecorder boxes_;
};

// Whole within `area`, as large as it lets the window be, in the design's proportions
// and, where the design fits, exactly at the design.
void ExpectFitted(QWidget* window, const WindowCase& w, const QRect& area) {
  const QRect client = window->geometry();
  const bool fits = w.design.width() <= area.width() && w.design.height() <= area.height();
  EXPECT_TRUE(area.contains(client)) << client << " in " << area;
  if (fits) {
    EXPECT_EQ(client.size(), w.design);
  } else {
    EXPECT_TRUE(client.width() >= area.width() - 1 || client.height() >= area.height() - 1) << client << area;
    EXPECT_NEAR(client.width() * w.design.height(), client.height() * w.design.width(),
                std::max(w.design.width(), w.design.height()))
        << client.size();
  }
  const double scale = static_cast<double>(client.width()) / w.design.width();

  for (const Control& c : w.controls) {
    SCOPED_TRACE(c.name);
    const QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(area.contains(VisibleGlobalRect(control))) << VisibleGlobalRect(control) << " in " << area;
    const QRect at = control->geometry();
    if (fits) {
      EXPECT_EQ(at.topLeft(), c.rect.topLeft());
      if (!c.rect.isEmpty()) {
        EXPECT_EQ(at.size(), c.rect.size());
      }
      if (c.fontPixels) {
        EXPECT_EQ(control->font().pixelSize(), c.fontPixels);
      }
      continue;
    }
    // Each edge where the design's edge falls at this scale, to the pixel.
    EXPECT_NEAR(at.left(), c.rect.left() * scale, 1.5) << at;
    EXPECT_NEAR(at.top(), c.rect.top() * scale, 1.5) << at;
    if (!c.rect.isEmpty()) {
      EXPECT_NEAR(at.x() + at.width(), (c.rect.x() + c.rect.width()) * scale, 1.5) << at;
      EXPECT_NEAR(at.y() + at.height(), (c.rect.y() + c.rect.height()) * scale, 1.5) << at;
    }
    if (c.fontPixels) {
      EXPECT_LE(control->font().pixelSize(), c.fontPixels * scale + 0.01);
      EXPECT_GE(control->font().pixelSize(), c.fontPixels * scale - 1);
    }
  }
}

TEST_P(WindowFitTest, WholeOnTheScreenWithItsControlsInProportionAndTakingClicks) {
  const auto& [w, s] = GetParam();
  QScreen* screen = ScreenNamed(s.screen->name);
  ASSERT_NE(screen, nullptr);
  const Opened opened(w);
  QWidget* window = opened.Window();
  ASSERT_NE(window, nullptr);
  ShowOn(window, screen);
  ASSERT_EQ(window->screen(), screen);
  const QRect area = DesktopClientArea(*screen);
  if (s.fitsEveryWindow) {
    ASSERT_TRUE(w.design.width() <= area.width() && w.design.height() <= area.height());
  }
  ExpectFitted(window, w, area);
  EXPECT_TRUE(opened.ClickReaches(w.clicked, w.reach));
}

INSTANTIATE_TEST_SUITE_P(Pack, WindowFitTest,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                           std::string name = std::string(std::get<0>(info.param).name) + "_on_" +
                                              std::get<1>(info.param).screen->name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Every window of every declared program, made as its program makes them: on the
// large desktop first, where the main window has its declared client size, and then on
// the case's screen, whole, as large as the area lets it be, and every control that
// shows inside the area, where it was on the large desktop at the window's scale.
class EveryDeclaredWindow : public ::testing::TestWithParam<std::tuple<pack::DeclaredProgram, ScreenCase>> {
 protected:
  void SetUp() override {
    SetAvailableAreaSource([](const QWidget& window) { return DesktopClientArea(*window.screen()); });
  }
  void TearDown() override { SetAvailableAreaSource({}); }
  testing::MessageBoxRecorder boxes_;
};

TEST_P(EveryDeclaredWindow, IsWholeOnTheScreenInItsOwnProportions) {
  const auto& [declared, s] = GetParam();
  const auto found = testing::PackCases().find(declared.program);
  ASSERT_NE(found, testing::PackCases().end()) << declared.program << " has no pack case";
  std::unique_ptr<testing::PackProgram> program = found->second();
  const QList<QWidget*> windows = program->Windows();
  ASSERT_FALSE(windows.isEmpty());
  QScreen* large = ScreenNamed(kFullHd.name);
  QScreen* screen = ScreenNamed(s.screen->name);
  for (QWidget* window : windows) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    window->hide();
    WindowFitTest::ShowOn(window, large);
    if (window == windows[0]) {
      EXPECT_EQ(window->size(), QSize(declared.width, declared.height));
    }
    const QSize design = window->size();
    // The controls that show, where they are in the window.
    std::vector<std::pair<const QWidget*, QRect>> controls;
    for (const QWidget* control : window->findChildren<QWidget*>())
      if (control->window() == window && control->isVisible())
        controls.emplace_back(control, QRect(control->mapTo(window, QPoint(0, 0)), control->size()));

    window->hide();
    WindowFitTest::ShowOn(window, screen);
    ASSERT_EQ(window->screen(), screen);
    const QRect area = DesktopClientArea(*screen);
    const QRect client = window->geometry();
    EXPECT_TRUE(area.contains(client)) << client << " in " << area;
    const bool fits = design.width() <= area.width() && design.height() <= area.height();
    if (fits) {
      EXPECT_EQ(client.size(), design);
    } else {
      EXPECT_TRUE(client.width() >= area.width() - 1 || client.height() >= area.height() - 1) << client << area;
    }
    const double scale = static_cast<double>(client.width()) / design.width();
    EXPECT_NEAR(client.height(), design.height() * scale, 1.0);
    for (const auto& [control, at] : controls) {
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_TRUE(area.contains(VisibleGlobalRect(control))) << VisibleGlobalRect(control) << " in " << area;
      const QRect now(control->mapTo(window, QPoint(0, 0)), control->size());
      if (fits) {
        EXPECT_EQ(now, at);
        continue;
      }
      // Each edge within two pixels (a control's place and its parents' each round).
      EXPECT_NEAR(now.left(), at.left() * scale, 2.0) << now << " from " << at;
      EXPECT_NEAR(now.top(), at.top() * scale, 2.0) << now << " from " << at;
      EXPECT_NEAR(now.x() + now.width(), (at.x() + at.width()) * scale, 2.0) << now << " from " << at;
      EXPECT_NEAR(now.y() + now.height(), (at.y() + at.height()) * scale, 2.0) << now << " from " << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Declared, EveryDeclaredWindow,
                         ::testing::Combine(::testing::ValuesIn(pack::DeclaredPrograms()),
                                            ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                           return std::get<0>(info.param).program + "_on_" + std::get<1>(info.param).screen->name;
                         });

const WindowCase& WindowNamed(const std::string& name) {
  for (const WindowCase& w : kWindows)
    if (name == w.name) return w;
  throw std::out_of_range(name);
}

class WindowFitFollowsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAvailableAreaSource({}); }
  testing::MessageBoxRecorder boxes_;
};

// A browser window made smaller and larger again, a tablet turned: the area changes
// while the window is up, and the window follows it, back to its design exactly.
TEST_F(WindowFitFollowsTest, TheAreaChangingWhileTheWindowIsUp) {
  const WindowCase& mirubo = WindowNamed("mirubo");
  const QRect desktop = DesktopClientArea(*ScreenNamed(kFullHd.name));
  QRect area = desktop;
  SetAvailableAreaSource([&area](const QWidget&) { return area; });
  const Opened opened(mirubo);
  QWidget* window = opened.Window();
  ASSERT_NE(window, nullptr);
  WindowFitTest::ShowOn(window, ScreenNamed(kFullHd.name));
  ExpectFitted(window, mirubo, area);

  for (const QSize viewport : {QSize(1024, 600), QSize(600, 1024), QSize(1366, 700), desktop.size()}) {
    SCOPED_TRACE(viewport);
    area = QRect(desktop.topLeft(), viewport);
    RefitWindows();
    QCoreApplication::processEvents();
    ExpectFitted(window, mirubo, area);
  }
  EXPECT_TRUE(opened.ClickReaches(mirubo.clicked, mirubo.reach));
}

// Moved onto a smaller screen, a window takes the size that fits there.
TEST_F(WindowFitFollowsTest, TheWindowsScreen) {
  const WindowCase& pokkeri = WindowNamed("pokkeri");
  SetAvailableAreaSource([](const QWidget& window) { return DesktopClientArea(*window.screen()); });
  const Opened opened(pokkeri);
  QWidget* window = opened.Window();
  ASSERT_NE(window, nullptr);
  WindowFitTest::ShowOn(window, ScreenNamed(kFullHd.name));
  ExpectFitted(window, pokkeri, DesktopClientArea(*ScreenNamed(kFullHd.name)));

  QScreen* laptop = ScreenNamed(kLaptop.name);
  window->move(DesktopClientArea(*laptop).topLeft());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->screen() == laptop && window->width() < pokkeri.design.width(); }));
  QTest::qWait(20);
  ExpectFitted(window, pokkeri, DesktopClientArea(*laptop));
  EXPECT_TRUE(opened.ClickReaches(pokkeri.clicked, pokkeri.reach));
}

// Without a desktop of the test's own: the platform's screen and the frame it draws.
TEST_F(WindowFitFollowsTest, ThePlatformsOwnScreenAndFrame) {
  const WindowCase& pokkeri = WindowNamed("pokkeri");
  QScreen* netbook = ScreenNamed(kNetbook.name);
  const Opened opened(pokkeri);
  QWidget* window = opened.Window();
  ASSERT_NE(window, nullptr);
  window->setScreen(netbook);
  window->move(netbook->availableGeometry().topLeft());
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTest::qWait(20);
  EXPECT_TRUE(netbook->availableGeometry().contains(window->frameGeometry()))
      << window->frameGeometry() << " in " << netbook->availableGeometry();
  const QMargins frame = window->windowHandle()->frameMargins();
  ExpectFitted(window, pokkeri, netbook->availableGeometry().marginsRemoved(frame));
}

}  // namespace
}  // namespace hororo

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  using namespace hororo;
  const hororo::testing::OffscreenScreens screens{kLaptop, kHd, kNetbook, kFullHd150, kFullHd};
  Application app(argc, argv, QStringLiteral("テスト"));
  return RUN_ALL_TESTS();
}
