#pragma once
// Where the player finds the platform's sound output (see MakeModuleAudioOutput in
// common/sound/media_player.h): on the desktop in the module file "hororo_audio" beside
// the program, loaded at run time (module_shared.cpp); on the web linked into the
// program itself, which cannot load modules (module_static.cpp).
#include <QString>

#include "common/sound/media_player.h"

namespace hororo {

using AudioModuleMaker = AudioOutput* (*)(const AudioModuleHost* host);

// The module's HororoMakeAudioOutput, from modulePath or the platform's own place when
// that is empty; null with `error` saying why when there is none.
AudioModuleMaker FindAudioModule(const QString& modulePath, QString& error);

}  // namespace hororo
