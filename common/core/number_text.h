#pragma once
// Integer <-> text conversion as the games use it.
#include <string>

namespace hororo {

// Converts UTF-8 text to a signed 32-bit integer. Accepted: optional leading ASCII
// spaces, an optional '+' or '-', then one or more digits up to the end. A digit or
// sign may also be its full-width form ("１２", "－５"), which a Japanese input
// method types and which looks the same in the games' fonts. Anything else throws
// Error("'<text>' は整数ではありません"), with the text as given.
int StrToInt(const std::string& text);

// Decimal ASCII digits, a leading '-' for negatives, no padding.
std::string IntToStr(int value);

}  // namespace hororo
