#include "media_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QUrl>
#include <QtDebug>
#include <algorithm>

#include "error.h"
#include "wave_file.h"

namespace hororo {

namespace {

// QMediaPlayer + QAudioOutput. On a machine without a sound device (or without a
// sound server) the GStreamer backend falls back to a silent sink that still runs
// in real time and reports the end of the media, so the games go on silently.
//
// Every loaded file gets a player of its own (about 10 ms to make): a player that
// is switched to another source may still deliver an end-of-stream left over
// from the previous one, which would end the new play at once.
class QtAudioOutput final : public AudioOutput {
 public:
  ~QtAudioOutput() override { Unload(); }

  void Load(const QString& path) override {
    Unload();
    media_ = std::make_unique<Media>();
    QMediaPlayer& player = media_->player;
    player.setAudioOutput(&media_->audio);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &player,
                     [this](QMediaPlayer::MediaStatus status) {
                       if (status == QMediaPlayer::EndOfMedia) {
                         if (!playing_) return;
                         playing_ = false;
                         if (onEnd) onEnd();
                       } else if (status == QMediaPlayer::InvalidMedia) {
                         Fail(media_->player.errorString());
                       }
                     });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &player,
                     [this](QMediaPlayer::Error error, const QString& message) {
                       if (error != QMediaPlayer::NoError) Fail(message);
                     });
    player.setSource(QUrl::fromLocalFile(path));
  }

  void Unload() override {
    playing_ = false;
    failure_.clear();
    if (!media_) return;
    // Nothing may reach the owner while the player winds down.
    QObject::disconnect(&media_->player, nullptr, nullptr, nullptr);
    media_->player.stop();
    media_.reset();
  }

  void Play(qint64 positionMs) override {
    if (!media_ || !failure_.isEmpty()) {
      // The media could not be loaded: this play fails at once.
      if (onFailure) onFailure(failure_.isEmpty() ? QStringLiteral("サウンドファイルが読み込まれていません") : failure_);
      return;
    }
    playing_ = true;
    QMediaPlayer& player = media_->player;
    if (player.position() != positionMs) player.setPosition(positionMs);
    player.play();
  }

  qint64 Pause() override {
    playing_ = false;
    if (!media_) return 0;
    media_->player.pause();
    return media_->player.position();
  }

 private:
  struct Media {
    // The output outlives the player that plays into it.
    QAudioOutput audio;
    QMediaPlayer player;
  };

  void Fail(const QString& message) {
    failure_ = message.isEmpty() ? QStringLiteral("サウンドを再生できません") : message;
    const bool wasPlaying = playing_;
    playing_ = false;
    if (wasPlaying && onFailure) onFailure(failure_);
  }

  std::unique_ptr<Media> media_;
  bool playing_ = false;
  QString failure_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeQtAudioOutput() { return std::make_unique<QtAudioOutput>(); }

MediaPlayer::MediaPlayer(QObject* parent, AudioOutputFactory factory)
    : QObject(parent), factory_(std::move(factory)) {}

MediaPlayer::~MediaPlayer() {
  if (output_) {
    output_->onEnd = nullptr;
    output_->onFailure = nullptr;
  }
}

AudioOutput& MediaPlayer::Output() {
  if (!output_) {
    output_ = factory_ ? factory_() : MakeQtAudioOutput();
    if (!output_) throw Error("サウンドの出力を用意できません");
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
  playing_ = true;  // before the output starts: it may report a failure at once
  output.Play(positionMs_);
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
