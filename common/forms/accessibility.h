#pragma once
// What a screen reader hears from the pack's windows, and what it can press there.
//
// Picture boxes and shapes are pictures (cards, faces, feedback pictures, markers)
// and the pack's windows are windows: with their roles installed, a reader speaks
// their names instead of passing over them as empty panes. A reader presses a
// control as a child's click does, so the window's own handler runs:
// - a check box or radio item is toggled by a click (the windows act on clicks: the
//   sound option, a group's choice), not by Qt's own toggle, which changes the mark
//   and tells no handler;
// - a place button (PressButton) is pressed as by the left mouse button, which is
//   what its window answers; the keyboard still cannot press it;
// - a picture box that answers clicks (a face, a card) can be pressed: one click.
// The names below are those that several windows share.
#include <QString>

class QAccessibleInterface;
class QObject;

namespace hororo {

// Installs the roles and presses above for the whole application; Application does this.
void InstallAccessibleRoles();

// The factory that InstallAccessibleRoles installs: the interface of `object` asked
// for as its class or one of its base classes, `className`; null leaves the object
// to Qt. A widget whose destruction has begun gets none.
QAccessibleInterface* PackAccessibleInterface(const QString& className, QObject* object);

// The line where a game writes its prompts and verdicts.
inline const QString kMessageLineName = QStringLiteral("メッセージ");
// A box that counts the child's clicks, moves, flips or tries.
inline const QString kCounterName = QStringLiteral("かいすう");
// The help button of the games with a help file.
inline const QString kHelpName = QStringLiteral("ヘルプ");

}  // namespace hororo
