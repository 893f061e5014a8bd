// The area a window may fill, the same on every platform: its screen's available area
// less its frame.
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "common/platform/screen_area.h"

namespace hororo::platform {

namespace {
// The desktop frames every ordinary window alike.
QMargins& LastFrame() {
  static QMargins frame;
  return frame;
}
}  // namespace

QRect AvailableClientArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return {};
  QMargins frame;
  if (!(window.windowFlags() & Qt::FramelessWindowHint)) {
    const QWindow* handle = window.windowHandle();
    frame = handle ? handle->frameMargins() : QMargins();
    // Once on the screen a window's frame is what the desktop says, none included (a
    // window that fills a page); before, none said may mean not framed yet.
    if (!frame.isNull())
      LastFrame() = frame;
    else if (!window.testAttribute(Qt::WA_Mapped))
      frame = LastFrame();
  }
  return screen->availableGeometry().marginsRemoved(frame);
}

}  // namespace hororo::platform
