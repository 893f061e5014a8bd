#pragma once
// The pictures that several games share, drawn with QPainter: the feedback marks and
// the mascot, at `scale` pixels to each of the picture's own. Needs a QGuiApplication
// for the fonts.
#include <QImage>

namespace hororo::data {

inline constexpr int kMarkSize = 80;

// A red circle (right), a blue cross (wrong) and the mascot, a chick.
QImage DrawCircleMark(int scale = 1);
QImage DrawCrossMark(int scale = 1);
QImage DrawMascot(int scale = 1);

}  // namespace hororo::data
