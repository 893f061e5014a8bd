#include "common/forms/touch_keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "common/forms/forms.h"

namespace hororo {

namespace {

int Index(TouchKeyboard::Key key) { return static_cast<int>(key); }

// A key's place on the number block's grid of 4 columns by 5 rows.
struct Cell {
  int column, row, columns, rows;
};

Cell CellOf(TouchKeyboard::Key key) {
  using K = TouchKeyboard::Key;
  switch (key) {
    case K::Backspace:
      return {0, 0, 1, 1};  // where Num Lock sits
    case K::Divide:
      return {1, 0, 1, 1};
    case K::Multiply:
      return {2, 0, 1, 1};
    case K::Subtract:
      return {3, 0, 1, 1};
    case K::Digit7:
      return {0, 1, 1, 1};
    case K::Digit8:
      return {1, 1, 1, 1};
    case K::Digit9:
      return {2, 1, 1, 1};
    case K::Add:
      return {3, 1, 1, 2};
    case K::Digit4:
      return {0, 2, 1, 1};
    case K::Digit5:
      return {1, 2, 1, 1};
    case K::Digit6:
      return {2, 2, 1, 1};
    case K::Digit1:
      return {0, 3, 1, 1};
    case K::Digit2:
      return {1, 3, 1, 1};
    case K::Digit3:
      return {2, 3, 1, 1};
    case K::Enter:
      return {3, 3, 1, 2};
    case K::Digit0:
      return {0, 4, 2, 1};
    case K::Decimal:
      return {2, 4, 1, 1};
  }
  return {0, 0, 1, 1};
}

constexpr int kColumns = 4;
constexpr int kRows = 5;

// Start of grid line `i` of `count` lines over `length` pixels with `gap` between
// cells: the cells share the length evenly, the last one ends exactly at the edge.
int GridStart(int i, int count, int length, int gap) { return i * (length + gap) / count; }
int GridEnd(int i, int count, int length, int gap) { return (i + 1) * (length + gap) / count - gap; }

// One key: a button that draws its face as a vertical gradient and never takes
// the keyboard focus, so the control being typed into keeps it.
class PadKey : public QAbstractButton {
 public:
  PadKey(TouchKeyboard* keyboard, TouchKeyboard::Key key) : QAbstractButton(keyboard), keyboard_(keyboard) {
    setFocusPolicy(Qt::NoFocus);
    setText(TouchKeyboard::DefaultCaption(key));
    setAccessibleName(TouchKeyboard::DefaultCaption(key));
    connect(this, &QAbstractButton::clicked, this, Guard([keyboard, key] { keyboard->PressKey(key); }));
  }

  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor top = keyboard_->GradientFrom();
    QColor bottom = keyboard_->GradientTo();
    if (isDown()) {
      // A pressed key looks sunk: its gradient turns round and darkens.
      std::swap(top, bottom);
      top = top.darker(115);
      bottom = bottom.darker(115);
    }
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(face, 4, 4);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.drawPath(path);

    if (text().isEmpty()) return;
    painter.setFont(CaptionFont());
    painter.setPen(isEnabled() ? colors::kBlack : colors::kGray);
    painter.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  // The caption's font: the keyboard's face at a size that suits the key, made
  // smaller until the caption fits across it.
  QFont CaptionFont() const {
    QFont font = keyboard_->font();
    const int unit = std::min(height(), keyboard_->height() / kRows);
    int pixels = std::max(8, unit * 2 / 5);
    font.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(text()) > width() - 8) {
      font.setPixelSize(--pixels);
    }
    return font;
  }

  TouchKeyboard* keyboard_;
};

}  // namespace

TouchKeyboard::TouchKeyboard(QWidget* parent, int x, int y, int w, int h)
    : QWidget(parent), gradientFrom_(colors::kBtnFace), gradientTo_(colors::kSilver) {
  setFocusPolicy(Qt::NoFocus);
  if (!parent) {
    // A keypad of its own on the desktop must leave the activation (and with it the
    // focus) with the window being typed into.
    setWindowFlags(Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  for (int i = 0; i < kKeyCount; ++i) keys_[i] = new PadKey(this, static_cast<Key>(i));
  setGeometry(x, y, w, h);
  LayoutKeys();
}

void TouchKeyboard::SetCaption(Key key, const QString& caption) {
  keys_[Index(key)]->setText(caption);
  // A screen reader says what the key shows; a key without a caption still says
  // what it does.
  keys_[Index(key)]->setAccessibleName(caption.isEmpty() ? BlankKeyName(key) : caption);
}

QString TouchKeyboard::Caption(Key key) const { return keys_[Index(key)]->text(); }

void TouchKeyboard::SetGradient(const QColor& from, const QColor& to) {
  gradientFrom_ = from;
  gradientTo_ = to;
  for (auto* key : keys_) key->update();
}

QWidget* TouchKeyboard::KeyButton(Key key) const { return keys_[Index(key)]; }

void TouchKeyboard::PressKey(Key key) {
  // As from a real keyboard: the press goes to the control that has the focus, and
  // the release to the one that has it afterwards (a handler of the press may move it).
  if (QWidget* target = QApplication::focusWidget()) {
    QKeyEvent press(QEvent::KeyPress, QtKey(key), Qt::NoModifier, KeyText(key));
    QCoreApplication::sendEvent(target, &press);
  }
  if (QWidget* target = QApplication::focusWidget()) {
    QKeyEvent release(QEvent::KeyRelease, QtKey(key), Qt::NoModifier, KeyText(key));
    QCoreApplication::sendEvent(target, &release);
  }
}

Qt::Key TouchKeyboard::QtKey(Key key) {
  switch (key) {
    case Key::Decimal:
      return Qt::Key_Period;
    case Key::Divide:
      return Qt::Key_Slash;
    case Key::Multiply:
      return Qt::Key_Asterisk;
    case Key::Subtract:
      return Qt::Key_Minus;
    case Key::Add:
      return Qt::Key_Plus;
    case Key::Enter:
      return Qt::Key_Return;
    case Key::Backspace:
      return Qt::Key_Backspace;
    default:
      return static_cast<Qt::Key>(Qt::Key_0 + Index(key) - Index(Key::Digit0));
  }
}

QString TouchKeyboard::KeyText(Key key) {
  switch (key) {
    case Key::Decimal:
      return QStringLiteral(".");
    case Key::Divide:
      return QStringLiteral("/");
    case Key::Multiply:
      return QStringLiteral("*");
    case Key::Subtract:
      return QStringLiteral("-");
    case Key::Add:
      return QStringLiteral("+");
    case Key::Enter:
      return QStringLiteral("\r");
    case Key::Backspace:
      return QStringLiteral("\b");
    default:
      return QString(QChar(u'0' + (Index(key) - Index(Key::Digit0))));
  }
}

QString TouchKeyboard::BlankKeyName(Key key) {
  switch (key) {
    case Key::Enter:
      return QStringLiteral("エンター");
    case Key::Backspace:
      return QStringLiteral("左をけす");
    case Key::Decimal:
      return QStringLiteral("てん");
    case Key::Divide:
      return QStringLiteral("わる");
    case Key::Multiply:
      return QStringLiteral("かける");
    case Key::Subtract:
      return QStringLiteral("ひく");
    case Key::Add:
      return QStringLiteral("たす");
    default:
      return KeyText(key);
  }
}

QString TouchKeyboard::DefaultCaption(Key key) {
  switch (key) {
    case Key::Enter:
      return QStringLiteral("Enter");
    case Key::Backspace:
      return QStringLiteral("Back");
    default:
      return KeyText(key);
  }
}

void TouchKeyboard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutKeys();
}

void TouchKeyboard::LayoutKeys() {
  // Small gaps between the keys, growing a little with the box.
  const int gap = std::clamp(std::min(width(), height()) / 75, 2, 6);
  for (int i = 0; i < kKeyCount; ++i) {
    const Cell c = CellOf(static_cast<Key>(i));
    const int left = GridStart(c.column, kColumns, width(), gap);
    const int right = GridEnd(c.column + c.columns - 1, kColumns, width(), gap);
    const int top = GridStart(c.row, kRows, height(), gap);
    const int bottom = GridEnd(c.row + c.rows - 1, kRows, height(), gap);
    keys_[i]->setGeometry(left, top, right - left, bottom - top);
  }
}

}  // namespace hororo
