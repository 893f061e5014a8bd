#include "common/sound/silent_output.h"

#include <QFileInfo>
#include <cstdio>

#include "common/core/error.h"
#include "common/sound/output/clocked_output.h"
#include "common/sound/wave_file.h"

namespace hororo {

namespace {

// A part with nothing to sound a play on: every play is silent from its start.
class NoStreamPart final : public PlatformPart {
 public:
  std::shared_ptr<const SoundFile> Load(const QString& path) override {
    try {
      return std::make_shared<const SoundFile>(ReadWaveFormat(path, QFileInfo(path).fileName()));
    } catch (const Error&) {
      // The player checked the file when it opened it; if it has gone bad since,
      // its play is simply over at once.
      return std::make_shared<const SoundFile>(WaveFormat{});
    }
  }
  void Start(const std::shared_ptr<Playback>& play) override { play->Silent(QStringLiteral("no sound output")); }
  std::optional<qint64> Stop() override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSilentOutput() {
  return std::make_unique<ClockedOutput>(std::make_unique<NoStreamPart>(), &ReportSilentSound);
}

void ReportSilentSound(const QString& reason) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "No sound output (%s): sounds play as timed silence.\n", qUtf8Printable(reason));
  std::fflush(stderr);
}

}  // namespace hororo
