#pragma once
// Walks the controls of a window as a keyboard user and a screen reader meet them:
// Return and the keypad's Enter on every push button, Enter in text boxes, the
// arrow keys and clicks through every radio group, and the accessible name of
// every control that takes clicks or shows the game's state.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/forms/desktop_input.h"
#include "common/forms/forms.h"
#include "common/forms/picture_box.h"
#include "common/testing/mouse.h"
#include "common/testing/qt_print.h"

namespace hororo::testing {

// What a screen reader hears as the control's name.
inline QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

// The controls of `window` that are on show in it, in creation order.
template <class W = QWidget>
QList<W*> ShownControls(QWidget* window) {
  QList<W*> shown;
  for (W* w : window->findChildren<W*>())
    if (w->isVisibleTo(window) && !w->isWindow()) shown.push_back(w);
  return shown;
}

// Whether a screen reader needs a name for the control: it takes clicks or keys,
// or it shows something of the game (a picture, a marker, a box of text). Panels,
// labels (named by their text) and the parts of a list are not asked.
inline bool NeedsName(QWidget* widget) {
  return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
         qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QGroupBox*>(widget) ||
         qobject_cast<PictureBox*>(widget) || qobject_cast<Shape*>(widget);
}

// The window is a window named by its caption; every control that needs a name has
// one, and the pictures and shapes are pictures.
inline void ExpectNamedControls(QWidget* window) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Window);
  EXPECT_EQ(face->text(QAccessible::Name), window->windowTitle());
  for (QWidget* w : ShownControls(window)) {
    if (!NeedsName(w)) continue;
    const std::string what = std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
    EXPECT_FALSE(AccessibleName(w).isEmpty()) << what;
    if (qobject_cast<PictureBox*>(w) || qobject_cast<Shape*>(w)) {
      EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->role(), QAccessible::Graphic) << what;
    }
  }
}

// Counts the clicks of every button of a window, and the mouse-down reports of its
// place buttons (which the keyboard must never send).
class ClickCounter {
 public:
  explicit ClickCounter(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      QObject::connect(b, &QAbstractButton::clicked, &context_, [this, b] { ++clicks_[b]; });
      if (auto* press = qobject_cast<PressButton*>(b))
        QObject::connect(press, &PressButton::mouseDown, &context_, [this] { ++mouseDowns_; });
    }
  }
  int Clicks(QAbstractButton* b) const { return clicks_.value(b); }
  int AllClicks() const {
    int all = 0;
    for (int n : clicks_) all += n;
    return all;
  }
  int MouseDowns() const { return mouseDowns_; }
  void Reset() {
    clicks_.clear();
    mouseDowns_ = 0;
  }

 private:
  QObject context_;
  QMap<QAbstractButton*, int> clicks_;
  int mouseDowns_ = 0;
};

// A key press and release as the keyboard sends them to a control.
inline void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(widget, key, modifiers);
}

// The push buttons of a window: what Space clicks among the shown buttons that are
// not check boxes or radio items (the on-screen keypad's keys take no keys).
inline QList<QAbstractButton*> PushButtons(QWidget* window) {
  QList<QAbstractButton*> buttons;
  for (QAbstractButton* b : ShownControls<QAbstractButton>(window))
    if (!b->isCheckable() && (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b))) buttons.push_back(b);
  return buttons;
}

// Every push button answers Return and the keypad's Enter as it answers Space: one
// click each. The buttons' handlers run (a button may close or hide its window on
// the way; the keys still reach it). Place buttons that answer only the mouse get
// no mouse-down from any of the keys.
inline void ExpectEnterPressesLikeSpace(QWidget* window) {
  const QList<QAbstractButton*> buttons = PushButtons(window);
  ClickCounter counter(window);
  for (QAbstractButton* b : buttons) {
    SCOPED_TRACE(b->objectName().toStdString());
    struct Press {
      const char* what;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    for (const Press& press :
         {Press{"Space", Qt::Key_Space, Qt::NoModifier}, Press{"Return", Qt::Key_Return, Qt::NoModifier},
          Press{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}}) {
      counter.Reset();
      Key(b, press.key, press.modifiers);
      QCoreApplication::processEvents();
      EXPECT_EQ(counter.Clicks(b), 1) << press.what;
      EXPECT_EQ(counter.MouseDowns(), 0) << press.what;
    }
  }
}

// Return and the keypad's Enter in a text box, on a check box or on a radio item
// click nothing and change nothing there.
inline void ExpectEnterElsewherePressesNothing(QWidget* window) {
  ClickCounter counter(window);
  for (QWidget* w : ShownControls(window)) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    auto* box = qobject_cast<QAbstractButton*>(w);
    if (!edit && !(box && box->isCheckable())) continue;
    SCOPED_TRACE(w->objectName().toStdString());
    const QString text = edit ? edit->text() : QString();
    const bool checked = box && box->isChecked();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      Key(w, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      QCoreApplication::processEvents();
      EXPECT_EQ(counter.AllClicks(), 0);
      if (edit) {
        EXPECT_EQ(edit->text(), text);
      } else {
        EXPECT_EQ(box->isChecked(), checked);
      }
    }
  }
}

// The radio groups of a window, each in the order the screen shows its items: by
// column from the left, then from the top (their places in the window; the order
// the arrows walk must come out the same). A group is the members of a button
// group, or the auto-exclusive radio items that share a parent.
inline std::vector<std::vector<QRadioButton*>> RadioGroups(QWidget* window) {
  std::vector<std::vector<QRadioButton*>> groups;
  QList<QRadioButton*> left = ShownControls<QRadioButton>(window);
  while (!left.isEmpty()) {
    QRadioButton* first = left.front();
    std::vector<QRadioButton*> group;
    for (QRadioButton* r : left) {
      const bool together =
          first->group() ? r->group() == first->group() : !r->group() && r->parentWidget() == first->parentWidget();
      if (together) group.push_back(r);
    }
    for (QRadioButton* r : group) left.removeOne(r);
    std::ranges::stable_sort(group, {}, [window](QRadioButton* r) {
      const QPoint at = r->mapTo(window, QPoint(0, 0));
      return std::pair(at.x(), at.y());
    });
    groups.push_back(group);
  }
  return groups;
}

// In every radio group: each item is a RadioItem; Down and Right go to the next
// item down the screen and Up and Left to the previous, wrapping round, and the item
// reached is clicked and chosen; a click in the blank part of an item's rectangle
// (the point of it on show farthest right, away from its caption) chooses the item.
inline void ExpectRadioGroupsFollowArrowsAndClicks(QWidget* window) {
  ClickCounter counter(window);
  for (const std::vector<QRadioButton*>& group : RadioGroups(window)) {
    const int n = static_cast<int>(group.size());
    for (int i = 0; i < n; ++i) {
      QRadioButton* item = group[i];
      SCOPED_TRACE(item->objectName().toStdString());
      EXPECT_NE(qobject_cast<RadioItem*>(item), nullptr) << "a plain radio button takes clicks only on its caption";
      struct Arrow {
        const char* what;
        Qt::Key key;
        bool forward;
      };
      for (const Arrow& arrow : {Arrow{"Down", Qt::Key_Down, true}, Arrow{"Right", Qt::Key_Right, true},
                                 Arrow{"Up", Qt::Key_Up, false}, Arrow{"Left", Qt::Key_Left, false}}) {
        QRadioButton* next = group[(i + (arrow.forward ? 1 : n - 1)) % n];
        counter.Reset();
        Key(item, arrow.key);
        QCoreApplication::processEvents();
        EXPECT_TRUE(next->isChecked()) << arrow.what;
        EXPECT_EQ(counter.Clicks(next), n > 1 ? 1 : 0) << arrow.what;
      }
      // The point farthest right on the item's middle line that is the item's own,
      // right of its mark and caption.
      const int y = item->height() / 2;
      int x = item->width() - 1;
      while (x >= 0 && window->childAt(item->mapTo(window, QPoint(x, y))) != item) --x;
      const int caption = item->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, item) +
                          item->fontMetrics().horizontalAdvance(item->text());
      ASSERT_GT(x, caption) << "no blank part of the item is on show";
      if (n > 1) group[(i + 1) % n]->click();
      ClickAt(window, item->mapTo(window, QPoint(x, y)));
      QCoreApplication::processEvents();
      EXPECT_TRUE(item->isChecked()) << "click at " << x << ", " << y;
    }
  }
}

}  // namespace hororo::testing
