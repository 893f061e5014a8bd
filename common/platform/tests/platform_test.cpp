// The platform layer: legacy charsets decode the same on every platform, and the faces
// the windows name draw Japanese text once the pack's fonts are registered.
#include "common/platform/platform.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "common/forms/forms.h"
#include "common/forms/program.h"
#include "common/platform/fonts.h"
#include "common/testing/qt_print.h"
#include "common/testing/system_messages.h"

namespace hororo::platform {
namespace {

// The bytes are each charset's own code for the text (from the charsets' tables).
TEST(DecodeCharsetTest, DecodesTheCharsetsHelpPagesDeclare) {
  struct Case {
    const char* charset;
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {"Shift_JIS", QByteArray("\x82\xA0\x83\x4A", 4), QStringLiteral("あカ")},
      {"shift-jis", QByteArray("\x82\xA0", 2), QStringLiteral("あ")},
      {"x-sjis", QByteArray("\x88\x9F", 2), QStringLiteral("亜")},
      {"EUC-JP", QByteArray("\xA4\xA2\xA5\xAB", 4), QStringLiteral("あカ")},
      {"ISO-2022-JP", QByteArray("\x1B\x24\x42\x24\x22\x1B\x28\x42\x41", 9), QStringLiteral("あA")},
      {"GB18030", QByteArray("\xD6\xD0", 2), QStringLiteral("中")},
      {"Big5", QByteArray("\xA4\xA4", 2), QStringLiteral("中")},
      {"EUC-KR", QByteArray("\xC7\xD1", 2), QStringLiteral("한")},
      {"windows-1252", QByteArray("\x80\xE9", 2), QStringLiteral("€é")},
      {"UTF-8", QByteArray("\xE3\x81\x82", 3), QStringLiteral("あ")},
      {"iso-8859-1", QByteArray("\xE9", 1), QStringLiteral("é")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    const auto text = DecodeCharset(c.bytes, c.charset);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
}

TEST(DecodeCharsetTest, AnUnknownCharsetIsNotGuessed) {
  EXPECT_FALSE(DecodeCharset(QByteArray("abc"), "x-no-such-charset").has_value());
  EXPECT_FALSE(DecodeCharset(QByteArray("abc"), "").has_value());
}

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
