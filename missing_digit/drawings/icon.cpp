// pokkeri's icon: a digit beside an empty box waiting for the missing one, over the
// line of a sum.
#include <QColor>
#include <QPainter>

#include "data/generator/drawing_kit.h"
#include "data/generator/drawings.h"

namespace hororo::missing_digit {
namespace {

void DigitWithHole(QPainter& p) {
  data::IconTile(p, QColor(0x5c, 0xb8, 0x5c));
  p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(9, 10, 46, 44), 4, 4);
  data::IconDigits(p, QRectF(10, 12, 20, 30), QStringLiteral("3"), 26, QColor(0x22, 0x22, 0x22));
  p.setPen(QPen(QColor(0xe5, 0x39, 0x35), 2.5, Qt::DashLine, Qt::RoundCap));
  p.setBrush(QColor(0xff, 0xf0, 0x9e));
  p.drawRoundedRect(QRectF(32, 14, 18, 24), 3, 3);
  p.setPen(QPen(QColor(0x22, 0x22, 0x22), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14, 46), QPointF(50, 46));
}

}  // namespace

HORORO_DRAWINGS(add) { add.Icon(DigitWithHole); }

}  // namespace hororo::missing_digit
