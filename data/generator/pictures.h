#pragma once
// The pictures that several games share, drawn with QPainter: the feedback marks and
// the mascot. Needs a QGuiApplication for the fonts.
#include <QImage>

namespace hororo::data {

inline constexpr int kMarkSize = 80;

// A red circle (right), a blue cross (wrong) and the mascot, a chick.
QImage DrawCircleMark();
QImage DrawCrossMark();
QImage DrawMascot();

}  // namespace hororo::data
