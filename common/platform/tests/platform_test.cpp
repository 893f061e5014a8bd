// The platform layer: a program that cannot be started is reported in the system's
// Japanese words, and the faces the windows name draw Japanese text once the pack's fonts
// are registered (the charsets are charset_test.cpp's).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "common/forms/forms.h"
#include "common/forms/program.h"
#include "common/platform/fonts.h"
#include "common/platform/platform.h"
#include "common/testing/system_messages.h"

namespace hororo::platform {
namespace {

// A program that cannot be started is reported in the system's own Japanese words,
// whatever the language of the machine (the tests' Wine prefix and CI are English).
TEST(StartFailureTextTest, TheSystemsJapaneseMessage) {
  const QString name = QStringLiteral("wabuki.exe");
  const struct {
    StartFailure failure;
    QStringList texts;
  } cases[] = {
      {StartFailure::kNotFound, hororo::testing::JapaneseNotFoundMessages()},
      {StartFailure::kAccessDenied, hororo::testing::JapaneseAccessDeniedMessages()},
      {StartFailure::kNotAProgram, hororo::testing::JapaneseNotAProgramMessages(name)},
  };
  for (const auto& c : cases) {
    const QString text = StartFailureText(c.failure, name);
    EXPECT_TRUE(c.texts.contains(text)) << text.toStdString();
  }
}

// On Windows the tests' system fonts (QT_QPA_FONTDIR) hold no Japanese face: the faces
// come from the pack's fonts folder beside the program alone, as on a Windows without them.
TEST(PackFontsTest, TheWindowsFacesDrawJapaneseText) {
  RegisterPackFonts();
  RegisterFontSubstitutes();
  for (const QString& face : {fonts::kPGothic, fonts::kGothic, fonts::kMincho}) {
    SCOPED_TRACE(face.toStdString());
    const QFont font = MakeFont(face, 12);
    const QFontMetrics metrics(font);
    EXPECT_TRUE(metrics.inFontUcs4(U'あ')) << QFontInfo(font).family().toStdString();
    EXPECT_TRUE(metrics.inFontUcs4(U'漢')) << QFontInfo(font).family().toStdString();
    // The size stays the one the window asks for.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 12);
  }
}

}  // namespace
}  // namespace hororo::platform
