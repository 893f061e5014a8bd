// The sound output linked into the program (the web: a page loads no modules).
#include "common/sound/output/audio_module.h"

extern "C" hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host);

namespace hororo {

AudioModuleMaker FindAudioModule(const QString&, QString&) { return &HororoMakeAudioOutput; }

}  // namespace hororo
