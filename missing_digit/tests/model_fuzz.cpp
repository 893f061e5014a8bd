// Fuzz target for the missing-digit puzzle model: the input bytes choose the kind,
// the hole setting, deals, judgements with hole texts of every shape, and reveals,
// in any order and also before the first deal. After every step the puzzle's
// invariants are checked against an independent reading of the cells and texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/core/error.h"
#include "common/testing/fuzz_input.h"
#include "missing_digit/model/puzzle.h"

namespace {

using namespace hororo::missing_digit;
using namespace hororo::testing;

constexpr int kMaxSteps = 200;

// A whole number as the judging reads it: leading ASCII spaces, an optional
// sign, then one or more digits to the end, within the signed 32-bit range. Signs
// and digits may be ASCII or full-width (U+FF0B "＋", U+FF0D "－", U+FF10..U+FF19).
std::optional<std::int64_t> ReadWhole(const std::string& text) {
  // The text as characters, full-width signs and digits made ASCII; other non-ASCII
  // bytes stay as they are and fail below.
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    static const std::string kWide[] = {"＋", "－", "０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static const char kAscii[] = "+-0123456789";
    bool wide = false;
    for (int k = 0; k < 12 && !wide; ++k) {
      if (text.compare(i, kWide[k].size(), kWide[k]) == 0) {
        plain += kAscii[k];
        i += kWide[k].size() - 1;
        wide = true;
      }
    }
    if (!wide) plain += text[i];
  }
  std::size_t i = 0;
  while (i < plain.size() && plain[i] == ' ') ++i;
  bool negative = false;
  if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) negative = plain[i++] == '-';
  if (i == plain.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < plain.size(); ++i) {
    if (plain[i] < '0' || plain[i] > '9') return std::nullopt;
    value = value * 10 + (plain[i] - '0');
    if (value > (std::int64_t{1} << 31)) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

// The three numbers of the cells, with the holes' values given by `hole(n)`.
template <typename HoleValue>
bool SumHolds(const Puzzle& p, PuzzleKind kind, HoleValue hole) {
  static constexpr std::int64_t kPlace[kCellCount + 1] = {0, 100, 10, 1, 100, 10, 1, 1000, 100, 10, 1};
  std::int64_t number[3] = {0, 0, 0};
  for (int n = 1; n <= kCellCount; ++n) {
    const int which = n <= 3 ? 0 : n <= 6 ? 1 : 2;
    if (p.State(n) == CellState::Given) number[which] += p.Digit(n) * kPlace[n];
    if (p.State(n) == CellState::Hole) number[which] += hole(n) * kPlace[n];
  }
  return kind == PuzzleKind::Addition ? number[0] + number[1] == number[2] : number[0] - number[1] == number[2];
}

// Everything the model holds, to check that an operation changed nothing.
struct Snapshot {
  PuzzleKind kind;
  HoleSetting setting;
  std::array<int, kCellCount + 1> digits;
  std::array<CellState, kCellCount + 1> states;
  int tryNumber;
  bool judged;
  bool answerShown;

  explicit Snapshot(const Puzzle& p)
      : kind(p.GetPuzzleKind()),
        setting(p.GetHoleSetting()),
        digits(),
        states(),
        tryNumber(p.TryNumber()),
        judged(p.Judged()),
        answerShown(p.AnswerShown()) {
    for (int n = 1; n <= kCellCount; ++n) {
      digits[n] = p.Digit(n);
      states[n] = p.State(n);
    }
  }
  bool operator==(const Snapshot&) const = default;
};

// A hole text of one of many shapes: readable or not, small or past the range.
std::string HoleTextFrom(FuzzInput& in, const Puzzle& p, int cell) {
  static const char* const kFixed[] = {
      "",   " ",  "   ", "+",          "-",           " -",         "1 ",          "a",   "５",   "1.0",
      "2147483647",  "-2147483648",    "2147483648",  "-2147483649", "07",          "-0",  "+9",   "99999999999",
      "\t1", "0x1", "1-",  "１２",       "－５",        "＋７",        "１．０",      "ー５", "－",  "５ ",
      "\xEF\xBC", "－２１４７４８３６４８"};
  switch (in.Byte() % 6) {
    case 0:
    case 1:  // the dealt digit, so that correct fillings come often
      return std::to_string(p.Digit(cell));
    case 2:  // a small number, maybe with spaces and a sign in front
      return std::string(in.Byte() % 3, ' ') + (in.Byte() % 2 ? "+" : "") + std::to_string(in.Int(-20, 20));
    case 3:
      return kFixed[in.Byte() % (sizeof kFixed / sizeof kFixed[0])];
    case 4:  // any 32-bit number
      return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(in.Int(0, 65535)) << 16 |
                                                      static_cast<std::uint32_t>(in.Int(0, 65535))));
    default:  // raw bytes
      return in.Text(6);
  }
}

void CheckDeal(const Puzzle& p, PuzzleKind kind, HoleSetting setting) {
  FUZZ_CHECK(p.HasPuzzle());
  FUZZ_CHECK(p.TryNumber() >= 1);
  std::int64_t number[3] = {0, 0, 0};
  int holes[3] = {0, 0, 0};  // in A, in B, in C
  for (int n = 1; n <= kCellCount; ++n) {
    FUZZ_CHECK(p.Digit(n) >= 0 && p.Digit(n) <= 9);
    const int which = n <= 3 ? 0 : n <= 6 ? 1 : 2;
    number[which] = number[which] * 10 + p.Digit(n);
    if (p.State(n) == CellState::Hole) ++holes[n <= 3 ? 0 : n <= 6 ? 1 : 2];
  }
  const auto [a, b, c] = number;
  FUZZ_CHECK(kind == PuzzleKind::Addition ? a + b == c : a - b == c);
  FUZZ_CHECK(a >= (kind == PuzzleKind::Addition ? 1 : 10) && a <= 999);
  FUZZ_CHECK(b >= 1 && b <= 999);
  // Absent exactly above each number's leading digit; the ones places always present.
  const std::int64_t threshold[kCellCount + 1] = {0, 100, 10, 0, 100, 10, 0, 1000, 100, 10, 0};
  for (int n = 1; n <= kCellCount; ++n) {
    const std::int64_t value = number[n <= 3 ? 0 : n <= 6 ? 1 : 2];
    FUZZ_CHECK((p.State(n) == CellState::Absent) == (value < threshold[n]));
  }
  switch (setting) {
    case HoleSetting::OneHole:
      FUZZ_CHECK(holes[0] + holes[1] == 1 && holes[2] == 0);
      break;
    case HoleSetting::TwoHoles:
      FUZZ_CHECK(holes[0] == 1 && holes[1] == 1 && holes[2] == 0);
      break;
    case HoleSetting::ThreeHoles:
      FUZZ_CHECK(holes[0] + holes[1] == 2 && holes[2] == 1);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  FuzzRandom random(in);
  Puzzle p(random);
  // The kind and setting of the puzzle on show; the selectors may change after a deal.
  PuzzleKind dealtKind = PuzzleKind::Addition;
  HoleSetting dealtSetting = HoleSetting::OneHole;
  Puzzle::CellTexts lastReveal;

  for (int step = 0; step < kMaxSteps && !in.Empty(); ++step) {
    const Snapshot before(p);
    bool dealt = false;
    switch (in.Byte() % 6) {
      case 0:
        p.SetPuzzleKind(in.Byte() % 2 ? PuzzleKind::Subtraction : PuzzleKind::Addition);
        break;
      case 1:
        p.SetHoleSetting(static_cast<HoleSetting>(in.Byte() % 3));
        break;
      case 2: {
        const long reseeds = random.Reseeds();
        p.MakePuzzle();
        dealt = true;
        FUZZ_CHECK(random.Reseeds() == reseeds + 1);
        dealtKind = p.GetPuzzleKind();
        dealtSetting = p.GetHoleSetting();
        FUZZ_CHECK(p.TryNumber() == 1 && !p.Judged() && !p.AnswerShown());
        lastReveal = {};
        break;
      }
      case 3:
      case 4: {
        Puzzle::CellTexts texts;
        if (in.Byte() % 4 == 0 && p.AnswerShown()) {
          texts = lastReveal;  // the answer as it was written into the holes
        } else {
          for (int n = 1; n <= kCellCount; ++n) texts[n] = HoleTextFrom(in, p, n);
        }
        // The expected outcome: the first unreadable hole, or the arithmetic.
        std::optional<std::string> unreadable;
        std::array<std::int64_t, kCellCount + 1> value{};
        for (int n = 1; n <= kCellCount && !unreadable; ++n) {
          if (p.State(n) != CellState::Hole) continue;
          const auto v = ReadWhole(texts[n]);
          if (v)
            value[n] = *v;
          else
            unreadable = texts[n];
        }
        std::optional<JudgeReply> reply;
        try {
          reply = p.JudgePuzzle(texts);
        } catch (const hororo::Error& e) {
          FUZZ_CHECK(p.HasPuzzle());
          FUZZ_CHECK(unreadable.has_value());
          // what() ends at the first NUL a raw text may hold.
          const std::string message = "'" + *unreadable + "' は整数ではありません";
          FUZZ_CHECK(std::string(e.what()) == message.substr(0, message.find('\0')));
          FUZZ_CHECK(Snapshot(p) == before);
          break;
        }
        if (!before.tryNumber) {
          FUZZ_CHECK(reply->kind == JudgeReply::Kind::NoPuzzle);
          FUZZ_CHECK(Snapshot(p) == before);
          break;
        }
        FUZZ_CHECK(!unreadable.has_value());
        const bool holds = SumHolds(p, dealtKind, [&value](int n) { return value[n]; });
        FUZZ_CHECK(reply->kind == (holds ? JudgeReply::Kind::Correct : JudgeReply::Kind::Wrong));
        FUZZ_CHECK(p.Judged() == (before.judged || holds));
        FUZZ_CHECK(p.TryNumber() == before.tryNumber + (holds ? 0 : 1));
        FUZZ_CHECK(p.AnswerShown() == before.answerShown);
        // The revealed answer is always judged correct.
        if (texts == lastReveal && p.AnswerShown()) FUZZ_CHECK(holds);
        break;
      }
      default: {
        const RevealReply r = p.RevealAnswer();
        if (!before.tryNumber) {
          FUZZ_CHECK(r.kind == RevealReply::Kind::NoPuzzle && r.holes.empty());
          FUZZ_CHECK(Snapshot(p) == before);
          break;
        }
        FUZZ_CHECK(r.kind == RevealReply::Kind::Shown);
        std::size_t i = 0;
        for (int n = 1; n <= kCellCount; ++n) {
          if (p.State(n) != CellState::Hole) continue;
          FUZZ_CHECK(i < r.holes.size() && r.holes[i].cell == n);
          FUZZ_CHECK(r.holes[i].text.size() == 1 && r.holes[i].text[0] == '0' + p.Digit(n));
          ++i;
        }
        FUZZ_CHECK(i == r.holes.size());
        FUZZ_CHECK(p.AnswerShown() && p.Judged() == before.judged && p.TryNumber() == before.tryNumber);
        lastReveal = {};
        for (const auto& h : r.holes) lastReveal[h.cell] = h.text;
        break;
      }
    }
    // The puzzle on show never changes except by a deal.
    FUZZ_CHECK(p.DealtKind() == dealtKind);
    FUZZ_CHECK(std::string(p.OperatorSign()) == (dealtKind == PuzzleKind::Addition ? "＋" : "－"));
    if (p.HasPuzzle()) CheckDeal(p, dealtKind, dealtSetting);
    if (!dealt && before.tryNumber) {
      for (int n = 1; n <= kCellCount; ++n)
        FUZZ_CHECK(p.Digit(n) == before.digits[n] && p.State(n) == before.states[n]);
    }
  }
  return 0;
}
