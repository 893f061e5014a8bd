#pragma once
// Integer <-> text conversion as the games use it.
#include <string>

namespace hororo {

// Converts text to a signed 32-bit integer. Accepted: optional leading ASCII
// spaces, an optional '+' or '-', then one or more ASCII digits up to the end.
// Anything else throws Error("'<text>' は整数ではありません").
int StrToInt(const std::string& text);

// Decimal ASCII digits, a leading '-' for negatives, no padding.
std::string IntToStr(int value);

}  // namespace hororo
