#include "launcher/file_run.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "common/core/error.h"
#include "common/platform/platform.h"

namespace hororo::launcher {

namespace {

// The operating system's own message for the failure, in Japanese (see platform.h).
[[noreturn]] void RaiseStartFailure(platform::StartFailure failure, const QString& file) {
  throw hororo::Error(platform::StartFailureText(failure, file).toStdString());
}

}  // namespace

void TFileRun::Execute() const {
  const QDir here = QDir::current();
  const QFileInfo named(here.filePath(FileName));
  if (FileName.isEmpty()) RaiseStartFailure(platform::StartFailure::kNotFound, FileName);

  if (named.exists()) {
    if (platform::IsProgramFile(named)) {
      platform::StartProgram(named);
      return;
    }
    if (named.isFile()) {
      if (!QDesktopServices::openUrl(QUrl::fromLocalFile(named.absoluteFilePath())))
        RaiseStartFailure(platform::StartFailure::kNotAProgram, FileName);
      return;
    }
    RaiseStartFailure(platform::StartFailure::kAccessDenied, FileName);  // a folder or some other non-file
  }

  // The platform's own name of a program named as on Windows ("dorimen.exe" on Linux is "dorimen").
  if (const QString nativeName = platform::NativeProgramName(FileName); nativeName != FileName) {
    const QFileInfo native(here.filePath(nativeName));
    if (platform::IsProgramFile(native)) {
      platform::StartProgram(native);
      return;
    }
  }
  RaiseStartFailure(platform::StartFailure::kNotFound, FileName);
}

}  // namespace hororo::launcher
