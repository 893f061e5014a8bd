// The missing-digit puzzle model: the deal's draws, digits, absent places and
// holes; judging by the arithmetic; the answer; the life of one puzzle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/error.h"
#include "common/testing/scripted_random.h"
#include "missing_digit/model/puzzle.h"

namespace hororo::missing_digit {
namespace {

using hororo::testing::ScriptedRandom;
using JK = JudgeReply::Kind;

constexpr PuzzleKind kAdd = PuzzleKind::Addition;
constexpr PuzzleKind kSub = PuzzleKind::Subtraction;
constexpr HoleSetting k1 = HoleSetting::OneHole;
constexpr HoleSetting k2 = HoleSetting::TwoHoles;
constexpr HoleSetting k3 = HoleSetting::ThreeHoles;

// The operand draws that give A and B.
std::vector<int> Operands(PuzzleKind kind, int a, int b) { return {kind == kAdd ? a - 1 : a - 10, b - 1}; }

std::vector<int> Join(std::vector<int> front, const std::vector<int>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

// The cells as the window shows them: a digit for a given cell, "?" for a hole,
// "." for an absent place; A, B and C apart, as in "?23 ?56 .579".
std::string Shown(const Puzzle& p) {
  std::string s;
  for (int n = 1; n <= kCellCount; ++n) {
    if (n == 4 || n == 7) s += ' ';
    switch (p.State(n)) {
      case CellState::Given: s += std::to_string(p.Digit(n)); break;
      case CellState::Absent: s += '.'; break;
      case CellState::Hole: s += '?'; break;
    }
  }
  return s;
}

// The dealt digits of all ten cells, absent places included.
std::string Dealt(const Puzzle& p) {
  std::string s;
  for (int n = 1; n <= kCellCount; ++n) s += std::to_string(p.Digit(n));
  return s;
}

class PuzzleTest : public ::testing::Test {
 protected:
  void Deal(PuzzleKind kind, HoleSetting setting, const std::vector<int>& script) {
    random.Append(script);
    puzzle.SetPuzzleKind(kind);
    puzzle.SetHoleSetting(setting);
    puzzle.MakePuzzle();
    EXPECT_EQ(random.Remaining(), 0u) << "the deal left scripted draws unused";
  }

  // Texts for the holes in cell order; every other box holds a stray text that
  // must not be read.
  Puzzle::CellTexts Fill(const std::vector<std::string>& holeTexts) {
    Puzzle::CellTexts texts;
    std::size_t next = 0;
    for (int n = 1; n <= kCellCount; ++n) {
      if (puzzle.State(n) == CellState::Hole)
        texts[n] = next < holeTexts.size() ? holeTexts[next++] : "";
      else
        texts[n] = "x";
    }
    EXPECT_EQ(next, holeTexts.size()) << "more texts than holes";
    return texts;
  }

  ScriptedRandom random;
  Puzzle puzzle{random};
};

TEST_F(PuzzleTest, BeforeTheFirstDealThereIsNoPuzzleToJudgeOrReveal) {
  EXPECT_EQ(puzzle.GetPuzzleKind(), kAdd);
  EXPECT_EQ(puzzle.GetHoleSetting(), k1);
  EXPECT_EQ(puzzle.TryNumber(), 0);
  EXPECT_FALSE(puzzle.HasPuzzle());

  // Ten given zeros would make 0 + 0 = 0: no verdict must come of that.
  const JudgeReply judged = puzzle.JudgePuzzle(Puzzle::CellTexts{});
  EXPECT_EQ(judged.kind, JK::NoPuzzle);
  EXPECT_EQ(judged.prompt, "");
  const RevealReply revealed = puzzle.RevealAnswer();
  EXPECT_EQ(revealed.kind, RevealReply::Kind::NoPuzzle);
  EXPECT_TRUE(revealed.holes.empty());

  EXPECT_EQ(puzzle.TryNumber(), 0);
  EXPECT_FALSE(puzzle.Judged());
  EXPECT_FALSE(puzzle.AnswerShown());
  EXPECT_EQ(random.Draws(), 0u);
  EXPECT_EQ(random.Reseeds(), 0);
}

TEST_F(PuzzleTest, EveryDealReseedsAndDrawsOperandsThenHolesInTheirRanges) {
  struct Case {
    PuzzleKind kind;
    HoleSetting setting;
    std::vector<int> ranges;
  };
  const Case cases[] = {
      {kAdd, k1, {999, 999, 6}},       {kAdd, k2, {999, 999, 3, 3}},       {kAdd, k3, {999, 999, 6, 6, 4}},
      {kSub, k1, {990, 999, 6}},       {kSub, k2, {990, 999, 3, 3}},       {kSub, k3, {990, 999, 6, 6, 4}},
  };
  int deals = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(deals);
    const std::size_t before = random.Ranges().size();
    // 123 and 456 in addition, 500 and 123 in subtraction: every first hole draw hits.
    const auto operands = c.kind == kAdd ? Operands(kAdd, 123, 456) : Operands(kSub, 500, 123);
    std::vector<int> holes(c.ranges.size() - 2, 0);
    if (c.setting == k3) holes = {0, 1, 3};  // cells 1, 2 and 10
    Deal(c.kind, c.setting, Join(operands, holes));
    ++deals;
    EXPECT_EQ(random.Reseeds(), deals);
    EXPECT_EQ(std::vector<int>(random.Ranges().begin() + before, random.Ranges().end()), c.ranges);
    EXPECT_STREQ(puzzle.OperatorSign(), c.kind == kAdd ? "＋" : "－");
  }
}

TEST_F(PuzzleTest, DigitsAndAbsentPlacesFollowTheOperands) {
  struct Case {
    PuzzleKind kind;
    int a, b;
    const char* shown;  // one hole, drawn on cell 3 or 6 (the ones of A or B)
    const char* dealt;
  };
  const Case cases[] = {
      {kAdd, 999, 999, "99? 999 1998", "9999991998"},
      {kAdd, 1, 1, "..? ..1 ...2", "0010010002"},
      {kAdd, 5, 95, "..? .95 .100", "0050950100"},
      {kAdd, 500, 500, "50? 500 1000", "5005001000"},
      {kAdd, 9, 991, "..? 991 1000", "0099911000"},
      {kSub, 10, 10, ".1? .10 ...0", "0100100000"},  // A = B: the result is the single 0
      {kSub, 999, 1, "99? ..1 .998", "9990010998"},
      {kSub, 100, 99, "10? .99 ...1", "1000990001"},
      {kSub, 999, 999, "99? 999 ...0", "9999990000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + (c.kind == kAdd ? "+" : "-") + std::to_string(c.b));
    Deal(c.kind, k1, Join(Operands(c.kind, c.a, c.b), {2}));
    EXPECT_EQ(Shown(puzzle), c.shown);
    EXPECT_EQ(Dealt(puzzle), c.dealt);
  }
}

TEST_F(PuzzleTest, SubtractionRedrawsThePairUntilTheFirstIsNotSmaller) {
  // 10 - 999 and 10 - 11 are refused; the third pair 50 - 7 is kept.
  Deal(kSub, k1, Join(Join(Operands(kSub, 10, 999), Operands(kSub, 10, 11)), Join(Operands(kSub, 50, 7), {5})));
  EXPECT_EQ(Shown(puzzle), ".50 ..? ..43");
  EXPECT_EQ(random.Ranges(), (std::vector<int>{990, 999, 990, 999, 990, 999, 6}));
  EXPECT_EQ(random.Reseeds(), 1);
}

TEST_F(PuzzleTest, HolesAreRedrawnUntilTheyHitAGivenCell) {
  struct Case {
    const char* name;
    PuzzleKind kind;
    HoleSetting setting;
    int a, b;
    std::vector<int> holeDraws;
    const char* shown;
  };
  const Case cases[] = {
      // Cells 1, 2 and 4 are absent; cell 5 is the first given cell drawn.
      {"one hole past absent cells", kAdd, k1, 5, 95, {0, 1, 3, 4}, "..5 .?5 .100"},
      {"one hole in the ones of B", kAdd, k1, 123, 456, {5}, "123 45? .579"},
      // One-digit operands: each operand's hole can only be its ones cell.
      {"two holes, one-digit operands", kAdd, k2, 5, 7, {0, 1, 2, 0, 1, 2}, "..? ..? ..12"},
      {"two holes, hundreds and tens", kAdd, k2, 123, 456, {0, 1}, "?23 4?6 .579"},
      // The second operand hole misses the first one, the result hole the absent thousands.
      {"three holes, both in A", kAdd, k3, 123, 456, {0, 0, 2, 0, 1}, "?2? 456 .?79"},
      {"three holes, thousands", kAdd, k3, 999, 999, {3, 5, 0}, "999 ?9? ?998"},
      // Subtraction never has a thousands digit; with A = B the result hole is cell 10.
      {"three holes, result 0", kSub, k3, 10, 10, {2, 5, 0, 1, 2, 3}, ".1? .1? ...?"},
      {"three holes, subtraction", kSub, k3, 50, 7, {1, 5, 0, 2}, ".?0 ..? ..?3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deal(c.kind, c.setting, Join(Operands(c.kind, c.a, c.b), c.holeDraws));
    EXPECT_EQ(Shown(puzzle), c.shown);
  }
}

TEST_F(PuzzleTest, ADealStartsAnOpenPuzzleFromAnyState) {
  Deal(kAdd, k1, Join(Operands(kAdd, 123, 456), {0}));
  puzzle.JudgePuzzle(Fill({"2"}));
  puzzle.JudgePuzzle(Fill({"1"}));
  puzzle.RevealAnswer();
  ASSERT_TRUE(puzzle.Judged());
  ASSERT_TRUE(puzzle.AnswerShown());
  ASSERT_EQ(puzzle.TryNumber(), 2);

  Deal(kSub, k2, Join(Operands(kSub, 500, 123), {0, 0}));
  EXPECT_EQ(Shown(puzzle), "?00 ?23 .377");
  EXPECT_EQ(puzzle.TryNumber(), 1);
  EXPECT_FALSE(puzzle.Judged());
  EXPECT_FALSE(puzzle.AnswerShown());
}

TEST_F(PuzzleTest, TheSelectorsTakeEffectAtTheNextDeal) {
  Deal(kAdd, k1, Join(Operands(kAdd, 123, 456), {0}));
  puzzle.SetPuzzleKind(kSub);
  puzzle.SetHoleSetting(k3);
  // 123 + 456 = 579 is still the puzzle on show, judged and signed as an addition.
  EXPECT_EQ(puzzle.DealtKind(), kAdd);
  EXPECT_STREQ(puzzle.OperatorSign(), "＋");
  EXPECT_EQ(puzzle.JudgePuzzle(Fill({"1"})).kind, JK::Correct);
  EXPECT_EQ(Shown(puzzle), "?23 456 .579");

  Deal(kSub, k3, Join(Operands(kSub, 500, 123), {0, 1, 3}));
  EXPECT_EQ(puzzle.DealtKind(), kSub);
  EXPECT_EQ(Shown(puzzle), "??0 123 .37?");
}

TEST_F(PuzzleTest, JudgingIsByTheArithmeticNotByTheDealtDigits) {
  struct Case {
    std::vector<std::string> holes;
    JK kind;
  };
  struct DealCase {
    const char* name;
    PuzzleKind kind;
    HoleSetting setting;
    int a, b;
    std::vector<int> holeDraws;
    std::vector<Case> cases;
  };
  const DealCase deals[] = {
      {"?23 + ?56 = 579", kAdd, k2, 123, 456, {0, 0},
       {{{"1", "4"}, JK::Correct},
        {{"2", "3"}, JK::Correct},  // not the dealt digits, still true
        {{"5", "0"}, JK::Correct},
        {{"05", "0"}, JK::Correct},  // a leading zero
        {{" 3", "+2"}, JK::Correct},
        {{"10", "-5"}, JK::Correct},  // 1023 + (-444) = 579
        // Full-width digits and signs, as a Japanese input method types them.
        {{"１", "４"}, JK::Correct},
        {{"１０", "－５"}, JK::Correct},
        {{"１", "５"}, JK::Wrong},
        {{"1", "5"}, JK::Wrong},
        {{"4", "2"}, JK::Wrong}}},
      {".1? + ..? = ..20", kAdd, k2, 12, 8, {2, 2},
       {{{"10", "0"}, JK::Correct},  // 10 in a ones hole counts 10
        {{"0", "10"}, JK::Correct},
        {{"-8", "18"}, JK::Correct},
        {{"1", "0"}, JK::Wrong},
        {{"2", "9"}, JK::Wrong}}},
      {".?0 - ..? = ..?3", kSub, k3, 50, 7, {1, 5, 0, 2},
       {{{"5", "7", "4"}, JK::Correct},
        {{"6", "7", "5"}, JK::Correct},
        {{"0", "-3", "0"}, JK::Correct},
        {{"2147483647", "7", "2147483646"}, JK::Correct},  // 21474836470 - 7 = 21474836463
        {{"5", "6", "4"}, JK::Wrong},
        // 4294967300 - 1 = 3 only in 32-bit arithmetic
        {{"429496730", "1", "0"}, JK::Wrong},
        {{"-2147483648", "0", "0"}, JK::Wrong}}},
      {"?98 + ?99 = ?197", kAdd, k3, 998, 199, {0, 3, 0},
       {{{"9", "1", "1"}, JK::Correct},
        {{"8", "2", "1"}, JK::Correct},
        {{"0", "0", "0"}, JK::Correct},  // 98 + 99 = 197 with a 0 in the thousands hole
        {{"9", "1", "0"}, JK::Wrong},
        {{"-1", "1", "0"}, JK::Correct}}},
  };
  for (const DealCase& d : deals) {
    for (const Case& c : d.cases) {
      SCOPED_TRACE(std::string(d.name) + " with " + ::testing::PrintToString(c.holes));
      Deal(d.kind, d.setting, Join(Operands(d.kind, d.a, d.b), d.holeDraws));
      const JudgeReply r = puzzle.JudgePuzzle(Fill(c.holes));
      EXPECT_EQ(r.kind, c.kind);
      const bool correct = c.kind == JK::Correct;
      EXPECT_EQ(r.prompt, correct ? "せいかいです！！！" : "ちがいます・・・");
      EXPECT_EQ(puzzle.Judged(), correct);
      EXPECT_EQ(puzzle.TryNumber(), correct ? 1 : 2);
      EXPECT_FALSE(puzzle.AnswerShown());
    }
  }
}

TEST_F(PuzzleTest, TheFirstUnreadableHoleStopsTheJudgementAndChangesNothing) {
  // Two holes in a puzzle that has already had a wrong try and shows its answer.
  Deal(kAdd, k2, Join(Operands(kAdd, 123, 456), {0, 0}));
  puzzle.JudgePuzzle(Fill({"9", "9"}));
  puzzle.RevealAnswer();
  ASSERT_EQ(puzzle.TryNumber(), 2);

  const std::vector<std::string> bad = {"",  " ",   "1 ",  "a",  "５ ", "2147483648", "-2147483649", "+",
                                        "- 1", "1.0", "0x1", "\t1", "1-", "１．０", "ー５", "\u3000５"};
  for (const std::string& text : bad) {
    for (const auto& holes : {std::vector<std::string>{text, "4"}, {"1", text}, {text, "?"}}) {
      SCOPED_TRACE(::testing::PrintToString(holes));
      try {
        puzzle.JudgePuzzle(Fill(holes));
        ADD_FAILURE() << "no conversion failure";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' は整数ではありません");
      }
      EXPECT_EQ(puzzle.TryNumber(), 2);
      EXPECT_FALSE(puzzle.Judged());
      EXPECT_TRUE(puzzle.AnswerShown());
      EXPECT_EQ(Shown(puzzle), "?23 ?56 .579");
    }
  }
  // Mended, the same holes are judged as usual.
  EXPECT_EQ(puzzle.JudgePuzzle(Fill({"1", "4"})).kind, JK::Correct);
}

TEST_F(PuzzleTest, ThePuzzleGoesThroughOpenSolvedAndRevealed) {
  const auto deal = [this] { Deal(kSub, k3, Join(Operands(kSub, 50, 7), {1, 5, 0, 2})); };
  const auto revealed = [this] {
    const RevealReply r = puzzle.RevealAnswer();
    EXPECT_EQ(r.kind, RevealReply::Kind::Shown);
    std::vector<std::string> texts;
    std::vector<int> cells;
    for (const HoleText& h : r.holes) {
      cells.push_back(h.cell);
      texts.push_back(h.text);
    }
    EXPECT_EQ(cells, (std::vector<int>{2, 6, 9}));
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "7", "4"}));
    EXPECT_TRUE(puzzle.AnswerShown());
    return texts;
  };

  // open -> wrong twice -> revealed -> judging the revealed digits is correct.
  deal();
  EXPECT_EQ(puzzle.JudgePuzzle(Fill({"1", "1", "1"})).kind, JK::Wrong);
  EXPECT_EQ(puzzle.JudgePuzzle(Fill({"5", "7", "5"})).kind, JK::Wrong);
  const auto answer = revealed();
  EXPECT_EQ(puzzle.TryNumber(), 3);
  EXPECT_FALSE(puzzle.Judged());
  EXPECT_EQ(puzzle.JudgePuzzle(Fill(answer)).kind, JK::Correct);
  EXPECT_TRUE(puzzle.Judged());
  EXPECT_TRUE(puzzle.AnswerShown());
  EXPECT_EQ(puzzle.TryNumber(), 3);

  // revealed -> wrong keeps it revealed and counts the try.
  deal();
  revealed();
  EXPECT_EQ(puzzle.JudgePuzzle(Fill({"5", "7", "3"})).kind, JK::Wrong);
  EXPECT_EQ(puzzle.TryNumber(), 2);
  EXPECT_FALSE(puzzle.Judged());
  EXPECT_TRUE(puzzle.AnswerShown());

  // open -> solved with another filling -> revealed: the reveal changes neither
  // the verdict nor the try number, and the cells keep their dealt digits.
  deal();
  EXPECT_EQ(puzzle.JudgePuzzle(Fill({"6", "7", "5"})).kind, JK::Correct);
  revealed();
  EXPECT_TRUE(puzzle.Judged());
  EXPECT_EQ(puzzle.TryNumber(), 1);
  EXPECT_EQ(Dealt(puzzle), "0500070043");
}

}  // namespace
}  // namespace hororo::missing_digit
