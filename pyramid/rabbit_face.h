#pragma once
// The card table's built-in picture: a friendly rabbit's face, 81 × 81 pixels,
// drawn by the program itself, at `scale` pixels to each of its own (2 for screens
// with more pixels than the window).
#include <QPixmap>

namespace hororo::pyramid {

QPixmap RabbitFace(int scale = 1);

}  // namespace hororo::pyramid
