// The sound output module against a real sound server: a private PulseAudio server
// with null sinks, started for the test, whose monitors are recorded so that the test
// hears what was played. Skipped where Debian's pulseaudio and pulseaudio-utils are
// not installed.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "bench/monitor_recorder.h"
#include "bench/private_sound_server.h"
#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/music_loop.h"
#include "common/testing/scratch_folder.h"
#include "common/testing/wave_builder.h"

namespace hororo {
namespace {

using bench::NowMs;
using bench::PrivateSoundServer;
using testing::Wave;
using testing::WriteFile;
using NV = NotifyValue;

constexpr double kAudible = 0.01;

// One server for the whole run, with two outputs: the default one and another that a
// test makes the default. The process meets the server on its first play and keeps
// to it, through the restarts of the tests that kill it.
class SoundServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateSoundServer::Available()) return;
    server_ = new PrivateSoundServer({"hororo_test", "hororo_other"});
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
    if (!server_) GTEST_SKIP() << PrivateSoundServer::Unavailable();
    QObject::connect(&player_, &MediaPlayer::notified, [this](NotifyValue v) {
      notes_.push_back(v);
      noteTimes_.push_back(NowMs());
    });
  }

  QString File(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  bool WaitForNote(size_t count, int ms = 10000) {
    return QTest::qWaitFor([&] { return notes_.size() >= count; }, ms);
  }
  // Whether a sound was heard on the output between the two times.
  bool HeardBetween(double from, double to, size_t sink = 0) const {
    const auto heard = server_->Recorder(sink).FirstSoundAfter(from, kAudible);
    return heard && *heard < to;
  }

  static inline PrivateSoundServer* server_ = nullptr;
  QTemporaryDir dir_;
  // The output module from the build; programs find it next to themselves.
  MediaPlayer player_{nullptr, [] { return MakeModuleAudioOutput(QStringLiteral(HORORO_AUDIO_MODULE)); }};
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

// The server crashes while the music plays and comes back on the same socket, after
// a few seconds or at once: the music loop goes on meanwhile (its plays end as they
// would have, in silence) and is heard again by itself, and the game is never told of
// a failure.
TEST_F(SoundServerTest, TheMusicIsHeardAgainByItselfAfterTheServerRestarts) {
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
  MusicLoop loop(player_);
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

    server_->Kill();
    const size_t notesBefore = notes_.size();
    QTest::qWait(c.outageMs);
    const size_t endsWhileAway = std::count(notes_.begin() + notesBefore, notes_.end(), NV::nvSuccessful);
    ASSERT_TRUE(server_->Start()) << "the server did not come back";
    const double back = server_->StartedAt();

    EXPECT_TRUE(QTest::qWaitFor([&] { return HeardBetween(back, NowMs()); }, 15000)) << "the music never came back";
    if (c.outageMs > 1500) {
      EXPECT_GE(endsWhileAway, 1u) << "the loop went on while the server was away";
    }
  }
  timer.stop();
  player_.Stop();
  WaitForNote(notes_.size() + 1, 1000);
  EXPECT_EQ(std::count(notes_.begin(), notes_.end(), NV::nvFailure), 0) << "a play was reported as failed";
}

// The desktop's default output changes while the program runs (headphones come): the
// next sound goes to the new default, and nothing of it to the old one.
TEST_F(SoundServerTest, TheNextSoundGoesToTheNewDefaultOutput) {
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(400, 1, 22050, 16, true)));
  for (size_t sink : {size_t{0}, size_t{1}, size_t{0}}) {
    SCOPED_TRACE(sink);
    ASSERT_TRUE(server_->SetDefaultSink(sink == 0 ? "hororo_test" : "hororo_other"));
    const size_t count = notes_.size();
    const double call = NowMs();
    player_.OpenAndPlay(File("cue.wav"));
    ASSERT_TRUE(WaitForNote(count + 1)) << "the end was never reported";
    EXPECT_EQ(notes_.back(), NV::nvSuccessful);
    const double ended = NowMs();
    EXPECT_TRUE(HeardBetween(call, ended, sink)) << "not heard on the default output";
    EXPECT_FALSE(HeardBetween(call, ended + 200, 1 - sink)) << "heard on the output that is no longer the default";
  }
}

}  // namespace
}  // namespace hororo
