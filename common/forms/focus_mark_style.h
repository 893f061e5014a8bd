#pragma once
// The pack's widget style: Qt's Fusion style with a focus mark that shows on any
// background. Fusion draws the focus rectangle of radio items and check boxes as a
// faint tint of the highlight colour, which vanishes on the teal and olive panels
// of the arithmetic games; here it is a dotted line in the control's own text
// colour, which the windows already choose to stand out from the background. As in
// Fusion, the mark stays hidden until the keyboard is used in the window.
#include <QColor>
#include <QProxyStyle>

namespace hororo {

class FocusMarkStyle : public QProxyStyle {
  Q_OBJECT
 public:
  FocusMarkStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// The contrast ratio of two colours by their relative luminance (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace hororo
