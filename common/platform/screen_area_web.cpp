// The web browser: the screen Qt draws on is the page's canvas, which grows to hold
// every window shown (windowing_web.cpp), so no window is made smaller to fit it: each
// keeps its design size. (Fitting the windows to the browser's viewport, a page smaller
// than a window, belongs here.)
#include <QWidget>

#include "common/platform/screen_area.h"

namespace hororo::platform {

QRect AvailableClientArea(const QWidget&) { return QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }

}  // namespace hororo::platform
