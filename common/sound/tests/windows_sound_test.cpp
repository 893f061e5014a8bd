// The Windows sound output module against a real sound server, under Wine: the module
// plays through Wine's sound driver into a private PulseAudio server with two null
// sinks, whose monitors are recorded, so that the test hears what was played.
//
// The server is Linux's: windows_sound_server.sh, run by ctest around this program,
// gives it a private folder and points Wine's sound at a socket there; the test starts,
// kills and starts again the server through the same script's steps (Wine starts Unix
// programs but cannot wait for them, so each step answers through a file). The
// recordings are raw files that grow as the server renders; a thread of the test
// watches them grow to place each recorded sample on the test's own clock. Skipped
// where the server's programs are missing or the script is not around the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/music_loop.h"
#include "common/testing/scratch_folder.h"
#include "common/testing/wave_builder.h"

namespace hororo {
namespace {

using testing::Wave;
using testing::WriteFile;
using NV = NotifyValue;

// Of full scale: -40 dBFS.
constexpr double kAudible = 0.01;
constexpr int kRate = 48000;  // the recordings' rate (signed 16-bit mono)

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When a file appears, looked for every millisecond from a thread of its own.
class Appearance {
 public:
  explicit Appearance(const QString& path) : path_(path.toStdWString()), watcher_([this] { Watch(); }) {}
  ~Appearance() {
    stop_ = true;
    watcher_.join();
  }
  Appearance(const Appearance&) = delete;
  Appearance& operator=(const Appearance&) = delete;

  // The time it was first seen; 0 until then.
  double At() const { return at_; }

 private:
  void Watch() {
    while (!stop_) {
      std::error_code error;
      if (std::filesystem::exists(path_, error)) {
        at_ = NowMs();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  const std::filesystem::path path_;
  std::atomic<double> at_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread watcher_;
};

// A Unix path as a program under Wine opens it: the Unix file system lies on drive Z:.
QString WinePath(const QString& unixPath) { return QStringLiteral("Z:") + QDir::toNativeSeparators(unixPath); }

// A recording that the server's recorder appends to. Sample i was recorded at
// base + i / rate, where base is the earliest (least delayed) of "the time the file
// was seen to reach n samples - n / rate": a late look only ever makes a sample seem
// later, so the minimum is the best estimate; the delay of the monitor itself stays in
// every figure alike.
class Recording {
 public:
  explicit Recording(const QString& path) : path_(path), watcher_([this] { Watch(); }) {}
  ~Recording() {
    stop_ = true;
    watcher_.join();
  }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // When the recording's first sample was recorded; 0 before anything arrived.
  double StartedAt() const {
    std::lock_guard lock(mutex_);
    return base_;
  }

  // The time of the first sample at `level` of full scale or louder from `from` on.
  std::optional<double> FirstSoundAfter(double from, double level = kAudible) const {
    const double base = StartedAt();
    if (base == 0) return std::nullopt;
    const qint64 first = std::max<qint64>(0, qint64((from - base) * kRate / 1000));
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(first * 2)) return std::nullopt;
    const QByteArray data = file.readAll();
    const auto limit = int(level * 32767);
    const auto* samples = reinterpret_cast<const qint16*>(data.constData());
    for (qint64 i = 0; i < data.size() / 2; ++i) {
      if (std::abs(int(samples[i])) >= limit) return base + double(first + i) * 1000 / kRate;
    }
    return std::nullopt;
  }

  // Whether a sound was heard between the two times.
  bool HeardBetween(double from, double to) const {
    const auto heard = FirstSoundAfter(from);
    return heard && *heard < to;
  }

 private:
  void Watch() {
    const std::filesystem::path file = path_.toStdWString();
    std::uintmax_t seen = 0;
    while (!stop_) {
      std::error_code error;
      const std::uintmax_t size = std::filesystem::file_size(file, error);
      const double now = NowMs();
      if (!error && size > seen) {
        seen = size;
        const double base = now - double(size / 2) * 1000 / kRate;
        std::lock_guard lock(mutex_);
        if (base_ == 0 || base < base_) base_ = base;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  const QString path_;
  mutable std::mutex mutex_;
  double base_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread watcher_;
};

// The private server, through the steps of windows_sound_server.sh.
class PrivateSoundServer {
 public:
  static constexpr const char* kSinks[] = {"hororo_test", "hororo_other"};

  // Why the test does not run around the script; empty when it does (and then this
  // program's sound goes to the private server's socket, whether a server is there or not).
  static QString Unwrapped() {
    if (qEnvironmentVariable("HORORO_SOUND_DIR").isEmpty() || qEnvironmentVariable("HORORO_SOUND_HELPER").isEmpty())
      return QStringLiteral("no private sound server: run through ctest (windows_sound_server.sh run)");
    return {};
  }
  // Why the server cannot be had here; empty when it can.
  static QString Unavailable() {
    const QString skip = qEnvironmentVariable("HORORO_SOUND_SKIP");
    return skip.isEmpty() ? Unwrapped() : skip;
  }

  PrivateSoundServer()
      : folder_(qEnvironmentVariable("HORORO_SOUND_DIR")), helper_(qEnvironmentVariable("HORORO_SOUND_HELPER")) {}
  ~PrivateSoundServer() { Kill(); }

  // Starts the server (again, on the same socket, after Kill) and the recording of
  // each sink's monitor; true once sound data flows in every recording.
  bool Start() {
    // The step's markers, watched from before it runs.
    const QString token = QStringLiteral("%1/step%2").arg(folder_).arg(steps_ + 1);
    answered_ = std::make_unique<Appearance>(WinePath(token + QStringLiteral(".answered")));
    streamBack_ = std::make_unique<Appearance>(WinePath(token + QStringLiteral(".stream")));
    const auto number = Step("start");
    bool ok = false;
    const int n = number ? number->toInt(&ok) : 0;
    if (!ok) return false;
    if (n == number_) return true;  // it was running
    number_ = n;
    recorders_.clear();
    for (const char* sink : kSinks) {
      recorders_.push_back(std::make_unique<Recording>(
          WinePath(QStringLiteral("%1/%2.%3.raw").arg(folder_, QLatin1String(sink)).arg(n))));
    }
    return QTest::qWaitFor([&] { return recorders_.back()->StartedAt() > 0; }, 5000);
  }

  // Kills the server the way a crash ends it; the recordings end with it.
  bool Kill() { return Step("kill").has_value(); }

  bool SetDefaultSink(size_t sink) { return Step("default", QLatin1String(kSinks[sink])) == QStringLiteral("done"); }

  // How many playback streams the server holds, the helpers' own aside.
  std::optional<int> Streams() {
    const auto answer = Step("streams");
    bool ok = false;
    const int count = answer ? answer->toInt(&ok) : 0;
    return ok ? std::optional<int>(count) : std::nullopt;
  }

  // The recording of a sink's monitor since the server last started.
  const Recording& Recorder(size_t sink = 0) const { return *recorders_.at(sink); }
  // When the server last started to answer, and when a stream of this program was
  // first on it since; 0 while not seen.
  double AnsweredAt() const { return answered_ ? answered_->At() : 0; }
  double StreamBackAt() const { return streamBack_ ? streamBack_->At() : 0; }

 private:
  // Runs a step of the script and returns its answer; nothing when it did not answer.
  std::optional<QString> Step(const QString& step, const QString& argument = {}) {
    const QString token = QStringLiteral("step%1").arg(++steps_);
    // Wine starts a Unix program without a process handle, and leaves the thread
    // handle it answers meaningless: closing it (as QProcess does) may close one of
    // the process's own handles. So neither is closed.
    QStringList arguments = {QStringLiteral("Z:\\bin\\bash"), helper_, step, folder_, token};
    if (!argument.isEmpty()) arguments << argument;
    std::wstring command = arguments.join(u' ').toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &started))
      return std::nullopt;
    const QString done = WinePath(QStringLiteral("%1/%2.done").arg(folder_, token));
    if (!QTest::qWaitFor([&] { return QFile::exists(done); }, 20000)) return std::nullopt;
    QFile out(WinePath(QStringLiteral("%1/%2.out").arg(folder_, token)));
    if (!out.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(out.readAll()).trimmed();
  }

  const QString folder_;
  const QString helper_;
  int steps_ = 0;
  int number_ = 0;  // of the recordings
  std::unique_ptr<Appearance> answered_;
  std::unique_ptr<Appearance> streamBack_;
  std::vector<std::unique_ptr<Recording>> recorders_;
};

// The player on the module from the build (programs find it next to themselves),
// with the notifications it gives and their times.
class Player {
 public:
  Player() {
    QObject::connect(&player, &MediaPlayer::notified, [this](NotifyValue v) {
      notes.push_back(v);
      noteTimes.push_back(NowMs());
    });
  }
  bool WaitForNote(size_t count, int ms = 10000) {
    return QTest::qWaitFor([&] { return notes.size() >= count; }, ms);
  }

  MediaPlayer player{nullptr, [] { return MakeModuleAudioOutput(QStringLiteral(HORORO_AUDIO_MODULE)); }};
  std::vector<NotifyValue> notes;
  std::vector<double> noteTimes;
};

// One server for each test program's run (ctest runs each test in a program of its
// own), met by the module on the first play and kept through the restarts of the test
// that kills it.
class WindowsSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateSoundServer::Unavailable().isEmpty()) return;
    server_ = new PrivateSoundServer;
    if (!server_->Start()) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString unavailable = PrivateSoundServer::Unavailable();
    if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
    ASSERT_TRUE(server_) << "the private sound server did not start";
    ASSERT_TRUE(server_->Start()) << "the private sound server did not start";
    // As a player in a window does once the window is drawn: the output made before
    // the first play, which then finds the sound system ready.
    p_.player.Prepare();
    QTest::qWait(300);
  }

  QString File(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  bool HeardBetween(double from, double to, size_t sink = 0) const {
    return server_->Recorder(sink).HeardBetween(from, to);
  }
  // Whether the server holds no stream of the test program within a second (the
  // module closes streams on its worker, a moment after the call that let them go).
  bool NoStreamLeft() const {
    return QTest::qWaitFor(
        [&] {
          const auto streams = server_->Streams();
          return streams && *streams == 0;
        },
        1000);
  }

  static inline PrivateSoundServer* server_ = nullptr;
  QTemporaryDir dir_;
  Player p_;
};

TEST_F(WindowsSoundTest, EverySoundIsHeardAndItsEndReportedOnceAfterItHasPlayed) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int ms;
  };
  const std::vector<Case> cases = {
      {"u8mono.wav", Wave(400, 1, 8000, 8, true), 400},
      {"s16stereo.wav", Wave(400, 2, 44100, 16, true), 400},
      // Shorter than one of the module's buffers.
      {"blip.wav", Wave(10, 1, 8000, 16, true), 10},
      {"cue.wav", Wave(200, 1, 22050, 16, true), 200},
      {"empty.wav", Wave(0, 1, 22050, 16, true), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFile(File(c.name), c.bytes));
    p_.notes.clear();
    p_.noteTimes.clear();
    const double call = NowMs();
    p_.player.OpenAndPlay(File(c.name));
    ASSERT_TRUE(p_.WaitForNote(1)) << "the end was never reported";
    EXPECT_EQ(p_.notes.front(), NV::nvSuccessful);
    EXPECT_EQ(p_.player.Position(), c.ms);
    EXPECT_GE(p_.noteTimes.front() - call, c.ms * 0.8) << "the end comes after the sound has played";
    if (c.ms > 0) {
      const auto heard = server_->Recorder().FirstSoundAfter(call);
      ASSERT_TRUE(heard) << "never heard";
      EXPECT_LT(*heard, p_.noteTimes.front()) << "the sound was heard before its end was reported";
      std::printf("%s heard %.1f ms after the call\n", c.name, *heard - call);
    }
    QTest::qWait(300);
    EXPECT_EQ(p_.notes.size(), 1u) << "one end for one play";
    EXPECT_TRUE(NoStreamLeft()) << "the stream stays open after the end";
  }
}

TEST_F(WindowsSoundTest, AStopSilencesThePlayAndPlayGoesOnFromWhereItWasHeard) {
  ASSERT_TRUE(WriteFile(File("long.wav"), Wave(3000, 1, 22050, 16, true)));
  const double call = NowMs();
  p_.player.OpenAndPlay(File("long.wav"));
  QTest::qWait(700);
  p_.player.Stop();
  const double stopped = NowMs();
  EXPECT_TRUE(HeardBetween(call, stopped));
  ASSERT_TRUE(p_.WaitForNote(1));
  EXPECT_EQ(p_.notes.back(), NV::nvAborted);
  // What was heard, not what was handed to the device ahead of time.
  EXPECT_GE(p_.player.Position(), 400);
  EXPECT_LE(p_.player.Position(), 800);
  QTest::qWait(500);
  EXPECT_FALSE(HeardBetween(stopped + 50, NowMs())) << "the sound stops with the stop";
  EXPECT_TRUE(NoStreamLeft()) << "the stream stays open after the stop";

  const qint64 from = p_.player.Position();
  const double resumed = NowMs();
  p_.player.Play();
  ASSERT_TRUE(p_.WaitForNote(2));
  EXPECT_EQ(p_.notes.back(), NV::nvSuccessful);
  EXPECT_GE(p_.noteTimes.back() - resumed, (3000 - from) * 0.8);
  EXPECT_LE(p_.noteTimes.back() - resumed, (3000 - from) + 1000) << "only the rest of the sound is played";
  EXPECT_TRUE(HeardBetween(resumed, p_.noteTimes.back()));
  EXPECT_EQ(p_.player.Position(), 3000);
}

// A play let go at any moment, from before its stream has opened to well into its
// sound, and however (a stop, another file, closing the player's file): its sound stops
// and its stream is closed.
TEST_F(WindowsSoundTest, APlayLetGoAtAnyMomentLeavesNoStreamOpen) {
  ASSERT_TRUE(WriteFile(File("long.wav"), Wave(2000, 1, 22050, 16, true)));
  ASSERT_TRUE(WriteFile(File("short.wav"), Wave(300, 1, 22050, 16, true)));
  struct Case {
    const char* what;
    std::function<void(MediaPlayer&)> letGo;
  };
  const std::vector<Case> ways = {
      {"stop", [](MediaPlayer& p) { p.Stop(); }},
      {"close", [](MediaPlayer& p) { p.Close(); }},
      {"another file that ends", [this](MediaPlayer& p) { p.OpenAndPlay(File("short.wav")); }},
  };
  for (const Case& way : ways) {
    for (const int afterMs : {0, 3, 20, 250}) {
      SCOPED_TRACE(std::string(way.what) + " after " + std::to_string(afterMs) + " ms");
      p_.player.OpenAndPlay(File("long.wav"));
      if (afterMs > 0) QTest::qWait(afterMs);
      way.letGo(p_.player);
      QTest::qWait(600);
      const double quiet = NowMs();
      EXPECT_TRUE(NoStreamLeft());
      QTest::qWait(200);
      EXPECT_FALSE(HeardBetween(quiet, NowMs())) << "the long sound goes on";
    }
  }
  EXPECT_EQ(std::count(p_.notes.begin(), p_.notes.end(), NV::nvFailure), 0);
}

TEST_F(WindowsSoundTest, ReopeningDuringAPlayEndsItAndOnlyTheNewPlayReportsItsEnd) {
  ASSERT_TRUE(WriteFile(File("long.wav"), Wave(2000, 1, 22050, 16, true)));
  ASSERT_TRUE(WriteFile(File("short.wav"), Wave(300, 1, 22050, 16, true)));
  const double first = NowMs();
  p_.player.OpenAndPlay(File("long.wav"));
  QTest::qWait(300);
  const double call = NowMs();
  EXPECT_TRUE(HeardBetween(first, call));
  p_.player.OpenAndPlay(File("short.wav"));
  ASSERT_TRUE(p_.WaitForNote(2));
  EXPECT_EQ(p_.notes, (std::vector<NV>{NV::nvAborted, NV::nvSuccessful}));
  EXPECT_GE(p_.noteTimes.back() - call, 240) << "the short sound is not ended by the long one";
  // Until well past where the long sound would have ended: nothing more.
  QTest::qWait(2200);
  EXPECT_EQ(p_.notes.size(), 2u);
  EXPECT_FALSE(HeardBetween(p_.noteTimes.back() + 100, NowMs()));
}

// The file is read while it plays; the module keeps it open meanwhile, shared, so
// that it can be replaced, and reads it afresh for the next play.
TEST_F(WindowsSoundTest, AFileChangedSinceItWasPlayedIsReadAfresh) {
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(500, 1, 22050, 16, true)));
  const double first = NowMs();
  p_.player.OpenAndPlay(File("cue.wav"));
  ASSERT_TRUE(p_.WaitForNote(1));
  ASSERT_TRUE(HeardBetween(first, NowMs()));

  // At once, while the module may still hold it: the same size, now silence.
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(500, 1, 22050, 16, false)));
  QTest::qWait(300);
  const double call = NowMs();
  p_.player.OpenAndPlay(File("cue.wav"));
  ASSERT_TRUE(p_.WaitForNote(2));
  EXPECT_EQ(p_.notes.back(), NV::nvSuccessful);
  QTest::qWait(100);
  EXPECT_FALSE(HeardBetween(call, NowMs())) << "the old sound was played from memory";
}

// The server crashes while the music plays and comes back on the same socket, after a
// few seconds or at once: the music loop goes on meanwhile (its plays end as they
// would have, in silence) and is heard again by itself, and the game is never told of
// a failure.
TEST_F(WindowsSoundTest, TheMusicIsHeardAgainByItselfAfterTheServerRestarts) {
  struct Case {
    const char* what;
    int outageMs;
  };
  const std::vector<Case> cases = {{"back after several seconds", 4000}, {"a quick restart", 300}};
  // The music by its bare name in the working folder, as the games have it; shorter
  // than the long outage, so that the loop plays it again while the server is away.
  const testing::WorkingFolder folder(dir_.path());
  ASSERT_TRUE(folder.IsSet());
  ASSERT_TRUE(WriteFile(MusicLoop::kMusic, Wave(1500, 1, 22050, 16, true)));
  MusicLoop loop(p_.player);
  QTimer timer;  // the game's music timer
  timer.setInterval(200);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    try {
      loop.Tick(true);
    } catch (const Error& e) {
      ADD_FAILURE() << "the music loop reported: " << e.what();
    }
  });
  loop.OpenMusic();
  timer.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double from = NowMs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeardBetween(from, NowMs()); }, 10000)) << "no music before the crash";

    ASSERT_TRUE(server_->Kill());
    const size_t notesBefore = p_.notes.size();
    QTest::qWait(c.outageMs);
    const size_t endsWhileAway = std::count(p_.notes.begin() + notesBefore, p_.notes.end(), NV::nvSuccessful);
    ASSERT_TRUE(server_->Start()) << "the server did not come back";
    const double back = server_->AnsweredAt();

    EXPECT_TRUE(QTest::qWaitFor([&] { return HeardBetween(back, NowMs()); }, 15000)) << "the music never came back";
    // For the record: when the music's stream was back on the server, and when it was
    // heard (a freshly started null sink holds everything for its first two seconds,
    // so that a sound back sooner is heard at the recording's start).
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_->StreamBackAt() > 0; }, 5000)) << "no stream on the server";
    const auto heard = server_->Recorder().FirstSoundAfter(back);
    if (heard && server_->StreamBackAt() > 0) {
      std::printf(
          "%s: after the server answered, the music's stream back in %.0f ms, heard in %.0f ms "
          "(its recording starts in %.0f ms)\n",
          c.what, server_->StreamBackAt() - back, *heard - back, server_->Recorder().StartedAt() - back);
    }
    if (c.outageMs > 1500) {
      EXPECT_GE(endsWhileAway, 1u) << "the loop went on while the server was away";
    }
  }
  timer.stop();
  p_.player.Stop();
  p_.WaitForNote(p_.notes.size() + 1, 1000);
  EXPECT_EQ(std::count(p_.notes.begin(), p_.notes.end(), NV::nvFailure), 0) << "a play was reported as failed";
  EXPECT_TRUE(NoStreamLeft());
}

// The default output changes while the program runs (headphones come): the next sound
// goes to the new default, and nothing of it to the old one.
TEST_F(WindowsSoundTest, TheNextSoundGoesToTheNewDefaultOutput) {
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(400, 1, 22050, 16, true)));
  for (size_t sink : {size_t{0}, size_t{1}, size_t{0}}) {
    SCOPED_TRACE(sink);
    ASSERT_TRUE(server_->SetDefaultSink(sink));
    const size_t count = p_.notes.size();
    const double call = NowMs();
    p_.player.OpenAndPlay(File("cue.wav"));
    ASSERT_TRUE(p_.WaitForNote(count + 1)) << "the end was never reported";
    EXPECT_EQ(p_.notes.back(), NV::nvSuccessful);
    const double ended = NowMs();
    EXPECT_TRUE(HeardBetween(call, ended, sink)) << "not heard on the default output";
    EXPECT_FALSE(HeardBetween(call, ended + 200, 1 - sink)) << "heard on the output that is no longer the default";
  }
}

// No sound server at all for the whole run (under Wine, no output device then): plays
// are timed silence, end as normal ends after the sound's length, and a stop keeps the
// position the clock has reached.
TEST(WindowsSoundWithoutServer, PlaysAreTimedSilenceAndEndNormally) {
  const QString unwrapped = PrivateSoundServer::Unwrapped();
  if (!unwrapped.isEmpty()) GTEST_SKIP() << unwrapped.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(WriteFile(dir.filePath("short.wav"), Wave(300, 1, 22050, 16, true)));
  ASSERT_TRUE(WriteFile(dir.filePath("long.wav"), Wave(2000, 1, 22050, 16, true)));
  Player p;

  p.player.SetFileName(dir.filePath("short.wav"));
  p.player.Open();
  const double call = NowMs();
  p.player.Play();
  ASSERT_TRUE(p.WaitForNote(1)) << "the end of the silent play was never reported";
  EXPECT_EQ(p.notes.back(), NV::nvSuccessful);
  EXPECT_GE(p.noteTimes.back() - call, 250) << "the silence lasts the sound's length";
  EXPECT_LE(p.noteTimes.back() - call, 800);
  EXPECT_EQ(p.player.Position(), 300);

  p.player.SetFileName(dir.filePath("long.wav"));
  p.player.Open();
  p.player.Play();
  QTest::qWait(600);
  p.player.Stop();
  ASSERT_TRUE(p.WaitForNote(2));
  EXPECT_EQ(p.notes.back(), NV::nvAborted);
  EXPECT_GE(p.player.Position(), 550);
  EXPECT_LE(p.player.Position(), 900);
  const qint64 stoppedAt = p.player.Position();
  const double resumed = NowMs();
  p.player.Play();  // goes on from there
  ASSERT_TRUE(p.WaitForNote(3));
  EXPECT_EQ(p.notes.back(), NV::nvSuccessful);
  EXPECT_GE(p.noteTimes.back() - resumed, (2000 - stoppedAt) * 0.8) << "only the rest of the sound is waited for";
  EXPECT_EQ(p.player.Position(), 2000);
  QTest::qWait(100);
  EXPECT_EQ(p.notes.size(), 3u) << "every play ends once";
}

}  // namespace
}  // namespace hororo
