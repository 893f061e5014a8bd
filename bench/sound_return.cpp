// Times the sound's return after the sound server has gone away: the pack's media
// player and music loop keep a steady tone looping (as a music game's timer does,
// every 200 ms) on a private PulseAudio server of this tool's own; the server is killed
// (as a crash ends it) and started again on the same socket after each given outage.
// Two times are taken from the moment the restarted server answers:
//
//   - stream: until the music's stream is on the server again (seen by a client of
//     this tool that watches the server's streams): what the program itself takes;
//   - heard: until the first audible sample of the music in the sink's monitor. A
//     freshly started null sink renders its first two seconds in one block, so
//     nothing new is heard before then: a floor of this test server, not of the
//     program (a sound card or PipeWire plays a new stream at once).
//
//   sound_return <run folder> <outage ms>...
//
// Prints one line per outage: "outage_ms=<ms> stream_ms=<ms> heard_ms=<ms>"; "-" for a
// time that did not come within 15 s, and the tool then exits with 1, as it does when
// a play is reported as failed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/monitor_recorder.h"
#include "bench/private_sound_server.h"
#include "bench/pulse_client.h"
#include "common/core/error.h"
#include "common/forms/program.h"
#include "common/sound/media_player.h"
#include "common/sound/music_loop.h"
#include "common/testing/wave_builder.h"

namespace {

using hororo::bench::NowMs;

constexpr double kAudible = 0.01;  // of full scale: -40 dBFS

// Watches the server for the program's streams (media role "game", which the pack's
// output gives its streams) and notes when the first one appears.
class StreamWatcher : public hororo::bench::PulseClient {
 public:
  ~StreamWatcher() override { Stop(); }

  // Returns as soon as the connection is under way: the watch begins once it is ready.
  bool Start() { return Connect("hororo stream watcher", false); }

  // When the first of the program's streams appeared (NowMs time), or 0. A stream that
  // was there before the watch began counts from the moment the watch began.
  double SeenAt() {
    if (!Loop()) return 0;
    pa_threaded_mainloop_lock(Loop());
    const double seen = seenAt_;
    pa_threaded_mainloop_unlock(Loop());
    return seen;
  }

 private:
  void OnReady(pa_context* context) override {
    pa_context_set_subscribe_callback(context, &StreamWatcher::OnEvent, this);
    if (pa_operation* o = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
      pa_operation_unref(o);
    Look(pa_context_get_sink_input_info_list(context, &StreamWatcher::OnInfo, this));
  }

  static void OnEvent(pa_context* context, pa_subscription_event_type_t event, uint32_t index, void* self) {
    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_NEW) return;
    auto* w = static_cast<StreamWatcher*>(self);
    w->Look(pa_context_get_sink_input_info(context, index, &StreamWatcher::OnInfo, w));
  }

  // Asks about a stream; the time of the ask is the time it was seen.
  void Look(pa_operation* o) {
    if (!o) return;
    asked_.push_back(NowMs());
    pa_operation_unref(o);
  }

  static void OnInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self) {
    auto* w = static_cast<StreamWatcher*>(self);
    if (eol) {
      if (!w->asked_.empty()) w->asked_.erase(w->asked_.begin());
      return;
    }
    const char* role = pa_proplist_gets(info->proplist, PA_PROP_MEDIA_ROLE);
    if (w->seenAt_ == 0 && role && std::strcmp(role, "game") == 0 && !w->asked_.empty()) w->seenAt_ = w->asked_.front();
  }

  std::vector<double> asked_;  // when each open question was asked, oldest first
  double seenAt_ = 0;
};
constexpr int kToneMs = 10000;

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until the server's monitor has heard a sound after `from`, or
// `limitMs` has passed; the time it was heard.
std::optional<double> WaitForSound(const hororo::bench::PrivateSoundServer& server, double from, int limitMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < limitMs) {
    if (const auto heard = server.Recorder().FirstSoundAfter(from, kAudible)) return heard;
    Wait(10);
  }
  return server.Recorder().FirstSoundAfter(from, kAudible);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: sound_return <run folder> <outage ms>...\n");
    return 2;
  }
  const QString runFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  std::vector<int> outages;
  for (int i = 2; i < argc; ++i) outages.push_back(std::atoi(argv[i]));

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  hororo::Application app(argc, argv, QStringLiteral("ベンチ"));
  // The output module from the run folder, as the games load it.
  const QString module = QDir(runFolder).absoluteFilePath(QStringLiteral("hororo_audio"));

  hororo::bench::PrivateSoundServer server({"hororo_return"});
  if (!hororo::bench::PrivateSoundServer::Available() || !server.Start()) {
    std::fprintf(stderr, "sound_return: the private sound server did not start\n");
    return 2;
  }
  // The music by its bare name in a working folder of its own, as the games have it.
  QTemporaryDir folder;
  if (!folder.isValid() || !QDir::setCurrent(folder.path()) ||
      !hororo::testing::WriteFile(hororo::MusicLoop::kMusic, hororo::testing::Wave(kToneMs, 1, 22050, 16, true))) {
    std::fprintf(stderr, "sound_return: the music could not be written\n");
    return 2;
  }

  hororo::MediaPlayer player(nullptr, [&] { return hororo::MakeModuleAudioOutput(module); });
  int failures = 0;
  QObject::connect(&player, &hororo::MediaPlayer::notified, [&](hororo::NotifyValue v) {
    if (v == hororo::NotifyValue::nvFailure) ++failures;
  });
  hororo::MusicLoop loop(player);
  QTimer timer;
  timer.setInterval(200);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    try {
      loop.Tick(true);
    } catch (const hororo::Error& e) {
      std::fprintf(stderr, "sound_return: %s\n", e.what());
      ++failures;
    }
  });
  loop.OpenMusic();
  timer.start();

  int status = 0;
  for (int outage : outages) {
    if (!WaitForSound(server, hororo::bench::NowMs(), 5000)) {
      std::fprintf(stderr, "sound_return: no music before the server went away\n");
      return 1;
    }
    Wait(300);
    server.Kill();
    Wait(outage);
    StreamWatcher watcher;
    bool watching = false;
    if (!server.Start([&] { watching = watcher.Start(); })) {
      std::fprintf(stderr, "sound_return: the server did not come back\n");
      return 1;
    }
    if (!watching) {
      std::fprintf(stderr, "sound_return: the server's streams cannot be watched\n");
      return 1;
    }
    const double back = server.StartedAt();
    const auto heard = WaitForSound(server, back, 15000);
    QElapsedTimer waited;
    waited.start();
    while (watcher.SeenAt() == 0 && waited.elapsed() < 1000) Wait(10);
    const double seen = watcher.SeenAt();
    const auto figure = [](bool there, double ms) { return there ? QByteArray::number(ms, 'f', 1) : QByteArray("-"); };
    std::printf("outage_ms=%d stream_ms=%s heard_ms=%s\n", outage, figure(seen > 0, seen - back).constData(),
                figure(bool(heard), heard ? *heard - back : 0).constData());
    if (seen == 0 || !heard) status = 1;
    std::fflush(stdout);
  }
  timer.stop();
  player.Stop();
  if (failures > 0) {
    std::fprintf(stderr, "sound_return: %d play(s) reported as failed\n", failures);
    status = 1;
  }
  return status;
}
