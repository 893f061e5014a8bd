#pragma once
// Timed silence: the sound output of a machine that cannot make a sound (no sound
// output module, or no output made by it). A play makes no sound but runs for the
// sound's length from its wave header and then reports its end, so that the music
// loop, the applause and every other caller go on as they would with sound. It is the
// shared play clock (see common/sound/output/clocked_output.h) over a part that never
// has a stream: the same silence the real outputs play while they have no server or
// device.
#include <QString>
#include <memory>

#include "common/sound/media_player.h"

namespace hororo {

std::unique_ptr<AudioOutput> MakeSilentOutput();

// Writes one line on standard error the first time it is called in a run, naming
// why the sounds are silent; later calls write nothing.
void ReportSilentSound(const QString& reason);

}  // namespace hororo
