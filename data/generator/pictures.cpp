#include "data/generator/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QtMath>

#include <array>

namespace hororo::data {
namespace {

const QString kDigitFont = QStringLiteral("DejaVu Sans");
const QString kKanaFont = QStringLiteral("IPAPGothic");

QFont Font(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QImage Blank(int w, int h, const QColor& fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// A five-pointed star around `centre`.
QPainterPath Star(QPointF centre, double outer) {
  QPainterPath path;
  const double inner = outer * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    if (i == 0) path.moveTo(p); else path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

// Deep, friendly colours that read well on cream; the numbers take them in turn.
const std::array<QColor, 6> kNumberColours = {
    QColor(0x1f, 0x3b, 0x8f), QColor(0x1b, 0x7a, 0x3a), QColor(0xc0, 0x23, 0x3b),
    QColor(0x6a, 0x2c, 0x91), QColor(0x0f, 0x6e, 0x78), QColor(0xb3, 0x54, 0x00)};

void DrawNumber(QPainter& p, const QRectF& box, int value, const QColor& colour) {
  const QString text = QString::number(value);
  p.setFont(Font(kDigitFont, text.size() == 1 ? 38 : 30, true));
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

// The faces of the smile grid: red lines on white when smiling, blue lines with
// cyan slanted eyes when frowning.
void DrawFace(QPainter& p, const QRectF& cell, bool smiling) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(cell, Qt::white);
  const QColor line = smiling ? QColor(0xe5, 0x39, 0x35) : QColor(0x1e, 0x4f, 0xd8);
  const double s = cell.width();
  const QPointF c = cell.center();
  p.setPen(QPen(line, s * 0.06));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, s * 0.40, s * 0.40);
  if (smiling) {
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawEllipse(QPointF(c.x() - s * 0.14, c.y() - s * 0.10), s * 0.05, s * 0.06);
    p.drawEllipse(QPointF(c.x() + s * 0.14, c.y() - s * 0.10), s * 0.05, s * 0.06);
    p.setPen(QPen(line, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - s * 0.20, c.y() - s * 0.16, s * 0.40, s * 0.34), 200 * 16, 140 * 16);
  } else {
    p.setPen(QPen(QColor(0x00, 0xb8, 0xd9), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.21, c.y() - s * 0.16), QPointF(c.x() - s * 0.08, c.y() - s * 0.08));
    p.drawLine(QPointF(c.x() + s * 0.21, c.y() - s * 0.16), QPointF(c.x() + s * 0.08, c.y() - s * 0.08));
    p.setPen(QPen(line, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - s * 0.17, c.y() + s * 0.08, s * 0.34, s * 0.26), 30 * 16, 120 * 16);
  }
  p.restore();
}

// A stone of the stone game: 1 black, 2 white, 0 none, on a place of the row.
void DrawPlace(QPainter& p, const QRectF& cell, int stone, const QColor& ground) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
  p.setBrush(ground);
  p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  const double r = cell.width() * 0.36;
  if (stone == 1) {
    QRadialGradient shine(cell.center() - QPointF(r * 0.4, r * 0.4), r * 1.4);
    shine.setColorAt(0, QColor(0x77, 0x77, 0x77));
    shine.setColorAt(1, QColor(0x11, 0x11, 0x11));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(cell.center(), r, r);
  } else if (stone == 2) {
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(cell.center(), r, r);
  }
  p.restore();
}

void DrawNumberButton(QPainter& p, const QRectF& cell, int value, const QColor& ground) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
  p.setBrush(ground);
  p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  p.setFont(Font(kDigitFont, static_cast<int>(cell.height() * 0.55), true));
  p.setPen(QColor(0x22, 0x22, 0x22));
  p.drawText(cell, Qt::AlignCenter, QString::number(value));
  p.restore();
}

void DrawLabel(QPainter& p, const QRectF& box, const QString& text, int pixels,
               const QColor& colour = QColor(0x33, 0x33, 0x33), int flags = Qt::AlignCenter) {
  p.setFont(Font(kKanaFont, pixels, true));
  p.setPen(colour);
  p.drawText(box, flags, text);
}

// A thick arrow from `from` to `to`.
void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QLineF line(from, to);
  const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
  const double head = 12;
  const QPointF back = to - QPointF(head * std::cos(angle), head * std::sin(angle));
  p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, back);
  QPolygonF tip;
  tip << to << back + QPointF(head * 0.7 * std::sin(angle), -head * 0.7 * std::cos(angle))
      << back - QPointF(head * 0.7 * std::sin(angle), -head * 0.7 * std::cos(angle));
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(tip);
  p.restore();
}

const QColor kHighlight(0xff, 0xf0, 0x9e);
// The background of the help pages, so their pictures sit on the page seamlessly.
const QColor kPageGround(0xff, 0xfd, 0xf5);
const QColor kPointer(0xe5, 0x39, 0x35);

}  // namespace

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

QImage DrawCircleMark(int scale) {
  QImage image = Blank(kMarkSize * scale, kMarkSize * scale, Qt::white);
  QPainter p(&image);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xe8, 0x30, 0x2a), 11));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(40, 40), 28, 28);
  return image;
}

QImage DrawCrossMark(int scale) {
  QImage image = Blank(kMarkSize * scale, kMarkSize * scale, Qt::white);
  QPainter p(&image);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x2a, 0x5f, 0xe0), 12, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(18, 18), QPointF(62, 62));
  p.drawLine(QPointF(62, 18), QPointF(18, 62));
  return image;
}

QImage DrawMascot(int scale) {
  QImage image = Blank(kMarkSize * scale, kMarkSize * scale, Qt::white);
  QPainter p(&image);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor yellow(0xff, 0xd9, 0x3b);
  const QColor outline(0xd4, 0x9a, 0x00);
  const QColor orange(0xff, 0x8c, 0x1a);
  // Feet.
  p.setPen(QPen(orange, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(32, 70), QPointF(30, 76));
  p.drawLine(QPointF(48, 70), QPointF(50, 76));
  // Tuft.
  p.setPen(QPen(outline, 1.5));
  p.setBrush(yellow);
  for (int side : {-1, 0, 1}) {
    p.save();
    p.translate(40 + side * 4, 19);
    p.rotate(side * 30);
    p.drawEllipse(QPointF(0, -4), 2.5, 5.5);
    p.restore();
  }
  // Wings, then the round body over them.
  for (int side : {-1, 1}) {
    p.save();
    p.translate(40 + side * 26, 50);
    p.rotate(side * -25);
    p.setBrush(QColor(0xf5, 0xc5, 0x18));
    p.drawEllipse(QPointF(0, 0), 6, 10);
    p.restore();
  }
  p.setPen(QPen(outline, 2));
  p.setBrush(yellow);
  p.drawEllipse(QPointF(40, 46), 27, 26);
  // Eyes with a sparkle.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x22, 0x22, 0x22));
  p.drawEllipse(QPointF(30, 41), 4, 4.5);
  p.drawEllipse(QPointF(50, 41), 4, 4.5);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(28.6, 39.4), 1.5, 1.5);
  p.drawEllipse(QPointF(48.6, 39.4), 1.5, 1.5);
  // Rosy cheeks.
  p.setBrush(QColor(255, 120, 140, 150));
  p.drawEllipse(QPointF(22, 50), 5, 3.5);
  p.drawEllipse(QPointF(58, 50), 5, 3.5);
  // A little open, smiling beak.
  p.setBrush(orange);
  p.setPen(QPen(QColor(0xc8, 0x5a, 0x00), 1));
  QPolygonF upper;
  upper << QPointF(34.5, 47) << QPointF(45.5, 47) << QPointF(40, 52);
  p.drawPolygon(upper);
  QPolygonF lower;
  lower << QPointF(36.5, 52) << QPointF(43.5, 52) << QPointF(40, 55.5);
  p.setBrush(QColor(0xff, 0x6a, 0x3d));
  p.drawPolygon(lower);
  return image;
}

QImage DrawStonesHelp() {
  const double left = 96, cell = 28, step = 29;
  QImage image = Blank(static_cast<int>(left + 18 * step + 12), 150, kPageGround);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  const std::array<const char*, 2> names = {"はじめ", "かんせい"};
  for (int row = 0; row < 2; ++row) {
    const double top = 14 + row * 70;
    DrawLabel(p, QRectF(0, top, left - 8, cell), QString::fromUtf8(names[row]), 17,
              row == 0 ? QColor(0x1f, 0x3b, 0x8f) : QColor(0xc0, 0x23, 0x3b), Qt::AlignRight | Qt::AlignVCenter);
    for (int place = 1; place <= 18; ++place) {
      int stone = 0;
      if (row == 0 && place <= 12) stone = place % 2 == 1 ? 1 : 2;
      if (row == 1 && place <= 12) stone = place <= 6 ? 1 : 2;
      const QColor ground = row == 1 && place <= 12 ? kHighlight : QColor(0xf2, 0xf2, 0xf2);
      const QRectF box(left + (place - 1) * step, top, cell, cell);
      DrawPlace(p, box, stone, ground);
      p.setFont(Font(kDigitFont, 11, false));
      p.setPen(QColor(0x55, 0x55, 0x55));
      p.drawText(QRectF(box.left() - 4, top + cell + 1, cell + 8, 14), Qt::AlignCenter, QString::number(place));
    }
  }
  return image;
}

QImage DrawFlipHelp() {
  const double left = 70, cell = 42, step = 45;
  QImage image = Blank(static_cast<int>(left + 9 * step + 12), 214, kPageGround);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  const std::array<int, 9> before = {1, 2, 6, 5, 4, 3, 7, 8, 9};
  const std::array<double, 2> tops = {34, 150};
  DrawLabel(p, QRectF(0, tops[0], left - 8, cell), QStringLiteral("まえ"), 17,
            QColor(0x1f, 0x3b, 0x8f), Qt::AlignRight | Qt::AlignVCenter);
  DrawLabel(p, QRectF(0, tops[1], left - 8, cell), QStringLiteral("あと"), 17,
            QColor(0xc0, 0x23, 0x3b), Qt::AlignRight | Qt::AlignVCenter);
  for (int place = 1; place <= 9; ++place) {
    const bool inRun = place >= 3 && place <= 6;
    const QColor ground = inRun ? kHighlight : QColor(0xf2, 0xf2, 0xf2);
    const double x = left + (place - 1) * step;
    DrawNumberButton(p, QRectF(x, tops[0], cell, cell), before[static_cast<size_t>(place - 1)], ground);
    DrawNumberButton(p, QRectF(x, tops[1], cell, cell), place, ground);
    if (place == 3 || place == 6) {
      // The two ends that are clicked: a red frame and a pointer with the word above.
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(kPointer, 3));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(x + 1.5, tops[0] + 1.5, cell - 3, cell - 3), 5, 5);
      p.restore();
      DrawLabel(p, QRectF(x - 20, 4, cell + 40, 18), QStringLiteral("クリック"), 13, kPointer);
      DrawArrow(p, QPointF(x + cell / 2, 20), QPointF(x + cell / 2, tops[0] - 1), kPointer);
    }
  }
  const double runMiddle = left + 2 * step + (4 * step - (step - cell)) / 2;
  DrawArrow(p, QPointF(runMiddle, tops[0] + cell + 8), QPointF(runMiddle, tops[1] - 6), QColor(0xff, 0x8c, 0x1a));
  DrawLabel(p, QRectF(runMiddle + 14, tops[0] + cell + 16, 200, 24), QStringLiteral("ひっくりかえる！"), 16,
            QColor(0xb3, 0x54, 0x00), Qt::AlignLeft | Qt::AlignVCenter);
  return image;
}

QImage DrawSmileHelp() {
  const double cell = 32, step = 35, grid = 5 * step - (step - cell);
  const double leftGrid = 16, rightGrid = leftGrid + grid + 80, top = 36;
  QImage image = Blank(static_cast<int>(rightGrid + grid + 16), static_cast<int>(top + grid + 14), kPageGround);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  DrawLabel(p, QRectF(leftGrid - 10, 4, grid + 20, 24), QStringLiteral("まんなかを クリック"), 15,
            QColor(0x1f, 0x3b, 0x8f));
  DrawLabel(p, QRectF(rightGrid - 10, 4, grid + 20, 24), QStringLiteral("ぜんぶ にこにこ！"), 15,
            QColor(0xc0, 0x23, 0x3b));
  // Before: the centre and its eight neighbours frown. A press on the centre turns all
  // nine over, and the whole grid smiles.
  p.fillRect(QRectF(leftGrid + step - 3, top + step - 3, 3 * step + 3, 3 * step + 3), kHighlight);
  for (int n = 1; n <= 25; ++n) {
    const int row = (n - 1) / 5, column = (n - 1) % 5;
    const bool around = row >= 1 && row <= 3 && column >= 1 && column <= 3;
    DrawFace(p, QRectF(leftGrid + column * step, top + row * step, cell, cell), !around);
    DrawFace(p, QRectF(rightGrid + column * step, top + row * step, cell, cell), true);
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kPointer, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(leftGrid + 2 * step - 1.5, top + 2 * step - 1.5, cell + 3, cell + 3), 4, 4);
  p.restore();
  DrawArrow(p, QPointF(leftGrid + grid + 14, top + grid / 2), QPointF(rightGrid - 14, top + grid / 2),
            QColor(0xff, 0x8c, 0x1a));
  return image;
}

}  // namespace hororo::data
