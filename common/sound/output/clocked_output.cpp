/*
 * Turns a position in a sound into a timed play that ends once, whether or not a platform part can
 * sound it. Play makes a Playback with its own PlayClock, arms the end alarm and hands the play to
 * the part. The part's reports may come from another thread; they pass through the play's Link and
 * are queued to the user-interface thread, where OnReport moves the alarm or finishes the play.
 * Stopping, reloading and ending all go through Halt, which has to run before the next play is set
 * up.
 */
#include "common/sound/output/clocked_output.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

#include "common/core/error.h"

namespace hororo {

namespace {

class SteadyAlarm final : public Alarm {
 public:
  explicit SteadyAlarm(const Timeline& time, std::function<void()> ring) : time_(time) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(ring));
  }
  void Set(qint64 atMs) override {
    // A time already past gives a wait of 0, so the ring still comes from the event loop and not
    // from inside Set. The upper bound keeps the wait within the int that QTimer takes.
    timer_.start(int(std::clamp<qint64>(atMs - time_.NowMs(), 0, 0x7fffffff)));
  }
  void Cancel() override { timer_.stop(); }

 private:
  // Held by reference, so the timeline must outlive the alarm; ClockedOutput declares time_ before
  // end_ and so destroys it later.
  const Timeline& time_;
  QTimer timer_;
};

class SteadyClock final : public Timeline {
 public:
  qint64 NowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  std::unique_ptr<Alarm> MakeAlarm(std::function<void()> ring) override {
    return std::make_unique<SteadyAlarm>(*this, std::move(ring));
  }
};

}  // namespace

std::shared_ptr<Timeline> SteadyTimeline() {
  static const auto time = std::make_shared<SteadyClock>();
  return time;
}

// --- The clock --------------------------------------------------------------

PlayClock::PlayClock(std::shared_ptr<const Timeline> time, qint64 fromMs, qint64 endMs)
    : time_(std::move(time)), fromMs_(std::clamp<qint64>(fromMs, 0, std::max<qint64>(0, endMs))),
      endMs_(std::max<qint64>(0, endMs)), startedMs_(time_->NowMs()) {}

qint64 PlayClock::PositionMs() const {
  return std::min(fromMs_ + std::max<qint64>(0, time_->NowMs() - startedMs_), endMs_);
}

std::optional<qint64> PlayClock::ResumeMs() const {
  const qint64 position = PositionMs();
  if (position >= endMs_) return std::nullopt;
  // With a start at 1000, a clock at 5000 resumes at 4800, while one at 1150 resumes at 1000,
  // losing nothing of the beginning.
  return std::max(fromMs_, position - kLateMs);
}

// --- The sound --------------------------------------------------------------

SoundFile::SoundFile(const WaveFormat& format) : format_(format) {
  // At least 1, as the sizes below are divided by it. With 4-byte frames, 1003 data bytes count as
  // 1000.
  frame_ = std::max(1, format_.BlockAlign());
  bytes_ = format_.dataBytes / frame_ * frame_;
}

WaveFormat SoundFile::ReadFormat(const AudioModuleHost& host, const QString& path) {
  WaveFormat format;
  QString error;
  if (!host.readWaveFormat(path, QFileInfo(path).fileName(), format, error)) throw Error(error.toStdString());
  return format;
}

qint64 SoundFile::BytesAt(qint64 ms) const {
  if (format_.sampleRate <= 0) return 0;
  // Rounds down to a whole frame, so a stream never starts inside one: at 44100 Hz with 4-byte
  // frames, 10 ms is 441 frames, or 1764 bytes.
  return std::clamp<qint64>(ms * format_.sampleRate / 1000, 0, bytes_ / frame_) * frame_;
}

qint64 SoundFile::MsAt(qint64 bytes) const {
  if (format_.sampleRate <= 0) return 0;
  return bytes / frame_ * 1000 / format_.sampleRate;
}

// --- The play's reports -----------------------------------------------------

Playback::Playback(quint64 id, std::shared_ptr<const SoundFile> sound, PlayClock clock)
    : id_(id), sound_(std::move(sound)), clock_(std::move(clock)), link_(std::make_shared<Link>()) {}

void Playback::Sounding(qint64 atMs) const { Send(Report::kSounding, atMs, {}); }
void Playback::Silent(const QString& reason) const { Send(Report::kSilent, 0, reason); }
void Playback::Ended() const { Send(Report::kEnded, 0, {}); }

void Playback::Send(Report report, qint64 atMs, const QString& reason) const {
  // Held across Post, so Halt cannot clear the link, nor the output be destroyed, while a report
  // is being queued.
  std::lock_guard lock(link_->mutex);
  if (link_->output) link_->output->Post(id_, report, atMs, reason);
}

// --- The output -------------------------------------------------------------

ClockedOutput::ClockedOutput(std::unique_ptr<PlatformPart> part, std::function<void(const QString&)> reportSilence,
                             std::shared_ptr<Timeline> time)
    : part_(std::move(part)), reportSilence_(std::move(reportSilence)), time_(std::move(time)) {
  end_ = time_->MakeAlarm([this] { Finish(); });
}

ClockedOutput::~ClockedOutput() { Unload(); }

void ClockedOutput::Load(const QString& path) {
  Unload();
  try {
    sound_ = part_->Load(path);
  } catch (const Error& e) {
    // Kept rather than thrown: the next Play reports it through onFailure.
    loadFailure_ = QString::fromUtf8(e.what());
  }
}

void ClockedOutput::Unload() {
  Halt();
  sound_.reset();
  loadFailure_.clear();
}

void ClockedOutput::Play(qint64 positionMs) {
  Halt();
  const quint64 id = ++plays_;
  if (!sound_) {
    // The file could not be read: this play fails, between events, unless a stop or
    // another play comes first. Until then it stands where it started.
    failing_ = id;
    failedFromMs_ = positionMs;
    const QString message = loadFailure_.isEmpty() ? QStringLiteral("サウンドファイルが読み込まれていません") : loadFailure_;
    QMetaObject::invokeMethod(
        &context_,
        [this, id, message] {
          // Halt sets failing_ to 0 and a later failing play sets its own id, so an outdated
          // report matches neither; ids start at 1.
          if (failing_ != id) return;
          failing_ = 0;
          if (onFailure) onFailure(message);
        },
        Qt::QueuedConnection);
    return;
  }
  play_.reset(new Playback(id, sound_, PlayClock(time_, positionMs, sound_->LengthMs())));
  {
    // Linked before Start, because the part may already report from inside that call.
    std::lock_guard lock(play_->link_->mutex);
    play_->link_->output = this;
  }
  const PlayClock& clock = play_->Clock();
  if (clock.FromMs() >= clock.EndMs()) {
    end_->Set(time_->NowMs());  // nothing to hear: the end comes at once, between events
    return;
  }
  // Until the part says otherwise the play counts as sounding.
  end_->Set(time_->NowMs() + (clock.EndMs() - clock.FromMs()) + kEndGraceMs);
  // Set only here, so Halt calls the part's Stop just for plays it was given, not for one with
  // nothing to hear.
  partPlays_ = true;
  part_->Start(play_);
}

qint64 ClockedOutput::Pause() { return Halt(); }

void ClockedOutput::Post(quint64 id, Playback::Report report, qint64 atMs, const QString& reason) {
  QMetaObject::invokeMethod(
      &context_, [this, id, report, atMs, reason] { OnReport(id, report, atMs, reason); }, Qt::QueuedConnection);
}

void ClockedOutput::OnReport(quint64 id, Playback::Report report, qint64 atMs, const QString& reason) {
  if (!play_ || play_->Id() != id) return;  // a report of a play that is over
  const PlayClock& clock = play_->Clock();
  switch (report) {
    case Playback::Report::kSounding:
      // For a sound of 10000 ms heard from 4000, the alarm is set 8000 ms from now: 6000 of sound
      // and 2000 of grace.
      end_->Set(time_->NowMs() + std::max<qint64>(0, clock.EndMs() - atMs) + kEndGraceMs);
      break;
    case Playback::Report::kSilent:
      if (reportSilence_) reportSilence_(reason.isEmpty() ? QStringLiteral("no sound output") : reason);
      // No grace in silence: the play ends when its clock does, at once if that time has passed.
      end_->Set(clock.EndsAtMs());
      break;
    case Playback::Report::kEnded:
      Finish();
      break;
  }
}

// The end of the play, reported once however it was noticed.
void ClockedOutput::Finish() {
  if (!play_) return;
  // Comes before onEnd, whose handler may start another play that a later Halt would stop. It also
  // empties play_, so a second notice of the same end does nothing.
  Halt();
  if (onEnd) onEnd();
}

qint64 ClockedOutput::Halt() {
  end_->Cancel();
  qint64 position = 0;
  if (failing_) {
    // A play whose failure is not reported yet has not moved from where it started.
    failing_ = 0;
    position = failedFromMs_;
  }
  if (!play_) return position;
  const std::shared_ptr<Playback> play = std::exchange(play_, nullptr);
  // Stopped before the link's mutex is taken: a part may report while holding a lock of its own
  // that Stop needs too, and holding both here could deadlock.
  const std::optional<qint64> heard = std::exchange(partPlays_, false) ? part_->Stop() : std::nullopt;
  {
    std::lock_guard lock(play->link_->mutex);
    play->link_->output = nullptr;
  }
  // The part's figure wins when it had a stream, kept within the sound; otherwise the clock tells
  // how far the silence got.
  return heard ? std::clamp<qint64>(*heard, 0, play->Clock().EndMs()) : play->Clock().PositionMs();
}

}  // namespace hororo
