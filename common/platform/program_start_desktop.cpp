// Starting programs and showing windows on the desktop (Linux and Windows alike).
#include <QProcess>

#include "common/core/error.h"
#include "common/platform/platform.h"

namespace hororo::platform {

bool IsProgramFile(const QFileInfo& file) { return file.isFile() && file.isExecutable(); }

void StartProgram(const QFileInfo& file) {
  QProcess process;
  process.setProgram(file.absoluteFilePath());
  process.setArguments({});
  // An empty working folder lets the new process inherit the caller's. A file that passes
  // for a program but cannot be run as one is reported in the system's Japanese words (Qt's
  // own reason is English on Windows, and names the system call on Linux).
  if (!process.startDetached())
    throw hororo::Error(StartFailureText(StartFailure::kNotAProgram, file.fileName()).toStdString());
}

void MainWindowShowing(const QString&, const QSize&) {}

}  // namespace hororo::platform
