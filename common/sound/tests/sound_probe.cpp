// A program that makes sounds as a music game does, for the sound server tests that
// watch from outside how a program reaches its sound server. It makes its sound
// output ready at once (as a game's window does once it is drawn), opens the music
// "game3.wav" from its working folder and keeps it looping on a timer of 200 ms while
// its sound option is on. Driven by lines on standard input:
//
//   music   the sound option goes on: the music plays
//   quiet   the sound option goes off: the music stops
//
// and ends at the end of its input.
//
//   sound_probe <sound output module>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/music_loop.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_probe <sound output module>\n");
    return 2;
  }
  const QString module = QString::fromLocal8Bit(argv[1]);
  hororo::MediaPlayer player(nullptr, [module] { return hororo::MakeModuleAudioOutput(module); });
  hororo::MusicLoop loop(player);
  bool soundOn = false;
  const auto guarded = [](auto&& action) {
    try {
      action();
    } catch (const hororo::Error& e) {
      std::fprintf(stderr, "sound_probe: %s\n", e.what());
    }
  };

  player.Prepare();
  guarded([&] { loop.OpenMusic(); });
  QTimer timer;
  timer.setInterval(200);
  QObject::connect(&timer, &QTimer::timeout, [&] { guarded([&] { loop.Tick(soundOn); }); });
  timer.start();

  QByteArray pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
      return;
    }
    pending.append(buffer, n);
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
      const QByteArray line = pending.left(end).trimmed();
      pending.remove(0, end + 1);
      if (line == "music" || line == "quiet") {
        soundOn = line == "music";
        guarded([&] { loop.SoundOptionChanged(soundOn); });
      } else {
        std::fprintf(stderr, "sound_probe: unknown command '%s'\n", line.constData());
      }
    }
  });
  return QCoreApplication::exec();
}
