#pragma once
// The invisible media player of the games (wave sounds only).
//
// - The file name is a plain setting.
// - Open() is synchronous: it closes the file loaded before (a running play ends
//   as nvAborted) and raises Error with a clear message when the file is missing
//   or is not a playable PCM wave file.
// - Play() returns at once. It starts from the beginning when the position stands
//   at the end (auto-rewind), lets a running play of the loaded file go on (the
//   running play's notification becomes nvSuperseded) and asks for a completion
//   notification. Play() without an open file raises Error.
// - Stop() halts and keeps the position (the running play ends as nvAborted);
//   with nothing playing it does nothing.
// - NotifyValue() is nvSuccessful before any notification, then the result of the
//   last one. Notifications are delivered on the user-interface thread between
//   events (queued), never inside the call that caused them.
//
// Sound goes out through an AudioOutput. The real one is made once the window that
// holds the player has first been drawn (or by the first play, if that comes
// sooner): a program pays nothing for the sound system before its window is up, and
// its first sound does not wait for the sound system to start.
// Where no output can be made (the module is missing, the output cannot be made),
// plays are timed silence (see MakeSilentOutput): they make no sound, report their end
// after the sound's length, and one line on standard error tells why. The real
// output plays the same timed silence while it has no sound server, whether the
// server is missing or went away during the play, and sounds again once the server
// is back; a play never fails for that, only for a file that cannot be read.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "common/sound/shared_files.h"

namespace hororo {

enum class NotifyValue { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

// What the player needs of a sound output. Tests provide a fake.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Loads a file that the player has already checked (absolute path).
  virtual void Load(const QString& path) = 0;
  // Drops the loaded file, stopping any play.
  virtual void Unload() = 0;
  // Starts playing the loaded file from the given position in milliseconds.
  virtual void Play(qint64 positionMs) = 0;
  // Halts the play and returns the position reached, in milliseconds.
  virtual qint64 Pause() = 0;

  // Set by the player; the output calls them on the user-interface thread, never
  // inside the call that started or halted the play.
  std::function<void()> onEnd;                    // a play reached the end of the file
  std::function<void(const QString&)> onFailure;  // the file could not be read for a play
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

struct WaveFormat;

// What the program lends its sound output module, so that the module carries no copy
// of its own of the wave reader or of the once-a-run report. Neither call throws.
struct AudioModuleHost {
  // Reads and checks the header of a wave file (see ReadWaveFormat); on failure fills
  // `error` with the message for the error box, naming the file as `name`.
  bool (*readWaveFormat)(const QString& path, const QString& name, WaveFormat& format, QString& error);
  // Says once a run on standard error why the sounds are silent (see ReportSilentSound).
  void (*reportSilentSound)(const QString& reason);
};

// The platform's sound output, from the module "hororo_audio" next to the program
// (or from modulePath): a shared library that exports
//   extern "C" hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host);
// (on Linux, the PulseAudio client). On the web the same entry point is linked into the
// program (common/sound/output/web_output.cpp). The host outlives every output the module makes.
// Null when the module cannot be loaded; the reason goes to standard error (once a run).
std::unique_ptr<AudioOutput> MakeModuleAudioOutput(const QString& modulePath = {});

class MediaPlayer : public QObject {
  Q_OBJECT
 public:
  // With no factory the module's output is used. A factory that yields null leaves
  // the player with timed silence. A player inside a window (its parent or one of
  // their parents is a widget) prepares its output after the window's first paint.
  explicit MediaPlayer(QObject* parent = nullptr, AudioOutputFactory factory = {});
  ~MediaPlayer() override;

  // Makes the sound output now, if it is not made yet, so that the first play finds
  // it ready (the module loaded, the sound server met).
  void Prepare();

  void SetFileName(const QString& name) { fileName_ = name; }
  const QString& FileName() const { return fileName_; }

  void Open();
  void Play();
  // The file name, Open and Play in one step: how the games start a sound.
  void OpenAndPlay(const QString& name);
  void Stop();
  void Close();

  NotifyValue GetNotifyValue() const { return notifyValue_; }
  bool IsOpen() const { return open_; }
  bool IsPlaying() const { return playing_; }
  // The loaded file's length and the current position, in milliseconds (the length
  // comes from the wave header; while a play runs, Position is where it started).
  qint64 Length() const { return lengthMs_; }
  qint64 Position() const { return positionMs_; }

 signals:
  // Emitted after NotifyValue() has taken a new value.
  void notified(hororo::NotifyValue value);

 private:
  AudioOutput& Output();
  void Notify(NotifyValue value);
  void OnEnd();
  void OnFailure(const QString& message);

  AudioOutputFactory factory_;
  std::unique_ptr<AudioOutput> output_;
  QString fileName_;
  QString loadedPath_;
  bool open_ = false;
  bool playing_ = false;
  bool outputLoaded_ = false;
  qint64 lengthMs_ = 0;
  qint64 positionMs_ = 0;
  NotifyValue notifyValue_ = NotifyValue::nvSuccessful;
};

}  // namespace hororo
