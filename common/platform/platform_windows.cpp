#include <windows.h>

#include <QStringDecoder>
#include <array>
#include <string>
#include <utility>

#include "common/platform/japanese_error_words.h"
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
      {"shiftjis", 932},    {"sjis", 932},          {"xsjis", 932},       {"mskanji", 932},    {"windows31j", 932},
      {"csshiftjis", 932},  {"cp932", 932},         {"ms932", 932},       {"eucjp", 20932},    {"xeucjp", 20932},
      {"iso2022jp", 50220}, {"csiso2022jp", 50220}, {"gb2312", 936},      {"gbk", 936},        {"xgbk", 936},
      {"cp936", 936},       {"csgb2312", 936},      {"gb18030", 54936},   {"big5", 950},       {"big5hkscs", 950},
      {"csbig5", 950},      {"cp950", 950},         {"euckr", 949},       {"cseuckr", 949},    {"ksc56011987", 949},
      {"cp949", 949},       {"windows949", 949},    {"koi8r", 20866},     {"koi8u", 21866},    {"tis620", 874},
      {"windows874", 874},  {"usascii", 20127},     {"ascii", 20127},     {"iso88592", 28592}, {"iso88595", 28595},
      {"iso88597", 28597},  {"iso88599", 28599},    {"iso885915", 28605}, {"latin2", 28592},   {"greek", 28597},
      {"cyrillic", 28595},  {"latin9", 28605},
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

// ISO-2022-JP rewritten as EUC-JP, for a Windows (or Wine) without code page 50220: the
// same JIS X 0208 characters, with their bytes' high bits set instead of escapes
// switching between ASCII and JIS; half-width katakana (ESC ( I) get EUC-JP's 0x8E.
QByteArray Iso2022JpAsEucJp(const QByteArray& data) {
  enum class Set { kAscii, kJis0208, kKatakana } set = Set::kAscii;
  QByteArray out;
  out.reserve(data.size());
  for (qsizetype i = 0; i < data.size(); ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c == 0x1B && i + 2 < data.size()) {
      const char a = data[i + 1], b = data[i + 2];
      if (a == '$' && (b == 'B' || b == '@'))
        set = Set::kJis0208;
      else if (a == '(' && (b == 'B' || b == 'J'))
        set = Set::kAscii;
      else if (a == '(' && b == 'I')
        set = Set::kKatakana;
      else {
        out.append(char(c));
        continue;
      }
      i += 2;
      continue;
    }
    if (c == '\n' || c == '\r') set = Set::kAscii;  // every line starts in ASCII
    if (set == Set::kJis0208 && c >= 0x21 && c <= 0x7E) {
      out.append(char(c | 0x80));
    } else if (set == Set::kKatakana && c >= 0x21 && c <= 0x5F) {
      out.append(char(0x8E)).append(char(c | 0x80));
    } else {
      out.append(char(c));
    }
  }
  return out;
}

std::optional<QString> DecodeCodePage(const QByteArray& data, UINT page) {
  if (data.isEmpty()) return QString();
  // Bytes that do not belong to the charset come out as the replacement character.
  const int size = int(qMin<qsizetype>(data.size(), INT_MAX));
  const int wide = MultiByteToWideChar(page, 0, data.constData(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  QString text(wide, Qt::Uninitialized);
  MultiByteToWideChar(page, 0, data.constData(), size, reinterpret_cast<wchar_t*>(text.data()), wide);
  return text;
}

}  // namespace

std::optional<QString> DecodeCharset(const QByteArray& data, const QByteArray& charset) {
  if (QStringDecoder decoder(charset.constData()); decoder.isValid()) return decoder.decode(data);
  const UINT page = CodePageOf(charset);
  if (page == 0) return std::nullopt;
  if (IsValidCodePage(page)) return DecodeCodePage(data, page);
  // Where the code page is missing (older Windows, Wine): ISO-2022-JP through EUC-JP,
  // GB18030 through GBK, which holds its two-byte characters.
  if (page == 50220 && IsValidCodePage(20932)) return DecodeCodePage(Iso2022JpAsEucJp(data), 20932);
  if (page == 54936 && IsValidCodePage(936)) return DecodeCodePage(data, 936);
  return std::nullopt;
}

QByteArray HelpLibraryFileName(const QString& path) { return path.toUtf8(); }

QString NativeProgramName(const QString& name) { return name; }

QString StartFailureText(StartFailure failure, const QString& file) {
  DWORD code = ERROR_FILE_NOT_FOUND;
  switch (failure) {
    case StartFailure::kNotFound:
      code = ERROR_FILE_NOT_FOUND;
      break;
    case StartFailure::kAccessDenied:
      code = ERROR_ACCESS_DENIED;
      break;
    case StartFailure::kNotAProgram:
      code = ERROR_BAD_EXE_FORMAT;
      break;
  }
  // Windows' own message in Japanese, whatever the user's language: the pack speaks
  // Japanese. A message may name the file ("%1 は有効な Win32 アプリケーションでは
  // ありません。").
  const std::wstring name = file.toStdWString();
  const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(name.c_str())};
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                     nullptr, code, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN),
                     reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts)));
  QString message;
  if (length > 0 && text != nullptr) message = QString::fromWCharArray(text, int(length)).trimmed();  // no line break
  if (text != nullptr) LocalFree(text);
  // A Windows without its Japanese messages (no Japanese language pack): the C library's words.
  return message.isEmpty() ? QString::fromUtf16(JapaneseErrorWords(failure)) : message;
}

}  // namespace hororo::platform
