#pragma once
// A text box for numbers, as desktop programs make their number fields: digits go
// straight into it whatever mode the desktop's Japanese input method is in. The box
// tells the platform's input method context that it takes no input method (Qt's
// ImEnabled query), so ibus and the Windows IME stand aside while it has the focus,
// and a child who types 1 2 in hiragana mode gets "12", not a composition of "１２"
// that Tab would turn into a word.
//
// Where an input method composes in it all the same (a platform that cannot turn
// it off), what is being composed is committed before a keypad press lands in the
// box (TouchKeyboard), before the program reads it (TypedText) and when the focus
// leaves it, so a press of 5 after a composed 4 gives "45", and a judgement reads
// what the child sees.
#include <QLineEdit>
#include <QString>

namespace hororo {

class NumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit NumberEdit(QWidget* parent = nullptr);

  // What an input method is composing in the box and has not committed yet.
  const QString& Composition() const { return composition_; }
  // Commits what is being composed into the text, where it shows, and tells the
  // platform's input method to let it go.
  void CommitComposition();
  // The text with what is being composed committed first.
  QString TypedText();

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString composition_;
};

// Commits what an input method is composing in the focused control, when that is a
// NumberEdit; first asks the platform's input method to commit.
void CommitFocusedComposition();

// A NumberEdit placed and named as MakeEdit places a text box.
NumberEdit* MakeNumberEdit(QWidget* parent, const QString& name, int x, int y, int w, int h, const QFont& font,
                           const QString& text = {});

}  // namespace hororo
