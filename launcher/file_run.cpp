#include "launcher/file_run.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "common/core/error.h"
#include "common/platform/platform.h"

namespace hororo::launcher {

namespace {

// The operating system's own message for the failure, in Japanese (see platform.h).
[[noreturn]] void RaiseStartFailure(platform::StartFailure failure, const QString& file) {
  throw hororo::Error(platform::StartFailureText(failure, file).toStdString());
}

bool IsNativeProgram(const QFileInfo& file) { return file.isFile() && file.isExecutable(); }

void StartNative(const QFileInfo& file) {
  QProcess process;
  process.setProgram(file.absoluteFilePath());
  process.setArguments({});
  // An empty working folder lets the new process inherit the launcher's.
  // A file that passes for a program but cannot be run as one (Qt's own reason is English
  // on Windows, and names the system call on Linux).
  if (!process.startDetached()) RaiseStartFailure(platform::StartFailure::kNotAProgram, file.fileName());
}

}  // namespace

void TFileRun::Execute() const {
  const QDir here = QDir::current();
  const QFileInfo named(here.filePath(FileName));
  if (FileName.isEmpty()) RaiseStartFailure(platform::StartFailure::kNotFound, FileName);

  if (named.exists()) {
    if (IsNativeProgram(named)) {
      StartNative(named);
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
    if (IsNativeProgram(native)) {
      StartNative(native);
      return;
    }
  }
  RaiseStartFailure(platform::StartFailure::kNotFound, FileName);
}

}  // namespace hororo::launcher
