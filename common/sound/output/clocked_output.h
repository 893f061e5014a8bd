#pragma once
// What every sound output shares, whatever carries its sound (the desktop's sound
// server, the Windows wave API, a browser's audio context, or nothing at all): the
// clock of each play and its timed silence while nothing can sound it, taking the
// sound up again where the clock stands once something can, the end and failure
// reports posted to the user-interface thread, and the failure of a play whose file
// could not be read. ClockedOutput is that part; it is the AudioOutput the media
// player uses, around a PlatformPart that only opens, feeds and stops a stream.
//
// A play asked to start at position `from` of a sound whose length is `end` (both in
// milliseconds of the sound) has a clock that starts at `from` when the play is asked
// for and runs with the time up to `end`, heard or not. The play ends once, and is
// reported to the player's onEnd:
//   - when its part reports that its sound has played out (Ended);
//   - when its clock reaches `end` while it is silent: a play never waits for a
//     server or a device, it ends as it would have ended with sound;
//   - at the latest kEndGraceMs after its sound, as last heard from `at`, would have
//     played out while its part says it sounds: a stream that is slow to start is
//     not cut off, and a server that stopped answering does not hold the music loop
//     for ever.
// A stop (Pause) returns where the play was heard up to when its part sounded it, and
// where its clock stands otherwise.
//
// The seam: a platform's part (PlatformPart)
// ------------------------------------------
// One part serves one output, and so one play at a time. Its calls come on the
// user-interface thread and return at once: none may wait for a disk, a device or a
// server beyond a moment (a part that reads files or talks to a device while playing
// does so on a thread of its own, or through the platform's own event loop).
//
//   Load(path)    Opens the sound file at `path` for plays (the player has checked
//                 its header already) and returns it: a SoundFile, or the part's own
//                 kind of it holding what it reads the data with. Raises Error with
//                 the message the play's failure is reported with when it cannot.
//   Start(play)   Starts the play's sound from play->Clock().FromMs(), on the output
//                 that is the default now, and returns. Never called for a play with
//                 nothing left to hear, nor before the play before has been stopped.
//                 From then on, from any thread (also from inside Start), the part
//                 tells the play what becomes of its sound:
//                   play->Sounding(at)    its sound from position `at` is heard, or
//                                         about to be (a stream is open and fed);
//                   play->Silent(reason)  it has no sound now: no server, no device,
//                                         an audio context not allowed to run yet, or
//                                         its stream was lost. `reason` goes once a
//                                         run to standard error. The part keeps the
//                                         play: as soon as it can sound it again (its
//                                         own sign: a server that answers, a device
//                                         that opens, a context that resumes) it takes
//                                         the sound up at play->Clock().ResumeMs() and
//                                         reports Sounding(at) with that position; when
//                                         ResumeMs() is empty the clock has run out
//                                         and nothing is started;
//                   play->Ended()         its sound has played out to the end.
//                 A play that has been reported neither way (its stream is on its way)
//                 counts as sounding. Reports of a play that has been let go are
//                 dropped: a part need not hold them back.
//   Stop()        Lets the play started last go: its sound stops now (what is queued
//                 ahead is dropped) and nothing more of it is heard. Returns where it
//                 was heard up to, in milliseconds of the sound, while it had a
//                 stream (its end, once its sound has played out); nothing while it
//                 was silent, when its clock tells. Called once for every play
//                 started: once it is stopped or has ended, and at the latest before
//                 the next play, the next file or the output's end.
// The play (its clock, its sound) may be read from any thread while the part holds it.
//
// A part on an audio context of a web page, for instance: Load reads and decodes the
// whole file with the pack's wave reader into a buffer; Start makes a buffer source
// that starts at FromMs() and reports Sounding(FromMs()), or, while the context is
// suspended (before the first tap), reports Silent and waits for the context's state
// change to take the sound up at ResumeMs(); the source's `ended` event is Ended; Stop
// stops the source and returns where it started plus the context's time since then.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/sound/media_player.h"
#include "common/sound/wave_file.h"

namespace hororo {

// How late a play may start its sound rather than lose its beginning: a play that
// waited for a server or a device for longer than this starts where its clock
// stands, less this.
constexpr qint64 kLateMs = 200;
// How long after its sound should have played out a play that sounds is ended anyway.
constexpr qint64 kEndGraceMs = 2000;

// An alarm: calls what it was made with on the user-interface thread, between events,
// once its timeline has reached the time it is set for.
class Alarm {
 public:
  virtual ~Alarm() = default;
  // At `atMs` on the timeline (at once, between events, if that has passed); a new
  // call moves the alarm.
  virtual void Set(qint64 atMs) = 0;
  virtual void Cancel() = 0;
};

// The time that plays are clocked by, in milliseconds, and alarms on it. The real one
// is the steady clock; tests move one by hand.
class Timeline {
 public:
  virtual ~Timeline() = default;
  // Never goes back; read from any thread.
  virtual qint64 NowMs() const = 0;
  virtual std::unique_ptr<Alarm> MakeAlarm(std::function<void()> ring) = 0;
};

// The steady clock, and alarms on Qt's precise timers.
std::shared_ptr<Timeline> SteadyTimeline();

// The clock of one play; read from any thread.
class PlayClock {
 public:
  // Starts now, at `fromMs` (kept within the sound).
  PlayClock(std::shared_ptr<const Timeline> time, qint64 fromMs, qint64 endMs);

  // Where the play was asked to start, and where its sound ends.
  qint64 FromMs() const { return fromMs_; }
  qint64 EndMs() const { return endMs_; }
  // Where the clock stands in the sound: FromMs() at the start, EndMs() at most.
  qint64 PositionMs() const;
  // The time on the timeline at which the clock reaches EndMs().
  qint64 EndsAtMs() const { return startedMs_ + (endMs_ - fromMs_); }
  // Where a play that has had no sound takes it up again: where the clock stands,
  // less kLateMs, and not before FromMs(); empty once the clock has reached the end.
  std::optional<qint64> ResumeMs() const;

 private:
  std::shared_ptr<const Timeline> time_;
  qint64 fromMs_ = 0;
  qint64 endMs_ = 0;
  qint64 startedMs_ = 0;
};

// A loaded sound file, in the terms a stream is fed in. A part derives its own kind,
// which adds what it reads the sound data with.
class SoundFile {
 public:
  explicit SoundFile(const WaveFormat& format);
  virtual ~SoundFile() = default;
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Reads and checks the header of the file at `path` through the program's wave
  // reader; raises Error with the message for the error box.
  static WaveFormat ReadFormat(const AudioModuleHost& host, const QString& path);

  const WaveFormat& Format() const { return format_; }
  qint64 FrameBytes() const { return frame_; }
  // Bytes of sound data in whole frames, and their length.
  qint64 Bytes() const { return bytes_; }
  qint64 LengthMs() const { return format_.LengthMs(); }
  // Whole frames from the start of the data to a position, and back.
  qint64 BytesAt(qint64 ms) const;
  qint64 MsAt(qint64 bytes) const;

 private:
  WaveFormat format_;
  qint64 frame_ = 1;
  qint64 bytes_ = 0;
};

class ClockedOutput;

// One play, shared by the output and its part: from Start until the part lets it go.
class Playback {
 public:
  quint64 Id() const { return id_; }
  const PlayClock& Clock() const { return clock_; }
  // The sound, as the part loaded it.
  template <class T = SoundFile>
  const T& Sound() const {
    return static_cast<const T&>(*sound_);
  }

  // What the part reports, from any thread; see the seam above. Delivered to the
  // output on the user-interface thread between events.
  void Sounding(qint64 atMs) const;
  void Silent(const QString& reason) const;
  void Ended() const;

 private:
  friend class ClockedOutput;
  struct Link {
    std::mutex mutex;
    ClockedOutput* output = nullptr;  // null once the output has let the play go
  };
  Playback(quint64 id, std::shared_ptr<const SoundFile> sound, PlayClock clock);
  enum class Report { kSounding, kSilent, kEnded };
  void Send(Report report, qint64 atMs, const QString& reason) const;

  const quint64 id_;
  const std::shared_ptr<const SoundFile> sound_;
  const PlayClock clock_;
  const std::shared_ptr<Link> link_;
};

// A platform's part: see the seam above.
class PlatformPart {
 public:
  virtual ~PlatformPart() = default;
  virtual std::shared_ptr<const SoundFile> Load(const QString& path) = 0;
  virtual void Start(const std::shared_ptr<Playback>& play) = 0;
  virtual std::optional<qint64> Stop() = 0;
};

class ClockedOutput final : public AudioOutput {
 public:
  // `reportSilence` says once a run why sounds are silent (the host's).
  ClockedOutput(std::unique_ptr<PlatformPart> part, std::function<void(const QString&)> reportSilence,
                std::shared_ptr<Timeline> time = SteadyTimeline());
  ~ClockedOutput() override;

  void Load(const QString& path) override;
  void Unload() override;
  void Play(qint64 positionMs) override;
  qint64 Pause() override;

 private:
  friend class Playback;
  void Post(quint64 id, Playback::Report report, qint64 atMs, const QString& reason);
  void OnReport(quint64 id, Playback::Report report, qint64 atMs, const QString& reason);
  void Finish();
  // Lets the running play go (or the report of its failure); returns where it stood.
  qint64 Halt();

  std::unique_ptr<PlatformPart> part_;
  std::function<void(const QString&)> reportSilence_;
  std::shared_ptr<Timeline> time_;
  QObject context_;  // receives the reports; drops them when the output is gone
  std::unique_ptr<Alarm> end_;
  std::shared_ptr<const SoundFile> sound_;
  QString loadFailure_;  // why the file could not be loaded
  std::shared_ptr<Playback> play_;
  bool partPlays_ = false;  // the part was given play_
  quint64 plays_ = 0;
  // A failure on its way to the player, for the play that started at failedFromMs_.
  quint64 failing_ = 0;
  qint64 failedFromMs_ = 0;
};

}  // namespace hororo
