#include "common/forms/window_fit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/platform/screen_area.h"
#include "common/platform/windowing.h"

namespace hororo {

namespace {

// What a control was designed with, kept on the control itself.
constexpr char kDesignRect[] = "hororoDesignRect";
constexpr char kDesignFont[] = "hororoDesignFont";
constexpr char kDesignIconSize[] = "hororoDesignIconSize";
constexpr char kDesignMargins[] = "hororoDesignMargins";  // left, top, right, bottom as a QRect
constexpr char kDesignSpacing[] = "hororoDesignSpacing";
constexpr char kPlacesOwnChildren[] = "hororoPlacesOwnChildren";
// The factor a window is shown at, kept on the window.
constexpr char kFitScale[] = "hororoFitScale";

int Round(double value) { return static_cast<int>(std::lround(value)); }

// The logical pixel nearest to `at`, not before `least`, that falls on a whole device
// pixel at `dpr` (every one at a whole ratio; every other one at 1.5, every fourth at
// 1.25); `at` rounded where none lies near.
int OnDevicePixel(double at, int least, double dpr) {
  const int nearest = std::max(least, Round(at));
  for (int step = 0; step < 8; ++step)
    for (const int n : {nearest - step, nearest + step}) {
      const double device = n * dpr;
      if (n >= least && std::abs(device - std::round(device)) < 1e-6) return n;
    }
  return nearest;
}

AvailableAreaSource& Source() {
  static AvailableAreaSource source;
  return source;
}

QRect AvailableArea(const QWidget& window) {
  return Source() ? Source()(window) : platform::AvailableClientArea(window);
}

// A font `factor` times its design size. Rounded down, so that a text that filled its
// box at the design size still fits the smaller box.
void ScaleFont(QWidget* widget, double factor) {
  if (!widget->testAttribute(Qt::WA_SetFont)) return;  // it follows its parent's
  QVariant recorded = widget->property(kDesignFont);
  if (!recorded.isValid()) {
    recorded = QVariant::fromValue(widget->font());
    widget->setProperty(kDesignFont, recorded);
  }
  const QFont design = recorded.value<QFont>();
  QFont font = design;
  if (design.pixelSize() > 0)
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(design.pixelSize() * factor + 1e-9))));
  else if (design.pointSizeF() > 0)
    font.setPointSizeF(design.pointSizeF() * factor);
  if (font != widget->font()) widget->setFont(font);
}

void ScaleIconSize(QAbstractButton* button, double factor) {
  if (button->icon().isNull()) return;
  QVariant recorded = button->property(kDesignIconSize);
  if (!recorded.isValid()) {
    recorded = button->iconSize();
    button->setProperty(kDesignIconSize, recorded);
  }
  const QSize design = recorded.toSize();
  button->setIconSize(QSize(Round(design.width() * factor), Round(design.height() * factor)));
}

void ScaleLayout(QLayout* layout, double factor) {
  QVariant margins = layout->property(kDesignMargins);
  if (!margins.isValid()) {
    const QMargins m = layout->contentsMargins();
    margins = QRect(m.left(), m.top(), m.right(), m.bottom());
    layout->setProperty(kDesignMargins, margins);
    layout->setProperty(kDesignSpacing, layout->spacing());
  }
  const QRect m = margins.toRect();
  layout->setContentsMargins(Round(m.x() * factor), Round(m.y() * factor), Round(m.width() * factor),
                             Round(m.height() * factor));
  const int spacing = layout->property(kDesignSpacing).toInt();
  if (spacing >= 0) layout->setSpacing(Round(spacing * factor));
}

// Puts every part of `window` at `factor` times its design.
void ScaleWindow(QWidget* window, QSize design, double factor) {
  window->setProperty(kFitScale, factor);
  ScaleFont(window, factor);
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->window() != window) continue;  // a window of its own, fitted by itself
    ScaleFont(widget, factor);
    const QVariant rect = widget->property(kDesignRect);
    const QWidget* parent = widget->parentWidget();
    if (rect.isValid() && !(parent && parent->property(kPlacesOwnChildren).toBool()))
      widget->setGeometry(ScaleRect(rect.toRect(), factor));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) ScaleIconSize(button, factor);
  }
  for (QLayout* layout : window->findChildren<QLayout*>())
    if (layout->parentWidget() && layout->parentWidget()->window() == window) ScaleLayout(layout, factor);
  window->resize(Round(design.width() * factor), Round(design.height() * factor));
}

// Keeps one window fitted: watches its showing, its screen and that screen's area.
class WindowFit : public QObject {
 public:
  WindowFit(QWidget* window, QSize design) : QObject(window), window_(window), design_(design) {
    Fits().push_back(this);
    window_->installEventFilter(this);
  }
  ~WindowFit() override { std::erase(Fits(), this); }

  static std::vector<WindowFit*>& Fits() {
    static std::vector<WindowFit*> fits;
    return fits;
  }
  static WindowFit* Of(const QWidget* window) {
    for (WindowFit* fit : Fits())
      if (fit->window_ == window) return fit;
    return nullptr;
  }

  void SetDesign(QSize design) {
    design_ = design;
    factor_ = 0;  // whatever it was, apply it anew
    Refit();
  }

  void Refit() {
    pending_ = false;
    const bool resize = resizePending_;
    resizePending_ = false;
    const QRect area = AvailableArea(*window_);
    const double factor = area.isEmpty() ? 1.0 : FitFactor(design_, area.size());
    // A window the platform keeps in the middle of its area (a browser's page shows
    // its main window there) always has its fitted size there.
    const bool centred = window_->isVisible() && platform::CentredInArea(*window_);
    if (factor == factor_) {
      if (resize || (centred && window_->size() != FittedSize())) window_->resize(FittedSize());
      if (resize || centred) Place(area, centred);
      return;
    }
    const bool first = factor_ == 0;
    factor_ = factor;
    // A window that fits and was never scaled keeps the size it was given (and one
    // the user gave it since); everything else takes its size at the new factor.
    if (first && factor == 1.0 && !window_->property(kFitScale).isValid()) {
      window_->setProperty(kFitScale, 1.0);
      if (centred) {
        if (window_->size() != FittedSize()) window_->resize(FittedSize());
        Place(area, centred);
      }
      return;
    }
    ScaleWindow(window_, design_, factor);
    Place(area, centred);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Sent before the window reaches the screen: it appears at its fitted size.
        WatchScreen();
        Refit();
        // A desktop that frames the window only once it is mapped tells its frame later.
        RefitSoon();
        break;
      case QEvent::Move:
      case QEvent::WindowStateChange:
        if (window_->isVisible()) RefitSoon();
        break;
      case QEvent::Resize:
        // A window taken to a screen of another pixel density may keep its size in
        // device pixels there, and so change it in the desktop's pixels: it takes its
        // size again. (A size the user gives it comes at the same density.)
        if (const double dpr = window_->devicePixelRatioF(); dpr != sizedAt_) {
          if (window_->isVisible() && sizedAt_ != 0) {
            resizePending_ = true;
            RefitSoon();
          }
          sizedAt_ = dpr;
        }
        // A window kept in the middle of its area that was given another size (Qt's
        // browser port gives a window as large as the page the page's new size)
        // takes its own again.
        if (factor_ != 0 && window_->isVisible() && window_->size() != FittedSize() &&
            platform::CentredInArea(*window_))
          RefitSoon();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void RefitSoon() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] { Refit(); });
  }

  void WatchScreen() {
    if (QWindow* handle = window_->windowHandle(); handle && handle != handle_) {
      handle_ = handle;
      connect(handle, &QWindow::screenChanged, this, [this] {
        WatchScreen();
        RefitSoon();
      });
    }
    QScreen* screen = window_->screen();
    if (screen == screen_) return;
    if (screen_) disconnect(screen_, nullptr, this, nullptr);
    screen_ = screen;
    if (!screen) return;
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { RefitSoon(); });
    connect(screen, &QScreen::geometryChanged, this, [this] { RefitSoon(); });
  }

  // The window's size at its factor.
  QSize FittedSize() const {
    const double factor = factor_ == 0 ? 1.0 : factor_;
    return QSize(Round(design_.width() * factor), Round(design_.height() * factor));
  }

  void Place(const QRect& area, bool centred) {
    if (centred)
      Centre(area);
    else
      KeepInside(area);
  }

  // In the middle of the area, its corner on a whole device pixel: a window drawn
  // from there is as sharp as at the area's corner (at 125 % or 150 % half the
  // logical pixels lie between two device pixels).
  void Centre(const QRect& area) {
    if (!window_->isVisible() || area.isEmpty()) return;
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect client = window_->geometry();
    const double dpr = window_->devicePixelRatioF();
    const QPoint at(OnDevicePixel(area.x() + (area.width() - client.width()) / 2.0, area.x(), dpr),
                    OnDevicePixel(area.y() + (area.height() - client.height()) / 2.0, area.y(), dpr));
    if (at != client.topLeft()) window_->move(window_->pos() + (at - client.topLeft()));
  }

  // A shown window that was made smaller where it stood may still reach out of the
  // area (it opened, larger, partly outside it): it moves back in.
  void KeepInside(const QRect& area) {
    if (!window_->isVisible() || area.isEmpty()) return;
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect client = window_->geometry();
    if (area.contains(client)) return;
    const int x = std::clamp(client.x(), area.left(), std::max(area.left(), area.right() + 1 - client.width()));
    const int y = std::clamp(client.y(), area.top(), std::max(area.top(), area.bottom() + 1 - client.height()));
    // move() places the frame; the area is where the client area may go.
    window_->move(window_->pos() + QPoint(x - client.x(), y - client.y()));
  }

  QWidget* window_;
  QSize design_;
  double factor_ = 0;  // none applied yet
  bool pending_ = false;
  bool resizePending_ = false;  // the window is to take its size again
  double sizedAt_ = 0;          // the device pixel ratio of the window's last size
  QPointer<QWindow> handle_;
  QPointer<QScreen> screen_;
};

}  // namespace

void SetDesignGeometry(QWidget* control, const QRect& rect) {
  control->setProperty(kDesignRect, rect);
  control->setGeometry(ScaleRect(rect, FitScale(control)));
}

QRect DesignGeometry(const QWidget* control) {
  const QVariant rect = control->property(kDesignRect);
  return rect.isValid() ? rect.toRect() : control->geometry();
}

void SetPlacesOwnChildren(QWidget* control) { control->setProperty(kPlacesOwnChildren, true); }

void FitToScreen(QWidget* window, QSize design) {
  if (WindowFit* fit = WindowFit::Of(window)) {
    fit->SetDesign(design);
    return;
  }
  auto* fit = new WindowFit(window, design);
  if (window->isVisible()) fit->Refit();
}

double FitScale(const QWidget* widget) {
  if (!widget) return 1.0;
  const QVariant scale = widget->window()->property(kFitScale);
  return scale.isValid() ? scale.toDouble() : 1.0;
}

double FitFactor(QSize design, QSize available) {
  if (design.isEmpty() || available.isEmpty()) return 1.0;
  const double across = static_cast<double>(available.width()) / design.width();
  const double down = static_cast<double>(available.height()) / design.height();
  return std::min({1.0, across, down});
}

QRect ScaleRect(const QRect& rect, double factor) {
  if (factor == 1.0) return rect;
  const int left = Round(rect.x() * factor);
  const int top = Round(rect.y() * factor);
  const int right = Round((rect.x() + rect.width()) * factor);
  const int bottom = Round((rect.y() + rect.height()) * factor);
  return QRect(left, top, right - left, bottom - top);
}

void SetAvailableAreaSource(AvailableAreaSource source) { Source() = std::move(source); }

void RefitWindows() {
  for (WindowFit* fit : std::vector<WindowFit*>(WindowFit::Fits())) fit->Refit();
}

}  // namespace hororo
