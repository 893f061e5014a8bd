#pragma once
// Qt's own texts (the context menus of text boxes, the standard buttons and dialogs)
// in the user's language where the pack's texts are Japanese.
#include <QLocale>

class QTranslator;

namespace hororo {

// Under a Japanese locale, loads Qt's Japanese translations (Debian's
// qt6-translations-l10n) and installs them in the application; under any other
// locale it does nothing, so Qt's texts stay as they are. Returns the installed
// translator, owned by the application object, or nullptr when none was installed
// (another locale, or the translations are not there).
QTranslator* InstallQtTranslations(const QLocale& locale = QLocale());

}  // namespace hororo
