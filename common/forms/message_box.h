#pragma once
// The standard error box and the Yes/No confirmation box, with one seam through
// which tests see (and answer) every box without blocking.
//
// A box either waits for its answer in an event loop of its own (on the desktop:
// modal, and the code that asked goes on once it is answered) or is shown without
// one (in the browser, where no nested event loop can run): the call returns at once
// and the answer comes later, as a handler of its own. Code that needs the answer
// takes it as a continuation (`answered`), which runs in both cases once the box is
// answered, and a handler that asks a question does nothing after asking. Boxes asked
// for while one is up wait their turn, in the order the desktop shows them.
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

// The answer to a box: the index of the button chosen (Escape and the close box
// choose the last one).
using MessageBoxAnswered = std::function<void(int button)>;

// While a hook is installed, no real box is shown; the hook answers instead, with
// the index of the button chosen, when the box's turn comes. Where boxes wait in an
// event loop of their own that is at once; without one, the hook is asked from the
// event loop once the box is up, so that whatever the hook does (a click elsewhere)
// happens while the box is up, as a child's would.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Shows a box (or asks the hook) over `parent` and runs `answered` with the answer.
// Where boxes wait, the box is modal and `answered` runs before this returns; where
// they cannot, the box is shown modal without waiting (or waits its turn behind the
// box that is up) and this returns at once; `answered` then runs, guarded, once the
// box is answered.
void ShowMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr, MessageBoxAnswered answered = {});

// The message as the standard error box shows it: an ASCII full stop is added
// when the last character's code is above that of '.'.
QString ErrorBoxText(const QString& message);

// The standard error box: OK button, error icon, titled with the application title.
void ShowErrorBox(const QString& message);

// The confirmation box: question icon, buttons "はい(&Y)" and "いいえ(&N)";
// `answered` gets true for yes.
void AskYesNo(const QString& caption, const QString& text, QWidget* parent = nullptr,
              std::function<void(bool yes)> answered = {});

// Whether a box is up or waiting for its turn (where boxes are shown without waiting).
bool MessageBoxPending();

// How boxes wait for their answers: as the platform has it (the default), or, for a
// test of either way on any platform, in an event loop of their own or without one.
enum class MessageBoxWaiting { AsThePlatform, InANestedLoop, WithoutANestedLoop };
void SetMessageBoxWaiting(MessageBoxWaiting waiting);

}  // namespace hororo
