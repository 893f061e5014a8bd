// Starting programs and showing windows on the desktop (Linux and Windows alike).
#include <QProcess>
#include <cerrno>
#include <cstring>

#include "common/core/error.h"
#include "common/platform/platform.h"

namespace hororo::platform {

bool IsProgramFile(const QFileInfo& file) { return file.isFile() && file.isExecutable(); }

void StartProgram(const QFileInfo& file) {
  QProcess process;
  process.setProgram(file.absoluteFilePath());
  process.setArguments({});
  // An empty working folder lets the new process inherit the caller's.
  if (!process.startDetached()) {
    const QString reason = process.errorString();
    if (reason.isEmpty()) throw hororo::Error(QString::fromLocal8Bit(std::strerror(ENOEXEC)).toStdString());
    throw hororo::Error(reason.toStdString());
  }
}

void MainWindowShowing(const QString&, const QSize&) {}

}  // namespace hororo::platform
