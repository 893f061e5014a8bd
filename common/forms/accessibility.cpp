#include "common/forms/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "common/forms/forms.h"
#include "common/forms/picture_box.h"

namespace hororo {

QAccessibleInterface* PackAccessibleInterface(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // None for a widget being destroyed, as Qt's own factory does: the accessibility
  // cache forgets a widget when its QWidget destructor reports it destroyed, so an
  // interface made while it goes (what happens on its way out may ask for one)
  // would stay in the cache, pointing at a freed widget.
  if (qt_qwidget_data(widget)->in_destructor) return nullptr;
  if (qobject_cast<PictureBox*>(object) || qobject_cast<Shape*>(object))
    return new QAccessibleWidget(widget, QAccessible::Graphic);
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
