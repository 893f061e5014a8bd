// Keyboard and focus in the shared layer: Enter on push buttons (and not in
// dialogs), the arrows through a radio group in tab order, and the focus mark of a
// radio item on a coloured panel.
#include "common/forms/desktop_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <utility>
#include <vector>

#include "common/forms/focus_mark_style.h"
#include "common/forms/forms.h"

namespace hororo {
namespace {

class FocusWindow : public ::testing::Test {
 protected:
  void ShowWindow() {
    window_.resize(320, 240);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  QWidget window_;
};

// Return and the keypad's Enter press a push button down and click it when they
// come up, as Space does; with Ctrl or Alt they do nothing.
TEST_F(FocusWindow, EnterPressesAButtonAsSpaceDoes) {
  QPushButton* push = MakeButton(&window_, QStringLiteral("Button1"), 10, 10, 80, 30, QStringLiteral("はんてい"),
                                 MakeFont(fonts::kPGothic, 12));
  auto* tool = new QToolButton(&window_);
  ShowWindow();
  for (QAbstractButton* button : std::vector<QAbstractButton*>{push, tool}) {
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                  std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
      clicks = 0;
      QTest::keyPress(button, key, modifiers);
      EXPECT_TRUE(button->isDown());
      EXPECT_EQ(clicks, 0);
      QTest::keyRelease(button, key, modifiers);
      EXPECT_FALSE(button->isDown());
      EXPECT_EQ(clicks, 1);
    }
    clicks = 0;
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(clicks, 0);
  }
}

// A window that notes every key that reaches it, as Qt hands on the keys its
// children leave unaccepted.
class KeyWatchingWindow : public QWidget {
 public:
  std::vector<std::pair<QEvent::Type, int>> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override { keys.emplace_back(e->type(), e->key()); }
  void keyReleaseEvent(QKeyEvent* e) override { keys.emplace_back(e->type(), e->key()); }
};

// The Enter that the keyboard layer turns into Space is used up on the button:
// none of it reaches the window, neither a plain press and release, nor the
// repeats of a held-down key, nor a release on a button that is not down (the
// press went to another control). The arrows on a radio item stay there too.
TEST(DesktopKeys, KeysTheLayerHandlesGoNoFurtherThanTheControl) {
  KeyWatchingWindow window;
  window.resize(320, 240);
  QPushButton* push = MakeButton(&window, QStringLiteral("Button1"), 10, 10, 80, 30, QStringLiteral("はんてい"),
                                 MakeFont(fonts::kPGothic, 12));
  RadioGroup group(&window, QStringLiteral("RadioGroup1"), 10, 60, 200, 120, QStringLiteral("レベル"),
                   {QStringLiteral("A"), QStringLiteral("B")}, MakeFont(fonts::kPGothic, 16));
  window.show();
  int clicks = 0;
  QObject::connect(push, &QAbstractButton::clicked, [&] { ++clicks; });
  const auto send = [](QWidget* to, QEvent::Type type, Qt::Key key, bool repeat = false) {
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
    QApplication::sendEvent(to, &event);
  };
  send(push, QEvent::KeyPress, Qt::Key_Return);
  send(push, QEvent::KeyRelease, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  send(push, QEvent::KeyPress, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) send(push, QEvent::KeyPress, Qt::Key_Return, true);
  send(push, QEvent::KeyRelease, Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
  send(push, QEvent::KeyRelease, Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
  send(group.Item(0), QEvent::KeyPress, Qt::Key_Down);
  EXPECT_EQ(group.ItemIndex(), 1);
  EXPECT_TRUE(window.keys.empty()) << window.keys.size() << " key events reached the window";
  // A key the layer leaves alone still reaches the window.
  send(push, QEvent::KeyPress, Qt::Key_A);
  EXPECT_EQ(window.keys.size(), 1u);
}

// A message box keeps Qt's own Enter: the focused button answers at once, on the
// press, whichever it is.
TEST(DialogEnter, MessageBoxButtonsAnswerEnterThemselves) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("もういちど？"),
                  QMessageBox::Yes | QMessageBox::No);
  box.show();
  QAbstractButton* no = box.button(QMessageBox::No);
  EXPECT_FALSE(TakesEnterAsSpace(no));
  int clicks = 0;
  QObject::connect(no, &QAbstractButton::clicked, [&] { ++clicks; });
  no->setFocus();
  QTest::keyPress(no, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box.result(), QMessageBox::No);
}

// The arrows follow the tab order, not the places on the screen, pass over hidden
// and disabled items, wrap round, and click the item they reach.
TEST_F(FocusWindow, ArrowsGoThroughARadioGroupInTabOrder) {
  RadioGroup group(
      &window_, QStringLiteral("RadioGroup1"), 10, 10, 200, 200, QStringLiteral("レベル"),
      {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
      MakeFont(fonts::kPGothic, 16));
  // Tab order A, C, B, D, E; D hidden, E disabled.
  QWidget::setTabOrder(group.Item(0), group.Item(2));
  QWidget::setTabOrder(group.Item(2), group.Item(1));
  QWidget::setTabOrder(group.Item(1), group.Item(3));
  QWidget::setTabOrder(group.Item(3), group.Item(4));
  group.Item(3)->hide();
  group.Item(4)->setEnabled(false);
  std::vector<int> clicked;
  QObject::connect(&group, &RadioGroup::ItemClicked, [&](int i) { clicked.push_back(i); });
  ShowWindow();
  group.Item(0)->setFocus();

  const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Up}) press(key);
  EXPECT_EQ(clicked, (std::vector<int>{2, 1, 0, 1, 2, 0}));
  EXPECT_EQ(QApplication::focusWidget(), group.Item(0));
  EXPECT_EQ(group.ItemIndex(), 0);
  // The arrows are keyboard use: the focus mark shows from now on.
  EXPECT_TRUE(window_.testAttribute(Qt::WA_KeyboardFocusChange));
}

// The pixels right of column `from` where the focused item's picture differs from
// the unfocused one.
std::vector<QColor> MarkPixels(const QImage& focused, const QImage& plain, int from = 0) {
  std::vector<QColor> mark;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = from; x < focused.width(); ++x)
      if (focused.pixel(x, y) != plain.pixel(x, y)) mark.push_back(focused.pixelColor(x, y));
  return mark;
}

// On the teal and the olive panels that radio groups of the games stand on, the focus
// mark of a radio item stands out from the background by at least 3:1. It shows once the
// keyboard has moved the focus, and not while only the mouse has.
TEST(FocusMark, RadioItemMarkStandsOutOnColouredPanels) {
  for (const QColor& panel : {colors::kTeal, colors::kOlive}) {
    SCOPED_TRACE(panel.name().toStdString());
    QWidget window;
    window.resize(300, 200);
    SetFaceColor(&window, panel);
    QPushButton* before = MakeButton(&window, QStringLiteral("Button1"), 200, 10, 80, 30, QStringLiteral("はんてい"),
                                     MakeFont(fonts::kPGothic, 12));
    RadioGroup group(&window, QStringLiteral("RadioGroup1"), 10, 10, 146, 129, QStringLiteral("やさしさ"),
                     {QStringLiteral("やさしい"), QStringLiteral("むずかしい")}, MakeFont(fonts::kPGothic, 16));
    group.SetTextColor(colors::kWhite);
    QWidget::setTabOrder(before, group.Item(0));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QRadioButton* item = group.Item(0);
    const QRect area(item->mapTo(&window, QPoint(0, 0)), item->size());

    before->setFocus(Qt::MouseFocusReason);
    const QImage plain = window.grab(area).toImage();
    // The focus from a click: no mark before the keyboard is used.
    item->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(item->hasFocus());
    EXPECT_TRUE(MarkPixels(window.grab(area).toImage(), plain).empty());

    before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(item->hasFocus());
    // The mark round the caption; the round mark left of it has a focus tint of its
    // own, which is not the focus mark.
    const int caption = item->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, item) + 1;
    const std::vector<QColor> mark = MarkPixels(window.grab(area).toImage(), plain, caption);
    ASSERT_GT(mark.size(), 40u) << "a mark round the caption";
    for (const QColor& c : mark) EXPECT_GE(ContrastRatio(c, panel), 3.0) << c.name().toStdString();
  }
}

}  // namespace
}  // namespace hororo
