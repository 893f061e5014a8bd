// Placeholder: the help viewer is being written.
#include "help_viewer.h"
namespace hororo {
bool ShowHelpContents(const QString&, QWidget*) { return false; }
}  // namespace hororo
