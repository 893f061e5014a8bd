// The sound output as a module file beside the program, loaded once it is needed.
#include <QCoreApplication>
#include <QLibrary>

#include "common/sound/output/audio_module.h"

namespace hororo {

namespace {
// The sound-system module: the sound client library is loaded with it once a window
// is up, so a program pays nothing for it before then.
constexpr char kAudioModuleName[] = "hororo_audio";
}  // namespace

AudioModuleMaker FindAudioModule(const QString& modulePath, QString& error) {
  QString path = modulePath;
  if (path.isEmpty()) path = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kAudioModuleName);
  QLibrary module(path);
  const auto make = reinterpret_cast<AudioModuleMaker>(module.resolve("HororoMakeAudioOutput"));
  if (!make) error = module.errorString();
  return make;
}

}  // namespace hororo
