#pragma once
// The pack's pictures, drawn with QPainter. Needs a QGuiApplication for the fonts.
// The games' pictures are drawn at `scale` pixels to each of the picture's own (2 for
// the files beside them for screens with more pixels, "7@2x.jpg" beside "7.jpg").
#include <QImage>

namespace hororo::data {

inline constexpr int kCardWidth = 55;
inline constexpr int kCardHeight = 65;
inline constexpr int kMarkSize = 80;

// A card of the pyramid game showing `value`: cream with a soft frame, or, when
// `picked`, warm orange with a thick red frame.
QImage DrawCard(int value, bool picked, int scale = 1);
// The back of a card: a rabbit on a dotted pink ground.
QImage DrawCardBack(int scale = 1);
// The feedback marks: a red circle (right), a blue cross (wrong) and the mascot, a chick.
QImage DrawCircleMark(int scale = 1);
QImage DrawCrossMark(int scale = 1);
QImage DrawMascot(int scale = 1);

// Pictures for the help pages: the stone row at the start and when finished, one flip
// of a number row, and one press on the face grid.
QImage DrawStonesHelp();
QImage DrawFlipHelp();
QImage DrawSmileHelp();

}  // namespace hororo::data
