// The sound output in the browser. Until it plays through Web Audio, the games' sounds
// are the player's timed silence (MakeSilentOutput): each still takes its length, and the
// reason is said once on standard error (the browser's console).
#include "common/sound/media_player.h"

extern "C" hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host) {
  host->reportSilentSound(QStringLiteral("the browser's sound output is not built in"));
  return nullptr;
}
