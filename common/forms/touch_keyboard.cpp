#include "common/forms/touch_keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <iterator>

#include "common/forms/forms.h"
#include "common/forms/number_edit.h"
#include "common/forms/window_fit.h"

namespace hororo {

namespace {

int Index(TouchKeyboard::Key key) { return static_cast<int>(key); }

// What each key is, in the order of TouchKeyboard::Key: its place on the number
// block's grid of 4 columns by 5 rows, the key code and text it sends, its caption
// until SetCaption replaces it, and what a screen reader calls it without a caption.
struct Cell {
  int column, row, columns, rows;
};
struct KeyFacts {
  Cell cell;
  Qt::Key code;
  const char16_t* text;
  const char16_t* caption;
  const char16_t* blankName;
};
constexpr KeyFacts kKeys[] = {
    {{0, 4, 2, 1}, Qt::Key_0, u"0", u"0", u"0"},
    {{0, 3, 1, 1}, Qt::Key_1, u"1", u"1", u"1"},
    {{1, 3, 1, 1}, Qt::Key_2, u"2", u"2", u"2"},
    {{2, 3, 1, 1}, Qt::Key_3, u"3", u"3", u"3"},
    {{0, 2, 1, 1}, Qt::Key_4, u"4", u"4", u"4"},
    {{1, 2, 1, 1}, Qt::Key_5, u"5", u"5", u"5"},
    {{2, 2, 1, 1}, Qt::Key_6, u"6", u"6", u"6"},
    {{0, 1, 1, 1}, Qt::Key_7, u"7", u"7", u"7"},
    {{1, 1, 1, 1}, Qt::Key_8, u"8", u"8", u"8"},
    {{2, 1, 1, 1}, Qt::Key_9, u"9", u"9", u"9"},
    {{2, 4, 1, 1}, Qt::Key_Period, u".", u".", u"てん"},
    {{1, 0, 1, 1}, Qt::Key_Slash, u"/", u"/", u"わる"},
    {{2, 0, 1, 1}, Qt::Key_Asterisk, u"*", u"*", u"かける"},
    {{3, 0, 1, 1}, Qt::Key_Minus, u"-", u"-", u"ひく"},
    {{3, 1, 1, 2}, Qt::Key_Plus, u"+", u"+", u"たす"},
    {{3, 3, 1, 2}, Qt::Key_Return, u"\r", u"Enter", u"エンター"},
    {{0, 0, 1, 1}, Qt::Key_Backspace, u"\b", u"Back", u"左をけす"},  // where Num Lock sits
};
static_assert(std::size(kKeys) == TouchKeyboard::kKeyCount);

const KeyFacts& Facts(TouchKeyboard::Key key) { return kKeys[Index(key)]; }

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
  // The keys follow the keypad's size, also where its window is shown smaller.
  SetPlacesOwnChildren(this);
  SetDesignGeometry(this, QRect(x, y, w, h));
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
  // What an input method is composing in the focused box goes in first: the key
  // lands after it, where the child sees the end of the text.
  CommitFocusedComposition();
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

Qt::Key TouchKeyboard::QtKey(Key key) { return Facts(key).code; }

QString TouchKeyboard::KeyText(Key key) { return QString::fromUtf16(Facts(key).text); }

QString TouchKeyboard::BlankKeyName(Key key) { return QString::fromUtf16(Facts(key).blankName); }

QString TouchKeyboard::DefaultCaption(Key key) { return QString::fromUtf16(Facts(key).caption); }

void TouchKeyboard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutKeys();
}

void TouchKeyboard::LayoutKeys() {
  // Small gaps between the keys, growing a little with the box.
  const int gap = std::clamp(std::min(width(), height()) / 75, 2, 6);
  for (int i = 0; i < kKeyCount; ++i) {
    const Cell c = kKeys[i].cell;
    const int left = GridStart(c.column, kColumns, width(), gap);
    const int right = GridEnd(c.column + c.columns - 1, kColumns, width(), gap);
    const int top = GridStart(c.row, kRows, height(), gap);
    const int bottom = GridEnd(c.row + c.rows - 1, kRows, height(), gap);
    keys_[i]->setGeometry(left, top, right - left, bottom - top);
  }
}

}  // namespace hororo
