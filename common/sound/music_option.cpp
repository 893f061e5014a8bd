#include "common/sound/music_option.h"

#include <QCheckBox>
#include <QTimer>

#include "common/forms/forms.h"

namespace hororo {

MusicOption::MusicOption(QWidget* form, QCheckBox* checkBox, Settings settings, AudioOutputFactory audio)
    : QObject(form),
      CheckBox1(checkBox),
      MediaPlayer1(new MediaPlayer(this, std::move(audio))),
      Timer1(new QTimer(this)),
      form_(form),
      settings_(settings),
      loop_(*MediaPlayer1) {
  MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(settings.timerMs);
  connect(CheckBox1, &QCheckBox::clicked, this, Guard([this] { CheckBox1Click(); }));
  connect(Timer1, &QTimer::timeout, this, Guard([this] { Timer1Timer(); }));
  Timer1->start();
}

bool MusicOption::SoundOn() const { return CheckBox1->isChecked(); }

void MusicOption::StartMusic() {
  RunGuarded([this] { loop_.OpenMusic(); });
  // The music plays whatever the option shows, as it would have at creation.
  if (settings_.playAtCreation)
    AfterFirstPaint(form_, this, [this] {
      openingPlayDone_ = true;
      loop_.Tick(true);
    });
}

void MusicOption::PlayApplauseIfOn() {
  // An applause that cannot be played must not keep the completion from being shown.
  if (SoundOn()) Tolerate([this] { loop_.PlayApplause(); });
}

void MusicOption::CheckBox1Click() { loop_.SoundOptionChanged(SoundOn(), settings_.restartWhenChecked); }

void MusicOption::Timer1Timer() { loop_.Tick(SoundOn()); }

}  // namespace hororo
