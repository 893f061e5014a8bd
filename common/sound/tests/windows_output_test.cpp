// The Windows sound output against a fake wave device and a disk the test holds up,
// in place of the system's (the output's WaveSystem seam), under Wine. The device
// plays its buffers in real time on a thread of its own and can go away as a pulled
// headset does: it then keeps every buffer it holds and refuses to give them back.
// What the device holds is watched in this program's heap: a buffer freed while the
// device keeps it is caught where it is freed.
#include <gtest/gtest.h>
#include <malloc.h>
#include <windows.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/output/windows_output.h"
#include "common/sound/wave_file.h"
#include "common/testing/wave_builder.h"

// --- The heap, watched ------------------------------------------------------

namespace {

// Stretches of memory that must not be freed (what the fake device holds), and how
// many frees fell on one of them. A fixed table behind a spin lock: the heap's own
// calls cannot use anything that allocates.
struct Watched {
  static constexpr int kMax = 1024;
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  std::uintptr_t from[kMax] = {};
  std::uintptr_t to[kMax] = {};
  std::atomic<int> freedWhileHeld{0};

  void Lock() {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  void Unlock() { busy.clear(std::memory_order_release); }
};
Watched gWatched;

void Watch(const void* at, std::size_t size) {
  gWatched.Lock();
  for (int i = 0; i < Watched::kMax; ++i) {
    if (gWatched.from[i] == 0) {
      gWatched.from[i] = std::uintptr_t(at);
      gWatched.to[i] = std::uintptr_t(at) + size;
      break;
    }
  }
  gWatched.Unlock();
}

void Unwatch(const void* at) {
  gWatched.Lock();
  for (int i = 0; i < Watched::kMax; ++i) {
    if (gWatched.from[i] == std::uintptr_t(at)) gWatched.from[i] = gWatched.to[i] = 0;
  }
  gWatched.Unlock();
}

void Freeing(void* block) {
  if (!block) return;
  const std::uintptr_t from = std::uintptr_t(block);
  const std::uintptr_t to = from + _msize(block);
  gWatched.Lock();
  for (int i = 0; i < Watched::kMax; ++i) {
    if (gWatched.from[i] != 0 && gWatched.from[i] < to && from < gWatched.to[i]) ++gWatched.freedWhileHeld;
  }
  gWatched.Unlock();
}

}  // namespace

// The program's own heap calls, on malloc and free. The compiler, seeing a free where a
// new was inlined, would call them mismatched: they are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* block) noexcept {
  Freeing(block);
  std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

namespace hororo {
namespace {

using testing::Wave;
using testing::WriteFile;
using NV = NotifyValue;

// A wave device that plays what it is given in real time, on a thread of its own; and
// a disk that can hold up the next read until the test lets it go. Everything it does
// is recorded for the test.
class FakeSystem final : public WaveSystem {
 public:
  FakeSystem() : player_([this] { Play(); }) {}
  ~FakeSystem() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    player_.join();
    ReleaseRead();
  }

  // The device goes away as a pulled headset does: the streams open on it stop
  // playing, keep every buffer they hold or are given, and refuse to give them back
  // (reset, unprepare and close fail with WAVERR_STILLPLAYING) until GiveBack. No
  // stream opens until NewDevice.
  void LoseDevice() {
    std::lock_guard lock(mutex_);
    for (auto& [id, stream] : streams_) stream.keeps = true;
    present_ = false;
  }
  // A device is there again; `keeps`: one that keeps every buffer from the start.
  void NewDevice(bool keeps = false) {
    std::lock_guard lock(mutex_);
    present_ = true;
    keepsAll_ = keeps;
  }
  // Every kept buffer is handed back, and the streams let go of.
  void GiveBack() {
    std::lock_guard lock(mutex_);
    keepsAll_ = false;
    for (auto& [id, stream] : streams_) {
      stream.keeps = false;
      for (WAVEHDR* header : stream.kept) {
        Unwatch(header);
        Unwatch(header->lpData);
        header->dwFlags = (header->dwFlags & ~DWORD(WHDR_INQUEUE)) | WHDR_DONE;
      }
      stream.kept.clear();
      SetEvent(stream.event);
    }
  }

  // The next read of a file waits until ReleaseRead.
  void HoldNextRead() {
    std::lock_guard lock(disk_);
    holdNext_ = true;
    released_ = false;
  }
  bool ReadWaits() const {
    std::lock_guard lock(disk_);
    return reading_;
  }
  void ReleaseRead() {
    {
      std::lock_guard lock(disk_);
      released_ = true;
    }
    diskMoved_.notify_all();
  }

  struct Record {
    int opened = 0;            // streams opened
    int open = 0;              // streams open now
    int kept = 0;              // buffers the device keeps now
    int keeping = 0;           // streams that keep some
    int refused = 0;           // calls refused with WAVERR_STILLPLAYING
    int writesAfterStop = 0;   // buffers handed to a stream after it was reset
    qint64 playedBytes = 0;    // of all streams
  };
  Record Look() const {
    std::lock_guard lock(mutex_);
    Record r = record_;
    r.open = int(streams_.size());
    r.kept = 0;
    for (const auto& [id, stream] : streams_) {
      r.kept += int(stream.kept.size());
      r.keeping += stream.kept.empty() ? 0 : 1;
    }
    return r;
  }

  // --- The wave API --------------------------------------------------------
  UINT NumDevs() override { return 1; }
  MMRESULT Open(HWAVEOUT* out, const WAVEFORMATEX& format, HANDLE event) override {
    std::lock_guard lock(mutex_);
    if (!present_) return MMSYSERR_BADDEVICEID;
    const std::uintptr_t id = ++lastId_;
    Stream& stream = streams_[id];
    stream.event = event;
    stream.bytesPerSecond = format.nAvgBytesPerSec;
    stream.keeps = keepsAll_;
    ++record_.opened;
    *out = reinterpret_cast<HWAVEOUT>(id);
    return MMSYSERR_NOERROR;
  }
  MMRESULT Prepare(HWAVEOUT, WAVEHDR* header) override {
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
  }
  MMRESULT Unprepare(HWAVEOUT out, WAVEHDR* header) override {
    std::lock_guard lock(mutex_);
    Stream* stream = Find(out);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (std::count(stream->kept.begin(), stream->kept.end(), header) ||
        std::count(stream->queue.begin(), stream->queue.end(), header))
      return Refuse();
    header->dwFlags &= ~DWORD(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
  }
  MMRESULT Write(HWAVEOUT out, WAVEHDR* header) override {
    std::lock_guard lock(mutex_);
    Stream* stream = Find(out);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (stream->stopped) ++record_.writesAfterStop;
    header->dwFlags = (header->dwFlags & ~DWORD(WHDR_DONE)) | WHDR_INQUEUE;
    if (stream->keeps) {
      Keep(*stream, header);
    } else {
      stream->queue.push_back(header);
    }
    return MMSYSERR_NOERROR;
  }
  MMRESULT Reset(HWAVEOUT out) override {
    std::lock_guard lock(mutex_);
    Stream* stream = Find(out);
    if (!stream) return MMSYSERR_INVALHANDLE;
    stream->stopped = true;
    if (stream->keeps) {
      // What is queued stays with the device, with what it keeps already.
      for (WAVEHDR* header : stream->queue) Keep(*stream, header);
      stream->queue.clear();
    }
    if (!stream->kept.empty()) return Refuse();
    for (WAVEHDR* header : stream->queue) Done(*stream, header);
    stream->queue.clear();
    return MMSYSERR_NOERROR;
  }
  MMRESULT Close(HWAVEOUT out) override {
    std::lock_guard lock(mutex_);
    Stream* stream = Find(out);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!stream->kept.empty() || !stream->queue.empty()) return Refuse();
    streams_.erase(std::uintptr_t(out));
    return MMSYSERR_NOERROR;
  }
  MMRESULT Position(HWAVEOUT out, MMTIME* time) override {
    std::lock_guard lock(mutex_);
    Stream* stream = Find(out);
    if (!stream) return MMSYSERR_INVALHANDLE;
    time->wType = TIME_BYTES;
    time->u.cb = DWORD(stream->played);
    return MMSYSERR_NOERROR;
  }
  QString ErrorText(MMRESULT result) override { return QStringLiteral("fake error %1").arg(result); }

  // --- The disk ------------------------------------------------------------
  DWORD ReadFile(HANDLE file, char* to, DWORD size, quint64 offset) override {
    {
      std::unique_lock lock(disk_);
      if (holdNext_) {
        holdNext_ = false;
        reading_ = true;
        diskMoved_.wait(lock, [this] { return released_; });
        reading_ = false;
      }
    }
    return WaveSystem::ReadFile(file, to, size, offset);
  }

 private:
  struct Stream {
    HANDLE event = nullptr;
    DWORD bytesPerSecond = 1;
    bool keeps = false;    // gone away: keeps every buffer
    bool stopped = false;  // reset
    std::deque<WAVEHDR*> queue;  // playing in turn
    std::vector<WAVEHDR*> kept;
    qint64 played = 0;
    std::chrono::steady_clock::time_point frontEnds{};  // when the front buffer has played
  };

  Stream* Find(HWAVEOUT out) {
    const auto it = streams_.find(std::uintptr_t(out));
    return it == streams_.end() ? nullptr : &it->second;
  }
  MMRESULT Refuse() {
    ++record_.refused;
    return WAVERR_STILLPLAYING;
  }
  static void Keep(Stream& stream, WAVEHDR* header) {
    Watch(header, sizeof *header);
    Watch(header->lpData, header->dwBufferLength);
    stream.kept.push_back(header);
  }
  void Done(Stream& stream, WAVEHDR* header) {
    header->dwFlags = (header->dwFlags & ~DWORD(WHDR_INQUEUE)) | WHDR_DONE;
    SetEvent(stream.event);
  }

  // Plays the front buffer of every stream that plays, in its time.
  void Play() {
    using Clock = std::chrono::steady_clock;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (quit_) return;
        const Clock::time_point now = Clock::now();
        for (auto& [id, stream] : streams_) {
          if (stream.keeps) {
            for (WAVEHDR* header : stream.queue) Keep(stream, header);
            stream.queue.clear();
            continue;
          }
          if (stream.queue.empty()) continue;
          WAVEHDR* front = stream.queue.front();
          if (stream.frontEnds == Clock::time_point{}) {
            stream.frontEnds = now + std::chrono::microseconds(qint64(front->dwBufferLength) * 1000000 /
                                                               std::max<DWORD>(1, stream.bytesPerSecond));
          }
          if (now < stream.frontEnds) continue;
          stream.queue.pop_front();
          stream.frontEnds = {};
          stream.played += front->dwBufferLength;
          record_.playedBytes += front->dwBufferLength;
          Done(stream, front);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  mutable std::mutex mutex_;
  bool quit_ = false;
  bool present_ = true;
  bool keepsAll_ = false;
  std::uintptr_t lastId_ = 0;
  std::map<std::uintptr_t, Stream> streams_;
  Record record_;

  mutable std::mutex disk_;
  std::condition_variable diskMoved_;
  bool holdNext_ = false;
  bool reading_ = false;
  bool released_ = true;

  std::thread player_;
};

// What the program lends the module, with the reasons of silence recorded.
std::vector<QString> gSilenceReasons;
bool ReadFormat(const QString& path, const QString& name, WaveFormat& format, QString& error) {
  try {
    format = ReadWaveFormat(path, name);
    return true;
  } catch (const Error& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
}
const AudioModuleHost kHost{&ReadFormat, [](const QString& reason) { gSilenceReasons.push_back(reason); }};

// A player on an output of the module's worker on the fake system, with the
// notifications it gives.
class WindowsOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(sound_) << "the worker did not start";
    gSilenceReasons.clear();
    gWatched.freedWhileHeld = 0;
    QObject::connect(&player_, &MediaPlayer::notified, [this](NotifyValue v) { notes_.push_back(v); });
  }
  void TearDown() override {
    player_.Close();
    if (sound_) sound_->Shut();
    EXPECT_EQ(gWatched.freedWhileHeld, 0) << "a buffer the device keeps was freed as the worker ended";
  }

  QString File(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  bool WaitFor(const std::function<bool(const FakeSystem::Record&)>& until, int ms = 10000) {
    return QTest::qWaitFor([&] { return until(system_->Look()); }, ms);
  }
  bool WaitForNote(size_t count, int ms = 10000) {
    return QTest::qWaitFor([&] { return notes_.size() >= count; }, ms);
  }

  QTemporaryDir dir_;
  std::shared_ptr<FakeSystem> system_ = std::make_shared<FakeSystem>();
  std::shared_ptr<WindowsSound> sound_ = WindowsSound::Start(system_);
  MediaPlayer player_{nullptr, [this] { return sound_->MakeOutput(kHost); }};
  std::vector<NotifyValue> notes_;
};

// The headset is pulled out while the music plays, and the device keeps the buffers
// it held: none of them is freed, however often the output tries to give them back;
// the play goes on silently and sounds again on the next device; once the lost device
// lets go of its buffers, its stream is closed after all.
TEST_F(WindowsOutputTest, BuffersALostDeviceKeepsAreNeverFreedAndGivenBackOnceItLetsGo) {
  ASSERT_TRUE(WriteFile(File("music.wav"), Wave(3000, 1, 22050, 16, true)));
  player_.OpenAndPlay(File("music.wav"));
  ASSERT_TRUE(WaitFor([](const auto& r) { return r.playedBytes > 0; })) << "the device never played";

  system_->LoseDevice();
  ASSERT_TRUE(WaitFor([](const auto& r) { return r.kept > 0 && r.refused >= 10; }))
      << "the output did not try to give back the buffers of the lost device";
  EXPECT_EQ(gWatched.freedWhileHeld, 0) << "a buffer the device keeps was freed";
  EXPECT_TRUE(player_.IsPlaying()) << "the play did not go on in silence";

  const qint64 before = system_->Look().playedBytes;
  system_->NewDevice();
  EXPECT_TRUE(WaitFor([&](const auto& r) { return r.opened >= 2 && r.playedBytes > before; }))
      << "the sound did not come back on the new device";
  EXPECT_EQ(gWatched.freedWhileHeld, 0);
  ASSERT_TRUE(WaitForNote(1));
  EXPECT_EQ(notes_, std::vector<NV>{NV::nvSuccessful}) << "the play did not end as a play ends";
  EXPECT_GE(system_->Look().open, 1) << "the lost device's stream was closed while it kept its buffers";

  system_->GiveBack();
  EXPECT_TRUE(WaitFor([](const auto& r) { return r.open == 0; })) << "a stream is left open";
  EXPECT_EQ(gWatched.freedWhileHeld, 0);
}

// A device that keeps every buffer it is given: each play's stream is kept when it is
// let go, up to the bound; then plays are timed silence, and open streams again once
// the device has let go.
TEST_F(WindowsOutputTest, AtMostSixteenStreamsAreKeptForADeviceThatKeepsItsBuffers) {
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(400, 1, 22050, 16, true)));
  system_->NewDevice(/*keeps=*/true);
  for (int play = 1; play <= 20; ++play) {
    SCOPED_TRACE(play);
    gSilenceReasons.clear();
    const int keeping = system_->Look().keeping;
    player_.OpenAndPlay(File("cue.wav"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return system_->Look().keeping > keeping || !gSilenceReasons.empty(); }, 10000))
        << "the play neither gave a stream of its own sound nor went silent";
    player_.Stop();
  }
  EXPECT_TRUE(WaitFor([](const auto& r) { return r.open == 16; })) << system_->Look().open << " streams kept";
  EXPECT_EQ(system_->Look().opened, 16) << "streams opened beyond the bound";
  EXPECT_NE(std::find(gSilenceReasons.begin(), gSilenceReasons.end(),
                      QStringLiteral("the sound output keeps the buffers it was given")),
            gSilenceReasons.end());
  EXPECT_EQ(gWatched.freedWhileHeld, 0);

  system_->GiveBack();
  ASSERT_TRUE(WaitFor([](const auto& r) { return r.open == 0; })) << "the kept streams were not closed";
  player_.OpenAndPlay(File("cue.wav"));
  EXPECT_TRUE(WaitFor([](const auto& r) { return r.opened == 17 && r.playedBytes > 0; }))
      << "no stream opens once the device has let go";
}

// While the worker waits for a read (the pack on a slow USB stick), a stop, a play
// and an open return at once; once the read is back, nothing more is handed to the
// stream that was stopped, and the next sound plays to its end.
TEST_F(WindowsOutputTest, StopPlayAndOpenReturnWhileAReadWaits) {
  ASSERT_TRUE(WriteFile(File("music.wav"), Wave(2000, 1, 22050, 16, true)));
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(300, 1, 22050, 16, true)));
  player_.OpenAndPlay(File("music.wav"));
  ASSERT_TRUE(WaitFor([](const auto& r) { return r.playedBytes > 0; })) << "the device never played";
  system_->HoldNextRead();
  ASSERT_TRUE(QTest::qWaitFor([&] { return system_->ReadWaits(); }, 5000)) << "the worker read nothing";

  // Should a call wait for the read, the read is let go after a while, and the
  // expectations below fail rather than the test hanging.
  std::atomic<bool> done = false;
  std::atomic<bool> letGoByWatchdog = false;
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done) {
      letGoByWatchdog = true;
      system_->ReleaseRead();
    }
  });
  player_.Stop();
  EXPECT_TRUE(system_->ReadWaits() && !letGoByWatchdog) << "Stop waited for the read";
  player_.Play();
  EXPECT_TRUE(system_->ReadWaits() && !letGoByWatchdog) << "Play waited for the read";
  player_.SetFileName(File("cue.wav"));
  player_.Open();
  EXPECT_TRUE(system_->ReadWaits() && !letGoByWatchdog) << "Open waited for the read";
  player_.Play();
  EXPECT_TRUE(system_->ReadWaits() && !letGoByWatchdog) << "the second Play waited for the read";
  done = true;
  system_->ReleaseRead();
  watchdog.join();

  // The stop, the open that closed the music taken up again, the cue's end.
  ASSERT_TRUE(WaitForNote(3));
  EXPECT_EQ(notes_, (std::vector<NV>{NV::nvAborted, NV::nvAborted, NV::nvSuccessful}));
  EXPECT_TRUE(WaitFor([](const auto& r) { return r.open == 0; })) << "a stream is left open";
  EXPECT_EQ(system_->Look().writesAfterStop, 0) << "sound was handed to a stream after it was stopped";
}

}  // namespace
}  // namespace hororo
