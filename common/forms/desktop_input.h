#pragma once
// Keyboard and mouse in every window of the pack, as desktop users expect of push
// buttons and radio groups:
// - Return and the keypad's Enter on a focused push button click it, exactly as
//   Space does. Text boxes, check boxes and radio items are left alone, and so are
//   dialogs (message boxes), which answer Enter with their own default button.
// - The arrow keys move through the radio items of one group in their tab order,
//   Down and Right to the next, Up and Left to the previous, wrapping round; the
//   item reached takes the focus and is clicked, so it becomes the chosen one and
//   the group's click handler runs.
// - A radio item (RadioItem) takes a click anywhere in its rectangle.
//
// The keys are one application-wide event filter: it reaches every button and
// radio item of every window, whoever made it (the help viewer's buttons, the
// launcher's rows, the keypad's target), with no subclass to remember. The click
// rectangle needs a subclass, since only the button itself knows where it is hit.
#include <QObject>
#include <QRadioButton>

class QAbstractButton;
class QApplication;

namespace hororo {

// Installs the key handling above on the application; Application does this.
void InstallDesktopKeys(QApplication& app);

// The radio item an arrow key moves to from `from`: the next (or previous) enabled,
// shown member of its group in the tab order, wrapping round. The group is the
// button group `from` belongs to, or else the auto-exclusive buttons that share its
// parent. Null when the group has no other such item.
QAbstractButton* NextRadioItem(QAbstractButton* from, bool forward);

// Whether Return and Enter reach `button` as Space: a plain push button or tool
// button outside a dialog, which Qt's own key handling leaves deaf to Enter.
bool TakesEnterAsSpace(const QAbstractButton* button);

// A radio item that takes a click anywhere in its rectangle, not only on its round
// mark and caption. Where the rectangles of two items overlap, the one on top (made
// later, or raised) takes the click.
class RadioItem : public QRadioButton {
  Q_OBJECT
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override;
};

}  // namespace hororo
