#pragma once
// A scripted sound output for media-player and window tests: it records what the
// player asks of it and plays nothing; the test ends or fails a play by hand.
#include <QFileInfo>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/sound/media_player.h"

namespace hororo::testing {

struct FakeSound {
  // "load <file name>", "unload", "play <position ms>", "pause", in order.
  std::vector<std::string> calls;
  // The file name of every play, in order.
  std::vector<QString> played;
  // What Pause() answers.
  qint64 pausePosition = 0;
  // Outputs made so far, and the live one (null before the first play or after it is gone).
  int made = 0;
  AudioOutput* live = nullptr;

  // For the player's (or the window's) constructor.
  AudioOutputFactory Factory();
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  // The running play reached its end, or the device failed, as the output reports it.
  void End() { live->onEnd(); }
  void Fail(const QString& message) { live->onFailure(message); }
};

class FakeOutput : public AudioOutput {
 public:
  explicit FakeOutput(FakeSound& sound) : sound_(sound) { sound_.live = this; }
  ~FakeOutput() override {
    if (sound_.live == this) sound_.live = nullptr;
  }
  void Load(const QString& path) override {
    loaded_ = QFileInfo(path).fileName();
    sound_.calls.push_back("load " + loaded_.toStdString());
  }
  void Unload() override {
    loaded_.clear();
    sound_.calls.push_back("unload");
  }
  void Play(qint64 positionMs) override {
    sound_.calls.push_back("play " + std::to_string(positionMs));
    sound_.played.push_back(loaded_);
  }
  qint64 Pause() override {
    sound_.calls.push_back("pause");
    return sound_.pausePosition;
  }

 private:
  FakeSound& sound_;
  QString loaded_;
};

inline AudioOutputFactory FakeSound::Factory() {
  return [this] {
    ++made;
    return std::make_unique<FakeOutput>(*this);
  };
}

}  // namespace hororo::testing
