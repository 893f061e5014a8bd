#pragma once
// The sound of a music game, shared by the three games that have one: the hidden
// media player, the music timer that keeps "game3.wav" looping, the sound option
// check box, and the applause at completion.
//
// The games differ in three settings: the timer's interval, whether the music only
// opens at window creation (the first tick starts it) or also plays as the window
// opens, and whether checking the option resumes the music where it stopped or
// starts it again from its beginning.
#include <QObject>

#include "common/sound/media_player.h"
#include "common/sound/music_loop.h"

class QCheckBox;
class QTimer;
class QWidget;

namespace hororo {

class MusicOption : public QObject {
  Q_OBJECT
 public:
  struct Settings {
    int timerMs = 1000;
    bool playAtCreation = true;
    bool restartWhenChecked = false;
  };

  // Makes MediaPlayer1 (sounding through `audio`, or the real output when empty) and
  // Timer1 (started) in `form`, and answers clicks on `checkBox`, the sound option.
  MusicOption(QWidget* form, QCheckBox* checkBox, Settings settings, AudioOutputFactory audio = {});

  // At window creation: the music opens. A file that cannot be opened is shown in
  // the standard error box once; the caller goes on. With playAtCreation the music
  // plays as soon as the window is first drawn: starting the sound system takes
  // longer than showing the window, and the window does not wait for it.
  void StartMusic();
  // True once the play at the window's opening has been asked for.
  bool OpeningPlayDone() const { return openingPlayDone_; }
  // At completion: the applause plays when the option is checked. A file that
  // cannot be played is shown when the handler ends; the handler goes on.
  void PlayApplauseIfOn();

  // Handlers: a click on the check box, and a tick of the music timer.
  void CheckBox1Click();
  void Timer1Timer();

  QCheckBox* const CheckBox1;
  MediaPlayer* const MediaPlayer1;
  QTimer* const Timer1;

 private:
  bool SoundOn() const;

  QWidget* const form_;
  const Settings settings_;
  MusicLoop loop_;
  bool openingPlayDone_ = false;
};

}  // namespace hororo
