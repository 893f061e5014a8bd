#include "common/sound/media_player.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QWidget>
#include <QtDebug>
#include <algorithm>

#include "common/core/error.h"
#include "common/forms/forms.h"
#include "common/sound/output/audio_module.h"
#include "common/sound/silent_output.h"
#include "common/sound/wave_file.h"

namespace hororo {

namespace {
bool HostReadWaveFormat(const QString& path, const QString& name, WaveFormat& format, QString& error) {
  try {
    format = ReadWaveFormat(path, name);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}

void HostReportSilentSound(const QString& reason) { ReportSilentSound(reason); }

const AudioModuleHost kModuleHost{&HostReadWaveFormat, &HostReportSilentSound};
}  // namespace

std::unique_ptr<AudioOutput> MakeModuleAudioOutput(const QString& modulePath) {
  QString error;
  const AudioModuleMaker make = FindAudioModule(modulePath, error);
  if (!make) {
    ReportSilentSound(QStringLiteral("the sound output module is not loaded: %1").arg(error));
    return nullptr;
  }
  return std::unique_ptr<AudioOutput>(make(&kModuleHost));
}

MediaPlayer::MediaPlayer(QObject* parent, AudioOutputFactory factory) : QObject(parent), factory_(std::move(factory)) {
  // The window does not wait for the sound system, and the first sound does not either.
  for (QObject* owner = parent; owner; owner = owner->parent()) {
    if (auto* widget = qobject_cast<QWidget*>(owner)) {
      AfterFirstPaint(widget->window(), this, [this] { Prepare(); });
      break;
    }
  }
}

void MediaPlayer::Prepare() { Output(); }

MediaPlayer::~MediaPlayer() {
  if (output_) {
    output_->onEnd = nullptr;
    output_->onFailure = nullptr;
  }
}

AudioOutput& MediaPlayer::Output() {
  if (!output_) {
    output_ = factory_ ? factory_() : MakeModuleAudioOutput();
    if (!output_) {
      ReportSilentSound(QStringLiteral("the sound output cannot be made"));
      output_ = MakeSilentOutput();
    }
    output_->onEnd = [this] { OnEnd(); };
    output_->onFailure = [this](const QString& message) { OnFailure(message); };
  }
  return *output_;
}

void MediaPlayer::Open() {
  Close();
  const QString path = QFileInfo(fileName_).absoluteFilePath();
  const WaveFormat format = ReadWaveFormat(path, fileName_);
  loadedPath_ = path;
  lengthMs_ = format.LengthMs();
  positionMs_ = 0;
  open_ = true;
  // The sound system is started by the first play; once it runs, a file is handed
  // to it as soon as it is opened so that it is ready when the play comes.
  if (output_) {
    output_->Load(loadedPath_);
    outputLoaded_ = true;
  }
}

void MediaPlayer::Play() {
  if (!open_) throw Error("サウンドファイルが開かれていないので再生できません");
  if (playing_) {
    // The running play goes on and now answers for this play's notification.
    Notify(NotifyValue::nvSuperseded);
    return;
  }
  AudioOutput& output = Output();
  if (!outputLoaded_) {
    output.Load(loadedPath_);
    outputLoaded_ = true;
  }
  if (positionMs_ >= lengthMs_) positionMs_ = 0;
  playing_ = true;
  output.Play(positionMs_);
}

void MediaPlayer::OpenAndPlay(const QString& name) {
  SetFileName(name);
  Open();
  Play();
}

void MediaPlayer::Stop() {
  if (!playing_) return;
  playing_ = false;
  positionMs_ = std::clamp<qint64>(output_->Pause(), 0, lengthMs_);
  Notify(NotifyValue::nvAborted);
}

void MediaPlayer::Close() {
  if (playing_) {
    playing_ = false;
    Notify(NotifyValue::nvAborted);
  }
  if (outputLoaded_) {
    outputLoaded_ = false;
    output_->Unload();
  }
  open_ = false;
  loadedPath_.clear();
  lengthMs_ = 0;
  positionMs_ = 0;
}

void MediaPlayer::Notify(NotifyValue value) {
  // Posted, so that the value changes between two events and never inside the
  // call that caused it. Dropped if the player is gone by then.
  QMetaObject::invokeMethod(
      this,
      [this, value] {
        notifyValue_ = value;
        emit notified(value);
      },
      Qt::QueuedConnection);
}

void MediaPlayer::OnEnd() {
  if (!playing_) return;
  playing_ = false;
  positionMs_ = lengthMs_;
  Notify(NotifyValue::nvSuccessful);
}

void MediaPlayer::OnFailure(const QString& message) {
  if (!playing_) return;
  playing_ = false;
  qWarning("Sound output failed on %s: %s", qUtf8Printable(fileName_), qUtf8Printable(message));
  Notify(NotifyValue::nvFailure);
}

}  // namespace hororo
