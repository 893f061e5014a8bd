#pragma once
// The screens the tests' windows open on. Qt's offscreen platform shows one screen of
// 800 × 800 unless told otherwise, smaller than the desktops the pack is made for, on
// which a wide window would be shown scaled down to fit. The tests give it screens of
// their own before the application object is made.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <optional>

namespace hororo::testing {

struct TestScreen {
  const char* name;
  int width;
  int height;
  // 96 is 100 %; 120, 144 and 192 are the desktop's 125 %, 150 % and 200 %, where Qt
  // draws the windows with that many device pixels to a pixel.
  int dpi = 96;
};

// A desktop of the common size: every window of the pack fits it at its design size.
inline constexpr TestScreen kDesktopScreen{"desktop", 1920, 1080};

// Makes the offscreen platform show `screens`, side by side from the left in that
// order, when the tests run on it (or on no platform chosen). Qt reads the screens
// when the application object is made: keep this object until then.
class OffscreenScreens {
 public:
  explicit OffscreenScreens(std::initializer_list<TestScreen> screens) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    QJsonArray list;
    int x = 0;
    for (const TestScreen& s : screens) {
      list.append(QJsonObject{{"name", s.name},
                              {"x", x},
                              {"y", 0},
                              {"width", s.width},
                              {"height", s.height},
                              {"logicalDpi", s.dpi},
                              {"logicalBaseDpi", 96}});
      x += s.width;
    }
    // The platform's arguments are split at colons, so the file is named relative to
    // the working folder, with no drive letter (Windows): in the temporary folder
    // where it lies on the working folder's drive, else in the working folder.
    for (const QString& base : {QDir::tempPath(), QDir::currentPath()}) {
      dir_.emplace(base + QStringLiteral("/offscreen-screens-XXXXXX"));
      const QString path = QDir::current().relativeFilePath(dir_->filePath(QStringLiteral("screens.json")));
      if (!dir_->isValid() || path.contains(u':')) continue;
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly)) continue;
      file.write(QJsonDocument(QJsonObject{{"screens", list}}).toJson());
      file.close();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
      return;
    }
  }

 private:
  std::optional<QTemporaryDir> dir_;
};

}  // namespace hororo::testing
