// The sound output module on Windows (hororo_audio.dll): outputs on the wave API (see
// windows_output.h), all served by one worker for the process. It shares the programs'
// Qt DLLs.
#include <QCoreApplication>
#include <memory>
#include <utility>

#include "common/sound/media_player.h"
#include "common/sound/output/windows_output.h"

namespace {

// The process's worker: started with the first output, so that it is ready when the
// first play comes, and ended as the application object goes: nothing of it runs while
// the process exits (the holder is never destroyed with the module's statics, which
// Windows runs with the threads already gone).
std::shared_ptr<hororo::WindowsSound>& ProcessSound() {
  static auto* sound = new std::shared_ptr<hororo::WindowsSound>;
  static bool made = false;
  if (!made && QCoreApplication::instance()) {
    made = true;
    *sound = hororo::WindowsSound::Start(std::make_shared<hororo::WaveSystem>());
    if (*sound) {
      qAddPostRoutine([] {
        if (auto ended = std::exchange(ProcessSound(), nullptr)) ended->Shut();
      });
    }
  }
  return *sound;
}

}  // namespace

extern "C" Q_DECL_EXPORT hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host) {
  const std::shared_ptr<hororo::WindowsSound>& sound = ProcessSound();
  if (!sound) return nullptr;
  return sound->MakeOutput(*host).release();
}
