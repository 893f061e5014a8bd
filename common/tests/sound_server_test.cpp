// The sound output module against a real sound server: a private PulseAudio server
// with a null sink, started for the test, whose monitor is recorded so that the test
// hears what was played. Skipped where Debian's pulseaudio and pulseaudio-utils are
// not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "bench/monitor_recorder.h"
#include "common/media_player.h"
#include "common/testing/wave_builder.h"

namespace hororo {
namespace {

using bench::MonitorRecorder;
using bench::NowMs;
using testing::Wave;
using testing::WriteFile;
using NV = NotifyValue;

constexpr double kAudible = 0.01;

// A PulseAudio server with one null sink, in a folder of its own, and this process
// pointed at it. Stops the server (the one it started, by its process id) when done.
class PrivateSoundServer {
 public:
  bool Start() {
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("parec").isEmpty())
      return false;
    if (!dir_.isValid()) return false;
    const QByteArray folder = QFile::encodeName(dir_.path());
    const QByteArray socket = folder + "/pulse/native";
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test, however it ends
      setenv("HOME", folder.constData(), 1);
      setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
      setenv("XDG_CONFIG_HOME", (folder + "/config").constData(), 1);
      setenv("PULSE_RUNTIME_PATH", (folder + "/pulse").constData(), 1);
      setenv("PULSE_STATE_PATH", (folder + "/state").constData(), 1);
      const QByteArray protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
      const QByteArray log = folder + "/server.log";
      if (!freopen(log.constData(), "w", stderr)) _exit(127);
      execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load", protocol.constData(), "--load", "module-null-sink sink_name=hororo_test rate=48000",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // This process and the recorder talk to it alone.
    qputenv("PULSE_SERVER", "unix:" + socket);
    qputenv("PULSE_COOKIE", folder + "/cookie");
    for (int i = 0; i < 500 && !QFile::exists(QFile::decodeName(socket)); ++i) usleep(10000);
    if (!QFile::exists(QFile::decodeName(socket))) return false;
    // The recording keeps the null sink working in small steps, as a sound card does;
    // an idle null sink may hold a new stream back for up to two seconds.
    return recorder.Start("hororo_test.monitor") && recorder.WaitRunning(200);
  }

  ~PrivateSoundServer() {
    recorder.Stop();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  MonitorRecorder recorder;

 private:
  QTemporaryDir dir_;
  pid_t pid_ = -1;
};

// One server for the whole run: the process meets the sound server once, on its
// first play, and keeps to it.
class SoundServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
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
    if (!server_) GTEST_SKIP() << "no private sound server: pulseaudio and parec are needed";
    QObject::connect(&player_, &MediaPlayer::notified, [this](NotifyValue v) {
      notes_.push_back(v);
      noteTimes_.push_back(NowMs());
    });
  }

  QString File(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  bool WaitForNote(size_t count, int ms = 10000) {
    return QTest::qWaitFor([&] { return notes_.size() >= count; }, ms);
  }
  bool HeardBetween(double from, double to) const {
    const auto heard = server_->recorder.FirstSoundAfter(from, kAudible);
    return heard && *heard < to;
  }

  static inline PrivateSoundServer* server_ = nullptr;
  QTemporaryDir dir_;
  // The output module from the build; programs find it next to themselves.
  MediaPlayer player_{nullptr, [] { return MakeQtAudioOutput(QStringLiteral(HORORO_AUDIO_MODULE)); }};
  std::vector<NotifyValue> notes_;
  std::vector<double> noteTimes_;
};

TEST_F(SoundServerTest, EverySoundIsHeardAndItsEndReportedOnceAfterItHasPlayed) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int ms;
  };
  const std::vector<Case> cases = {
      {"u8mono.wav", Wave(400, 1, 8000, 8, true), 400},
      {"s16stereo.wav", Wave(400, 2, 44100, 16, true), 400},
      // Shorter than the sound the output keeps queued ahead.
      {"blip.wav", Wave(40, 1, 22050, 16, true), 40},
      {"empty.wav", Wave(0, 1, 22050, 16, true), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFile(File(c.name), c.bytes));
    notes_.clear();
    noteTimes_.clear();
    const double call = NowMs();
    player_.OpenAndPlay(File(c.name));
    ASSERT_TRUE(WaitForNote(1)) << "the end was never reported";
    EXPECT_EQ(notes_.front(), NV::nvSuccessful);
    EXPECT_EQ(player_.Position(), c.ms);
    EXPECT_GE(noteTimes_.front() - call, c.ms * 0.8) << "the end comes after the sound has played";
    if (c.ms > 0) {
      EXPECT_TRUE(HeardBetween(call, noteTimes_.front())) << "the sound was heard before its end was reported";
    }
    QTest::qWait(400);
    EXPECT_EQ(notes_.size(), 1u) << "one end for one play";
  }
}

TEST_F(SoundServerTest, AStopSilencesThePlayAndPlayGoesOnFromWhereItWasHeard) {
  ASSERT_TRUE(WriteFile(File("long.wav"), Wave(3000, 1, 22050, 16, true)));
  const double call = NowMs();
  player_.OpenAndPlay(File("long.wav"));
  QTest::qWait(700);
  player_.Stop();
  const double stopped = NowMs();
  EXPECT_TRUE(HeardBetween(call, stopped));
  ASSERT_TRUE(WaitForNote(1));
  EXPECT_EQ(notes_.back(), NV::nvAborted);
  // What was heard, not what was handed to the server ahead of time.
  EXPECT_GE(player_.Position(), 300);
  EXPECT_LE(player_.Position(), 900);
  QTest::qWait(500);
  EXPECT_FALSE(HeardBetween(stopped + 100, NowMs())) << "the sound stops with the stop";

  const qint64 from = player_.Position();
  const double resumed = NowMs();
  player_.Play();
  ASSERT_TRUE(WaitForNote(2));
  EXPECT_EQ(notes_.back(), NV::nvSuccessful);
  EXPECT_GE(noteTimes_.back() - resumed, (3000 - from) * 0.8);
  EXPECT_EQ(player_.Position(), 3000);
}

TEST_F(SoundServerTest, ReopeningDuringAPlayEndsItAndOnlyTheNewPlayReportsItsEnd) {
  ASSERT_TRUE(WriteFile(File("long.wav"), Wave(2000, 1, 22050, 16, true)));
  ASSERT_TRUE(WriteFile(File("short.wav"), Wave(300, 1, 22050, 16, true)));
  const double first = NowMs();
  player_.OpenAndPlay(File("long.wav"));
  QTest::qWait(300);
  const double call = NowMs();
  EXPECT_TRUE(HeardBetween(first, call));
  player_.OpenAndPlay(File("short.wav"));
  ASSERT_TRUE(WaitForNote(2));
  EXPECT_EQ(notes_, (std::vector<NV>{NV::nvAborted, NV::nvSuccessful}));
  EXPECT_GE(noteTimes_.back() - call, 240) << "the short sound is not ended by the long one";
  // Until well past where the long sound would have ended: nothing more.
  QTest::qWait(2200);
  EXPECT_EQ(notes_.size(), 2u);
  EXPECT_FALSE(HeardBetween(noteTimes_.back() + 100, NowMs()));
}

TEST_F(SoundServerTest, AFileChangedSinceItWasPlayedIsReadAfresh) {
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(500, 1, 22050, 16, true)));
  const double first = NowMs();
  player_.OpenAndPlay(File("cue.wav"));
  ASSERT_TRUE(WaitForNote(1));
  ASSERT_TRUE(HeardBetween(first, NowMs()));
  QTest::qWait(300);

  // The same size, now silence.
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(500, 1, 22050, 16, false)));
  const double call = NowMs();
  player_.OpenAndPlay(File("cue.wav"));
  ASSERT_TRUE(WaitForNote(2));
  EXPECT_EQ(notes_.back(), NV::nvSuccessful);
  QTest::qWait(100);
  EXPECT_FALSE(HeardBetween(call, NowMs())) << "the old sound was played from memory";
}

}  // namespace
}  // namespace hororo
