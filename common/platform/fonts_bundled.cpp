#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>

#include "common/platform/fonts.h"

namespace hororo::platform {

int RegisterPackFonts() {
  // Each file once a run, however often this is called.
  static QSet<QString> registered;
  const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
  QStringList files;
  // The gothic faces serve both gothic names, the mincho faces the mincho name.
  if (!QFontDatabase::hasFamily(QStringLiteral("ＭＳ Ｐゴシック")) ||
      !QFontDatabase::hasFamily(QStringLiteral("ＭＳ ゴシック")))
    files << QStringLiteral("ipagp.ttf") << QStringLiteral("ipag.ttf");
  if (!QFontDatabase::hasFamily(QStringLiteral("ＭＳ 明朝")))
    files << QStringLiteral("ipam.ttf") << QStringLiteral("ipamp.ttf");
  // Where Tahoma (the launcher's face) is missing, DejaVu Sans draws it, as on Linux
  // (RegisterFontSubstitutes): the web pages bring a copy, as a page sees no fonts of
  // the machine; Windows has Tahoma, and its folder no such file.
  if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma")) && !QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
    files << QStringLiteral("DejaVuSans.ttf");
  int added = 0;
  for (const QString& file : files) {
    const QString path = dir.absoluteFilePath(file);
    if (registered.contains(path) || !QFileInfo::exists(path)) continue;
    if (QFontDatabase::addApplicationFont(path) < 0) continue;
    registered.insert(path);
    ++added;
  }
  return added;
}

}  // namespace hororo::platform
