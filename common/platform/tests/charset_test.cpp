// The platform layer's charsets: the legacy charsets of help pages and files decode the
// same on every platform (on the web this runs under Node.js, whose TextDecoder is the
// browsers' decoder of the Encoding Standard).
#include <gtest/gtest.h>

#include "common/platform/platform.h"
#include "common/testing/qt_print.h"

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

}  // namespace
}  // namespace hororo::platform
