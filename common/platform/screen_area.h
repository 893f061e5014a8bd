#pragma once
// The part of the screen a top-level window may fill. On a desktop (Linux, Windows)
// that is the work area of the window's screen, the taskbar and docks left out, less
// the frame the desktop draws round the window (title bar and borders); in a web
// browser the screen Qt draws on is the page's viewport (the page's canvas fills it),
// and the page is the main window's frame. The windows that would not fit their area
// are shown scaled down (common/forms/window_fit.h).
#include <QRect>

class QWidget;

namespace hororo::platform {

// Where `window`'s client area may lie, in the screen's logical pixels (those the
// window's geometry is given in). Until a window is on the screen and the desktop has
// told its frame (an X11 window manager frames it only once it is mapped), its frame is
// taken to be that of the last framed window of the program, or none if there was none.
QRect AvailableClientArea(const QWidget& window);

// Shows the program's main window. A desktop shows it as any window: it frames it and
// chooses its place. In a browser the page is its frame: the window has no caption bar
// and stands in the middle of the page's viewport (CentredInArea), and the page is told
// where it is as it moves (web/hororo.js).
void ShowMainWindow(QWidget& window);

// Whether `window` is kept in the middle of its area (AvailableClientArea) at the size
// the fit gives it, whatever else moves or sizes it: the main window in a browser,
// which its page shows alone. A desktop's windows stay where the desktop and the user
// put them.
bool CentredInArea(const QWidget& window);

}  // namespace hororo::platform
