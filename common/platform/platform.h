#pragma once
// What differs between the platforms the pack runs on (Linux and Windows), in one
// place: each function has one source file a platform (*_linux.cpp, *_windows.cpp),
// chosen by the build. Nothing else in the pack asks which platform it is on.
#include <QByteArray>
#include <QString>
#include <optional>

namespace hororo::platform {

// Text in the charset a help page or file declares ("Shift_JIS", "EUC-JP", "Big5",
// "windows-1252", ...; the names are matched as browsers match them, case and
// punctuation aside). Nothing when the platform has no decoder for that charset.
// Linux decodes through Qt's converters (with ICU); Windows through its own code pages.
std::optional<QString> DecodeCharset(const QByteArray& data, const QByteArray& charset);

// The file name the help-file library (chmlib) opens `path` by: the locale's
// encoding on Linux, UTF-8 on Windows (its chmlib opens the name wide).
QByteArray HelpLibraryFileName(const QString& path);

// The file that starts the program a name stands for, in the same folder. The pack
// names its programs as Windows does ("<name>.exe"): on Windows that is the file; on
// Linux, where programs carry no suffix, a name ending in ".exe" stands for the
// program without it ("<name>").
QString NativeProgramName(const QString& name);

}  // namespace hororo::platform
