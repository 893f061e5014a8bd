// A program that plays sounds through the browser's sound output as a game's media
// player does, for the browser test that watches from outside what the page's Web
// Audio really plays (web/tests/web_output_check.js). It is driven from the page:
//
//   Module.probe("prepare")       makes the sound output now, as a game's window does once
//                            it is drawn (else the first play makes it)
//   Module.probe("make <file> <ms> <channels> <rate> <bits>")  writes a wave file: a tone
//                            of its own for each channel (the first rising, the second
//                            falling), full length, in the program's working folder
//   Module.probe("open <file>")   the player's file name and Open
//   Module.probe("play" | "stop" | "close")
//   Module.probe("remove <file>")  the file goes (a file gone since it was opened)
//   Module.probe("state")
//
// Each call returns the player's state as JSON ({"error": message} where Open or Play
// raised one): {"playing", "position", "length", "notify"}. Every notification the
// player sends is kept, with the page's time, in window.hororoProbe.notes.
#include <emscripten.h>
#include <emscripten/bind.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/testing/wave_builder.h"

namespace {

using hororo::NotifyValue;

const char* NotifyName(NotifyValue value) {
  switch (value) {
    case NotifyValue::nvSuccessful:
      return "nvSuccessful";
    case NotifyValue::nvSuperseded:
      return "nvSuperseded";
    case NotifyValue::nvAborted:
      return "nvAborted";
    case NotifyValue::nvFailure:
      return "nvFailure";
  }
  return "?";
}

// The JavaScript below is kept as written.
// clang-format off
EM_JS(void, probe_note, (const char* value, double position, int playing), {
  window.hororoProbe.notes.push(
    { value: UTF8ToString(value), time: performance.now(), position: position, playing: playing !== 0 });
});

EM_JS(void, probe_ready, (), { window.hororoProbe.ready = true; });
// clang-format on

hororo::MediaPlayer* gPlayer = nullptr;

// Channel c rises from -0.5 to 0.5 over the sound (c = 0) or falls (c = 1), with a
// quiet tone on it, so that each channel and each place in the sound can be told apart.
QByteArray Tones(int ms, int channels, int rate, int bits) {
  const qint64 frames = qint64(rate) * ms / 1000;
  QByteArray data;
  for (qint64 i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double ramp = double(i) / double(std::max<qint64>(1, frames - 1)) - 0.5;
      const double s = (c == 0 ? ramp : -ramp) * 0.8 + 0.1 * std::sin(double(i) * 2 * std::numbers::pi * 440 / rate);
      data += bits == 8 ? QByteArray(1, char(std::lround(128 + s * 127)))
                        : hororo::testing::U16(quint16(qint16(std::lround(s * 32767))));
    }
  }
  using hororo::testing::Chunk;
  return hororo::testing::Riff(hororo::testing::Fmt(1, quint16(channels), quint32(rate), quint16(bits)) +
                               Chunk("data", data));
}

std::string State(const QString& error = {}) {
  QJsonObject state{{"playing", gPlayer->IsPlaying()},
                    {"position", double(gPlayer->Position())},
                    {"length", double(gPlayer->Length())},
                    {"notify", NotifyName(gPlayer->GetNotifyValue())}};
  if (!error.isEmpty()) state.insert("error", error);
  return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
}

std::string Probe(const std::string& command) {
  const QStringList words = QString::fromStdString(command).split(u' ', Qt::SkipEmptyParts);
  const QString verb = words.value(0);
  try {
    if (verb == "make" && words.size() == 6) {
      if (!hororo::testing::WriteFile(words[1],
                                      Tones(words[2].toInt(), words[3].toInt(), words[4].toInt(), words[5].toInt())))
        return State(QStringLiteral("cannot write ") + words[1]);
    } else if (verb == "prepare") {
      gPlayer->Prepare();
    } else if (verb == "open" && words.size() == 2) {
      gPlayer->SetFileName(words[1]);
      gPlayer->Open();
    } else if (verb == "play") {
      gPlayer->Play();
    } else if (verb == "stop") {
      gPlayer->Stop();
    } else if (verb == "close") {
      gPlayer->Close();
    } else if (verb == "remove" && words.size() == 2) {
      QFile::remove(words[1]);
    } else if (verb != "state") {
      return State(QStringLiteral("unknown command: ") + QString::fromStdString(command));
    }
  } catch (const hororo::Error& e) {
    return State(QString::fromUtf8(e.what()));
  }
  return State();
}

}  // namespace

EMSCRIPTEN_BINDINGS(probe) { emscripten::function("probe", &Probe); }

int main(int argc, char** argv) {
  static QCoreApplication app(argc, argv);
  QDir().mkpath(QStringLiteral("/probe"));
  QDir::setCurrent(QStringLiteral("/probe"));
  static hororo::MediaPlayer player;
  gPlayer = &player;
  QObject::connect(&player, &hororo::MediaPlayer::notified, [](NotifyValue value) {
    probe_note(NotifyName(value), double(gPlayer->Position()), gPlayer->IsPlaying() ? 1 : 0);
  });
  probe_ready();
  return QCoreApplication::exec();
}
