// Placeholder: the Windows output is being written. Until then, every play is timed silence.
#include "common/sound/media_player.h"

extern "C" Q_DECL_EXPORT hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost*) { return nullptr; }
