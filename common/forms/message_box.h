#pragma once
// The standard error box and the Yes/No confirmation box, with one seam through
// which tests see (and answer) every box without blocking.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace hororo {

struct MessageBoxRequest {
  enum class Icon { Error, Warning, Question, Information };
  QString title;
  QString text;
  Icon icon = Icon::Error;
  QStringList buttons;  // in order; the answer is an index into this list
};

// Returns the index of the button chosen. While a hook is installed, no real
// box is shown; the hook answers instead.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Shows a modal box (or asks the hook) and returns the chosen button index.
int ShowMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);

// The message as the standard error box shows it: an ASCII full stop is added
// when the last character's code is above that of '.'.
QString ErrorBoxText(const QString& message);

// The standard error box: OK button, error icon, titled with the application title.
void ShowErrorBox(const QString& message);

// The confirmation box: question icon, buttons "はい(&Y)" and "いいえ(&N)". True for yes.
bool AskYesNo(const QString& caption, const QString& text, QWidget* parent = nullptr);

}  // namespace hororo
