// The desktop's window system (Linux and Windows alike): every window has its frame and
// the system places it; boxes wait in an event loop of their own.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include "common/platform/windowing.h"

namespace hororo::platform {

bool MessageBoxesWait() { return true; }

void ShowMainWindow(QWidget& window) { window.show(); }

bool CentredInArea(const QWidget&) { return false; }

void ShowInFront(QWidget& window) {
  // On a Wayland desktop a program cannot raise or activate its own window: the
  // compositor only does so for an activation token that it hands out for the
  // user's last input, and raise() and activateWindow() do nothing there. A window
  // that is mapped anew is placed on top and given the focus like any window that
  // opens, so one that is shown but not active is hidden and shown again.
  if (window.isVisible() && !window.isActiveWindow() && QGuiApplication::platformName().startsWith(u"wayland"))
    window.hide();
  window.show();
  window.raise();
  window.activateWindow();
}

void EndProgram() { QCoreApplication::quit(); }

}  // namespace hororo::platform
