#include "common/sound/music_loop.h"

#include "common/core/error.h"
#include "common/sound/media_player.h"

namespace hororo {

// Runs an action that opens the music. The first failure of a run of failures
// propagates (the caller's guard shows it); the following ones are dropped until
// the action succeeds again or the report is re-armed by the sound option.
template <class F>
void MusicLoop::ReportOnce(F&& action) {
  try {
    action();
    reported_ = false;
  } catch (const Error&) {
    if (reported_) return;
    reported_ = true;
    throw;
  }
}

void MusicLoop::OpenMusic() {
  ReportOnce([this] {
    player_.SetFileName(kMusic);
    player_.Open();
  });
}

void MusicLoop::PlayMusic() {
  if (player_.FileName() != kMusic || !player_.IsOpen()) {
    player_.SetFileName(kMusic);
    player_.Open();
  }
  player_.Play();
}

void MusicLoop::Tick(bool soundOn) {
  if (!soundOn || player_.GetNotifyValue() != NotifyValue::nvSuccessful) return;
  ReportOnce([this] { PlayMusic(); });
}

void MusicLoop::SoundOptionChanged(bool soundOn, bool restart) {
  if (!soundOn) {
    player_.Stop();
    reported_ = false;  // switching the music on again reports a failure afresh
    return;
  }
  ReportOnce([this, restart] { restart ? player_.OpenAndPlay(kMusic) : PlayMusic(); });
}

void MusicLoop::PlayApplause() { player_.OpenAndPlay(kApplauseSound); }

}  // namespace hororo
