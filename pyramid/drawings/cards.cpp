// zunaku's pictures: the cards of the pyramid, normal ("7.jpg") and picked ("r7.jpg"),
// for every value from 0 to 32, the card back ("usabase.jpg"), and its icon.
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QtMath>
#include <array>
#include <cmath>

#include "data/generator/drawing_kit.h"
#include "data/generator/drawings.h"

namespace hororo::pyramid {
namespace {

using data::Blank;
using data::Font;

constexpr int kCardWidth = 55;
constexpr int kCardHeight = 65;
constexpr int kHighestValue = 32;

// A five-pointed star around `centre`.
QPainterPath Star(QPointF centre, double outer) {
  QPainterPath path;
  const double inner = outer * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    if (i == 0)
      path.moveTo(p);
    else
      path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

// Deep, friendly colours that read well on cream; the numbers take them in turn.
const std::array<QColor, 6> kNumberColours = {QColor(0x1f, 0x3b, 0x8f), QColor(0x1b, 0x7a, 0x3a),
                                              QColor(0xc0, 0x23, 0x3b), QColor(0x6a, 0x2c, 0x91),
                                              QColor(0x0f, 0x6e, 0x78), QColor(0xb3, 0x54, 0x00)};

void DrawNumber(QPainter& p, const QRectF& box, int value, const QColor& colour) {
  const QString text = QString::number(value);
  p.setFont(Font(data::kDigitFont, text.size() == 1 ? 38 : 30, true));
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

// A card showing `value`: cream with a soft frame, or, when `picked`, warm orange with
// a thick red frame; `scale` pixels to each of the card's own.
QImage DrawCard(int value, bool picked, int scale) {
  QImage image =
      Blank(kCardWidth * scale, kCardHeight * scale, picked ? QColor(0xe0, 0x40, 0x1f) : QColor(0xff, 0xfa, 0xf0));
  QPainter p(&image);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF whole(0, 0, kCardWidth, kCardHeight);
  QColor numberColour;
  QColor starColour;
  if (picked) {
    // Thick red frame around a warm sunny face.
    const QRectF face = whole.adjusted(5, 5, -5, -5);
    QLinearGradient warm(face.topLeft(), face.bottomLeft());
    warm.setColorAt(0, QColor(0xff, 0xf1, 0xb8));
    warm.setColorAt(1, QColor(0xff, 0xb5, 0x47));
    p.setPen(Qt::NoPen);
    p.setBrush(warm);
    p.drawRoundedRect(face, 5, 5);
    numberColour = QColor(0x8a, 0x1c, 0x00);
    starColour = QColor(0xe0, 0x40, 0x1f);
  } else {
    // Cream with a thin edge and a soft blue inner frame.
    p.setPen(QPen(QColor(0xb8, 0xc4, 0xd6), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(whole.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(0x9e, 0xc5, 0xea), 2));
    p.drawRoundedRect(whole.adjusted(3.5, 3.5, -3.5, -3.5), 6, 6);
    numberColour = kNumberColours[static_cast<size_t>(value) % kNumberColours.size()];
    starColour = numberColour.lighter(170);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(starColour);
  p.drawPath(Star(QPointF(11, 12), 4.5));
  p.drawPath(Star(QPointF(kCardWidth - 11, kCardHeight - 12), 4.5));
  DrawNumber(p, whole.adjusted(0, 2, 0, 0), value, numberColour);
  return image;
}

// The back of a card: a rabbit on a dotted pink ground.
QImage DrawCardBack(int scale) {
  QImage image = Blank(kCardWidth * scale, kCardHeight * scale, QColor(0xf7, 0xb6, 0xcf));
  QPainter p(&image);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  // White polka dots.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 130));
  for (int y = 4; y < kCardHeight; y += 9)
    for (int x = (y / 9) % 2 == 0 ? 4 : 8; x < kCardWidth; x += 9) p.drawEllipse(QPointF(x, y), 1.6, 1.6);
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(3, 3, kCardWidth - 6, kCardHeight - 6), 5, 5);
  p.setPen(QPen(QColor(0xd9, 0x7a, 0xa0), 1));
  p.drawRect(QRectF(0.5, 0.5, kCardWidth - 1, kCardHeight - 1));

  // The rabbit: long ears, round head, dot eyes, pink nose and cheeks.
  const QColor outline(0x8a, 0x6f, 0x7a);
  const QColor pink(0xff, 0x8f, 0xb3);
  for (int side : {-1, 1}) {
    p.save();
    p.translate(27.5 + side * 6.5, 20);
    p.rotate(side * 12);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 5, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(pink);
    p.drawEllipse(QPointF(0, 1), 2.4, 8);
    p.restore();
  }
  p.setPen(QPen(outline, 1.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(27.5, 41), 15, 13);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x22, 0x22, 0x22));
  p.drawEllipse(QPointF(22, 38.5), 2.2, 2.5);
  p.drawEllipse(QPointF(33, 38.5), 2.2, 2.5);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(21.3, 37.7), 0.8, 0.8);
  p.drawEllipse(QPointF(32.3, 37.7), 0.8, 0.8);
  p.setBrush(QColor(255, 143, 179, 150));
  p.drawEllipse(QPointF(18, 45), 3.2, 2.2);
  p.drawEllipse(QPointF(37, 45), 3.2, 2.2);
  p.setBrush(QColor(0xf0, 0x5a, 0x8c));
  p.drawEllipse(QPointF(27.5, 43), 1.8, 1.3);
  p.setPen(QPen(outline, 1, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(24.5, 43, 3, 3), 180 * 16, 180 * 16);
  p.drawArc(QRectF(27.5, 43, 3, 3), 180 * 16, 180 * 16);
  p.setPen(QPen(QColor(0xa8, 0x90, 0x98), 0.8));
  p.drawLine(QPointF(15, 42), QPointF(8, 40));
  p.drawLine(QPointF(15, 44), QPointF(8, 45));
  p.drawLine(QPointF(40, 42), QPointF(47, 40));
  p.drawLine(QPointF(40, 44), QPointF(47, 45));
  return image;
}

// The icon: a numbered playing card of the pyramid, with a second one peeking out
// behind it.
void Card(QPainter& p) {
  data::IconTile(p, QColor(0xf4, 0x8f, 0xb1));
  p.save();
  p.translate(36, 30);
  p.rotate(14);
  p.setPen(QPen(QColor(0xb0, 0x30, 0x20), 2));
  p.setBrush(QColor(0xe0, 0x40, 0x1f));
  p.drawRoundedRect(QRectF(-13, -17, 26, 34), 4, 4);
  p.restore();
  p.setPen(QPen(QColor(0x7a, 0x5c, 0x3a), 2));
  p.setBrush(QColor(0xff, 0xfa, 0xf0));
  p.drawRoundedRect(QRectF(12, 13, 28, 38), 4, 4);
  data::IconDigits(p, QRectF(12, 13, 28, 38), QStringLiteral("7"), 28, QColor(0x1f, 0x3b, 0x8f));
}

}  // namespace

HORORO_DRAWINGS(add) {
  for (int value = 0; value <= kHighestValue; ++value) {
    add.Picture(QStringLiteral("%1.jpg").arg(value), [value](int scale) { return DrawCard(value, false, scale); });
    add.Picture(QStringLiteral("r%1.jpg").arg(value), [value](int scale) { return DrawCard(value, true, scale); });
  }
  add.Picture(QStringLiteral("usabase.jpg"), DrawCardBack);
  add.Icon(Card);
}

}  // namespace hororo::pyramid
