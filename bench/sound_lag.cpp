// Times the pack's media player from the call of a play to the first audible sample
// in the sound server's monitor, the way the games call it: the real sound output
// module from the run folder, the data files by bare name from the run folder.
//
//   sound_lag [--open-first] [--prepared] <monitor source> <run folder> <sound>...
//
// The sounds are played one after another in one process, each after the one before
// has ended (or has played 1.5 s and been stopped) and some silence; the first play
// is the first of the process, so it includes loading the output module and meeting
// the sound server, unless --prepared has the player make its output ready first, as
// a player in a window does once the window has been drawn (the recording's start
// leaves that a few hundred milliseconds, a child's first click no less). With
// --open-first the first sound is opened before the recording starts and timed from
// its Play, as a music game's timer plays the music that its window opened at
// creation; the other plays are timed from OpenAndPlay, as the games play their cues.
//
// Prints one line per play: "<sound> lag_ms=<milliseconds> onset_ms=<the file's own>"
// where onset is where the sound itself first reaches the level counted as audible
// (it is part of the lag). Exits with 1 when a play was never heard.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/monitor_recorder.h"
#include "common/forms/program.h"
#include "common/sound/media_player.h"
#include "common/sound/wave_file.h"

namespace {

constexpr double kAudible = 0.01;  // of full scale: -40 dBFS
constexpr int kHoldMs = 1500;
constexpr int kGapMs = 400;

// Milliseconds from the start of the file's sound to its first audible sample.
double OwnOnsetMs(const QString& name) {
  const hororo::WaveFormat f = hororo::ReadWaveFormat(name, name);
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(f.dataOffset)) return -1;
  const QByteArray data = file.read(f.dataBytes);
  const int bytes = f.bitsPerSample / 8;
  const qint64 samples = data.size() / bytes;
  for (qint64 i = 0; i < samples; ++i) {
    const char* p = data.constData() + i * bytes;
    const double level = bytes == 1 ? (quint8(p[0]) - 128) / 128.0 : qint16(quint8(p[0]) | (quint8(p[1]) << 8)) / 32768.0;
    if (std::abs(level) >= kAudible) return double(i / f.channels) * 1000.0 / f.sampleRate;
  }
  return -1;
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  bool openFirst = false;
  bool prepared = false;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--open-first") == 0) {
      openFirst = true;
    } else if (std::strcmp(argv[arg], "--prepared") == 0) {
      prepared = true;
    } else {
      argc = 0;  // unknown: the usage below
      break;
    }
  }
  if (argc - arg < 3) {
    std::fprintf(stderr, "usage: sound_lag [--open-first] [--prepared] <monitor source> <run folder> <sound>...\n");
    return 2;
  }
  const std::string monitor = argv[arg];
  const QString runFolder = QDir(QString::fromLocal8Bit(argv[arg + 1])).absolutePath();
  std::vector<QString> sounds;
  for (int i = arg + 2; i < argc; ++i) sounds.push_back(QString::fromLocal8Bit(argv[i]));

  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  hororo::Application app(argc, argv, QStringLiteral("ベンチ"));
  if (!QDir::setCurrent(runFolder)) {
    std::fprintf(stderr, "sound_lag: no run folder %s\n", argv[arg + 1]);
    return 2;
  }
  const QString module = QDir(runFolder).absoluteFilePath(QStringLiteral("hororo_audio"));
  hororo::MediaPlayer player(nullptr, [&] { return hororo::MakeModuleAudioOutput(module); });
  if (prepared) player.Prepare();
  if (openFirst) {
    player.SetFileName(sounds.front());
    player.Open();
  }

  hororo::bench::MonitorRecorder recorder;
  if (!recorder.Start(monitor) || !recorder.WaitRunning(300)) {
    std::fprintf(stderr, "sound_lag: the monitor could not be recorded\n");
    return 1;
  }

  std::vector<double> calls;
  for (size_t i = 0; i < sounds.size(); ++i) {
    bool ended = false;
    const auto connection = QObject::connect(&player, &hororo::MediaPlayer::notified, [&](hororo::NotifyValue v) {
      if (v == hororo::NotifyValue::nvSuccessful) ended = true;
    });
    calls.push_back(hororo::bench::NowMs());
    if (i == 0 && openFirst) {
      player.Play();
    } else {
      player.OpenAndPlay(sounds[i]);
    }
    QElapsedTimer held;
    held.start();
    while (!ended && held.elapsed() < kHoldMs) Wait(5);
    if (!ended) player.Stop();
    QObject::disconnect(connection);
    Wait(kGapMs);
  }
  recorder.Stop();

  int status = 0;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const auto heard = recorder.FirstSoundAfter(calls[i], kAudible);
    if (!heard) status = 1;
    std::printf("%s lag_ms=%s onset_ms=%.1f\n", qUtf8Printable(sounds[i]),
                heard ? QByteArray::number(*heard - calls[i], 'f', 1).constData() : "-", OwnOnsetMs(sounds[i]));
  }
  return status;
}
