#include "common/forms/number_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

#include "common/forms/forms.h"

namespace hororo {

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
  // For the platforms whose input method stays on: an on-screen keyboard shows its
  // numbers first and offers no words for what is typed.
  setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
}

QVariant NumberEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The platform's input method context asks this whenever the focus or the box
  // changes, and stands aside for a box that takes no input method. (A line edit
  // would answer from its WA_InputMethodEnabled attribute, which it turns on again
  // at every setReadOnly(false).)
  if (query == Qt::ImEnabled) return false;
  return QLineEdit::inputMethodQuery(query);
}

void NumberEdit::inputMethodEvent(QInputMethodEvent* event) {
  QLineEdit::inputMethodEvent(event);
  // A read-only box refuses the event and shows nothing of it.
  if (!isReadOnly()) composition_ = event->preeditString();
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
  // Leaving the box ends a composition: it stays in the box as the child typed it,
  // as the desktop's input methods do.
  CommitComposition();
  QLineEdit::focusOutEvent(event);
}

void NumberEdit::CommitComposition() {
  if (composition_.isEmpty()) return;
  const QString pending = composition_;
  const QString before = text();
  if (hasFocus()) {
    // The platform's input method hands its composition over itself where it can
    // (ibus on a commit, the Windows IME on a reset), and forgets it either way.
    QInputMethod* method = QGuiApplication::inputMethod();
    method->commit();
    if (text() == before) method->reset();
  }
  composition_.clear();
  if (text() != before) return;
  QInputMethodEvent commit;
  commit.setCommitString(pending);
  QCoreApplication::sendEvent(this, &commit);
}

QString NumberEdit::TypedText() {
  CommitComposition();
  return text();
}

void CommitFocusedComposition() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return;
  if (auto* box = qobject_cast<NumberEdit*>(focus))
    box->CommitComposition();
  else
    QGuiApplication::inputMethod()->commit();
}

NumberEdit* MakeNumberEdit(QWidget* parent, const QString& name, int x, int y, int w, int h, const QFont& font,
                           const QString& text) {
  auto* edit = new NumberEdit(parent);
  SetUpEdit(edit, name, x, y, w, h, font, text);
  return edit;
}

}  // namespace hororo
