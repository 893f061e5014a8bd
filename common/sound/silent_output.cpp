#include "common/sound/silent_output.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "common/core/error.h"
#include "common/sound/wave_file.h"

namespace hororo {

SilentOutput::SilentOutput() {
  end_.setSingleShot(true);
  end_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&end_, &QTimer::timeout, [this] {
    if (onEnd) onEnd();
  });
}

void SilentOutput::Load(const QString& path) {
  Unload();
  try {
    lengthMs_ = ReadWaveFormat(path, QFileInfo(path).fileName()).LengthMs();
  } catch (const Error&) {
    // The player checked the file when it opened it; if it has gone bad since,
    // its play is simply over at once.
    lengthMs_ = 0;
  }
}

void SilentOutput::Unload() {
  end_.stop();
  lengthMs_ = 0;
}

void SilentOutput::Play(qint64 positionMs) {
  startMs_ = std::clamp<qint64>(positionMs, 0, lengthMs_);
  clock_.start();
  end_.start(int(std::min<qint64>(lengthMs_ - startMs_, 0x7fffffff)));
}

qint64 SilentOutput::Pause() {
  end_.stop();
  return clock_.isValid() ? std::min(startMs_ + clock_.elapsed(), lengthMs_) : 0;
}

void ReportSilentSound(const QString& reason) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "No sound output (%s): sounds play as timed silence.\n", qUtf8Printable(reason));
  std::fflush(stderr);
}

}  // namespace hororo
