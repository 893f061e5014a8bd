#include "common/forms/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "common/forms/forms.h"
#include "common/forms/picture_box.h"

namespace hororo {

namespace {

// Called with the object's class name, then with those of its base classes.
QAccessibleInterface* PackRoles(const QString& className, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (qobject_cast<PictureBox*>(object) || qobject_cast<Shape*>(object))
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  // A window of the pack's own (a game's window, the help window) is a window,
  // which a reader announces by its caption when it becomes active, not an unnamed
  // pane. Qt's own windows (message boxes) keep the roles Qt gives them.
  if (widget->isWindow() && className.startsWith(QLatin1String("hororo::")))
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(PackRoles);
}

}  // namespace hororo
