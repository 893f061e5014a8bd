#include "common/sound/output/windows_output.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/core/error.h"
#include "common/sound/output/clocked_output.h"

namespace hororo {

// --- The system's own calls -------------------------------------------------

UINT WaveSystem::NumDevs() { return waveOutGetNumDevs(); }

MMRESULT WaveSystem::Open(HWAVEOUT* out, const WAVEFORMATEX& format, HANDLE event) {
  return waveOutOpen(out, WAVE_MAPPER, &format, DWORD_PTR(event), 0, CALLBACK_EVENT);
}

MMRESULT WaveSystem::Prepare(HWAVEOUT out, WAVEHDR* header) { return waveOutPrepareHeader(out, header, sizeof *header); }
MMRESULT WaveSystem::Unprepare(HWAVEOUT out, WAVEHDR* header) {
  return waveOutUnprepareHeader(out, header, sizeof *header);
}
MMRESULT WaveSystem::Write(HWAVEOUT out, WAVEHDR* header) { return waveOutWrite(out, header, sizeof *header); }
MMRESULT WaveSystem::Reset(HWAVEOUT out) { return waveOutReset(out); }
MMRESULT WaveSystem::Close(HWAVEOUT out) { return waveOutClose(out); }
MMRESULT WaveSystem::Position(HWAVEOUT out, MMTIME* time) { return waveOutGetPosition(out, time, sizeof *time); }

QString WaveSystem::ErrorText(MMRESULT result) {
  wchar_t text[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextW(result, text, MAXERRORLENGTH) != MMSYSERR_NOERROR || !text[0])
    return QStringLiteral("error %1").arg(result);
  return QString::fromWCharArray(text);
}

HANDLE WaveSystem::OpenFile(const QString& path) {
  return CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD WaveSystem::ReadFile(HANDLE file, char* to, DWORD size, quint64 offset) {
  OVERLAPPED where{};
  where.Offset = DWORD(offset);
  where.OffsetHigh = DWORD(offset >> 32);
  DWORD got = 0;
  if (!::ReadFile(file, to, size, &got, &where)) return 0;
  return got;
}

void WaveSystem::CloseFile(HANDLE file) { CloseHandle(file); }

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The buffers each stream is fed with: small, so that a play starts at once and its
// position is known closely, and enough of them that a busy moment of the worker does
// not starve the stream.
constexpr int kBufferMs = 15;
constexpr int kBuffers = 6;
// Waits between attempts to open a stream while a play is silent, and between
// attempts to give back the buffers a device keeps.
constexpr milliseconds kRetry{250};
// A stream whose queued sound has not moved on for this long has stopped playing (its
// device went away, the sound server under Wine is gone): the play goes on silently.
constexpr milliseconds kStall{500};

// The sound data of a wave file, read by the worker as its streams need it. The file
// stays open while it is loaded; nothing of it is kept in memory.
class Source final : public SoundFile {
 public:
  // Raises Error when the file is not a playable wave file or cannot be opened.
  Source(const AudioModuleHost& host, std::shared_ptr<WaveSystem> system, const QString& path)
      : SoundFile(ReadFormat(host, path)), system_(std::move(system)) {
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = WORD(Format().channels);
    format_.nSamplesPerSec = DWORD(Format().sampleRate);
    format_.wBitsPerSample = WORD(Format().bitsPerSample);
    format_.nBlockAlign = WORD(FrameBytes());
    format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
    format_.cbSize = 0;
    offset_ = Format().dataOffset;
    file_ = system_->OpenFile(path);
    if (file_ == INVALID_HANDLE_VALUE)
      throw Error(QStringLiteral("サウンドファイル '%1' を開けません").arg(QFileInfo(path).fileName()).toStdString());
  }
  ~Source() override { system_->CloseFile(file_); }

  const WAVEFORMATEX& DeviceFormat() const { return format_; }

  // Reads up to `size` bytes of sound data from `at` on; fewer where the file ends
  // before its header said (cut short while the program runs). Only the worker reads.
  qint64 Read(char* to, qint64 at, qint64 size) const {
    qint64 done = 0;
    while (done < size) {
      const DWORD got = system_->ReadFile(file_, to + done, DWORD(size - done), quint64(offset_ + at + done));
      if (got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  const std::shared_ptr<WaveSystem> system_;
  WAVEFORMATEX format_{};
  qint64 offset_ = 0;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// One open wave stream with its buffers, fed from byte `from` of a play's source. Only
// the worker feeds it; the user-interface thread only asks where it stands and stops it.
struct Stream {
  HWAVEOUT out = nullptr;
  // Held across a buffer's hand-over and across the stop, never across a read: once
  // stopped, the stream is handed no more sound.
  std::mutex device;
  bool stopped = false;
  std::vector<WAVEHDR> headers;
  std::vector<std::vector<char>> data;
  std::vector<bool> prepared;  // prepared and not unprepared since
  std::vector<bool> queued;    // handed to the stream and not yet back
  qint64 from = 0;             // byte of the data where the stream's sound starts
  qint64 end = 0;              // and where it ends
  std::atomic<qint64> written{0};   // bytes handed to the stream
  std::atomic<qint64> returned{0};  // bytes of the buffers it has handed back
  qint64 played = 0;                // bytes the stream reports played
  Clock::time_point opened;
  Clock::time_point moved;  // when the stream last showed that it plays

  static bool Back(const WAVEHDR& header) {
    return (*static_cast<const volatile DWORD*>(&header.dwFlags) & WHDR_DONE) != 0;
  }
  bool Waiting() const { return std::find(queued.begin(), queued.end(), true) != queued.end(); }
  // Bytes played since the stream opened, as the device reports them (or, from a
  // device that tells no position, what it has handed back).
  qint64 Played(WaveSystem& system, qint64 frame) const {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    const qint64 all = written;
    if (system.Position(out, &time) == MMSYSERR_NOERROR) {
      if (time.wType == TIME_SAMPLES) return std::min<qint64>(qint64(time.u.sample) * frame, all);
      if (time.wType == TIME_BYTES) return std::min<qint64>(qint64(time.u.cb) / frame * frame, all);
    }
    return returned;
  }
};

// Unprepares the stream's buffers and closes it. Returns the stream when its device
// keeps some of them (or the stream itself): those must not be freed yet.
std::unique_ptr<Stream> Release(WaveSystem& system, std::unique_ptr<Stream> stream) {
  bool kept = false;
  for (size_t i = 0; i < stream->headers.size(); ++i) {
    if (!stream->prepared[i]) continue;
    if (system.Unprepare(stream->out, &stream->headers[i]) == MMSYSERR_NOERROR) {
      stream->prepared[i] = false;
    } else {
      kept = true;
    }
  }
  if (kept || system.Close(stream->out) != MMSYSERR_NOERROR) return stream;
  return nullptr;
}

// Stops a stream and gives back its device; see Release.
std::unique_ptr<Stream> CloseStream(WaveSystem& system, std::unique_ptr<Stream> stream) {
  if (!stream) return nullptr;
  system.Reset(stream->out);
  return Release(system, std::move(stream));
}

// One play on the worker: from the part's Start until the worker lets it go. The flags
// and the stream's place are only touched under the worker's lock.
struct PlayState {
  PlayState(std::shared_ptr<Playback> p, const Source& s) : play(std::move(p)), source(s) {}

  std::shared_ptr<Playback> play;
  const Source& source;

  std::unique_ptr<Stream> stream;  // set and taken only by the worker
  bool dropped = false;            // let go by the output
  bool ended = false;              // its stream played its sound to the end
  bool silent = false;             // its silence has been reported
  Clock::time_point nextTry = Clock::time_point::min();
};

}  // namespace

// --- The worker -------------------------------------------------------------

class WindowsSound::Worker {
 public:
  explicit Worker(std::shared_ptr<WaveSystem> system) : system_(std::move(system)) {}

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

  ~Worker() {
    Shut();
    // A device that keeps buffers may still set the event: it stays then.
    if (wake_ && !leftToDevice_) CloseHandle(wake_);
  }

  void Shut() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      for (const auto& play : plays_) play->dropped = true;
      quit_ = true;
    }
    SetEvent(wake_);
    thread_.join();
  }

  const std::shared_ptr<WaveSystem>& System() const { return system_; }

  // Takes on a play; the worker opens its stream at once.
  void Begin(const std::shared_ptr<PlayState>& play) {
    bool taken = false;
    {
      std::lock_guard lock(mutex_);
      if (!quit_) {
        plays_.push_back(play);
        taken = true;
      }
    }
    if (!taken) {
      play->play->Silent(QStringLiteral("the sound output has ended"));
      return;
    }
    SetEvent(wake_);
  }

  // Lets a play go; returns where its sound was heard up to while it had a stream. Its
  // stream falls silent at once; the worker closes it. Never waits for a read or for
  // the worker's work on a device.
  std::optional<qint64> Drop(PlayState& play) {
    std::optional<qint64> heard;
    {
      std::lock_guard lock(mutex_);
      play.dropped = true;
      const PlayClock& clock = play.play->Clock();
      if (play.ended) {
        heard = clock.EndMs();
      } else if (play.stream) {
        Stream& s = *play.stream;
        heard = std::min(play.source.MsAt(s.from + s.Played(*system_, play.source.FrameBytes())), clock.EndMs());
        std::lock_guard device(s.device);
        s.stopped = true;
        system_->Reset(s.out);
      }
    }
    SetEvent(wake_);
    return heard;
  }

 private:
  // Keeps a stream whose device has not given back all of its buffers.
  void Hold(std::unique_ptr<Stream> stream) {
    if (stream) held_.push_back(std::move(stream));
  }

  // Gives back the held streams whose device has let go of their buffers; tried at the
  // retry pace, not at every buffer of the streams that play meanwhile.
  void ReleaseHeld(Clock::time_point now) {
    if (held_.empty() || now < nextRelease_) return;
    nextRelease_ = now + kRetry;
    for (auto it = held_.begin(); it != held_.end();) {
      system_->Reset((*it)->out);
      *it = Release(*system_, std::move(*it));
      it = *it ? it + 1 : held_.erase(it);
    }
  }

  // Takes back the buffers the stream is done with and hands them their next stretch
  // of sound; false when the stream refused one. Reads the file: never under the lock.
  bool Feed(const Source& source, Stream& s, Clock::time_point now) {
    for (size_t i = 0; i < s.headers.size(); ++i) {
      if (s.queued[i] && Stream::Back(s.headers[i])) {
        s.queued[i] = false;
        s.returned += s.headers[i].dwBufferLength;
        s.moved = now;
      }
    }
    const qint64 played = s.Played(*system_, source.FrameBytes());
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
      std::lock_guard device(s.device);
      if (s.stopped) return true;  // let go meanwhile: the worker closes it
      if (system_->Write(s.out, &header) != MMSYSERR_NOERROR) {
        header.dwFlags |= WHDR_DONE;
        return false;
      }
      s.queued[i] = true;
      s.written += got;
      if (got < want) s.end = s.from + s.written;
    }
    return true;
  }

  // Opens a stream for the source's sound from byte `from` on; null with the reason
  // when none can be opened.
  std::unique_ptr<Stream> OpenStream(const Source& source, qint64 from, QString& reason) {
    auto stream = std::make_unique<Stream>();
    const MMRESULT result = system_->Open(&stream->out, source.DeviceFormat(), wake_);
    if (result != MMSYSERR_NOERROR) {
      reason = result == MMSYSERR_BADDEVICEID || result == MMSYSERR_NODRIVER
                   ? QStringLiteral("no sound output device")
                   : QStringLiteral("the sound output cannot be opened: %1").arg(system_->ErrorText(result));
      return nullptr;
    }
    const qint64 frame = source.FrameBytes();
    const qint64 bytes = std::max<qint64>(1, qint64(source.DeviceFormat().nSamplesPerSec) * kBufferMs / 1000) * frame;
    stream->headers.resize(kBuffers);
    stream->data.resize(kBuffers);
    stream->prepared.assign(kBuffers, false);
    stream->queued.assign(kBuffers, false);
    for (int i = 0; i < kBuffers; ++i) {
      stream->data[i].resize(size_t(bytes));
      WAVEHDR& header = stream->headers[i];
      header = WAVEHDR{};
      header.lpData = stream->data[i].data();
      header.dwBufferLength = DWORD(bytes);
      if (system_->Prepare(stream->out, &header) != MMSYSERR_NOERROR) {
        reason = QStringLiteral("the sound output refuses its buffers");
        Hold(CloseStream(*system_, std::move(stream)));
        return nullptr;
      }
      stream->prepared[i] = true;
    }
    stream->from = from;
    stream->end = source.Bytes();
    stream->opened = stream->moved = Clock::now();
    return stream;
  }

  // The play goes on silently: its stream (given back here) is closed, and a new one is
  // tried after a while, or at once after a stream that played and then stopped (its
  // device may be back already, or another be the default now). Under the lock;
  // whether its silence is to be reported.
  enum class Retry { kLater, kNow };
  static bool Silence(PlayState& play, Clock::time_point now, Retry retry) {
    play.nextTry = retry == Retry::kNow ? now : now + kRetry;
    return !std::exchange(play.silent, true);
  }

  // Tries to open a stream for a silent play, where its clock stands.
  void Open(PlayState& play, Clock::time_point& wake) {
    const std::optional<qint64> at = play.play->Clock().ResumeMs();
    if (!at) return;  // its clock has run out: the next pass lets it go
    QString reason;
    std::unique_ptr<Stream> stream;
    if (held_.size() >= kMaxHeldStreams) {
      reason = QStringLiteral("the sound output keeps the buffers it was given");
    } else {
      stream = OpenStream(play.source, play.source.BytesAt(*at), reason);
      if (stream && !Feed(play.source, *stream, Clock::now())) {
        Hold(CloseStream(*system_, std::move(stream)));
        reason = QStringLiteral("the sound output refuses sound");
      }
    }
    std::unique_lock lock(mutex_);
    if (play.dropped) {
      lock.unlock();
      Hold(CloseStream(*system_, std::move(stream)));
      return;
    }
    if (!stream) {
      const bool report = Silence(play, Clock::now(), Retry::kLater);
      wake = std::min(wake, play.nextTry);
      lock.unlock();
      if (report) play.play->Silent(reason);
      return;
    }
    play.stream = std::move(stream);
    play.silent = false;
    lock.unlock();
    play.play->Sounding(*at);
  }

  // Feeds a sounding play, ends it once its stream has played it all, and makes it
  // silent when its stream has stopped playing.
  void Step(PlayState& play, Clock::time_point& wake) {
    Stream& s = *play.stream;  // only this thread takes it away
    const Source& source = play.source;
    const Clock::time_point now = Clock::now();
    enum class Outcome { kGoesOn, kEnded, kRefused, kStalled } outcome = Outcome::kGoesOn;
    if (!Feed(source, s, now)) {
      outcome = Outcome::kRefused;
    } else if (s.from + s.written >= s.end && !s.Waiting()) {
      // Every buffer is back; the sound is over once its length has run since the
      // stream opened (a device may take buffers in ahead of playing them).
      const Clock::time_point over = s.opened + milliseconds(source.MsAt(s.end - s.from));
      if (now >= over) {
        outcome = Outcome::kEnded;
      } else {
        wake = std::min(wake, over);
      }
    } else if (s.Waiting() || s.played < s.written) {
      // Sound is waiting in the stream (or is handed back unplayed) and nothing moves.
      if (now - s.moved >= kStall) {
        outcome = Outcome::kStalled;
      } else {
        wake = std::min(wake, s.moved + kStall);
      }
    }
    if (outcome == Outcome::kGoesOn) return;

    std::unique_lock lock(mutex_);
    if (play.dropped) return;  // the next pass closes its stream
    std::unique_ptr<Stream> closing = std::move(play.stream);
    bool reportSilence = false;
    if (outcome == Outcome::kEnded) {
      play.ended = true;
    } else {
      reportSilence = Silence(play, now, outcome == Outcome::kStalled ? Retry::kNow : Retry::kLater);
      wake = std::min(wake, play.nextTry);
    }
    lock.unlock();
    Hold(CloseStream(*system_, std::move(closing)));
    if (outcome == Outcome::kEnded) {
      play.play->Ended();
    } else if (reportSilence) {
      play.play->Silent(outcome == Outcome::kStalled ? QStringLiteral("the sound output stopped playing")
                                                     : QStringLiteral("the sound output went away"));
    }
  }

  void Loop() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // The device list is read now, not by the first play (that takes a while the
    // first time in a process); no device is opened.
    system_->NumDevs();
    std::unique_lock lock(mutex_);
    while (!quit_) {
      // Under the lock only: which plays are let go, which are fed, which get a stream.
      const Clock::time_point now = Clock::now();
      Clock::time_point wake = Clock::time_point::max();
      std::vector<std::unique_ptr<Stream>> closing;
      std::vector<std::shared_ptr<PlayState>> feeding;
      std::vector<std::shared_ptr<PlayState>> opening;
      for (auto it = plays_.begin(); it != plays_.end();) {
        PlayState& play = **it;
        if (play.dropped || play.ended) {
          if (play.stream) closing.push_back(std::move(play.stream));
          it = plays_.erase(it);
          continue;
        }
        if (play.stream) {
          feeding.push_back(*it);
        } else if (!play.play->Clock().ResumeMs()) {
          // Its clock has run out in silence: its end is the output's.
          it = plays_.erase(it);
          continue;
        } else if (now >= play.nextTry) {
          opening.push_back(*it);
        } else {
          wake = std::min(wake, play.nextTry);
        }
        ++it;
      }

      // The disk and the device without the lock.
      lock.unlock();
      for (auto& stream : closing) Hold(CloseStream(*system_, std::move(stream)));
      ReleaseHeld(Clock::now());
      if (!held_.empty()) wake = std::min(wake, nextRelease_);
      for (const auto& play : feeding) Step(*play, wake);
      for (const auto& play : opening) Open(*play, wake);
      if (!opening.empty()) {
        // A new pass works out the next wake of the streams just opened.
        lock.lock();
        continue;
      }

      DWORD timeout = INFINITE;
      if (wake != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<milliseconds>(wake - Clock::now()).count();
        timeout = DWORD(std::clamp<qint64>(left, 0, 60 * 60 * 1000));
      }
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
    for (auto& stream : closing) Hold(CloseStream(*system_, std::move(stream)));
    nextRelease_ = {};
    ReleaseHeld(Clock::now());
    // What a device still keeps is left to it as the process ends: never freed.
    leftToDevice_ = !held_.empty();
    for (auto& stream : held_) static_cast<void>(stream.release());
    held_.clear();
  }

  const std::shared_ptr<WaveSystem> system_;
  std::thread thread_;
  HANDLE wake_ = nullptr;  // set by the streams (buffers back) and by the outputs
  std::mutex mutex_;       // never held across a read or a call of the device
  bool quit_ = false;
  std::vector<std::shared_ptr<PlayState>> plays_;  // every play taken on and not yet let go
  std::vector<std::unique_ptr<Stream>> held_;      // closed streams whose device keeps buffers (the worker's)
  Clock::time_point nextRelease_;                  // when the held streams are tried next
  bool leftToDevice_ = false;                      // some were still held as the worker ended
};

// --- One output's part ------------------------------------------------------

namespace {

class WindowsPart final : public PlatformPart {
 public:
  WindowsPart(const AudioModuleHost& host, std::shared_ptr<WindowsSound> sound, WindowsSound::Worker& worker)
      : host_(host), sound_(std::move(sound)), worker_(worker) {}
  ~WindowsPart() override { Stop(); }

  std::shared_ptr<const SoundFile> Load(const QString& path) override {
    return std::make_shared<Source>(host_, worker_.System(), path);
  }

  void Start(const std::shared_ptr<Playback>& play) override {
    play_ = std::make_shared<PlayState>(play, play->Sound<Source>());
    worker_.Begin(play_);
  }

  std::optional<qint64> Stop() override {
    if (!play_) return std::nullopt;
    return worker_.Drop(*std::exchange(play_, nullptr));
  }

 private:
  const AudioModuleHost& host_;
  const std::shared_ptr<WindowsSound> sound_;  // keeps the worker
  WindowsSound::Worker& worker_;
  std::shared_ptr<PlayState> play_;
};

}  // namespace

std::shared_ptr<WindowsSound> WindowsSound::Start(std::shared_ptr<WaveSystem> system) {
  std::shared_ptr<WindowsSound> sound(new WindowsSound);
  sound->worker_ = std::make_unique<Worker>(std::move(system));
  if (!sound->worker_->Run()) return nullptr;
  return sound;
}

WindowsSound::~WindowsSound() = default;

void WindowsSound::Shut() { worker_->Shut(); }

std::unique_ptr<AudioOutput> WindowsSound::MakeOutput(const AudioModuleHost& host) {
  return std::make_unique<ClockedOutput>(std::make_unique<WindowsPart>(host, shared_from_this(), *worker_),
                                         host.reportSilentSound);
}

}  // namespace hororo
