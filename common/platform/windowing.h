#pragma once
// How the pack's windows meet the platform's window system (Qt Widgets): one source
// file for the desktop (Linux and Windows alike) and one for the web browser, where
// Qt 6.4's port draws every window into the page's one canvas, the screen.
class QWidget;

namespace hororo::platform {

// Whether a message box can wait for its answer in an event loop of its own, the
// code that asked going on once it is answered: on the desktop. Qt 6.4's browser port
// runs no nested event loop (exec() would end the program): a box there is shown, the
// code that asked goes on, and the answer comes as an event of its own.
bool MessageBoxesWait();

// Shows the program's main window. On the web it is the page's own window: no frame
// (the browser's tab is its title bar), in the middle of the screen, which is the
// page's viewport (see CentredInArea).
void ShowMainWindow(QWidget& window);

// Whether `window` is kept in the middle of its area (screen_area.h) at the size its fit
// gives it, whatever else moves or sizes it: the main window on the web, which its page
// shows alone (Qt's port would also resize it with the screen where it is as large as
// the screen). A desktop's windows stay where the desktop and the user put them.
bool CentredInArea(const QWidget& window);

// Shows a top-level window without waiting for it, in front of the program's other
// windows and with the keyboard focus, also when it is shown already. On the web a
// window that is not the main window is a window over it, with its caption and close
// box, placed over the main window the first time it opens and kept inside the screen
// (fitted into it less its frame), and a window that closes hands the focus back to
// the one under it.
void ShowInFront(QWidget& window);

// Ends the program once its main window has closed: its event loop ends (desktop);
// the page moves on to the launcher's page, or for the launcher says the pack is
// closed (web).
void EndProgram();

}  // namespace hororo::platform
