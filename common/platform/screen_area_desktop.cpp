// The main window on a desktop (Linux and Windows alike): a window as any other.
#include <QWidget>

#include "common/platform/screen_area.h"

namespace hororo::platform {

void ShowMainWindow(QWidget& window) { window.show(); }

bool CentredInArea(const QWidget&) { return false; }

}  // namespace hororo::platform
