#pragma once
// The part of the screen a top-level window may fill. On a desktop (Linux, Windows)
// that is the work area of the window's screen, the taskbar and docks left out, less
// the frame the desktop draws round the window (title bar and borders); in a web
// browser the screen Qt draws on is the page's canvas, which fills the page's viewport
// (web/hororo.js), less the frame Qt's port draws (none for the main window, whose frame
// is the page). The windows that would not fit their area are shown scaled down
// (common/forms/window_fit.h).
#include <QRect>

class QWidget;

namespace hororo::platform {

// Where `window`'s client area may lie, in the screen's logical pixels (those the
// window's geometry is given in). Until a window is on the screen and the desktop has
// told its frame (an X11 window manager frames it only once it is mapped), its frame is
// taken to be that of the last framed window of the program, or none if there was none.
QRect AvailableClientArea(const QWidget& window);

}  // namespace hororo::platform
