#include <QFile>
#include <QStringDecoder>

#include "common/platform/platform.h"

namespace hororo::platform {

std::optional<QString> DecodeCharset(const QByteArray& data, const QByteArray& charset) {
  QStringDecoder decoder(charset.constData());
  if (!decoder.isValid()) return std::nullopt;
  return decoder.decode(data);
}

QByteArray HelpLibraryFileName(const QString& path) { return QFile::encodeName(path); }

QString NativeProgramName(const QString& name) {
  return name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

}  // namespace hororo::platform
