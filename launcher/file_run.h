#pragma once
// Starts a program by file name, the way the launcher's start button does: the
// name as given, in the current working folder, with no arguments, no working
// folder of its own (the new process inherits ours) and without waiting.
#include <QString>

namespace hororo::launcher {

class TFileRun {
 public:
  QString FileName;

  // Resolution, in order:
  //  1. the name as given in the working folder: a program is started;
  //     any other file is handed to the desktop's default opener;
  //  2. when that is absent, the platform's own program that the name stands for
  //     in the same folder (platform::NativeProgramName: "<name>.exe" is
  //     "<name>" on Linux, the page "<name>.html" on the web).
  // No shell is involved, so a name can never run as a command line.
  // Raises hororo::Error with the operating system's message when nothing can be started.
  void Execute() const;
};

}  // namespace hororo::launcher
