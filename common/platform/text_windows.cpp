#include <windows.h>

#include <QStringDecoder>
#include <array>
#include <utility>

#include "common/platform/platform.h"

namespace hororo::platform {

namespace {

// A charset name as browsers compare them: lower case, without '-', '_', '.', ':' or spaces.
QByteArray Folded(const QByteArray& name) {
  QByteArray folded;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == '.' || c == ':' || c == ' ') continue;
    folded.append(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
  return folded;
}

// The Windows code page of a legacy charset, by its usual names; 0 for none. Qt's own
// converters (UTF-8, UTF-16, UTF-32, Latin-1) are tried before this table.
UINT CodePageOf(const QByteArray& charset) {
  static const std::array<std::pair<const char*, UINT>, 42> pages{{
      {"shiftjis", 932},     {"sjis", 932},        {"xsjis", 932},        {"mskanji", 932},
      {"windows31j", 932},   {"csshiftjis", 932},  {"cp932", 932},        {"ms932", 932},
      {"eucjp", 20932},      {"xeucjp", 20932},    {"iso2022jp", 50220},  {"csiso2022jp", 50220},
      {"gb2312", 936},       {"gbk", 936},         {"xgbk", 936},         {"cp936", 936},
      {"csgb2312", 936},     {"gb18030", 54936},   {"big5", 950},         {"big5hkscs", 950},
      {"csbig5", 950},       {"cp950", 950},       {"euckr", 949},        {"cseuckr", 949},
      {"ksc56011987", 949},  {"cp949", 949},       {"windows949", 949},   {"koi8r", 20866},
      {"koi8u", 21866},      {"tis620", 874},      {"windows874", 874},   {"usascii", 20127},
      {"ascii", 20127},      {"iso88592", 28592},  {"iso88595", 28595},   {"iso88597", 28597},
      {"iso88599", 28599},   {"iso885915", 28605}, {"latin2", 28592},     {"greek", 28597},
      {"cyrillic", 28595},   {"latin9", 28605},
  }};
  const QByteArray folded = Folded(charset);
  for (const auto& [name, page] : pages)
    if (folded == name) return page;
  // windows-1250 to windows-1258, also written cp1250 and so on.
  for (const char* prefix : {"windows", "cp"}) {
    if (!folded.startsWith(prefix)) continue;
    bool ok = false;
    const uint page = folded.mid(qstrlen(prefix)).toUInt(&ok);
    if (ok && page >= 1250 && page <= 1258) return page;
  }
  return 0;
}

}  // namespace

std::optional<QString> DecodeCharset(const QByteArray& data, const QByteArray& charset) {
  if (QStringDecoder decoder(charset.constData()); decoder.isValid()) return decoder.decode(data);
  const UINT page = CodePageOf(charset);
  if (page == 0 || !IsValidCodePage(page)) return std::nullopt;
  if (data.isEmpty()) return QString();
  // Bytes that do not belong to the charset come out as the replacement character.
  const int size = int(qMin<qsizetype>(data.size(), INT_MAX));
  const int wide = MultiByteToWideChar(page, 0, data.constData(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  QString text(wide, Qt::Uninitialized);
  MultiByteToWideChar(page, 0, data.constData(), size, reinterpret_cast<wchar_t*>(text.data()), wide);
  return text;
}

QByteArray HelpLibraryFileName(const QString& path) { return path.toUtf8(); }

}  // namespace hororo::platform
