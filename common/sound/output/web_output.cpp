// The sound output in the browser, on the page's Web Audio context: linked into the
// program (a page loads no modules), behind the same entry point as the desktop's
// modules, under the shared play clock (clocked_output.h).
//
// One audio context serves the page, made with the first output (once the window is
// drawn) and kept in Module.hororoAudioContext. Browsers let it run only after the
// child's first tap or key on the page: until then it is suspended, and the page's
// script (web/hororo.js) resumes it from inside that tap's own event. While it is not
// running (before that tap, or a tablet's interruption later) every play is timed
// silence, as without a device; once it runs, the play that is going takes its sound up
// where its clock stands, so the music games' music, which plays from start-up, is
// heard from the first tap on.
//
// A file is read whole from the module's file system (the programs' working folder)
// with the program's wave reader and handed to the context as an AudioBuffer, in the
// file's own rate and channels (the context resamples to the device). Each play is a
// buffer source started at its clock's position; its `ended` event is the play's end.
//
// The module runs on the page's one thread. The context's events come to the part
// through the two exported functions below, from the browser's own tasks, never inside
// a call of the part; what the part tells its play is posted to the player from there.
#include <emscripten.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/output/clocked_output.h"
#include "common/sound/wave_file.h"

// What the context tells the parts (called from the page's script below).
extern "C" {
EMSCRIPTEN_KEEPALIVE void hororo_sound_ended(int token);
EMSCRIPTEN_KEEPALIVE void hororo_sound_state(int running);
}

namespace {

// --- The page's side ----------------------------------------------------------
// The JavaScript below is kept as written.
// clang-format off

// Makes the page's audio context, if there is none yet; 0 where the browser has no
// Web Audio or refuses a context.
EM_JS(int, hororo_sound_context, (), {
  if (Module.hororoAudioContext) return 1;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let context;
  try {
    context = new Context();
  } catch (e) {
    console.warn("hororo: no audio context: " + e);
    return 0;
  }
  Module.hororoSound = { buffers: new Map(), sources: new Map(), nextBuffer: 1 };
  Module.hororoAudioContext = context;
  context.onstatechange = function () {
    _hororo_sound_state(context.state === "running" ? 1 : 0);
  };
  return 1;
});

EM_JS(int, hororo_sound_running, (), {
  return Module.hororoAudioContext.state === "running" ? 1 : 0;
});

// A buffer of `frames` frames of `channels` channels at `rate` frames a second, from
// the samples one channel after the other; its number, 0 where the browser refuses it
// (a rate it cannot play).
EM_JS(int, hororo_sound_buffer, (const float* samples, int channels, int frames, int rate), {
  const sound = Module.hororoSound;
  let buffer;
  try {
    buffer = Module.hororoAudioContext.createBuffer(channels, frames, rate);
  } catch (e) {
    return 0;
  }
  for (let c = 0; c < channels; c++) {
    const from = (samples >> 2) + c * frames;
    buffer.getChannelData(c).set(HEAPF32.subarray(from, from + frames));
  }
  const id = sound.nextBuffer++;
  sound.buffers.set(id, buffer);
  return id;
});

EM_JS(void, hororo_sound_release, (int buffer), { Module.hororoSound.buffers.delete(buffer); });

// Starts the buffer now from `offset` seconds on, as the play `token`; its end is told
// to hororo_sound_ended.
EM_JS(void, hororo_sound_start, (int token, int buffer, double offset), {
  const sound = Module.hororoSound;
  const context = Module.hororoAudioContext;
  const source = context.createBufferSource();
  source.buffer = sound.buffers.get(buffer);
  source.connect(context.destination);
  const play = { source: source, offset: offset, startedAt: context.currentTime };
  source.onended = function() {
    if (sound.sources.get(token) !== play) return;
    sound.sources.delete(token);
    source.disconnect();
    _hororo_sound_ended(token);
  };
  sound.sources.set(token, play);
  source.start(0, offset);
});

// Stops the play `token`'s source; returns where it was heard up to, in seconds of the
// sound: where it started plus the context's time since then (-1 without a source).
EM_JS(double, hororo_sound_stop, (int token), {
  const sound = Module.hororoSound;
  const play = sound.sources.get(token);
  if (!play) return -1;
  sound.sources.delete(token);
  play.source.onended = null;
  play.source.stop();
  play.source.disconnect();
  const heard = play.offset + Math.max(0, Module.hororoAudioContext.currentTime - play.startedAt);
  return Math.min(heard, play.source.buffer.duration);
});

// clang-format on
}  // namespace

namespace hororo {
namespace {

// What the program lends the output (the wave reader, the silence report); set by the
// entry point before any output is made.
const AudioModuleHost* gHost = nullptr;

const QString kNotRunning = QStringLiteral("the page's audio context is not running: sound starts with a tap or key");

// A wave file, whole, in an AudioBuffer of the page's context.
class WebSound final : public SoundFile {
 public:
  // Raises Error when the file is not a playable wave file or cannot be read.
  explicit WebSound(const QString& path) : SoundFile(ReadFormat(*gHost, path)) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(Format().dataOffset))
      throw Error(QStringLiteral("サウンドファイル '%1' を開けません").arg(QFileInfo(path).fileName()).toStdString());
    // Fewer bytes where the file ends before its header said.
    const QByteArray data = file.read(Bytes());
    const int channels = Format().channels;
    const qint64 frames = data.size() / FrameBytes();
    if (frames <= 0) {
      refusal_ = QStringLiteral("the sound holds no data");
      return;
    }
    // Each channel's samples in turn, as Web Audio keeps them: -1 to 1.
    std::vector<float> samples(size_t(frames * channels));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const bool eightBits = Format().bitsPerSample == 8;
    for (qint64 f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) {
        float value;
        if (eightBits) {
          value = (float(bytes[f * channels + c]) - 128.0f) / 128.0f;
        } else {
          const unsigned char* at = bytes + (f * channels + c) * 2;
          value = float(qint16(quint16(at[0] | (at[1] << 8)))) / 32768.0f;
        }
        samples[size_t(c * frames + f)] = value;
      }
    }
    buffer_ = hororo_sound_buffer(samples.data(), channels, int(frames), Format().sampleRate);
    if (!buffer_) refusal_ = QStringLiteral("the browser cannot play a sound at %1 Hz").arg(Format().sampleRate);
  }
  ~WebSound() override {
    if (buffer_) hororo_sound_release(buffer_);
  }

  // The buffer's number; 0 when the browser cannot play the sound, and why.
  int Buffer() const { return buffer_; }
  const QString& Refusal() const { return refusal_; }

 private:
  int buffer_ = 0;
  QString refusal_;
};

class WebPart;

// Every part of the page, for the context's events.
std::vector<WebPart*>& Parts() {
  static std::vector<WebPart*> parts;
  return parts;
}

// The part of one output: each play a buffer source of its own.
class WebPart final : public PlatformPart {
 public:
  WebPart() { Parts().push_back(this); }
  ~WebPart() override {
    Stop();
    std::erase(Parts(), this);
  }

  std::shared_ptr<const SoundFile> Load(const QString& path) override { return std::make_shared<WebSound>(path); }

  void Start(const std::shared_ptr<Playback>& play) override {
    static int tokens = 0;
    play_ = play;
    token_ = ++tokens;
    sounding_ = false;
    ended_ = false;
    if (hororo_sound_running()) {
      Sound(play->Clock().FromMs());
    } else {
      play->Silent(kNotRunning);
    }
  }

  std::optional<qint64> Stop() override {
    if (!play_) return std::nullopt;
    const std::shared_ptr<Playback> play = std::exchange(play_, nullptr);
    if (ended_) return play->Clock().EndMs();
    if (!std::exchange(sounding_, false)) return std::nullopt;
    const double heard = hororo_sound_stop(token_);
    if (heard < 0) return std::nullopt;
    return qint64(std::floor(heard * 1000));
  }

  // The play's source has played out.
  void Ended(int token) {
    if (!play_ || token != token_ || !sounding_) return;
    sounding_ = false;
    ended_ = true;
    play_->Ended();
  }

  // The context runs, or no longer does.
  void ContextRuns(bool running) {
    if (!play_ || ended_) return;
    if (running && !sounding_) {
      // Where the clock stands; nothing once it has run out (its alarm ends the play).
      if (const std::optional<qint64> at = play_->Clock().ResumeMs()) Sound(*at);
    } else if (!running && sounding_) {
      hororo_sound_stop(token_);
      sounding_ = false;
      play_->Silent(kNotRunning);
    }
  }

 private:
  void Sound(qint64 atMs) {
    const WebSound& sound = play_->Sound<WebSound>();
    if (!sound.Buffer()) {
      play_->Silent(sound.Refusal());
      return;
    }
    hororo_sound_start(token_, sound.Buffer(), double(atMs) / 1000);
    sounding_ = true;
    play_->Sounding(atMs);
  }

  std::shared_ptr<Playback> play_;
  int token_ = 0;
  bool sounding_ = false;  // its source is playing
  bool ended_ = false;     // its source has played out
};

}  // namespace
}  // namespace hororo

void hororo_sound_ended(int token) {
  for (hororo::WebPart* part : hororo::Parts()) part->Ended(token);
}

void hororo_sound_state(int running) {
  for (hororo::WebPart* part : hororo::Parts()) part->ContextRuns(running != 0);
}

extern "C" hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host) {
  hororo::gHost = host;
  if (!hororo_sound_context()) {
    host->reportSilentSound(QStringLiteral("the browser has no Web Audio"));
    return nullptr;
  }
  return new hororo::ClockedOutput(std::make_unique<hororo::WebPart>(), host->reportSilentSound);
}
