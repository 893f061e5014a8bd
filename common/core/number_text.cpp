#include "common/core/number_text.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "common/core/error.h"

namespace hororo {

namespace {

// The digit or sign at `i` and the bytes it takes: an ASCII digit or sign, or its
// full-width form as a Japanese input method types it (U+FF10..U+FF19 "０".."９",
// U+FF0B "＋", U+FF0D "－"; EF BC 90..99, 8B, 8D in UTF-8), read as the ASCII one.
// '\0' for anything else.
std::pair<char, std::size_t> SignOrDigitAt(std::string_view text, std::size_t i) {
  const char c = text[i];
  if ((c >= '0' && c <= '9') || c == '+' || c == '-') return {c, 1};
  if (i + 2 < text.size() && static_cast<unsigned char>(c) == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBC) {
    const auto last = static_cast<unsigned char>(text[i + 2]);
    // The full-width forms lie 0xFEE0 above their ASCII twins: EF BC xx is U+FF00 + xx - 0x80.
    if ((last >= 0x90 && last <= 0x99) || last == 0x8B || last == 0x8D) return {static_cast<char>(last - 0x60), 3};
  }
  return {'\0', 1};
}

}  // namespace

int StrToInt(const std::string& text) {
  auto fail = [&text]() -> Error { return Error("'" + text + "' は整数ではありません"); };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size()) {
    const auto [c, length] = SignOrDigitAt(text, i);
    if (c == '+' || c == '-') {
      negative = c == '-';
      i += length;
    }
  }
  if (i == text.size()) throw fail();
  std::int64_t value = 0;
  while (i < text.size()) {
    const auto [c, length] = SignOrDigitAt(text, i);
    if (c < '0' || c > '9') throw fail();
    value = value * 10 + (c - '0');
    if (value > std::int64_t{std::numeric_limits<int>::max()} + 1) throw fail();
    i += length;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) throw fail();
  return static_cast<int>(value);
}

std::string IntToStr(int value) { return std::to_string(value); }

}  // namespace hororo
