#pragma once
// Thin lines on whole device pixels. At the desktop's 125 % or 150 % a window has 1.25
// or 1.5 device pixels to each of its own, and a one-pixel line drawn in the window's
// pixels falls between device pixels: a rectangle's outline loses the edges that land
// on the wrong side of a pixel ("_|"), and a dotted line smears into a solid one. The
// same happens below one device pixel to a pixel, in a window shown scaled down to fit
// its screen. Drawn here, an outline lies on the device pixels its rectangle covers and
// is a whole number of them wide, at least one: all four edges alike, at every scale.
#include <QColor>
#include <QRect>
#include <QRectF>
#include <QTransform>

class QPainter;

namespace hororo {

class DevicePixels {
 public:
  // Makes `painter` draw in device pixels until this object goes; the rectangles
  // given to it below are in the painter's coordinates from before.
  explicit DevicePixels(QPainter& painter);
  ~DevicePixels();
  DevicePixels(const DevicePixels&) = delete;
  DevicePixels& operator=(const DevicePixels&) = delete;

  // The device pixels whose centres lie in `rect`.
  QRect Map(const QRectF& rect) const;
  // The width in device pixels of a line `pixels` wide in the painter's coordinates:
  // rounded, at least one.
  int LineWidth(double pixels = 1.0) const;

  // Draws in device pixels: the outermost `width` pixels of `rect` (mapped as Map does),
  // solid or dotted (dots and gaps `width` long, starting with a dot at each corner).
  void Outline(const QRectF& rect, int width, const QColor& color) const;
  void DottedOutline(const QRectF& rect, int width, const QColor& color) const;

 private:
  QPainter& painter_;
  QTransform toDevice_;
};

}  // namespace hororo
