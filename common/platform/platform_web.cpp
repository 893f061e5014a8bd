// The web browser: the pack runs as one WebAssembly module in a page of its site.
#include <emscripten.h>
#include <emscripten/val.h>

#include <QStringDecoder>
#include <array>
#include <string>

#include "common/core/error.h"
#include "common/platform/japanese_error_words.h"
#include "common/platform/platform.h"

namespace hororo::platform {

namespace {

// Whether the browser's decoder knows a charset label (the WHATWG Encoding labels,
// case aside); the constructor throws for any other.
EM_JS(int, hororo_charset_known, (const char* label), {
  try {
    new TextDecoder(UTF8ToString(label));
    return 1;
  } catch (e) {
    return 0;
  }
});

// A charset name as browsers compare them once punctuation is set aside: lower case,
// without '-', '_', '.', ':' or spaces.
QByteArray Folded(const QByteArray& name) {
  QByteArray folded;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == '.' || c == ':' || c == ' ') continue;
    folded.append(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
  return folded;
}

// The browser's label for a charset name: the name itself where the browser knows it,
// else the encoding whose name it is once punctuation is set aside ("shift-jis" is
// Shift_JIS). Empty for none.
QByteArray BrowserLabel(const QByteArray& charset) {
  if (charset.trimmed().isEmpty()) return {};
  if (hororo_charset_known(charset.constData())) return charset;
  // The encodings of the Encoding Standard, by their own names.
  static const std::array<const char*, 39> names{
      "UTF-8",          "IBM866",       "ISO-8859-2",   "ISO-8859-3",    "ISO-8859-4",   "ISO-8859-5",   "ISO-8859-6",
      "ISO-8859-7",     "ISO-8859-8",   "ISO-8859-8-I", "ISO-8859-10",   "ISO-8859-13",  "ISO-8859-14",  "ISO-8859-15",
      "ISO-8859-16",    "KOI8-R",       "KOI8-U",       "macintosh",     "windows-874",  "windows-1250", "windows-1251",
      "windows-1252",   "windows-1253", "windows-1254", "windows-1255",  "windows-1256", "windows-1257", "windows-1258",
      "x-mac-cyrillic", "GBK",          "gb18030",      "Big5",          "EUC-JP",       "ISO-2022-JP",  "Shift_JIS",
      "EUC-KR",         "UTF-16BE",     "UTF-16LE",     "x-user-defined"};
  const QByteArray folded = Folded(charset);
  for (const char* name : names)
    if (Folded(name) == folded) return name;
  return {};
}

}  // namespace

std::optional<QString> DecodeCharset(const QByteArray& data, const QByteArray& charset) {
  // Qt's own converters (UTF-8, UTF-16, UTF-32, Latin-1) first, as on the desktop.
  if (QStringDecoder decoder(charset.constData()); decoder.isValid()) return decoder.decode(data);
  const QByteArray label = BrowserLabel(charset);
  if (label.isEmpty()) return std::nullopt;
  using emscripten::val;
  // Bytes that do not belong to the charset come out as the replacement character.
  const val bytes(
      emscripten::typed_memory_view(size_t(data.size()), reinterpret_cast<const uint8_t*>(data.constData())));
  const val text = val::global("TextDecoder").new_(val(label.toStdString())).call<val>("decode", bytes);
  return QString::fromStdU16String(text.as<std::u16string>());
}

QByteArray HelpLibraryFileName(const QString& path) { return path.toUtf8(); }

QString NativeProgramName(const QString& name) {
  if (!name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) return name;
  return name.chopped(4) + QStringLiteral(".html");
}

bool IsProgramFile(const QFileInfo& file) {
  return file.isFile() && file.suffix().compare(QStringLiteral("html"), Qt::CaseInsensitive) == 0;
}

void StartProgram(const QFileInfo& file) {
  // The page lies beside the caller's on the site: opened in its place, as a child's
  // tablet shows one program at a time.
  emscripten::val::global("location").call<void>("assign", file.fileName().toStdString());
}

QString StartFailureText(StartFailure failure, const QString&) {
  return QString::fromUtf16(JapaneseErrorWords(failure));
}

void MainWindowShowing(const QString& appTitle, const QSize& clientSize) {
  emscripten::val::global("document").set("title", appTitle.toStdString());
  // The page hears of the window's client size as designed; where the window stands and
  // how large it is shown in the page's viewport it hears with the windows shown
  // (windowing_web.cpp).
  const emscripten::val shown = emscripten::val::module_property("hororoWindowShowing");
  if (shown.isUndefined()) return;
  shown(clientSize.width(), clientSize.height());
}

}  // namespace hororo::platform
