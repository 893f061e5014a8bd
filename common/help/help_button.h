#pragma once
// The help button of the games that have a help file: a yellow question mark on a
// blue square (33 × 33). A click opens the game's help file at its table of
// contents in the help viewer, with the button's window as the caller.
#include <QPixmap>
#include <QString>

class QToolButton;
class QWidget;

namespace hororo {

// The button's picture, at `scale` pixels to each of its own.
QPixmap HelpButtonPicture(int scale = 1);

enum class HelpButtonStyle {
  // A flat speed button: the picture centred, never takes the focus.
  Speed,
  // A push button that takes the focus: the picture at its top edge and the
  // caption under it.
  PictureAndCaption,
};

// Makes the button `name` in `parent` at (x, y), w × h.
QToolButton* MakeHelpButton(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& helpFile,
                            HelpButtonStyle style = HelpButtonStyle::Speed, const QString& caption = {});

}  // namespace hororo
