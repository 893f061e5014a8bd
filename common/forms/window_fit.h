#pragma once
// Windows shown whole on any screen. A window is designed at a fixed client size with
// every control at a fixed place; where that size would not fit the area its screen
// leaves it (platform::AvailableClientArea: the work area less the frame on a desktop,
// the page's viewport in a browser), the whole window is shown smaller by one factor:
// its size, every control's place and size, the fonts and the pictures. Where it fits
// it keeps its design size exactly. The factor follows the area while the window is
// up: a screen's work area or resolution that changes, a window moved to another
// screen, a browser window resized. A window the platform keeps in the middle of its
// area (platform::CentredInArea: a browser page's main window) stands there at its
// fitted size whatever else sizes or moves it, its corner on a whole device pixel.
//
// Controls take part through their design rectangles: the Make* helpers and Place of
// forms.h record them (SetDesignGeometry); a control placed any other way, or laid out
// by a layout, keeps what its parent gives it. Fonts set on a control are scaled
// whoever set them. Windows make their controls before they are first shown.
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace hororo {

// Places `control` at `rect`, in its window's design pixels, and records that place
// for the window's fit.
void SetDesignGeometry(QWidget* control, const QRect& rect);

// The design rectangle of `control`: the one recorded, else its geometry.
QRect DesignGeometry(const QWidget* control);

// Marks a control that places its own children from its size (the keypad's keys): a
// fit scales the control and leaves its children to it.
void SetPlacesOwnChildren(QWidget* control);

// Makes `window` (a top-level widget) keep itself whole on its screen, designed at the
// client size `design`: from now on, and each time it is shown, it takes the largest
// size up to `design` that fits the available area. Calling it again changes the design size.
void FitToScreen(QWidget* window, QSize design);

// The factor the window holding `widget` is shown at: 1 at its design size, less where
// the screen was too small. Drawing code that works in design pixels multiplies by it.
double FitScale(const QWidget* widget);

// The factor a window of client size `design` is shown at within `available`: 1 where
// it fits, else the largest factor at which it fits in both directions.
double FitFactor(QSize design, QSize available);

// A design rectangle at `factor`: its edges scaled and rounded, so that controls that
// touched at the design size still touch.
QRect ScaleRect(const QRect& rect, double factor);

// Where the area available to a window comes from: platform::AvailableClientArea
// unless replaced (an empty function restores it). A platform that learns of a change
// of that area in a way Qt does not report, and the tests with screens of their own,
// call RefitWindows afterwards.
using AvailableAreaSource = std::function<QRect(const QWidget& window)>;
void SetAvailableAreaSource(AvailableAreaSource source);

// Fits every window made to fit again, now.
void RefitWindows();

}  // namespace hororo
