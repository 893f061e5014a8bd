// The sound output on Windows: the multimedia wave API (winmm's waveOut) on the wave
// mapper, which plays to the output device that Windows uses by default and, from
// Windows 7 on, moves a running stream along when the default changes. Built as a
// module of its own that the media player loads (see MakeModuleAudioOutput); it
// shares the programs' Qt DLLs.
//
// One worker thread serves the whole process. Every play opens a stream of its own
// when it starts, so that it goes to the device that is the default at that moment,
// and closes it when it ends or is stopped: between plays nothing holds a device. The
// worker feeds each stream a few small buffers read from the file as they are needed
// (nothing of the file is kept in memory) and is woken by the streams' event as each
// buffer comes back.
//
// A play keeps its own clock: when no stream can be opened (no output device, no
// sound server under Wine) or its stream stops playing (the device went away), it goes
// on as timed silence and tries again every little while; as soon as a stream opens it
// takes up its sound again where its clock stands. Either way it ends when its sound
// ends, as a normal end. Only a file that cannot be read makes a play fail.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/output/pending_failure.h"
#include "common/sound/wave_file.h"

namespace hororo {
namespace {

// What the program lends the module (the wave reader, the silence report); set by the
// entry point before any output is made.
const AudioModuleHost* gHost = nullptr;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The buffers each stream is fed with: small, so that a play starts at once and its
// position is known closely, and enough of them that a busy moment of the worker does
// not starve the stream.
constexpr int kBufferMs = 15;
constexpr int kBuffers = 6;
// How late a play may start its sound rather than lose its beginning: a play that had
// to wait for a stream longer than this starts where its clock stands, less this.
constexpr qint64 kLateMs = 200;
// Waits between attempts to open a stream while a play is silent.
constexpr milliseconds kRetry{250};
// A stream whose queued sound has not moved on for this long has stopped playing (its
// device went away, the sound server under Wine is gone): the play goes on silently.
constexpr milliseconds kStall{500};

std::wstring WidePath(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

QString WaveError(MMRESULT result) {
  wchar_t text[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextW(result, text, MAXERRORLENGTH) != MMSYSERR_NOERROR || !text[0])
    return QStringLiteral("error %1").arg(result);
  return QString::fromWCharArray(text);
}

// The sound data of a wave file, read by the worker as its streams need it. The file
// stays open while it is loaded, shared so that it can be replaced meanwhile; nothing
// of it is kept in memory.
class Source {
 public:
  // Raises Error when the file is not a playable wave file or cannot be opened.
  explicit Source(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    WaveFormat wave;
    QString error;
    if (!gHost->readWaveFormat(path, name, wave, error)) throw Error(error.toStdString());
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = WORD(wave.channels);
    format_.nSamplesPerSec = DWORD(wave.sampleRate);
    format_.wBitsPerSample = WORD(wave.bitsPerSample);
    format_.nBlockAlign = WORD(wave.BlockAlign());
    format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
    format_.cbSize = 0;
    frame_ = wave.BlockAlign();
    offset_ = wave.dataOffset;
    bytes_ = wave.dataBytes / frame_ * frame_;
    lengthMs_ = wave.LengthMs();
    file_ = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
      throw Error(QStringLiteral("サウンドファイル '%1' を開けません").arg(name).toStdString());
  }
  ~Source() { CloseHandle(file_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  const WAVEFORMATEX& Format() const { return format_; }
  qint64 Bytes() const { return bytes_; }
  qint64 LengthMs() const { return lengthMs_; }
  qint64 FrameBytes() const { return frame_; }
  // Whole frames from the start of the data to the given time, and back.
  qint64 BytesAt(qint64 ms) const {
    return std::clamp<qint64>(ms * format_.nSamplesPerSec / 1000, 0, bytes_ / frame_) * frame_;
  }
  qint64 MsAt(qint64 bytes) const { return bytes / frame_ * 1000 / format_.nSamplesPerSec; }

  // Reads up to `size` bytes of sound data from `at` on; fewer where the file ends
  // before its header said (cut short while the program runs). Only the worker reads.
  qint64 Read(char* to, qint64 at, qint64 size) const {
    qint64 done = 0;
    while (done < size) {
      OVERLAPPED where{};
      const quint64 offset = quint64(offset_ + at + done);
      where.Offset = DWORD(offset);
      where.OffsetHigh = DWORD(offset >> 32);
      DWORD got = 0;
      if (!ReadFile(file_, to + done, DWORD(size - done), &got, &where) || got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  WAVEFORMATEX format_{};
  qint64 frame_ = 1;
  qint64 offset_ = 0;
  qint64 bytes_ = 0;
  qint64 lengthMs_ = 0;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// One open wave stream with its buffers, fed from byte `from` of a play's source.
struct Stream {
  HWAVEOUT out = nullptr;
  std::vector<WAVEHDR> headers;
  std::vector<std::vector<char>> data;
  std::vector<bool> queued;  // handed to the stream and not yet back
  qint64 from = 0;           // byte of the data where the stream's sound starts
  qint64 end = 0;            // and where it ends
  qint64 written = 0;        // bytes handed to the stream
  qint64 returned = 0;       // bytes of the buffers it has handed back
  qint64 played = 0;         // bytes the stream reports played
  Clock::time_point opened;
  Clock::time_point moved;  // when the stream last showed that it plays

  static bool Back(const WAVEHDR& header) {
    return (*static_cast<const volatile DWORD*>(&header.dwFlags) & WHDR_DONE) != 0;
  }
  bool Waiting() const { return std::find(queued.begin(), queued.end(), true) != queued.end(); }
  // Bytes played since the stream opened, as the device reports them (or, from a
  // device that tells no position, what it has handed back).
  qint64 Played(qint64 frame) const {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(out, &time, sizeof time) == MMSYSERR_NOERROR) {
      if (time.wType == TIME_SAMPLES) return std::min<qint64>(qint64(time.u.sample) * frame, written);
      if (time.wType == TIME_BYTES) return std::min<qint64>(qint64(time.u.cb) / frame * frame, written);
    }
    return returned;
  }
};

// Stops a stream and gives back its device.
void CloseStream(std::unique_ptr<Stream> stream) {
  if (!stream || !stream->out) return;
  waveOutReset(stream->out);
  for (WAVEHDR& header : stream->headers) {
    if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(stream->out, &header, sizeof header);
  }
  waveOutClose(stream->out);
}

// What the worker tells the output about a play, on the user-interface thread.
enum class PlayEvent {
  kSilent,  // the play has no sound now (no stream could be opened, or it stopped)
  kEnded,   // the play's sound has ended, heard or in silence
};

// One play: from the output's call of Play until the output lets it go. Shared by the
// output and the worker; the fields up to `started` are set before the worker takes it
// on, the others are only touched under the worker's lock.
struct PlayState {
  quint64 id = 0;
  std::shared_ptr<const Source> source;
  qint64 fromMs = 0;  // where the play was asked to start
  qint64 restMs = 0;  // the sound's length from there
  Clock::time_point started;

  // The milliseconds the play's clock has run, up to the end of its sound.
  qint64 ClockMs(Clock::time_point now) const {
    return std::min<qint64>(std::chrono::duration_cast<milliseconds>(now - started).count(), restMs);
  }

  // Posts an event to the output; empty once the output has let the play go.
  std::function<void(PlayEvent, const QString&)> notify;
  std::unique_ptr<Stream> stream;
  bool dropped = false;   // let go by the output: its stream is closed
  bool ended = false;     // its sound is over (its end has been posted)
  bool silent = false;    // its silence has been posted
  bool opening = false;   // the worker is opening a stream for it
  bool heardAll = false;  // its stream played its sound to the end
  Clock::time_point nextTry;
};

// The process's sound worker. Made on first use (from the user-interface thread) and
// stopped as the application object goes: nothing of it runs while the process exits.
class Worker {
 public:
  // The worker, null when it cannot run or the application is gone.
  static Worker* Get() {
    static bool made = false;
    if (!made && QCoreApplication::instance()) {
      made = true;
      auto* worker = new Worker;
      if (worker->Run()) {
        instance_ = worker;
        qAddPostRoutine(&Worker::Close);
      } else {
        delete worker;
      }
    }
    return instance_;
  }

  // Takes on a play; the worker opens its stream at once.
  void Begin(const std::shared_ptr<PlayState>& play) {
    {
      std::lock_guard lock(mutex_);
      play->nextTry = play->started;
      plays_.push_back(play);
    }
    SetEvent(wake_);
  }

  // Lets a play go and returns where its sound stands, in milliseconds of the file:
  // what its stream has played, or where its clock stands. Its stream falls silent at
  // once; the worker closes it.
  qint64 Drop(PlayState& play) {
    qint64 position = 0;
    {
      std::lock_guard lock(mutex_);
      position = PositionMs(play, Clock::now());
      play.notify = nullptr;
      play.dropped = true;
      if (play.stream) waveOutReset(play.stream->out);
    }
    SetEvent(wake_);
    return position;
  }

 private:
  Worker() = default;
  ~Worker() {
    if (wake_) CloseHandle(wake_);
  }

  bool Run() {
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake_) return false;
    try {
      thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // As the application object goes: every stream is closed, then the thread ends.
  static void Close() {
    Worker* w = std::exchange(instance_, nullptr);
    if (!w) return;
    {
      std::lock_guard lock(w->mutex_);
      for (const auto& play : w->plays_) {
        play->notify = nullptr;
        play->dropped = true;
      }
      w->quit_ = true;
    }
    SetEvent(w->wake_);
    w->thread_.join();
    delete w;
  }

  static qint64 PositionMs(const PlayState& play, Clock::time_point now) {
    if (play.heardAll) return play.fromMs + play.restMs;
    if (play.stream) {
      const Source& source = *play.source;
      return std::min(source.MsAt(play.stream->from + play.stream->Played(source.FrameBytes())),
                      play.fromMs + play.restMs);
    }
    return play.fromMs + play.ClockMs(now);
  }

  static void Post(PlayState& play, PlayEvent event, const QString& reason = {}) {
    if (play.notify) play.notify(event, reason);
  }

  // A play's sound is over: its end goes to the output, its stream is closed.
  void End(PlayState& play, std::vector<std::unique_ptr<Stream>>& closing) {
    play.ended = true;
    if (play.stream) closing.push_back(std::move(play.stream));
    Post(play, PlayEvent::kEnded);
  }

  // The play goes on silently; its stream, if any, is closed, and a new one is tried
  // after a while, or at once after a stream that played and then stopped (its device
  // may be back already, or another be the default now).
  enum class Retry { kLater, kNow };
  void Silence(PlayState& play, const QString& reason, Clock::time_point now,
               std::vector<std::unique_ptr<Stream>>& closing, Retry retry = Retry::kLater) {
    play.nextTry = retry == Retry::kNow ? now : now + kRetry;
    if (play.stream) closing.push_back(std::move(play.stream));
    if (!play.silent) {
      play.silent = true;
      Post(play, PlayEvent::kSilent, reason);
    }
  }

  // Takes back the buffers the stream is done with and hands them their next stretch
  // of sound; false when the stream refused one.
  static bool Feed(PlayState& play, Clock::time_point now) {
    Stream& s = *play.stream;
    const Source& source = *play.source;
    for (size_t i = 0; i < s.headers.size(); ++i) {
      if (s.queued[i] && Stream::Back(s.headers[i])) {
        s.queued[i] = false;
        s.returned += s.headers[i].dwBufferLength;
        s.moved = now;
      }
    }
    const qint64 played = s.Played(source.FrameBytes());
    if (played > s.played) {
      s.played = played;
      s.moved = now;
    }
    const qint64 ahead = qint64(s.data.front().size()) * kBuffers;
    for (size_t i = 0; i < s.headers.size() && s.from + s.written < s.end; ++i) {
      if (s.queued[i]) continue;
      // A device that hands buffers back without playing them gets no more than its
      // queue's worth ahead of what it has played.
      if (s.written - s.played >= ahead) break;
      WAVEHDR& header = s.headers[i];
      const qint64 want = std::min<qint64>(qint64(s.data[i].size()), s.end - s.from - s.written);
      const qint64 got =
          source.Read(s.data[i].data(), s.from + s.written, want) / source.FrameBytes() * source.FrameBytes();
      if (got <= 0) {
        s.end = s.from + s.written;  // the file ends here
        break;
      }
      header.dwBufferLength = DWORD(got);
      header.dwFlags &= ~DWORD(WHDR_DONE);
      if (waveOutWrite(s.out, &header, sizeof header) != MMSYSERR_NOERROR) {
        header.dwFlags |= WHDR_DONE;
        return false;
      }
      s.queued[i] = true;
      s.written += got;
      if (got < want) s.end = s.from + s.written;
    }
    return true;
  }

  // Opens a stream for the play's sound from byte `from` on; null with the reason when
  // none can be opened.
  static std::unique_ptr<Stream> Open(const Source& source, qint64 from, HANDLE wake, QString& reason) {
    auto stream = std::make_unique<Stream>();
    const MMRESULT result =
        waveOutOpen(&stream->out, WAVE_MAPPER, &source.Format(), DWORD_PTR(wake), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
      reason = result == MMSYSERR_BADDEVICEID || result == MMSYSERR_NODRIVER
                   ? QStringLiteral("no sound output device")
                   : QStringLiteral("the sound output cannot be opened: %1").arg(WaveError(result));
      return nullptr;
    }
    const qint64 frame = source.FrameBytes();
    const qint64 bytes = std::max<qint64>(1, qint64(source.Format().nSamplesPerSec) * kBufferMs / 1000) * frame;
    stream->headers.resize(kBuffers);
    stream->data.resize(kBuffers);
    stream->queued.assign(kBuffers, false);
    for (int i = 0; i < kBuffers; ++i) {
      stream->data[i].resize(size_t(bytes));
      WAVEHDR& header = stream->headers[i];
      header = WAVEHDR{};
      header.lpData = stream->data[i].data();
      header.dwBufferLength = DWORD(bytes);
      if (waveOutPrepareHeader(stream->out, &header, sizeof header) != MMSYSERR_NOERROR) {
        reason = QStringLiteral("the sound output refuses its buffers");
        CloseStream(std::move(stream));
        return nullptr;
      }
    }
    stream->from = from;
    stream->end = source.Bytes();
    stream->opened = stream->moved = Clock::now();
    return stream;
  }

  void Loop() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // The device list is read now, not by the first play (that takes a while the
    // first time in a process); no device is opened.
    waveOutGetNumDevs();
    std::unique_lock lock(mutex_);
    while (!quit_) {
      std::vector<std::unique_ptr<Stream>> closing;
      std::vector<std::shared_ptr<PlayState>> toOpen;
      Clock::time_point now = Clock::now();
      Clock::time_point wake = Clock::time_point::max();
      for (auto it = plays_.begin(); it != plays_.end();) {
        PlayState& play = **it;
        if (play.dropped || play.ended) {
          if (play.stream) closing.push_back(std::move(play.stream));
          if (!play.opening) {
            it = plays_.erase(it);
            continue;
          }
        } else if (play.stream) {
          Step(play, now, wake, closing);
        } else if (!play.opening) {
          const Clock::time_point end = play.started + milliseconds(play.restMs);
          if (now >= end) {
            End(play, closing);  // the sound's length has passed in silence
          } else if (now >= play.nextTry) {
            play.opening = true;
            toOpen.push_back(*it);
          } else {
            wake = std::min({wake, end, play.nextTry});
          }
        }
        ++it;
      }

      lock.unlock();
      for (auto& stream : closing) CloseStream(std::move(stream));
      for (const auto& play : toOpen) {
        // Where its clock stands, less what a late start may keep of its beginning.
        const qint64 at = play->fromMs + std::max<qint64>(0, play->ClockMs(Clock::now()) - kLateMs);
        const qint64 from = play->source->BytesAt(at);
        const bool left = from < play->source->Bytes() && at < play->fromMs + play->restMs;
        QString reason;
        std::unique_ptr<Stream> stream;
        if (left) stream = Open(*play->source, from, wake_, reason);
        lock.lock();
        play->opening = false;
        now = Clock::now();
        if (play->dropped || play->ended) {
          // Let go meanwhile: the stream is closed below.
        } else if (!left) {
          play->nextTry = Clock::time_point::max();  // its clock's end comes in silence
        } else if (!stream) {
          Silence(*play, reason, now, closing);
        } else {
          play->stream = std::move(stream);
          play->silent = false;
          if (!Feed(*play, now)) Silence(*play, QStringLiteral("the sound output refuses sound"), now, closing);
        }
        lock.unlock();
        for (auto& s : closing) CloseStream(std::move(s));
        closing.clear();
        if (stream) CloseStream(std::move(stream));
      }
      lock.lock();
      if (!toOpen.empty()) continue;  // a new pass works out the next wake

      DWORD timeout = INFINITE;
      if (wake != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<milliseconds>(wake - Clock::now()).count();
        timeout = DWORD(std::clamp<qint64>(left, 0, 60 * 60 * 1000));
      }
      lock.unlock();
      WaitForSingleObject(wake_, timeout);
      lock.lock();
    }
    // Quitting: every stream goes.
    std::vector<std::unique_ptr<Stream>> closing;
    for (const auto& play : plays_) {
      if (play->stream) closing.push_back(std::move(play->stream));
    }
    plays_.clear();
    lock.unlock();
    for (auto& stream : closing) CloseStream(std::move(stream));
  }

  // Feeds a sounding play, ends it once its stream has played it all, and makes it
  // silent when its stream has stopped playing.
  void Step(PlayState& play, Clock::time_point now, Clock::time_point& wake,
            std::vector<std::unique_ptr<Stream>>& closing) {
    if (!Feed(play, now)) {
      Silence(play, QStringLiteral("the sound output went away"), now, closing);
      wake = std::min(wake, play.nextTry);
      return;
    }
    Stream& s = *play.stream;
    const Source& source = *play.source;
    if (s.from + s.written >= s.end && !s.Waiting()) {
      // Every buffer is back; the sound is over once its length has run since the
      // stream opened (a device may take buffers in ahead of playing them).
      const Clock::time_point over = s.opened + milliseconds(source.MsAt(s.end - s.from));
      if (now >= over) {
        play.heardAll = true;
        End(play, closing);
        return;
      }
      wake = std::min(wake, over);
      return;
    }
    // Sound is waiting in the stream (or is handed back unplayed) and nothing moves.
    if (s.Waiting() || s.played < s.written) {
      if (now - s.moved >= kStall) {
        Silence(play, QStringLiteral("the sound output stopped playing"), now, closing, Retry::kNow);
        wake = std::min(wake, play.nextTry);
        return;
      }
      wake = std::min(wake, s.moved + kStall);
    }
  }

  static inline Worker* instance_ = nullptr;
  std::thread thread_;
  HANDLE wake_ = nullptr;  // set by the streams (buffers back) and by the output
  std::mutex mutex_;
  bool quit_ = false;
  std::vector<std::shared_ptr<PlayState>> plays_;  // every play taken on and not yet let go
};

class WindowsOutput final : public AudioOutput {
 public:
  ~WindowsOutput() override { Unload(); }

  void Load(const QString& path) override {
    Unload();
    try {
      source_ = std::make_shared<Source>(path);
    } catch (const Error& e) {
      failure_ = QString::fromUtf8(e.what());
    }
  }

  void Unload() override {
    Halt();
    source_.reset();
    failure_.clear();
  }

  void Play(qint64 positionMs) override {
    Halt();
    if (!source_) {
      // The file could not be read: this play fails, between events.
      failed_.Post(failure_, positionMs);
      return;
    }
    const quint64 id = ++plays_;
    auto play = std::make_shared<PlayState>();
    play->id = id;
    play->source = source_;
    play->fromMs = std::clamp<qint64>(positionMs, 0, source_->LengthMs());
    play->restMs = source_->LengthMs() - play->fromMs;
    play->started = Clock::now();
    play->notify = [this, id](PlayEvent event, const QString& reason) {
      QMetaObject::invokeMethod(
          &context_, [this, id, event, reason] { OnEvent(id, event, reason); }, Qt::QueuedConnection);
    };
    play_ = play;
    // Once the application object has gone, nothing plays.
    if (Worker* worker = Worker::Get()) worker->Begin(play);
  }

  qint64 Pause() override { return Halt(); }

 private:
  void OnEvent(quint64 id, PlayEvent event, const QString& reason) {
    if (!play_ || play_->id != id) return;  // a report of a play that is over
    switch (event) {
      case PlayEvent::kSilent:
        gHost->reportSilentSound(reason);
        break;
      case PlayEvent::kEnded:
        Halt();
        if (onEnd) onEnd();
        break;
    }
  }

  // Lets the running play go, with its stream (or the report of its failure);
  // returns where it stood.
  qint64 Halt() {
    const qint64 failedAt = failed_.Cancel();
    if (!play_) return failedAt;
    Worker* worker = Worker::Get();
    const qint64 position = worker ? worker->Drop(*play_) : play_->fromMs;
    play_.reset();
    return position;
  }

  QObject context_;  // receives the worker's reports; drops them when gone
  std::shared_ptr<const Source> source_;
  QString failure_;
  std::shared_ptr<PlayState> play_;
  quint64 plays_ = 0;
  PendingFailure failed_{*this};
};

}  // namespace
}  // namespace hororo

extern "C" Q_DECL_EXPORT hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host) {
  hororo::gHost = host;
  // The worker starts with the first output, so that it is ready when the first play comes.
  if (!hororo::Worker::Get()) return nullptr;
  return new hororo::WindowsOutput();
}
