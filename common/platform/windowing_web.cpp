// The web browser's window system: Qt 6.4's port draws every window of the program
// into the page's one canvas (the screen), which fills the page's viewport, and draws
// the frame, caption and close box of each window that has one. It shows a window that
// is not a dialog full-screen when show() is called (the platform's default state),
// with no frame: the main window is shown in its normal state without a frame instead
// and kept in the middle of the screen at the size its fit gives it (its design size,
// or smaller where the viewport is), and the other windows are shown in their normal
// state, as windows over it. No nested event loop can run there without asyncify, so
// message boxes do not wait.
//
// The page's script (web/hororo.js) is told what it needs: the windows shown with their
// captions, places and, for a message box, its text and buttons (hororoWindows, for the
// page, the tests and anyone looking), and the program's end (hororoEnd).
#include <emscripten/val.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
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

// Watches the program's windows: tells the page what is shown and where, and hands the
// focus back when a window closes.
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

  // Tells the page once the events of this turn have settled.
  void Update() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Report();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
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
};

}  // namespace

bool MessageBoxesWait() { return false; }

void ShowMainWindow(QWidget& window) {
  Screen& screen = Screen::Get();
  screen.main = &window;
  // The page is the main window's frame: no caption bar (the port draws one for a
  // window with a title hint, frameless or not), and its own size (a window that is not
  // a dialog would fill the screen), which its fit gives it in the middle of the screen
  // as it is shown.
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.showNormal();
  window.activateWindow();
  ++screen.frontRequests;
  screen.Update();
}

void ShowInFront(QWidget& window) {
  Screen& screen = Screen::Get();
  QWidget* main = screen.main;
  // The first time it opens, a window is placed over the main window, its frame
  // centred on it and inside the screen (its fit has made it small enough for that as
  // it was shown).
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
    const QRect page = window.screen() ? window.screen()->geometry() : under;
    const auto inside = [](int at, int first, int room) { return std::max(first, std::min(at, first + room)); };
    const QPoint at(inside(under.x() + (under.width() - outer.width()) / 2, page.x(), page.width() - outer.width()),
                    inside(under.y() + (under.height() - outer.height()) / 2, page.y(), page.height() - outer.height()));
    window.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window.size()));
  }
  window.raise();
  window.activateWindow();
  ++screen.frontRequests;
  screen.Update();
}

bool CentredInArea(const QWidget& window) { return &window == Screen::Get().main.data(); }

void EndProgram() { CallPage("hororoEnd"); }

}  // namespace hororo::platform
