// dorimen's icon: a baseball score board, two rows of runs on a dark green board, a
// ball in the corner.
#include <QColor>
#include <QPainter>

#include "data/generator/drawing_kit.h"
#include "data/generator/drawings.h"

namespace hororo::baseball {
namespace {

// Paints the score board on the shared icon tile, later shapes covering earlier ones, so the ball
// is drawn last and overlaps the board's lower right corner. The board is 50 wide, so three
// columns take about 16.7 each and the dividers stand at x 23.7 and 40.4.
void ScoreBoard(QPainter& p) {
  data::IconTile(p, QColor(0x8d, 0x6e, 0x4a));
  p.setPen(QPen(QColor(0x0b, 0x3d, 0x1e), 2));
  p.setBrush(QColor(0x1d, 0x5e, 0x34));
  p.drawRoundedRect(QRectF(7, 12, 50, 34), 3, 3);
  p.setPen(QPen(QColor(0xcf, 0xe8, 0xd4), 1.2));
  p.drawLine(QPointF(8, 29), QPointF(56, 29));
  for (int column = 1; column < 3; ++column) p.drawLine(QPointF(7 + column * 16.7, 13), QPointF(7 + column * 16.7, 45));
  const char* runs[2][3] = {{"1", "0", "2"}, {"0", "3", "1"}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      data::IconDigits(p, QRectF(7 + column * 16.7, 13 + row * 16, 16.7, 16), QString::fromLatin1(runs[row][column]),
                       13, Qt::white);
  p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(47, 51), 8, 8);
  p.setPen(QPen(QColor(0xe5, 0x39, 0x35), 1.2));
  p.setBrush(Qt::NoBrush);
  // Arc angles count in sixteenths of a degree, anticlockwise from three o'clock. This seam is the
  // right side of its ellipse, the next one the left side of its own, so both curve towards the
  // ball's middle.
  p.drawArc(QRectF(36, 44, 8, 14), -60 * 16, 120 * 16);
  p.drawArc(QRectF(50, 44, 8, 14), 120 * 16, 120 * 16);
}

}  // namespace

HORORO_DRAWINGS(add) { add.Icon(ScoreBoard); }

}  // namespace hororo::baseball
