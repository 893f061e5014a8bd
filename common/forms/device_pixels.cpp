/*
 * Draws rectangle outlines on whole device pixels. The constructor captures the painter's full
 * transform before cancelling it, so rectangles in the old coordinates can still be mapped by hand
 * and filled as integer strips. The destructor restores the painter, so saves and restores made in
 * between must balance.
 */
#include "common/forms/device_pixels.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace hororo {

namespace {
// A pixel belongs to a rectangle when its centre lies inside: edges round half up.
int Edge(double device) { return static_cast<int>(std::floor(device + 0.5)); }
}  // namespace

DevicePixels::DevicePixels(QPainter& painter) : painter_(painter), toDevice_(painter.deviceTransform()) {
  painter_.save();
  // Device = world × the painter's own scale and offset; undoing that leaves device pixels.
  painter_.setWorldTransform(toDevice_.inverted() * painter_.worldTransform());
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

DevicePixels::~DevicePixels() { painter_.restore(); }

QRect DevicePixels::Map(const QRectF& rect) const {
  // At scale 1.25, x from 1 to 11 maps to 1.25 and 13.75, whose edges round to 1 and 14. QRect's
  // corner point is inclusive, hence the -1: pixels 1 to 13.
  const QRectF device = toDevice_.mapRect(rect);
  return QRect(QPoint(Edge(device.left()), Edge(device.top())),
               QPoint(Edge(device.right()) - 1, Edge(device.bottom()) - 1));
}

int DevicePixels::LineWidth(double pixels) const {
  // Length of a mapped horizontal unit, so rotation does not alter it. At 1.5 one pixel gives 2;
  // at 0.4 it rounds to 0 and is raised to 1.
  const double scale = std::hypot(toDevice_.m11(), toDevice_.m12());
  return std::max(1, static_cast<int>(std::lround(pixels * scale)));
}

void DevicePixels::Outline(const QRectF& rect, int width, const QColor& color) const {
  const QRect r = Map(rect);
  if (r.isEmpty()) return;
  // Clamped so that a rectangle thinner than the line is filled without spilling outside.
  const int w = std::min(width, r.width());
  const int h = std::min(width, r.height());
  painter_.fillRect(QRect(r.left(), r.top(), r.width(), h), color);
  painter_.fillRect(QRect(r.left(), r.bottom() - h + 1, r.width(), h), color);
  painter_.fillRect(QRect(r.left(), r.top(), w, r.height()), color);
  painter_.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), color);
}

void DevicePixels::DottedOutline(const QRectF& rect, int width, const QColor& color) const {
  const QRect r = Map(rect);
  if (r.isEmpty()) return;
  const int w = std::min(width, r.width());
  const int h = std::min(width, r.height());
  // `width` must be positive, or the loop never advances. With width 2 and pixels 0 to 8, dots
  // start at 0, 4 and 8, the last cut to one pixel.
  for (int x = r.left(); x <= r.right(); x += 2 * width) {
    const int dot = std::min(width, r.right() - x + 1);
    painter_.fillRect(QRect(x, r.top(), dot, h), color);
    painter_.fillRect(QRect(x, r.bottom() - h + 1, dot, h), color);
  }
  for (int y = r.top(); y <= r.bottom(); y += 2 * width) {
    const int dot = std::min(width, r.bottom() - y + 1);
    painter_.fillRect(QRect(r.left(), y, w, dot), color);
    painter_.fillRect(QRect(r.right() - w + 1, y, w, dot), color);
  }
}

}  // namespace hororo
