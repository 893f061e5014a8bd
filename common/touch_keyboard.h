#pragma once
// The on-screen numeric keypad: the keys of a keyboard's number block laid out in
// its box. Its keys never take the keyboard focus; each press reaches the focused
// control as a real key press and release.
#include <QColor>
#include <QString>
#include <QWidget>

namespace hororo {

class TouchKeyboard : public QWidget {
  Q_OBJECT
 public:
  enum class Key {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Decimal, Divide, Multiply, Subtract, Add, Enter, Backspace
  };

  TouchKeyboard(QWidget* parent, int x, int y, int w, int h);

  // Replaces a key's caption (an empty caption is allowed).
  void SetCaption(Key key, const QString& caption);
  QString Caption(Key key) const;
  // Key face colours, a gradient from top to bottom.
  void SetGradient(const QColor& from, const QColor& to);
  // The key's button, for tests and for placing it on screen.
  QWidget* KeyButton(Key key) const;
};

}  // namespace hororo
