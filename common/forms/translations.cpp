#include "common/forms/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace hororo {

QTranslator* InstallQtTranslations(const QLocale& locale) {
  if (locale.language() != QLocale::Japanese) return nullptr;
  auto* app = QCoreApplication::instance();
  if (!app) return nullptr;
  // "qt_ja" is the catalog that pulls in the Japanese texts of every Qt module.
  auto* translator = new QTranslator(app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace hororo
