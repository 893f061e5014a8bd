// The main window in a web browser. Qt 6.4's port makes the page's canvas its screen,
// and the canvas fills the page's viewport (web/page.css, web/hororo.js), so a window's
// area is the viewport. The port would show a window that is not a dialog full-screen;
// the main window is shown in its normal state without a frame instead (the page and the
// browser's tab are its frame), so that the fit (common/forms/window_fit.h) gives it its
// design size where that fits and a smaller one where not, in the middle of the page.
#include <emscripten/val.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "common/platform/screen_area.h"

namespace hororo::platform {

namespace {

QPointer<QWidget>& MainWindow() {
  static QPointer<QWidget> window;
  return window;
}

// Tells the page where the main window's client area is, as it moves or changes size:
// its place on the screen (in CSS pixels from the canvas's top left corner, which are
// Qt's logical pixels) and its size (web/hororo.js: hororo.place).
class PlaceReport : public QObject {
 public:
  explicit PlaceReport(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::Show))
      ReportSoon();
    return false;
  }

 private:
  // Once the events of this turn have settled: the fit moves the window after sizing it.
  void ReportSoon() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      const emscripten::val report = emscripten::val::module_property("hororoWindowPlace");
      if (report.isUndefined() || !window_->isVisible()) return;
      const QScreen* screen = window_->screen();
      const QRect client = window_->geometry();
      const QPoint at = client.topLeft() - (screen ? screen->geometry().topLeft() : QPoint());
      report(at.x(), at.y(), client.width(), client.height());
    });
  }

  QWidget* window_;
  bool pending_ = false;
};

// The port shows every window that is not a dialog full-screen, over the whole page:
// the program's other windows (a help window, a game's second window) are shown in
// their normal state instead, as windows over the main window with their frames, fitted
// into the viewport less their frames.
class NormalWindows : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow() && window != MainWindow().data() && (window->windowState() & Qt::WindowFullScreen))
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    }
    return false;
  }
};

}  // namespace

void ShowMainWindow(QWidget& window) {
  MainWindow() = &window;
  static NormalWindows* normal = [] {
    auto* filter = new NormalWindows;
    qApp->installEventFilter(filter);
    return filter;
  }();
  (void)normal;
  // No caption bar (the port draws one for a window with a title hint, frameless or not).
  window.setWindowFlags((window.windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
  new PlaceReport(&window);
  window.showNormal();
  window.activateWindow();
}

bool CentredInArea(const QWidget& window) { return &window == MainWindow().data(); }

}  // namespace hororo::platform
