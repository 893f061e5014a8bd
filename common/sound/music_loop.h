#pragma once
// Background music of the three music games, shared instead of copied:
// "game3.wav" kept looping by the window's music timer, "hakusyu2.wav" applause at
// completion, and the sound option's two paths.
//
// A music file that stays unopenable is reported once (the error propagates to
// the caller's guard, which shows the standard error box), not at every tick; it
// is reported again only after the sound option is switched off and on, or after
// the file has opened successfully since.
#include <QString>

#include "common/sound/shared_files.h"

namespace hororo {

class MediaPlayer;

class MusicLoop {
 public:
  static inline const QString kMusic = kMusicSound;

  explicit MusicLoop(MediaPlayer& player) : player_(player) {}

  // At window creation: the file name becomes the music and the player opens it
  // without playing. Failure: reported (throws) and counted as the one report.
  void OpenMusic();
  // If the player's file name is not the music (the applause was loaded last) or
  // nothing is open, loads the music; then plays. Throws on failure.
  void PlayMusic();
  // The music timer: when the option is on and NotifyValue is nvSuccessful,
  // PlayMusic. Throws only for the first failure of a run of failures.
  void Tick(bool soundOn);
  // The sound option changed: off stops the player; on plays the music, going on
  // from where it stopped, or, with `restart`, loading it anew from its beginning.
  void SoundOptionChanged(bool soundOn, bool restart = false);
  // The applause at completion: file name "hakusyu2.wav", open, play.
  void PlayApplause();

 private:
  template <class F>
  void ReportOnce(F&& action);

  MediaPlayer& player_;
  bool reported_ = false;
};

}  // namespace hororo
