#pragma once
// Our help viewer for compiled HTML help files (.chm), standing in for the
// "display table of contents" call of the games' help buttons.
#include <QString>

class QWidget;

namespace hororo {

// Opens `fileName` (resolved against the working folder) in the help window at its
// table of contents. Opening the same file again brings its window to the front.
// A missing file or one that is not a compiled help file is reported in the
// viewer's own message box; nothing is thrown into the caller. Returns whether the
// help window is showing.
bool ShowHelpContents(const QString& fileName, QWidget* caller);

}  // namespace hororo
