#include "launcher/file_run.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "common/core/error.h"
#include "common/platform/platform.h"

namespace hororo::launcher {

namespace {

[[noreturn]] void RaiseSystemError(int code) {
  throw hororo::Error(QString::fromLocal8Bit(std::strerror(code)).toStdString());
}

}  // namespace

void TFileRun::Execute() const {
  const QDir here = QDir::current();
  const QFileInfo named(here.filePath(FileName));
  if (FileName.isEmpty()) RaiseSystemError(ENOENT);

  if (named.exists()) {
    if (platform::IsProgramFile(named)) {
      platform::StartProgram(named);
      return;
    }
    if (named.isFile()) {
      if (!QDesktopServices::openUrl(QUrl::fromLocalFile(named.absoluteFilePath()))) RaiseSystemError(ENOEXEC);
      return;
    }
    RaiseSystemError(EACCES);  // a folder or some other non-file
  }

  // The platform's own name of a program named as on Windows ("dorimen.exe" on Linux is "dorimen").
  if (const QString nativeName = platform::NativeProgramName(FileName); nativeName != FileName) {
    const QFileInfo native(here.filePath(nativeName));
    if (platform::IsProgramFile(native)) {
      platform::StartProgram(native);
      return;
    }
  }
  RaiseSystemError(ENOENT);
}

}  // namespace hororo::launcher
