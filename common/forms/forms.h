#pragma once
// Windows and controls placed the way the games lay them out: fixed client sizes,
// controls at exact pixel places, fonts given by their pixel height.
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "common/forms/program.h"
#include "common/forms/window_fit.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace hororo {

// Colours of the platform palette the windows name.
namespace colors {
inline const QColor kBtnFace{240, 240, 240};
inline const QColor kNavy{0, 0, 128};
inline const QColor kBlue{0, 0, 255};
inline const QColor kGreen{0, 128, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kBlack{0, 0, 0};
inline const QColor kWhite{255, 255, 255};
inline const QColor kGray{128, 128, 128};
inline const QColor kSilver{192, 192, 192};
inline const QColor kTeal{0, 128, 128};
inline const QColor kOlive{128, 128, 0};
}  // namespace colors

// Font family names as the windows ask for them (see RegisterFontSubstitutes).
namespace fonts {
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kTahoma = QStringLiteral("Tahoma");
}  // namespace fonts

// A font of the given family whose characters are `pixels` high.
QFont MakeFont(const QString& family, int pixels, bool bold = false);

// A top-level window of the pack. Creation and activation handlers run guarded;
// closing the main window ends the program.
class Form : public QWidget {
  Q_OBJECT
 public:
  explicit Form(QWidget* owner = nullptr);

  // Caption exactly as given, client area fixed at its design size (the frame may
  // still be resized; nothing stretches), form font and face colour. Where the
  // screen leaves less room than that size, the window is shown scaled down to fit
  // (window_fit.h).
  void SetupWindow(const QString& caption, int clientWidth, int clientHeight, const QFont& font,
                   const QColor& face = colors::kBtnFace);

  // Shows the window modelessly, or brings it to the front when already shown.
  void ShowModeless();

  // Runs once, right after construction (see CreateForm).
  virtual void FormCreate() {}
  // Runs every time the window becomes the active window.
  virtual void FormActivate() {}

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// Shows a top-level window without waiting for it, in front of the program's other
// windows and with the keyboard focus, also when it is shown already.
void BringToFront(QWidget* window);

// Runs `step` guarded once `window` has been painted for the first time, posted
// after that paint so that it has reached the screen first: work a window can do
// without before it is seen (the sound system, its opening music) waits for it.
// Nothing runs if `context` is gone by then.
void AfterFirstPaint(QWidget* window, QObject* context, std::function<void()> step);

// Makes a form and runs its creation handler guarded, as the application does at start.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  RunGuarded([form] { form->FormCreate(); });
  return form;
}

// Control helpers: each places the control in `parent` at (x, y) with size w × h, its
// design rectangle (see window_fit.h), and gives it its designer name ("Button3",
// "Edit1", ...) as its object name, so that tests and tools find it by name.
QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, const QString& text, const QFont& font,
                  const QColor& color = colors::kBlack);
QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text,
                  const QFont& font, const QColor& color = colors::kBlack);
QLineEdit* MakeEdit(QWidget* parent, const QString& name, int x, int y, int w, int h, const QFont& font,
                    const QString& text = {}, bool readOnly = false, const QColor& color = colors::kBlack);
// The same for a text box the caller made (a NumberEdit), in its parent.
QLineEdit* SetUpEdit(QLineEdit* edit, const QString& name, int x, int y, int w, int h, const QFont& font,
                     const QString& text = {}, bool readOnly = false, const QColor& color = colors::kBlack);
QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
                        const QFont& font);
QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
                        const QFont& font, bool checked);
// A raised panel (a frame that groups controls).
QFrame* MakePanel(QWidget* parent, const QString& name, int x, int y, int w, int h);
// Any other control made by the caller: name and place in one step.
template <class W>
W* Place(W* widget, const QString& name, int x, int y, int w, int h) {
  widget->setObjectName(name);
  SetDesignGeometry(widget, QRect(x, y, w, h));
  return widget;
}
// A push button that answers the press of a mouse button itself, with the button
// that was pressed, not a completed click (so the keyboard cannot press it): the
// places of the games whose rows react as soon as they are pressed.
//
// A finger on a touch screen has one button: a tap is the left button's press, and a
// long press (the finger held still for kLongPressMs) the right button's, as a tablet
// has it. So a finger's press is answered once it is known which it is: at the tap's
// end, or when the finger has been held long enough (the button then comes up).
class PressButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

  static constexpr int kLongPressMs = 500;

 signals:
  void mouseDown(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // A finger on the button: none, pressed and not answered yet, or held (answered as
  // the right button) until it is lifted.
  enum class Finger { kNone, kDown, kHeld };
  Finger finger_ = Finger::kNone;
  int longPress_ = 0;  // the timer of the finger's long press; 0 once it has moved
  QPoint fingerAt_;    // where it went down
};

// A filled rectangle with a one-pixel black edge (markers, bars, boards).
class Shape : public QWidget {
  Q_OBJECT
 public:
  explicit Shape(QWidget* parent, const QColor& brush = colors::kWhite);

  void SetBrushColor(const QColor& color);
  const QColor& BrushColor() const { return brush_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor brush_;
};

// A radio group: a captioned frame at (x, y), w × h, named `name`, whose items
// ("<name>Item0", "<name>Item1", ...) share its height evenly below the caption.
// Exactly one item is chosen, the first at the start.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
             const QStringList& items, const QFont& font);

  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return items_.at(index); }
  int Count() const { return static_cast<int>(items_.size()); }

  // The colour of the caption and the item texts. The round marks keep their own
  // colours, so the chosen item's dot still shows on its white mark.
  void SetTextColor(const QColor& color);

 signals:
  // A click on an item, also on the item already chosen: the window decides what
  // that means.
  void ItemClicked(int index);

 private:
  QButtonGroup* buttons_;
  std::vector<QRadioButton*> items_;
};

// Fills a control's background with `color` (panels and frames in a colour of their own).
void SetFaceColor(QWidget* widget, const QColor& color);
// Sets the colour of a control's text.
void SetTextColor(QWidget* widget, const QColor& color);
// Keeps a control out of the Tab chain (it can still get the focus from code or the mouse).
void SetNoTabStop(QWidget* widget);

}  // namespace hororo
