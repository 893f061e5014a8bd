#include "smile_grid/face_pictures.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace hororo::smile_grid {

namespace {

const QColor kRedLine{255, 0, 0};
const QColor kBlueLine{0, 0, 255};
const QColor kCyanEye{0, 255, 255};

// A white picture of the given size, at `scale` pixels to each of its own.
QPixmap WhitePicture(int w, int h, int scale) {
  QPixmap picture(w * scale, h * scale);
  picture.fill(Qt::white);
  return picture;
}

QPen Line(const QColor& color, qreal width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

}  // namespace

QPixmap SmilingFacePicture(int scale) {
  QPixmap picture = WhitePicture(90, 89, scale);
  QPainter p(&picture);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);

  // The head.
  p.setPen(Line(kRedLine, 3));
  p.drawEllipse(QRectF(6, 5.5, 78, 78));

  // Laughing eyes: two arches bent upwards.
  p.setPen(Line(kRedLine, 3.5));
  QPainterPath eyes;
  eyes.moveTo(24, 38);
  eyes.quadTo(31, 26, 38, 38);
  eyes.moveTo(52, 38);
  eyes.quadTo(59, 26, 66, 38);
  p.drawPath(eyes);

  // A wide open smile: the upper lip straight, the lower one a deep curve.
  p.setPen(Line(kRedLine, 3));
  QPainterPath mouth;
  mouth.moveTo(26, 51);
  mouth.lineTo(64, 51);
  mouth.cubicTo(62, 73, 28, 73, 26, 51);
  p.drawPath(mouth);

  // Rosy cheeks, in lines as well.
  p.setPen(Line(kRedLine, 1.5));
  for (const qreal x : {17.0, 73.0}) {
    p.drawLine(QPointF(x - 5, 49), QPointF(x - 2, 45));
    p.drawLine(QPointF(x - 1, 49), QPointF(x + 2, 45));
    p.drawLine(QPointF(x + 3, 49), QPointF(x + 6, 45));
  }
  return picture;
}

QPixmap FrowningFacePicture(int scale) {
  QPixmap picture = WhitePicture(90, 90, scale);
  QPainter p(&picture);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);

  // The head.
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(kBlueLine, 3));
  p.drawEllipse(QRectF(6, 6, 78, 78));

  // Cross eyebrows falling towards the nose.
  p.setPen(Line(kBlueLine, 3.5));
  p.drawLine(QPointF(22, 25), QPointF(39, 33));
  p.drawLine(QPointF(68, 25), QPointF(51, 33));

  // Slanted eyes: cyan almonds tilted like the eyebrows, outlined in blue.
  p.setPen(Line(kBlueLine, 1.5));
  p.setBrush(kCyanEye);
  for (const int side : {-1, 1}) {
    p.save();
    p.translate(45 + side * 15, 41);
    p.rotate(side * -22);
    p.drawEllipse(QRectF(-8, -4.5, 16, 9));
    p.restore();
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kBlueLine);
  p.drawEllipse(QPointF(33, 42), 2.2, 2.2);
  p.drawEllipse(QPointF(57, 42), 2.2, 2.2);

  // A sulky mouth bent downwards.
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(kBlueLine, 3.5));
  QPainterPath mouth;
  mouth.moveTo(28, 68);
  mouth.cubicTo(34, 55, 56, 55, 62, 68);
  p.drawPath(mouth);
  return picture;
}

}  // namespace hororo::smile_grid
