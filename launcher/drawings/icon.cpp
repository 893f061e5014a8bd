// haguni's icon: the launch menu, a list of games, each a coloured button with a line
// of text.
#include <QColor>
#include <QPainter>

#include "data/generator/drawing_kit.h"
#include "data/generator/drawings.h"

namespace hororo::launcher {
namespace {

void Menu(QPainter& p) {
  data::IconTile(p, QColor(0x4a, 0x90, 0xd9));
  p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1.5));
  p.setBrush(QColor(0xff, 0xfd, 0xf5));
  p.drawRoundedRect(QRectF(12, 9, 40, 46), 4, 4);
  const QColor dots[] = {QColor(0xe5, 0x39, 0x35), QColor(0x1b, 0x9e, 0x3a), QColor(0xf2, 0xa9, 0x00)};
  for (int row = 0; row < 3; ++row) {
    const double y = 15 + row * 13;
    p.setPen(Qt::NoPen);
    p.setBrush(dots[row]);
    p.drawEllipse(QRectF(16, y, 9, 9));
    p.setBrush(QColor(0x55, 0x55, 0x55));
    p.drawRoundedRect(QRectF(28, y + 2.5, 20, 4), 2, 2);
  }
}

}  // namespace

HORORO_DRAWINGS(add) { add.Icon(Menu); }

}  // namespace hororo::launcher
