#pragma once
// The failure of a play whose file could not be read, as both sound outputs report
// it: to the player between events, never inside the Play call, and not at all when
// a stop or another play comes first. Until then the play stands where it started.
#include <QMetaObject>
#include <QObject>
#include <QString>

#include "common/sound/media_player.h"

namespace hororo {

class PendingFailure {
 public:
  explicit PendingFailure(AudioOutput& output) : output_(output) {}

  // Reports `message` (or, when empty, that no sound file is loaded) for the play
  // that starts at `fromMs`.
  void Post(const QString& message, qint64 fromMs) {
    const quint64 id = ++posted_;
    pending_ = id;
    fromMs_ = fromMs;
    const QString text = message.isEmpty() ? QStringLiteral("サウンドファイルが読み込まれていません") : message;
    QMetaObject::invokeMethod(
        &context_,
        [this, id, text] {
          if (pending_ != id) return;
          pending_ = 0;
          if (output_.onFailure) output_.onFailure(text);
        },
        Qt::QueuedConnection);
  }

  // Lets a failure on its way go; returns where its play stood, 0 with none.
  qint64 Cancel() {
    const qint64 at = pending_ ? fromMs_ : 0;
    pending_ = 0;
    return at;
  }

 private:
  AudioOutput& output_;
  QObject context_;  // delivers the report; drops it when the output is gone
  quint64 posted_ = 0;
  quint64 pending_ = 0;  // the report on its way, or 0
  qint64 fromMs_ = 0;
};

}  // namespace hororo
