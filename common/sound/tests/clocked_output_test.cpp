// The play clock that every sound output shares, around a scripted platform part and
// on a timeline the test moves by hand: what the part reports and when, and what the
// player is told. Here the sound is lost and found again at exact moments, which a
// real server or device cannot be made to do.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/core/error.h"
#include "common/sound/output/clocked_output.h"

namespace hororo {
namespace {

using Calls = std::vector<std::string>;

// Time that stands still until the test moves it; an alarm rings when the time is
// moved past it, at its own time.
class HandTimeline final : public Timeline {
 public:
  qint64 NowMs() const override { return now_; }
  std::unique_ptr<Alarm> MakeAlarm(std::function<void()> ring) override {
    return std::make_unique<HandAlarm>(*this, std::move(ring));
  }

  // Moves the time on to `ms`, ringing on the way every alarm that falls due, each at
  // its time, with what it posts delivered before the time moves on.
  void RunTo(qint64 ms) {
    QCoreApplication::sendPostedEvents();
    for (;;) {
      HandAlarm* next = nullptr;
      for (HandAlarm* alarm : alarms_) {
        if (alarm->at && *alarm->at <= ms && (!next || *alarm->at < *next->at)) next = alarm;
      }
      if (!next) break;
      now_ = std::max<qint64>(now_, *next->at);
      next->at.reset();
      next->ring();
      QCoreApplication::sendPostedEvents();
    }
    now_ = std::max<qint64>(now_, ms);
  }

 private:
  struct HandAlarm final : Alarm {
    HandAlarm(HandTimeline& time, std::function<void()> r) : time_(time), ring(std::move(r)) {
      time_.alarms_.push_back(this);
    }
    ~HandAlarm() override { std::erase(time_.alarms_, this); }
    void Set(qint64 atMs) override { at = atMs; }
    void Cancel() override { at.reset(); }
    HandTimeline& time_;
    std::function<void()> ring;
    std::optional<qint64> at;
  };
  std::atomic<qint64> now_{0};
  std::vector<HandAlarm*> alarms_;
};

// A part that records what it is asked and reports only what the test makes it report.
struct ScriptedPart final : PlatformPart {
  struct Record {
    Calls calls;  // "load <name>", "start <from>", "stop"
    std::shared_ptr<Playback> play;  // the play started last
    std::optional<qint64> heard;     // what Stop answers
  };
  explicit ScriptedPart(Record& record) : r(record) {}

  std::shared_ptr<const SoundFile> Load(const QString& path) override {
    r.calls.push_back("load " + path.toStdString());
    if (path == QLatin1String("unreadable.wav")) throw Error("'unreadable.wav' cannot be read");
    // A second of sound: a thousand one-byte frames at a thousand a second.
    WaveFormat format;
    format.channels = 1;
    format.sampleRate = 1000;
    format.bitsPerSample = 8;
    format.dataBytes = 1000;
    return std::make_shared<SoundFile>(format);
  }
  void Start(const std::shared_ptr<Playback>& play) override {
    r.calls.push_back("start " + std::to_string(play->Clock().FromMs()));
    r.play = play;
  }
  std::optional<qint64> Stop() override {
    r.calls.push_back("stop");
    return r.heard;
  }
  Record& r;
};

// The output around the scripted part, with a one-second sound loaded, and what the
// player would be told: the time of each end, each failure's message, each reason of
// silence.
class ClockedOutputTest : public ::testing::Test {
 protected:
  ClockedOutputTest() {
    output_.onEnd = [this] { ends_.push_back(time_->NowMs()); };
    output_.onFailure = [this](const QString& message) { failures_.push_back(message.toStdString()); };
    output_.Load(QStringLiteral("one_second.wav"));
    part_.calls.clear();
  }

  // What the part has been asked since the last look.
  Calls Take() { return std::exchange(part_.calls, {}); }
  // The part takes the play's sound up again where the clock says, as it does when
  // its server or device is back.
  void Resume() {
    const std::optional<qint64> at = part_.play->Clock().ResumeMs();
    ASSERT_TRUE(at.has_value()) << "the clock has run out";
    part_.play->Sounding(*at);
  }

  std::shared_ptr<HandTimeline> time_ = std::make_shared<HandTimeline>();
  ScriptedPart::Record part_;
  std::vector<std::string> reasons_;
  ClockedOutput output_{std::make_unique<ScriptedPart>(part_),
                        [this](const QString& reason) { reasons_.push_back(reason.toStdString()); }, time_};
  std::vector<qint64> ends_;
  std::vector<std::string> failures_;
};

// Silent from its start, or lost during the play and never back, or back only after
// the sound would have ended: the end comes when the clock reaches the sound's length
// (1000 ms after a play from its beginning), not a whole length after the loss.
TEST_F(ClockedOutputTest, ASilentPlayEndsWhenItsClockReachesTheSoundsEnd) {
  struct Case {
    const char* what;
    qint64 lostAt;                 // when the part reports the play silent
    std::optional<qint64> backAt;  // when its device is back
  };
  const std::vector<Case> cases = {
      {"silent from its start", 0, {}},
      {"lost after 300 ms", 300, {}},
      {"lost just before its end", 990, {}},
      {"lost after 300 ms, the device back after the end", 300, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ends_.clear();
    const qint64 start = time_->NowMs();
    output_.Play(0);
    ASSERT_EQ(Take(), Calls{"start 0"});
    if (c.lostAt > 0) part_.play->Sounding(0);
    time_->RunTo(start + c.lostAt);
    part_.play->Silent(QStringLiteral("the device went away"));
    time_->RunTo(start + 999);
    EXPECT_TRUE(ends_.empty()) << "ended before the sound's length";
    if (c.backAt) {
      time_->RunTo(start + *c.backAt);
      EXPECT_FALSE(part_.play->Clock().ResumeMs()) << "a play whose clock has run out is taken up again";
    } else {
      time_->RunTo(start + 5000);
    }
    EXPECT_EQ(ends_, std::vector<qint64>{start + 1000});
    EXPECT_EQ(Take(), Calls{"stop"}) << "the part lets the play go at its end";
    EXPECT_EQ(reasons_.back(), "the device went away");
  }
}

// The sound lost during the play and back: taken up where the clock stands less 200 ms
// (a late start keeps a little of what was missed), never before where the play
// started, and then ended by the part as it plays out, or two seconds after the sound
// from there should have played out at the latest.
TEST_F(ClockedOutputTest, ASoundLostAndBackIsTakenUpWhereTheClockStands) {
  struct Case {
    const char* what;
    qint64 from;
    qint64 lostAt;
    qint64 backAt;
    qint64 resumesAt;  // position in the sound
  };
  const std::vector<Case> cases = {
      {"back 400 ms after a loss at 300 ms", 0, 300, 700, 500},
      {"back at once, 100 ms into a play from 300", 300, 0, 100, 300},
      {"back just before the end", 0, 100, 950, 750},
  };
  for (const Case& c : cases) {
    for (const bool partEnds : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (partEnds ? ", the part ends it" : ", the part never ends it"));
      ends_.clear();
      const qint64 start = time_->NowMs();
      output_.Play(c.from);
      ASSERT_EQ(Take(), Calls{"start " + std::to_string(c.from)});
      part_.play->Sounding(c.from);
      time_->RunTo(start + c.lostAt);
      part_.play->Silent(QStringLiteral("lost"));
      time_->RunTo(start + c.backAt);
      EXPECT_EQ(part_.play->Clock().ResumeMs(), std::optional<qint64>(c.resumesAt));
      Resume();
      // The rest of the sound from there, heard from now on.
      const qint64 playedOut = start + c.backAt + (1000 - c.resumesAt);
      time_->RunTo(playedOut - 1);
      EXPECT_TRUE(ends_.empty()) << "ended by its clock while it sounds again";
      if (partEnds) {
        time_->RunTo(playedOut);
        part_.play->Ended();
        time_->RunTo(playedOut);
        EXPECT_EQ(ends_, std::vector<qint64>{playedOut});
      } else {
        time_->RunTo(playedOut + 1999);
        EXPECT_TRUE(ends_.empty()) << "a slow stream is cut off";
        time_->RunTo(playedOut + 2000);
        EXPECT_EQ(ends_, std::vector<qint64>{playedOut + 2000});
      }
      time_->RunTo(time_->NowMs() + 5000);
      EXPECT_EQ(ends_.size(), 1u) << "one end for one play";
      EXPECT_EQ(Take(), Calls{"stop"});
    }
  }
}

// A stop returns where the play was heard while its part sounds it (the part knows),
// and where its clock stands while it is silent; the next play goes on from there.
TEST_F(ClockedOutputTest, AStopKeepsWhereThePlayWasHeardOrWhereItsClockStands) {
  struct Case {
    const char* what;
    std::function<void(ScriptedPart::Record&)> script;  // at 0 ms into the play
    std::optional<qint64> heard;                        // what the part says at the stop
    qint64 position;
  };
  const std::vector<Case> cases = {
      {"heard: as far as the part has played it", [](auto& p) { p.play->Sounding(0); }, 420, 420},
      {"silent from its start: where its clock stands", [](auto& p) { p.play->Silent(QStringLiteral("none")); }, {},
       500},
      {"its stream on the way: where its clock stands", [](auto&) {}, {}, 500},
      {"a part that says it went past the end", [](auto& p) { p.play->Sounding(0); }, 1200, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ends_.clear();
    output_.Play(0);
    c.script(part_);
    time_->RunTo(time_->NowMs() + 500);
    part_.heard = c.heard;
    Take();
    EXPECT_EQ(output_.Pause(), c.position);
    EXPECT_EQ(Take(), Calls{"stop"});
    part_.heard.reset();

    time_->RunTo(time_->NowMs() + 3000);
    EXPECT_TRUE(ends_.empty()) << "a stopped play ends";
    if (c.position < 1000) {
      output_.Play(c.position);
      EXPECT_EQ(Take(), Calls{"start " + std::to_string(c.position)});
      part_.play->Silent(QStringLiteral("none"));
      const qint64 resumed = time_->NowMs();
      time_->RunTo(resumed + 3000);
      EXPECT_EQ(ends_, std::vector<qint64>{resumed + 1000 - c.position}) << "only the rest of the sound is waited for";
    }
  }
}

// What the part reports about a play that has been let go changes nothing, and what it
// reports from another thread reaches the player on the player's thread, between
// events, never inside the call.
TEST_F(ClockedOutputTest, ReportsReachThePlayerBetweenEventsAndOnlyForThePlayThatRuns) {
  output_.Play(0);
  const std::shared_ptr<Playback> first = part_.play;
  first->Ended();  // on its way as the play is let go
  output_.Pause();
  first->Silent(QStringLiteral("old"));  // after it was let go
  output_.Play(0);
  const std::shared_ptr<Playback> second = part_.play;
  ASSERT_NE(first, second);
  time_->RunTo(999);
  EXPECT_TRUE(ends_.empty()) << "the end of a play that was let go ended the next one";
  EXPECT_TRUE(reasons_.empty());

  QThread* endedOn = nullptr;
  output_.onEnd = [&] { endedOn = QThread::currentThread(); };
  std::thread([&] { second->Ended(); }).join();
  EXPECT_EQ(endedOn, nullptr) << "delivered inside the part's report";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(endedOn, QCoreApplication::instance()->thread());

  // And once the output is gone, a part that still holds the play may report freely
  // (the sanitizers' build sees a report that reached the output that is gone).
  std::optional<ClockedOutput> gone(std::in_place, std::make_unique<ScriptedPart>(part_), nullptr, time_);
  gone->Load(QStringLiteral("one_second.wav"));
  gone->Play(0);
  const std::shared_ptr<Playback> orphan = part_.play;
  gone.reset();
  orphan->Ended();
  orphan->Sounding(0);
  QCoreApplication::sendPostedEvents();
}

// A file that the part cannot load fails the play that comes for it, reported after
// the call with the part's message, unless a stop comes first: then the stop returns
// where the play was to start, and nothing fails. A play from the end of the sound
// has nothing to hear: it ends at once, between events, without troubling the part.
TEST_F(ClockedOutputTest, AnUnloadableFileFailsItsPlayAfterTheCallAndAPlayAtTheEndEndsAtOnce) {
  output_.Load(QStringLiteral("unreadable.wav"));
  output_.Play(250);
  EXPECT_TRUE(failures_.empty()) << "reported inside Play";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(failures_, std::vector<std::string>{"'unreadable.wav' cannot be read"});

  output_.Play(250);
  EXPECT_EQ(output_.Pause(), 250);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(failures_.size(), 1u) << "a stopped play failed";

  output_.Load(QStringLiteral("one_second.wav"));
  Take();
  output_.Play(1000);
  EXPECT_TRUE(ends_.empty());
  time_->RunTo(time_->NowMs());
  EXPECT_EQ(ends_.size(), 1u);
  EXPECT_TRUE(Take().empty()) << "the part was asked to play nothing";
}

}  // namespace
}  // namespace hororo
