// The web browser's window system: Qt 6.4's port draws every window of the program
// into the page's one canvas (the screen) and draws the frame, caption and close box
// of each window that has one. It shows a window that is not a dialog full-screen
// when show() is called (the platform's default state), with no frame: the main
// window is kept at its own size at the screen's top left without a frame, and the
// other windows are shown in their normal state, as windows over it. No nested event
// loop can run there without asyncify, so message boxes do not wait.
//
// The page's script (web/hororo.js) is told what it needs: the screen's size, which
// holds every window shown (hororoScreen), the windows shown with their captions,
// places and, for a message box, its text and buttons (hororoWindows, for the tests
// and anyone looking), and the program's end (hororoEnd).
#include <emscripten/val.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <string>

#include "common/platform/windowing.h"

namespace hororo::platform {

namespace {

using emscripten::val;

// Calls a function of the page's (the module's settings, web/hororo.js), if it has it.
template <class... Args>
void CallPage(const char* name, Args&&... args) {
  const val function = val::module_property(name);
  if (function.isUndefined()) return;
  function(std::forward<Args>(args)...);
}

// A window of the program as the screen shows it: a plain window or a dialog, not a
// menu, tooltip or other popup.
bool IsScreenWindow(const QWidget* widget) {
  if (!widget || !widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

val Rect(const QRect& r) {
  val rect = val::object();
  rect.set("x", r.x());
  rect.set("y", r.y());
  rect.set("width", r.width());
  rect.set("height", r.height());
  return rect;
}

// Watches the program's windows: sizes the screen to hold the windows shown, tells the
// page what is shown, and hands the focus back when a window closes.
class Screen : public QObject {
 public:
  static Screen& Get() {
    static Screen* screen = [] {
      auto* s = new Screen;
      qApp->installEventFilter(s);
      return s;
    }();
    return *screen;
  }

  QPointer<QWidget> main;
  // Windows brought to the front so far (ShowMainWindow, ShowInFront).
  int frontRequests = 0;
  // The main window's place and size: the screen's top left corner, its own size (its
  // design size, or what the window's fit makes of it).
  QRect mainGeometry;

  // Tells the page once the events of this turn have settled.
  void Update() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Fit();
      Report();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        if (watched == main.data()) KeepMainWindow();
        [[fallthrough]];
      case QEvent::Show:
      case QEvent::WindowTitleChange:
      case QEvent::WindowActivate:
        if (watched->isWidgetType() && IsScreenWindow(static_cast<QWidget*>(watched))) Update();
        break;
      case QEvent::Hide:
        if (watched->isWidgetType() && IsScreenWindow(static_cast<QWidget*>(watched))) {
          HandFocusBack(static_cast<QWidget*>(watched));
          Update();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Qt resizes a window as large as the screen with the screen, whatever its state:
  // the main window, which the screen matches until another window makes it grow,
  // keeps its own place and size. Any other change of it is its own.
  void KeepMainWindow() {
    const QRect now = main->geometry();
    if (now == mainGeometry) return;
    if (now != QRect(QPoint(0, 0), screen_)) {
      mainGeometry = now;
      return;
    }
    QTimer::singleShot(0, this, [this] {
      if (main && main->geometry() != mainGeometry) main->setGeometry(mainGeometry);
    });
  }

  // The screen holds the main window and every window shown, frames included, from
  // its top left corner.
  void Fit() {
    QRect all = main ? mainGeometry : QRect();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (IsScreenWindow(window) && window->isVisible() && window != main.data()) all |= window->frameGeometry();
    const QSize size(std::max(1, all.right() + 1), std::max(1, all.bottom() + 1));
    if (size == screen_) return;
    screen_ = size;
    CallPage("hororoScreen", size.width(), size.height());
  }

  void Report() const {
    val windows = val::array();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!IsScreenWindow(window) || !window->isVisible()) continue;
      val entry = val::object();
      entry.set("caption", window->windowTitle().toStdString());
      entry.set("main", window == main.data());
      entry.set("active", window->isActiveWindow());
      entry.set("modal", window->isModal());
      entry.set("client", Rect(window->geometry()));
      entry.set("frame", Rect(window->frameGeometry()));
      if (const auto* box = qobject_cast<const QMessageBox*>(window)) {
        entry.set("text", box->text().toStdString());
        val buttons = val::array();
        for (QAbstractButton* button : box->buttons()) {
          val b = val::object();
          b.set("text", button->text().toStdString());
          b.set("rect", Rect(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
          buttons.call<void>("push", b);
        }
        entry.set("buttons", buttons);
      }
      windows.call<void>("push", entry);
    }
    CallPage("hororoWindows", windows);
  }

  // The screen's port gives the focus to no other window when the focused one closes:
  // the window under it takes it, as on the desktop (a modal box that is up, the window
  // that owns the closed one, the main window), so that its keys work and it hears of
  // its activation (the card table deals once the problem dialog has closed).
  // A window brought to the front meanwhile (the dialog that the answer to a box
  // opens) keeps the focus it was given.
  void HandFocusBack(QWidget* closed) {
    QPointer<QWidget> owner = closed->parentWidget() ? closed->parentWidget()->window() : nullptr;
    QTimer::singleShot(0, this, [this, owner, fronts = frontRequests] {
      if (fronts != frontRequests) return;
      const QWindow* focus = QGuiApplication::focusWindow();
      if (focus && focus->isVisible()) return;
      QWidget* next = QApplication::activeModalWidget();
      if (!next || !next->isVisible()) next = owner && owner->isVisible() ? owner.data() : main.data();
      if (next && next->isVisible()) next->activateWindow();
    });
  }

  bool pending_ = false;
  QSize screen_;
};

}  // namespace

bool MessageBoxesWait() { return false; }

void ShowMainWindow(QWidget& window) {
  Screen& screen = Screen::Get();
  screen.main = &window;
  // The page is the main window's frame: no caption bar, and its own size (a window
  // that is not a dialog would fill the screen).
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  screen.mainGeometry = QRect(QPoint(0, 0), window.size());
  window.setGeometry(screen.mainGeometry);
  window.showNormal();
  window.activateWindow();
  ++screen.frontRequests;
  screen.Update();
}

void ShowInFront(QWidget& window) {
  Screen& screen = Screen::Get();
  QWidget* main = screen.main;
  // The first time it opens, a window is placed over the main window, its frame
  // centred on it and never above or left of the screen.
  // Its frame is known once it is shown (before the screen draws it again). (winId()
  // would give it a window of the screen's sooner, but would make every other child
  // of its owner a window of its own too.)
  static const char kPlaced[] = "hororoPlacedOnScreen";
  const bool first = &window != main && !window.property(kPlaced).toBool();
  window.showNormal();
  if (first && window.windowHandle()) {
    window.setProperty(kPlaced, true);
    const QMargins frame = window.windowHandle()->frameMargins();
    const QSize outer = window.size().grownBy(frame);
    const QRect under = main ? main->frameGeometry() : QRect(QPoint(0, 0), outer);
    const QPoint at(std::max(0, under.x() + (under.width() - outer.width()) / 2),
                    std::max(0, under.y() + (under.height() - outer.height()) / 2));
    window.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window.size()));
  }
  window.raise();
  window.activateWindow();
  ++screen.frontRequests;
  screen.Update();
}

void EndProgram() { CallPage("hororoEnd"); }

}  // namespace hororo::platform
