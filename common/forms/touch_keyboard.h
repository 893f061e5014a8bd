#pragma once
// The on-screen numeric keypad: the keys of a keyboard's number block laid out in
// its box. Its keys never take the keyboard focus; each press reaches the focused
// control as a real key press and release.
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>

class QAbstractButton;

namespace hororo {

class TouchKeyboard : public QWidget {
  Q_OBJECT
 public:
  enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Decimal,
    Divide,
    Multiply,
    Subtract,
    Add,
    Enter,
    Backspace
  };
  static constexpr int kKeyCount = static_cast<int>(Key::Backspace) + 1;

  // A keypad placed in `parent` at (x, y), w × h, its keys filling the box. Without a
  // parent it is a tool window that never takes the activation from the window
  // being typed into.
  TouchKeyboard(QWidget* parent, int x, int y, int w, int h);

  // Replaces a key's caption (an empty caption is allowed). The key's accessible
  // name follows it; a key left without a caption is named by BlankKeyName.
  void SetCaption(Key key, const QString& caption);
  QString Caption(Key key) const;
  // Key face colours, a gradient from top to bottom.
  void SetGradient(const QColor& from, const QColor& to);
  QColor GradientFrom() const { return gradientFrom_; }
  QColor GradientTo() const { return gradientTo_; }
  // The key's button, for tests and for placing it on screen.
  QWidget* KeyButton(Key key) const;

  // Sends the key to the control that has the keyboard focus, as a press and a
  // release, after what an input method is composing there has been committed;
  // does nothing when no control has the focus. The keys call this.
  void PressKey(Key key);

  // What a key sends: its key code and its text.
  static Qt::Key QtKey(Key key);
  static QString KeyText(Key key);
  // The caption a key has until SetCaption replaces it.
  static QString DefaultCaption(Key key);
  // What a screen reader calls a key that shows no caption.
  static QString BlankKeyName(Key key);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutKeys();

  std::array<QAbstractButton*, kKeyCount> keys_{};
  QColor gradientFrom_;
  QColor gradientTo_;
};

}  // namespace hororo
