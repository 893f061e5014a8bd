// Fuzz target for the card-pyramid model: the input bytes become a sequence of
// problem choices (kind and target, also in the middle of a deal), deals, picks of
// any place (also outside the pyramid, before the first deal and after completion),
// picks of the two piles, flips, and the two answers to the completion question,
// with the deals' draws steered by the input too. Every step is checked against
// what the state before it allows, and after every step the game's invariants:
// the 28 places and the 28 hand cards each live or cleared exactly once, the score
// moving only by -10, +10 or +30, and the counts agreeing with the piles.
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "common/core/error.h"
#include "common/testing/fuzz_input.h"
#include "pyramid/model/pyramid_game.h"

namespace {

using namespace hororo::pyramid;
using namespace hororo::testing;

constexpr int kHandCards = 28;

// The draws of the deals. A deal's 84 draws would use up a short input, so at each
// reseeding one byte chooses: mostly a generator seeded from that byte, sometimes
// the input itself (which favours the edges of each range, see FuzzRandom).
class DealRandom : public hororo::RandomSource {
 public:
  explicit DealRandom(FuzzInput& in) : in_(in), fromInput_(in) {}

  void Reseed() override {
    ++reseeds_;
    const std::uint8_t b = in_.Byte();
    useInput_ = b < 64;
    engine_.seed(static_cast<std::uint32_t>(b) * 2654435761u + static_cast<std::uint32_t>(reseeds_));
  }
  int Uniform(int n) override {
    if (n < 1) std::abort();
    ++draws_;
    return useInput_ ? fromInput_.Uniform(n) : std::uniform_int_distribution<int>(0, n - 1)(engine_);
  }

  long Reseeds() const { return reseeds_; }
  long Draws() const { return draws_; }

 private:
  FuzzInput& in_;
  FuzzRandom fromInput_;
  std::mt19937 engine_;
  bool useInput_ = false;
  long reseeds_ = 0;
  long draws_ = 0;
};

// Everything the model holds, to compare a state before and after an operation.
struct Snapshot {
  std::int32_t calcKind, target, handCount, score, bestScore, pickCount, firstPick, secondPick, leftTop, rightTop;
  std::array<std::int32_t, kPlaceCount + 1> cardValue;
  std::array<std::int32_t, kHandRoom + 1> handCard;

  explicit Snapshot(const PyramidGame& g)
      : calcKind(g.CalcKind),
        target(g.Target),
        handCount(g.HandCount),
        score(g.Score),
        bestScore(g.BestScore),
        pickCount(g.PickCount),
        firstPick(g.FirstPick),
        secondPick(g.SecondPick),
        leftTop(g.LeftTop),
        rightTop(g.RightTop),
        cardValue(g.CardValue),
        handCard(g.HandCard) {}
  bool operator==(const Snapshot&) const = default;

  bool Dealt() const { return handCount > 0; }
  bool Live(int place) const { return cardValue[place] >= 0; }
  // Free: live, and in row 7 or with both covering places cleared. Place n of row
  // r (rows 1..6) lies under n + r and n + r + 1.
  bool Free(int place) const {
    if (!Live(place)) return false;
    int row = 1;
    while (row * (row + 1) / 2 < place) ++row;
    return row == 7 || (!Live(place + row) && !Live(place + row + 1));
  }
  bool RightShowing() const { return rightTop >= 1 && rightTop <= handCount; }
  std::int32_t Value(std::int32_t code) const {
    return code <= kPlaceCount ? cardValue[code] : handCard[code - kHandCodeBase];
  }
  bool AnyLive() const {
    for (int p = 1; p <= kPlaceCount; ++p)
      if (Live(p)) return true;
    return false;
  }
};

// Each further place cleared in a deal is new code to the fuzzer, which leads it pair
// by pair to a completed deal and what follows it.
void MarkCleared(const PyramidGame& g) {
  int cleared = 0;
  for (int p = 1; p <= kPlaceCount; ++p) cleared += g.CardValue[p] < 0;
  MarkStageReached<kPlaceCount>(cleared);
}

// What the fuzzer asks for in one step.
enum class Op { Problem, Kind, Deal, Place, Left, Right, FlipLeft, FlipRight, PlayAgain, EndProblem };
struct Step {
  Op op;
  int place = 0;
};

// A pick a player who knows the rules would make: a free place to start a pair, or
// a card that completes the picked one. This leads the fuzzer to completed deals.
Step Helpful(const PyramidGame& g, FuzzInput& in) {
  const Snapshot s(g);
  std::vector<int> free;
  for (int p = 1; p <= kPlaceCount; ++p)
    if (s.Free(p) && p != g.FirstPick) free.push_back(p);
  if (g.PickCount == 1) {
    const int a = s.Value(g.FirstPick);
    auto completes = [&](int b) {
      return g.CalcKind == kAddition ? a + b == g.Target : (a - b == g.Target || b - a == g.Target);
    };
    for (int p : free)
      if (completes(s.cardValue[p])) return {Op::Place, p};
    if (g.FirstPick <= kPlaceCount) {
      if (g.LeftTop >= 1 && completes(s.handCard[g.LeftTop])) return {Op::Left};
      if (s.RightShowing() && completes(s.handCard[g.RightTop])) return {Op::Right};
    }
    // Turn the piles until the complement comes up: left while it can move a card.
    for (int i = g.LeftTop - 1; i >= 1; --i)
      if (s.handCard[i] >= 0) return {Op::FlipLeft};
    return {Op::FlipRight};
  }
  if (free.empty()) return {Op::Left};
  return {Op::Place, free[in.Byte() % free.size()]};
}

Step NextStep(const PyramidGame& g, FuzzInput& in) {
  switch (in.Byte() % 16) {
    case 0:
      return {Op::Problem};
    case 1:
      return {Op::Kind};
    case 2:
      return {Op::Deal};
    // Mostly on the pyramid or just outside it, now and then a hand code or far away.
    case 3:
      return {Op::Place, in.Place(-1, 30, kHandCodeBase, kHandCodeBase + kHandCards)};
    case 4:
      return {Op::Left};
    case 5:
      return {Op::Right};
    case 6:
      return {Op::FlipLeft};
    case 7:
      return {Op::FlipRight};
    case 8:
      return {Op::PlayAgain};
    case 9:
      return {Op::EndProblem};
    default:
      return Helpful(g, in);
  }
}

// What holds between any two operations.
void CheckResting(const PyramidGame& g) {
  const Snapshot s(g);
  FUZZ_CHECK(g.CalcKind == kAddition || g.CalcKind == kSubtraction);
  FUZZ_CHECK(g.Target == kNone || (g.Target >= 1 && g.Target <= 20));
  FUZZ_CHECK(g.BestScore >= 0);
  if (!s.Dealt()) {
    // Before the first deal nothing is on the table and nothing can be picked.
    FUZZ_CHECK(g.HandCount == 0 && g.Score == 0 && g.PickCount == 0 && g.LeftTop == 0 && g.RightTop == 0);
    for (int p = 1; p <= kPlaceCount; ++p) FUZZ_CHECK(g.CardValue[p] == 0);
    FUZZ_CHECK(g.LeftCount() == 0 && g.RightCount() == 0);
    return;
  }
  FUZZ_CHECK(g.HandCount == kHandCards);
  for (int i = kHandCards + 1; i <= kHandRoom; ++i) FUZZ_CHECK(g.HandCard[i] == kNone);
  for (int p = 1; p <= kPlaceCount; ++p) FUZZ_CHECK(g.CardValue[p] >= kNone);
  for (int i = 1; i <= kHandCards; ++i) FUZZ_CHECK(g.HandCard[i] >= kNone);

  // The piles: the left top is a live card or 0; the right top is -1 (never used),
  // a live card from 2 up, or just past the end (emptied). Every live hand card is
  // in one of the two piles, and the counts are the piles' sizes.
  FUZZ_CHECK(g.LeftTop >= 0 && g.LeftTop <= kHandCards);
  if (g.LeftTop >= 1) FUZZ_CHECK(g.HandCard[g.LeftTop] >= 0);
  FUZZ_CHECK(g.RightTop == kNone || g.RightTop == kHandCards + 1 || (g.RightTop >= 2 && g.RightTop <= kHandCards));
  if (s.RightShowing()) FUZZ_CHECK(g.HandCard[g.RightTop] >= 0 && g.RightTop > g.LeftTop);
  int left = 0, right = 0, live = 0;
  for (int i = 1; i <= kHandCards; ++i) {
    if (g.HandCard[i] < 0) continue;
    ++live;
    if (i <= g.LeftTop) ++left;
    if (s.RightShowing() && i >= g.RightTop) ++right;
  }
  FUZZ_CHECK(g.LeftCount() == left && g.RightCount() == right);
  FUZZ_CHECK(left + right == live);

  // The selection: nothing, or one card that is on the table and may be picked.
  FUZZ_CHECK(g.PickCount == 0 || g.PickCount == 1);
  FUZZ_CHECK(g.SecondPick == kNone);
  if (g.PickCount == 0) {
    FUZZ_CHECK(g.FirstPick == kNone);
  } else if (g.FirstPick <= kPlaceCount) {
    FUZZ_CHECK(g.FirstPick >= 1 && s.Free(g.FirstPick));
  } else {
    FUZZ_CHECK((g.LeftTop >= 1 && g.FirstPick == kHandCodeBase + g.LeftTop) ||
               (s.RightShowing() && g.FirstPick == kHandCodeBase + g.RightTop));
  }
}

// Cards cleared since the deal (places and hand cards together).
int Cleared(const Snapshot& s) {
  int n = 0;
  for (int p = 1; p <= kPlaceCount; ++p) n += !s.Live(p);
  for (int i = 1; i <= kHandCards; ++i) n += s.handCard[i] < 0;
  return n;
}

void CheckDeal(const PyramidGame& g, const Snapshot& before, long reseeds, long draws, const DealRandom& random) {
  FUZZ_CHECK(random.Reseeds() == reseeds + 1);
  FUZZ_CHECK(random.Draws() == draws + 3 * kHandCards);
  FUZZ_CHECK(g.HandCount == kHandCards && g.LeftTop == kHandCards && g.RightTop == kNone);
  FUZZ_CHECK(g.PickCount == 0 && g.FirstPick == kNone && g.Score == 0);
  FUZZ_CHECK(g.CalcKind == before.calcKind && g.Target == before.target);
  // Every place dealt within its range, and the hand list holds exactly one
  // complement of every place.
  std::vector<int> complements, hand;
  for (int p = 1; p <= kPlaceCount; ++p) {
    const int v = g.CardValue[p];
    if (g.CalcKind == kAddition) {
      FUZZ_CHECK(v >= 0 && v < g.Target);
      complements.push_back(g.Target - v);
    } else {
      FUZZ_CHECK(v >= 0 && v <= 12);
      complements.push_back(g.Target + v);
    }
  }
  for (int i = 1; i <= kHandCards; ++i) hand.push_back(g.HandCard[i]);
  std::sort(complements.begin(), complements.end());
  std::sort(hand.begin(), hand.end());
  FUZZ_CHECK(complements == hand);
}

// A picked card as the result must describe it: its code and value as they were.
void CheckCard(const PickedCard& card, std::int32_t code, const Snapshot& s) {
  FUZZ_CHECK(card.code == code);
  FUZZ_CHECK(card.value == s.Value(code));
  if (code <= kPlaceCount)
    FUZZ_CHECK(card.pile == Pile::None);
  else
    FUZZ_CHECK(card.pile == (code - kHandCodeBase == s.leftTop ? Pile::Left : Pile::Right));
}

// A pick: the result the state before allows, and what it did to the state.
void CheckPick(const PyramidGame& g, const Snapshot& s, std::int32_t code, const PickResult& r) {
  if (code == kNone) {
    FUZZ_CHECK(r.kind == PickKind::Ignored);
    FUZZ_CHECK(Snapshot(g) == s);
    return;
  }
  if (s.pickCount == 0) {
    FUZZ_CHECK(r.kind == PickKind::FirstPicked);
    CheckCard(r.first, code, s);
    FUZZ_CHECK(g.PickCount == 1 && g.FirstPick == code && g.Score == s.score);
    return;
  }
  CheckCard(r.first, s.firstPick, s);
  CheckCard(r.second, code, s);
  FUZZ_CHECK(g.PickCount == 0 && g.FirstPick == kNone);
  const bool bothHand = s.firstPick > kPlaceCount && code > kPlaceCount;
  if (bothHand || code == s.firstPick) {
    FUZZ_CHECK(r.kind == PickKind::Cancelled);
    FUZZ_CHECK(g.Score == s.score && g.CardValue == s.cardValue && g.HandCard == s.handCard);
    return;
  }
  const int a = s.Value(s.firstPick), b = s.Value(code);
  const bool correct = s.calcKind == kAddition ? a + b == s.target : (a - b == s.target || b - a == s.target);
  if (!correct) {
    FUZZ_CHECK(r.kind == PickKind::Wrong);
    FUZZ_CHECK(g.Score == s.score - 10);
    FUZZ_CHECK(g.CardValue == s.cardValue && g.HandCard == s.handCard);
    return;
  }
  FUZZ_CHECK(r.kind == PickKind::Correct);
  const int points = s.firstPick <= kPlaceCount && code <= kPlaceCount ? 30 : 10;
  FUZZ_CHECK(r.points == points && g.Score == s.score + points);
  // Both cards left the table, and nothing else did.
  FUZZ_CHECK(g.ValueOf(s.firstPick) == kNone && g.ValueOf(code) == kNone);
  FUZZ_CHECK(Cleared(Snapshot(g)) == Cleared(s) + 2);
  FUZZ_CHECK(r.pyramidCleared == !Snapshot(g).AnyLive());
  FUZZ_CHECK(r.newRecord == (g.Score > g.BestScore));
}

void CheckFlip(const PyramidGame& g, const Snapshot& s, bool left, const FlipReport& r) {
  const bool acts = s.Dealt() && (left || s.rightTop > 1);
  FUZZ_CHECK(r.acted == acts);
  if (!acts) {
    FUZZ_CHECK(!r.moved);
    FUZZ_CHECK(Snapshot(g) == s);
    return;
  }
  FUZZ_CHECK(r.droppedFirst == s.firstPick && r.droppedSecond == s.secondPick);
  FUZZ_CHECK(g.PickCount == 0 && g.FirstPick == kNone);
  FUZZ_CHECK(g.Score == s.score && g.CardValue == s.cardValue && g.HandCard == s.handCard);
  // The next live card below the left top, or above the right top.
  int next = 0;
  if (left) {
    for (int i = s.leftTop - 1; i >= 1 && !next; --i)
      if (s.handCard[i] >= 0) next = i;
  } else if (s.RightShowing()) {
    for (int i = s.rightTop + 1; i <= kHandCards && !next; ++i)
      if (s.handCard[i] >= 0) next = i;
  }
  FUZZ_CHECK(r.moved == (next != 0));
  if (!next) {
    FUZZ_CHECK(g.LeftTop == s.leftTop && g.RightTop == s.rightTop);
  } else if (left) {
    FUZZ_CHECK(g.RightTop == s.leftTop && g.LeftTop == next);
  } else {
    FUZZ_CHECK(g.LeftTop == s.rightTop && g.RightTop == next);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  DealRandom random(in);
  PyramidGame g(random);
  CheckResting(g);

  // Every step reads at least one byte, so the loop ends with the input.
  while (!in.Empty()) {
    const Step step = NextStep(g, in);
    const Snapshot s(g);
    const long reseeds = random.Reseeds();
    const long draws = random.Draws();
    bool dealt = false;

    switch (step.op) {
      case Op::Problem:
        // What the problem dialog can store: a kind and a target of 1..20.
        g.CalcKind = in.Byte() % 2;
        g.Target = in.Int(1, 20);
        break;
      case Op::Kind:
        // A refused number stores the kind alone.
        g.CalcKind = in.Byte() % 2;
        break;
      case Op::Deal:
        try {
          g.NewDeal();
          FUZZ_CHECK(s.target >= 1);
          CheckDeal(g, s, reseeds, draws, random);
          dealt = true;
        } catch (const hororo::Error&) {
          // Only before the first accepted problem, and then nothing changed.
          FUZZ_CHECK(s.target == kNone);
          FUZZ_CHECK(Snapshot(g) == s && random.Reseeds() == reseeds);
        }
        break;
      case Op::Place: {
        const int n = step.place;
        const bool allowed = s.Dealt() && n >= 1 && n <= kPlaceCount && s.Free(n);
        CheckPick(g, s, allowed ? n : kNone, g.PickPlace(n));
        break;
      }
      case Op::Left: {
        const bool allowed = s.Dealt() && s.leftTop >= 1;
        CheckPick(g, s, allowed ? kHandCodeBase + s.leftTop : kNone, g.PickLeftPile());
        break;
      }
      case Op::Right: {
        const bool allowed = s.Dealt() && s.RightShowing();
        CheckPick(g, s, allowed ? kHandCodeBase + s.rightTop : kNone, g.PickRightPile());
        break;
      }
      case Op::FlipLeft:
        CheckFlip(g, s, true, g.FlipLeft());
        break;
      case Op::FlipRight:
        CheckFlip(g, s, false, g.FlipRight());
        break;
      case Op::PlayAgain:
        // The window asks only once a deal is on the table (at its completion).
        if (!s.Dealt()) break;
        g.PlayAgain();
        FUZZ_CHECK(g.BestScore == std::max(s.bestScore, s.score));
        CheckDeal(g, s, reseeds, draws, random);
        dealt = true;
        break;
      case Op::EndProblem:
        g.EndProblem();
        FUZZ_CHECK(g.BestScore == 0);
        break;
    }

    CheckResting(g);
    if (g.HasDeal()) MarkCleared(g);
    if (!dealt && s.Dealt()) {
      // Between deals: a cleared card stays cleared and a live one keeps its value;
      // the score moves only by a judged pair.
      for (int p = 1; p <= kPlaceCount; ++p) FUZZ_CHECK(g.CardValue[p] == s.cardValue[p] || g.CardValue[p] == kNone);
      for (int i = 1; i <= kHandCards; ++i) FUZZ_CHECK(g.HandCard[i] == s.handCard[i] || g.HandCard[i] == kNone);
      const int delta = g.Score - s.score;
      FUZZ_CHECK(delta == 0 || delta == -10 || delta == 10 || delta == 30);
    }
    if (!dealt && step.op != Op::PlayAgain && step.op != Op::EndProblem) FUZZ_CHECK(g.BestScore == s.bestScore);
    if (step.op != Op::Deal && step.op != Op::PlayAgain) FUZZ_CHECK(random.Reseeds() == reseeds);
  }
  return 0;
}
