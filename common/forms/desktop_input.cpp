#include "common/forms/desktop_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <utility>

namespace hororo {

namespace {

// Return and Enter come with the keypad modifier or none; Ctrl+Return and the like
// are left to whoever wants them.
bool IsPlainKey(const QKeyEvent* key) { return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

bool IsEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && IsPlainKey(key);
}

// +1 for Down and Right, -1 for Up and Left, 0 for any other key.
int ArrowStep(const QKeyEvent* key) {
  if (!IsPlainKey(key)) return 0;
  switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
      return 1;
    case Qt::Key_Up:
    case Qt::Key_Left:
      return -1;
    default:
      return 0;
  }
}

QList<QAbstractButton*> GroupOf(QAbstractButton* button) {
  if (QButtonGroup* group = button->group()) return group->buttons();
  QList<QAbstractButton*> members;
  QWidget* parent = button->parentWidget();
  if (!button->autoExclusive() || !parent) return {button};
  for (QObject* child : parent->children()) {
    auto* sibling = qobject_cast<QAbstractButton*>(child);
    if (sibling && sibling->autoExclusive() && !sibling->group()) members.push_back(sibling);
  }
  return members;
}

class DesktopKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // The Space that stands for an Enter is the button's alone. Qt hands a key that
    // a widget leaves unaccepted on to its parents (the button leaves the repeats
    // of a held-down key and a release while it is not down so), and a window or
    // dialog there would answer it as well.
    if (event == forwarded_ && watched != forwardedTo_) {
      event->accept();
      return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button) return false;
    auto* key = static_cast<QKeyEvent*>(event);

    if (IsEnter(key) && TakesEnterAsSpace(button)) {
      // Space presses the button down and clicks it when it comes up again; Enter
      // does the same through it, held-down repeats included.
      QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(),
                      static_cast<quint16>(key->count()));
      const QEvent* outer = std::exchange(forwarded_, &space);
      const QObject* outerTo = std::exchange(forwardedTo_, button);
      QCoreApplication::sendEvent(button, &space);
      forwarded_ = outer;
      forwardedTo_ = outerTo;
      // The Enter is used up here too, whatever the button made of the Space.
      event->accept();
      return true;
    }

    if (type == QEvent::KeyPress && qobject_cast<QRadioButton*>(button)) {
      const int step = ArrowStep(key);
      if (step == 0) return false;
      if (QAbstractButton* next = NextRadioItem(button, step > 0)) {
        // The arrows count as keyboard use: the focus mark shows from now on, as it
        // does after Tab.
        next->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        // The focus moves first, so that a handler that moves it on (a new puzzle
        // puts it in its first hole) has the last word.
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        next->click();
      }
      event->accept();
      return true;
    }
    return false;
  }

 private:
  // The Space being sent for an Enter, and its button.
  const QEvent* forwarded_ = nullptr;
  const QObject* forwardedTo_ = nullptr;
};

}  // namespace

void InstallDesktopKeys(QApplication& app) { app.installEventFilter(new DesktopKeys(&app)); }

QAbstractButton* NextRadioItem(QAbstractButton* from, bool forward) {
  const QList<QAbstractButton*> group = GroupOf(from);
  const QWidget* window = from->window();
  // The focus chain is a ring through every widget of the window, so the walk
  // wraps round and ends at the latest back at `from`.
  for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
       w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
    auto* item = qobject_cast<QAbstractButton*>(w);
    if (item && group.contains(item) && item->isEnabled() && item->isVisibleTo(window)) return item;
  }
  return nullptr;
}

bool TakesEnterAsSpace(const QAbstractButton* button) {
  if (button->isCheckable()) return false;
  if (qobject_cast<const QDialog*>(button->window())) return false;
  if (auto* push = qobject_cast<const QPushButton*>(button)) return !push->autoDefault() && !push->isDefault();
  return qobject_cast<const QToolButton*>(button) != nullptr;
}

bool RadioItem::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace hororo
