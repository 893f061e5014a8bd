// The sound output module against a real sound server: a private PulseAudio server
// with null sinks, started for the test, whose monitors are recorded so that the test
// hears what was played. Skipped where Debian's pulseaudio and pulseaudio-utils are
// not installed.
//
// How a program reaches its server is watched from outside: a program that plays as a
// game does (sound_probe) runs as on a desktop, with no PULSE_SERVER and a session bus
// of its own, and looks for its server at the socket of its runtime folder, which the
// test owns and where it counts the connections.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

// The streams that play on the server, as the server lists them (`pactl list
// sink-inputs`), but for the test's own sink keepers: each one's application name.
// Empty when the list cannot be read.
std::optional<std::vector<std::string>> PlayingStreams() {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"),
              {QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("list"), QStringLiteral("sink-inputs")});
  if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) return {};
  const QJsonDocument list = QJsonDocument::fromJson(pactl.readAllStandardOutput());
  if (!list.isArray()) return {};
  std::vector<std::string> streams;
  for (const QJsonValue& input : list.array()) {
    const QString name = input[QLatin1String("properties")][QLatin1String("application.name")].toString();
    if (name != QLatin1String("hororo sink keeper")) streams.push_back(name.toStdString());
  }
  return streams;
}

// The streams left on the server once it has had `ms` to end the ones on their way out.
std::vector<std::string> StreamsLeftAfter(int ms) {
  std::optional<std::vector<std::string>> streams;
  for (const double until = NowMs() + ms; NowMs() < until; QTest::qWait(100)) {
    streams = PlayingStreams();
    if (streams && streams->empty()) return {};
  }
  streams = PlayingStreams();
  return streams ? *streams : std::vector<std::string>{"(the server's list cannot be read)"};
}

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

// A play let go at any moment, even while its stream is still being set up on the
// server, leaves nothing behind there: neither a stop (the sound option toggled fast)
// nor the next sound of the same player (a completion cue followed at once by the
// applause). Each play is let go within a few milliseconds of its start.
TEST_F(SoundServerTest, PlaysLetGoAtAnyMomentLeaveNoStreamOnTheServer) {
  ASSERT_TRUE(WriteFile(File("music.wav"), Wave(2000, 1, 22050, 16, true)));
  ASSERT_TRUE(WriteFile(File("cue.wav"), Wave(300, 1, 22050, 16, true)));
  ASSERT_TRUE(WriteFile(File("applause.wav"), Wave(500, 2, 44100, 16, true)));
  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<void()> letGo;
  };
  const std::vector<Case> cases = {
      {"played and stopped", [&] { player_.Play(); }, [&] { player_.Stop(); }},
      {"replaced by the next sound", [&] { player_.OpenAndPlay(File("cue.wav")); },
       [&] { player_.OpenAndPlay(File("applause.wav")); }},
  };
  player_.SetFileName(File("music.wav"));
  player_.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 8; ++round) {
      for (const int ms : {0, 1, 2, 3, 5, 8}) {
        c.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        c.letGo();
      }
      QCoreApplication::processEvents();
    }
    player_.Stop();
    const std::vector<std::string> left = StreamsLeftAfter(2000);
    EXPECT_TRUE(left.empty()) << left.size() << " stream(s) left on the server, the first of "
                              << (left.empty() ? "" : left.front());
  }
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

// A socket where a program looks for its sound server, owned by the test, which notes
// when each connection came: each one is an attempt of the program to reach its
// server. With no server behind it, every connection is closed at once, as where no
// server runs; with one, every connection is joined to it only `delayMs` after it
// came, as a server that is slow to answer would take it (bytes only: the program
// must use no shared memory, whose file descriptors would not pass).
class ServerSocket {
 public:
  explicit ServerSocket(const std::string& path, std::string server = {}, int delayMs = 0)
      : server_(std::move(server)), delayMs_(delayMs) {
    listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    unlink(path.c_str());
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
        listen(listen_, 16) < 0 || pipe2(wake_, O_CLOEXEC) < 0)
      return;
    thread_ = std::thread([this] { Run(); });
  }
  ~ServerSocket() {
    if (thread_.joinable()) {
      stop_ = true;
      const char byte = 0;
      if (write(wake_[1], &byte, 1) < 0) {
      }
      thread_.join();
    }
    for (const int fd : {listen_, wake_[0], wake_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  ServerSocket(const ServerSocket&) = delete;
  ServerSocket& operator=(const ServerSocket&) = delete;

  bool Listening() const { return thread_.joinable(); }
  // The connections that came between the two times (NowMs times).
  size_t Between(double from, double to) const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(came_.begin(), came_.end(), [&](double t) { return t > from && t <= to; }));
  }
  // When the first connection after `from` came, if one did.
  std::optional<double> FirstAfter(double from) const {
    std::lock_guard lock(mutex_);
    for (const double t : came_) {
      if (t > from) return t;
    }
    return {};
  }

 private:
  struct Link {
    int program;
    int server = -1;  // joined to the server once its delay has passed
    double joinAt;
  };

  void Run() {
    std::vector<Link> links;
    while (!stop_) {
      std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
      int timeout = -1;
      for (const Link& link : links) {
        // Until it is joined, only the program's hanging up is watched.
        fds.push_back({link.program, short(link.server < 0 ? 0 : POLLIN), 0});
        if (link.server >= 0) {
          fds.push_back({link.server, POLLIN, 0});
        } else {
          const int wait = std::max(0, int(link.joinAt - NowMs()) + 1);
          timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
      }
      if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
      std::vector<Link> kept;
      size_t at = 2;
      for (Link& link : links) {
        const pollfd program = fds[at++];
        const pollfd server = link.server >= 0 ? fds[at++] : pollfd{};
        bool open = !(program.revents & (POLLHUP | POLLERR));
        if (open && link.server < 0 && NowMs() >= link.joinAt) open = Join(link);
        if (open && (program.revents & POLLIN)) open = Pass(link.program, link.server);
        if (open && (server.revents & POLLIN)) open = Pass(link.server, link.program);
        if (open && (server.revents & (POLLHUP | POLLERR))) open = false;
        if (open) {
          kept.push_back(link);
        } else {
          close(link.program);
          if (link.server >= 0) close(link.server);
        }
      }
      links = std::move(kept);
      if (fds[1].revents & POLLIN) {
        const int program = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (program >= 0) {
          {
            std::lock_guard lock(mutex_);
            came_.push_back(NowMs());
          }
          if (server_.empty()) {
            close(program);
          } else {
            links.push_back({program, -1, NowMs() + delayMs_});
          }
        }
      }
    }
    for (const Link& link : links) {
      close(link.program);
      if (link.server >= 0) close(link.server);
    }
  }

  bool Join(Link& link) const {
    link.server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, server_.c_str(), sizeof address.sun_path - 1);
    return link.server >= 0 && connect(link.server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }

  static bool Pass(int from, int to) {
    char buffer[65536];
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(to, buffer + done, size_t(n - done));
      if (w <= 0) return false;
      done += w;
    }
    return true;
  }

  const std::string server_;
  const int delayMs_;
  int listen_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<double> came_;
};

// A session bus of the test's own (dbus-daemon), as a desktop has one.
class PrivateBus {
 public:
  ~PrivateBus() {
    if (daemon_.state() != QProcess::NotRunning) {
      daemon_.kill();  // the daemon this test started, by its process
      daemon_.waitForFinished(5000);
    }
  }
  static bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(); }
  // Starts the bus on a socket in `folder`; false when it does not answer.
  bool Start(const QString& folder) {
    const QString socket = folder + QStringLiteral("/bus");
    address_ = QStringLiteral("unix:path=") + socket;
    // What it says (a warning that it may not raise its file limit) only if it fails.
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    // It never outlives the test, however the test ends.
    daemon_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--address=") + address_});
    if (daemon_.waitForStarted(5000) && QTest::qWaitFor([&] { return QFile::exists(socket); }, 5000)) return true;
    std::fprintf(stderr, "dbus-daemon: %s\n", daemon_.readAll().constData());
    return false;
  }
  const QString& Address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

// The program of the test (sound_probe) as it runs on a desktop: no PULSE_SERVER, the
// server looked for at pulse/native in its runtime folder, a session bus, its home and
// settings in a folder of its own, the music in its working folder.
class ReconnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (!PrivateBus::Available()) GTEST_SKIP() << "dbus-daemon is missing: the session bus cannot be started";
    ASSERT_TRUE(bus_.Start(dir_.path())) << "the private session bus did not start";
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("runtime/pulse")));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(".config/pulse")));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("music")));
    chmod(QFile::encodeName(dir_.filePath("runtime")).constData(), 0700);
    chmod(QFile::encodeName(dir_.filePath("runtime/pulse")).constData(), 0700);
    ASSERT_TRUE(WriteFile(dir_.filePath("music/game3.wav"), Wave(1500, 1, 22050, 16, true)));
  }
  void TearDown() override {
    if (probe_.state() == QProcess::NotRunning) return;
    probe_.closeWriteChannel();  // the end of its input: it ends
    if (!probe_.waitForFinished(10000)) {
      ADD_FAILURE() << "the program did not end at the end of its input";
      probe_.kill();
      probe_.waitForFinished(5000);
      return;
    }
    EXPECT_EQ(probe_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe_.exitCode(), 0);
  }

  // Where the program looks for its sound server.
  std::string Socket() const { return QFile::encodeName(dir_.filePath("runtime/pulse/native")).toStdString(); }

  // Starts the program, looking for its server in `runtime` (its own runtime folder
  // by default).
  void StartProgram(const QString& runtime = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG", "PULSE_SINK",
                             "DISPLAY", "WAYLAND_DISPLAY"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(".config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.isEmpty() ? dir_.filePath("runtime") : runtime);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address());
    probe_.setProcessEnvironment(env);
    probe_.setWorkingDirectory(dir_.filePath("music"));
    probe_.setProcessChannelMode(QProcess::ForwardedChannels);
    probe_.start(QStringLiteral(HORORO_SOUND_PROBE), {QStringLiteral(HORORO_AUDIO_MODULE)});
    ASSERT_TRUE(probe_.waitForStarted(5000));
  }
  // Sends the program a command; the time it was sent.
  double Send(const char* command) {
    probe_.write(QByteArray(command) + '\n');
    probe_.waitForBytesWritten(1000);
    return NowMs();
  }

  // A plain name: it goes into socket paths and the bus's address.
  QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/hororo-reconnect-XXXXXX")};
  PrivateBus bus_;
  QProcess probe_;
};

// Without a server, the program tries to reach one rarely while nothing waits for it
// (once in half a minute), at a quick pace while the music waits, and at once when a
// play starts after a quiet time.
TEST_F(ReconnectTest, WithoutAServerTheProgramTriesOftenOnlyWhileAPlayWaits) {
  const ServerSocket socket(Socket());  // no server behind it
  ASSERT_TRUE(socket.Listening());
  const double started = NowMs();
  StartProgram();
  ASSERT_TRUE(QTest::qWaitFor([&] { return socket.FirstAfter(started).has_value(); }, 10000))
      << "the program never tried to reach its server";
  const double first = *socket.FirstAfter(started);
  QTest::qWait(6000);
  EXPECT_EQ(socket.Between(first, NowMs()), 0u) << "tries while nothing waits, after the first";

  const double music = Send("music");
  QTest::qWait(4000);
  const auto tried = socket.FirstAfter(music);
  ASSERT_TRUE(tried.has_value()) << "no try while the music waits";
  EXPECT_LT(*tried - music, 500) << "the play did not bring a try at once";
  EXPECT_GE(socket.Between(music, music + 4000), 4u) << "tries while the music waits";

  const double quiet = Send("quiet");
  QTest::qWait(7000);
  EXPECT_EQ(socket.Between(quiet + 1500, NowMs()), 0u) << "tries once nothing waits any more";
}

// A server that always takes longer to answer than an attempt's first limit: the
// attempts are given up and the next ones may take longer, until one is ready and
// the music is heard.
TEST_F(ReconnectTest, AServerThatAlwaysAnswersLateIsStillReached) {
  if (!PrivateSoundServer::Available()) GTEST_SKIP() << "no private sound server: pulseaudio and pactl are needed";
  PrivateSoundServer server({"hororo_late"});
  ASSERT_TRUE(server.Start()) << "the private sound server did not start";
  const ServerSocket slow(Socket(), server.Folder() + "/pulse/native", 3000);
  ASSERT_TRUE(slow.Listening());
  // The bytes pass the test's socket, file descriptors would not (libpulse reads its
  // settings from the home folder).
  ASSERT_TRUE(WriteFile(dir_.filePath(".config/pulse/client.conf"), "enable-shm = no\n"));
  const double started = NowMs();
  StartProgram();
  Send("music");
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.Recorder().FirstSoundAfter(started, kAudible).has_value(); }, 20000))
      << "the music was never heard";
  EXPECT_GE(slow.Between(started, NowMs()), 2u) << "the first attempt was not given up";
}

// The server crashes while the music plays and comes back on the socket where the
// program looks by itself: the music is heard again.
TEST_F(ReconnectTest, TheMusicIsHeardAgainAfterTheServerOfTheRuntimeFolderRestarts) {
  if (!PrivateSoundServer::Available()) GTEST_SKIP() << "no private sound server: pulseaudio and pactl are needed";
  PrivateSoundServer server({"hororo_desktop"});
  ASSERT_TRUE(server.Start()) << "the private sound server did not start";
  const double started = NowMs();
  StartProgram(QString::fromStdString(server.Folder()));
  Send("music");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Recorder().FirstSoundAfter(started, kAudible).has_value(); }, 10000))
      << "no music before the crash";
  server.Kill();
  QTest::qWait(3000);
  ASSERT_TRUE(server.Start()) << "the server did not come back";
  const double back = server.StartedAt();
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.Recorder().FirstSoundAfter(back, kAudible).has_value(); }, 15000))
      << "the music never came back";
}

}  // namespace
}  // namespace hororo
