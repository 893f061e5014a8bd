#include <locale.h>
#include <string.h>

#include <QFile>
#include <QStringDecoder>
#include <cerrno>

#include "common/platform/japanese_error_words.h"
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

QString StartFailureText(StartFailure failure, const QString&) {
  int code = ENOENT;
  switch (failure) {
    case StartFailure::kNotFound:
      code = ENOENT;
      break;
    case StartFailure::kAccessDenied:
      code = EACCES;
      break;
    case StartFailure::kNotAProgram:
      code = ENOEXEC;
      break;
  }
  // The C library's message in Japanese, whatever the user's locale: the pack speaks
  // Japanese. Where the machine lacks the Japanese locale or the library's Japanese
  // catalogue (its message then stays English), the same words from the pack.
  if (const locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t(nullptr))) {
    const QString text = QString::fromUtf8(strerror_l(code, japanese));
    freelocale(japanese);
    if (text.toLatin1() != text.toUtf8()) return text;  // not plain ASCII: translated
  }
  return QString::fromUtf16(JapaneseErrorWords(failure));
}

}  // namespace hororo::platform
