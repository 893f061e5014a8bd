#include "common/forms/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include "common/forms/forms.h"
#include "common/forms/picture_box.h"

namespace hororo {

namespace {

// A caption as a reader speaks it: without the '&' that marks an access key ("&&"
// is one '&').
QString WithoutAccessKeyMark(const QString& caption) {
  QString spoken;
  spoken.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') {
      spoken += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
      spoken += u'&';
      ++i;
    }
  }
  return spoken;
}

// A button's name: its accessible name, else its caption.
QString ButtonName(const QAbstractButton* button) {
  return button->accessibleName().isEmpty() ? WithoutAccessKeyMark(button->text()) : button->accessibleName();
}

// A check box or radio item, toggled by a click.
class CheckableButton : public QAccessibleWidget {
 public:
  explicit CheckableButton(QAbstractButton* button)
      : QAccessibleWidget(button, button->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return ButtonName(button());
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
  }
  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << toggleAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == toggleAction()) {
      button()->click();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A place button, pressed as by the left mouse button: it takes the focus as a
// press would, then its window hears the press.
class PlaceButton : public QAccessibleWidget {
 public:
  explicit PlaceButton(PressButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return ButtonName(button());
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    return state;
  }
  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == pressAction()) {
      if (button()->focusPolicy() & Qt::ClickFocus) button()->setFocus(Qt::MouseFocusReason);
      emit button()->mouseDown(Qt::LeftButton);
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  PressButton* button() const { return static_cast<PressButton*>(widget()); }
};

// A picture; one that answers clicks is pressed by one click.
class Picture : public QAccessibleWidget {
 public:
  explicit Picture(PictureBox* box) : QAccessibleWidget(box, QAccessible::Graphic) {}

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled() && box()->TakesClicks()) names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == pressAction()) {
      if (box()->TakesClicks()) emit box()->clicked();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  PictureBox* box() const { return static_cast<PictureBox*>(widget()); }
};

}  // namespace

QAccessibleInterface* PackAccessibleInterface(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // None for a widget being destroyed, as Qt's own factory does: the accessibility
  // cache forgets a widget when its QWidget destructor reports it destroyed, so an
  // interface made while it goes (what happens on its way out may ask for one)
  // would stay in the cache, pointing at a freed widget.
  if (qt_qwidget_data(widget)->in_destructor) return nullptr;
  if (auto* box = qobject_cast<PictureBox*>(object)) return new Picture(box);
  if (qobject_cast<Shape*>(object)) return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (auto* place = qobject_cast<PressButton*>(object)) return new PlaceButton(place);
  if (qobject_cast<QCheckBox*>(object) || qobject_cast<QRadioButton*>(object))
    return new CheckableButton(static_cast<QAbstractButton*>(object));
  // A window of the pack's own (a game's window, the help window) is a window,
  // which a reader announces by its caption when it becomes active, not an unnamed
  // pane. Qt's own windows (message boxes) keep the roles Qt gives them.
  if (widget->isWindow() && className.startsWith(QLatin1String("hororo::")))
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

void InstallAccessibleRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(PackAccessibleInterface);
}

}  // namespace hororo
