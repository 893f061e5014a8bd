#pragma once
// The two faces of mirubo, drawn by the program: they belong to the window's design
// and are not read from files. Drawn at `scale` pixels to each of the picture's own
// (2 for screens with more pixels than the window).
#include <QPixmap>

namespace hororo::smile_grid {

// The target face: a smiling face in red lines on white, 90 × 89.
QPixmap SmilingFacePicture(int scale = 1);
// A face still to turn: a frowning face in blue lines on white with cyan slanted
// eyes, 90 × 90.
QPixmap FrowningFacePicture(int scale = 1);

}  // namespace hororo::smile_grid
