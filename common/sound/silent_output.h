#pragma once
// Timed silence: the sound output of a machine that cannot make a sound (no sound
// output module, no sound server, no output device). A play makes no sound but runs
// for the sound's length from its wave header and then reports its end, so that the
// music loop, the applause and every other caller go on as they would with sound.
#include <QElapsedTimer>
#include <QTimer>

#include "common/sound/media_player.h"

namespace hororo {

class SilentOutput final : public AudioOutput {
 public:
  SilentOutput();

  void Load(const QString& path) override;
  void Unload() override;
  void Play(qint64 positionMs) override;
  // The position the play has reached by the clock.
  qint64 Pause() override;

 private:
  QTimer end_;
  QElapsedTimer clock_;
  qint64 lengthMs_ = 0;
  qint64 startMs_ = 0;  // where the running play started
};

// Writes one line on standard error the first time it is called in a run, naming
// why the sounds are silent; later calls write nothing.
void ReportSilentSound(const QString& reason);

}  // namespace hororo
