#pragma once
// What the pictures of several programs are painted with: the faces, blank pictures,
// the labels and arrows of the help pages and their colours, and the tile and digits
// of the icons. Needs a QGuiApplication for the fonts.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace hororo::data {

// The faces of the pictures: digits in DejaVu Sans, kana in IPA P Gothic.
inline const QString kDigitFont = QStringLiteral("DejaVu Sans");
inline const QString kKanaFont = QStringLiteral("IPAPGothic");

QFont Font(const QString& family, int pixels, bool bold);
// A picture `w` × `h` filled with `fill`.
QImage Blank(int w, int h, const QColor& fill);

// The help pages' pictures: their ground (the pages' background, so that a picture
// sits on its page seamlessly), the highlight of what a move changes, and the red of
// what is clicked.
inline const QColor kPageGround{0xff, 0xfd, 0xf5};
inline const QColor kHighlight{0xff, 0xf0, 0x9e};
inline const QColor kPointer{0xe5, 0x39, 0x35};

// Kana in bold IPA P Gothic, `pixels` high, placed in `box` by `flags`.
void DrawLabel(QPainter& p, const QRectF& box, const QString& text, int pixels,
               const QColor& colour = QColor(0x33, 0x33, 0x33), int flags = Qt::AlignCenter);
// A thick arrow from `from` to `to`.
void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour);

// The icons, on their kIconGrid grid: the rounded tile in the program's own colour that
// every icon stands on, and bold digits centred in `box`, `gridPixels` high.
void IconTile(QPainter& p, const QColor& colour);
void IconDigits(QPainter& p, const QRectF& box, const QString& text, double gridPixels, const QColor& colour);

}  // namespace hororo::data
