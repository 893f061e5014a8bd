#pragma once
// What differs between the platforms the pack runs on (Linux, Windows and the web
// browser), in one place: each function has one source file a platform (*_linux.cpp,
// *_windows.cpp, *_web.cpp; the desktop's shared part in *_desktop.cpp), chosen by the
// build. Nothing else in the pack asks which platform it is on.
#include <QByteArray>
#include <QFileInfo>
#include <QSize>
#include <QString>
#include <optional>

namespace hororo::platform {

// Text in the charset a help page or file declares ("Shift_JIS", "EUC-JP", "Big5",
// "windows-1252", ...; the names are matched as browsers match them, case and
// punctuation aside). Nothing when the platform has no decoder for that charset.
// Linux decodes through Qt's converters (with ICU); Windows through its own code pages;
// the web through the browser's own decoder (TextDecoder).
std::optional<QString> DecodeCharset(const QByteArray& data, const QByteArray& charset);

// The file name the help-file library (chmlib) opens `path` by: the locale's
// encoding on Linux, UTF-8 on Windows (its chmlib opens the name wide) and on the web.
QByteArray HelpLibraryFileName(const QString& path);

// The file that starts the program a name stands for, in the same folder. The pack
// names its programs as Windows does ("<name>.exe"): on Windows that is the file; on
// Linux, where programs carry no suffix, a name ending in ".exe" stands for the
// program without it ("<name>"); on the web, where each program is a page of the
// site, for the program's page ("<name>.html").
QString NativeProgramName(const QString& name);

// Why a program could not be started.
enum class StartFailure {
  kNotFound,      // no file of that name
  kAccessDenied,  // a folder, or a file this user may not run
  kNotAProgram,   // a file that is no program of this platform
};

// The operating system's own message, in Japanese, for a program that could not be
// started, as its error box shows it: the pack speaks Japanese whatever the user's
// language. Linux: the C library's Japanese message; Windows: Windows' Japanese message
// (a Japanese Windows, or one with the Japanese language pack), which may name `file`.
// Where the system has no Japanese message (and on the web, which has none of its own),
// the C library's Japanese words.
QString StartFailureText(StartFailure failure, const QString& file);

// Whether a file of the working folder is a program that StartProgram can start: an
// executable file on the desktop, a program's page on the web (the site lays out one
// file of the page's name for each program in the programs' working folder).
bool IsProgramFile(const QFileInfo& file);

// Starts the program `file` (IsProgramFile) with no arguments, without waiting, in the
// working folder of the caller: on the desktop a new process, on the web the program's
// page opened in place of the caller's. Raises hororo::Error with StartFailureText's
// message for kNotAProgram when it cannot.
void StartProgram(const QFileInfo& file);

// Told as the program's main window is first shown, with the application title and the
// window's design client size. The web page takes the title as its own (the browser's
// tab is the page's taskbar entry) and keeps the size (the window is shown in the page's
// viewport at that size or smaller, see windowing.h); the desktop, which gives every
// window a frame and a taskbar entry of its own, does nothing.
void MainWindowShowing(const QString& appTitle, const QSize& clientSize);

}  // namespace hororo::platform
