// The card-pyramid game model: the deal, picking and judging, the hand piles and completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/core/error.h"
#include "common/testing/scripted_random.h"
#include "pyramid/model/pyramid_game.h"
#include "pyramid/tests/deal_script.h"

namespace hororo::pyramid {
namespace {

using hororo::testing::ScriptedRandom;
using testing::DealScript;
using testing::WithBottomRow;

class PyramidGameTest : public ::testing::Test {
 protected:
  void Deal(int kind, int target, const std::vector<int>& values,
            const std::vector<std::pair<int, int>>& swaps = {}) {
    game.CalcKind = kind;
    game.Target = target;
    random.Append(DealScript(values, swaps));
    game.NewDeal();
  }

  // A pick by code: a place 1..28, or one of the piles.
  static constexpr int L = -100;
  static constexpr int R = -200;
  PickResult Pick(int what) {
    if (what == L) return game.PickLeftPile();
    if (what == R) return game.PickRightPile();
    return game.PickPlace(what);
  }

  // Clears the whole pyramid of an addition-2 deal whose places all hold 1:
  // places 28..3 in pairs (30 each), then places 2 and 1 with the left pile (10 each).
  PickResult ClearAdditionTwo() {
    PickResult last;
    for (int n = 28; n >= 4; n -= 2) {
      EXPECT_EQ(Pick(n).kind, PickKind::FirstPicked);
      last = Pick(n - 1);
      EXPECT_EQ(last.kind, PickKind::Correct) << n;
    }
    for (int n : {2, 1}) {
      Pick(n);
      last = Pick(L);
      EXPECT_EQ(last.kind, PickKind::Correct) << n;
    }
    return last;
  }

  ScriptedRandom random;
  PyramidGame game{random};
};

TEST_F(PyramidGameTest, BeforeTheFirstDealNothingCanBePickedOrDealt) {
  game.ResetGame();
  EXPECT_EQ(game.Target, -1);
  EXPECT_EQ(game.CalcKind, 0);
  EXPECT_EQ(game.HandCount, 0);
  EXPECT_EQ(game.LeftTop, 0);
  EXPECT_EQ(game.RightTop, 0);
  EXPECT_EQ(game.FirstPick, 0);
  EXPECT_EQ(game.CardValue[22], 0);

  for (int what : {22, 1, L, R}) EXPECT_EQ(Pick(what).kind, PickKind::Ignored) << what;
  EXPECT_FALSE(game.FlipLeft().acted);
  EXPECT_FALSE(game.FlipRight().acted);
  EXPECT_EQ(game.PickCount, 0);

  // A deal needs an accepted problem; a subtraction chosen by a refused attempt is not enough.
  game.CalcKind = kSubtraction;
  EXPECT_THROW(game.NewDeal(), hororo::Error);
  EXPECT_EQ(random.Draws(), 0u);
  EXPECT_EQ(game.HandCount, 0);
}

TEST_F(PyramidGameTest, DealDraws84NumbersInOrderAndReseedsEveryTime) {
  struct Case {
    int kind, target, valueRange;
  };
  int deals = 0;
  for (const Case c : {Case{kAddition, 20, 20}, Case{kAddition, 1, 1}, Case{kSubtraction, 10, 13}}) {
    const std::size_t before = random.Ranges().size();
    Deal(c.kind, c.target, std::vector<int>(28, 0));
    ++deals;
    EXPECT_EQ(random.Reseeds(), deals);
    std::vector<int> expected(28, c.valueRange);
    expected.resize(84, 28);
    EXPECT_EQ(std::vector<int>(random.Ranges().begin() + before, random.Ranges().end()), expected) << c.target;
  }
}

TEST_F(PyramidGameTest, DealFillsPlacesAndTheirComplementsAndResetsTheRest) {
  struct Case {
    int kind, target, lowPlace, highPlace, lowHand, highHand;
  };
  const Case cases[] = {
      {kAddition, 1, 0, 0, 1, 1},
      {kAddition, 20, 0, 19, 1, 20},
      {kSubtraction, 10, 0, 12, 10, 22},
      {kSubtraction, 20, 0, 12, 20, 32},  // reachable through the dialog's close box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Dirty state from an earlier deal must not survive.
    game.Score = -40;
    game.PickCount = 1;
    game.FirstPick = 22;
    game.BestScore = 70;
    const int range = c.kind == kAddition ? c.target : 13;
    std::vector<int> values;
    for (int i = 0; i < 28; ++i) values.push_back((i * 7) % range);
    Deal(c.kind, c.target, values, {{3, 17}, {0, 27}, {27, 27}, {5, 9}});

    std::vector<int> places, complements, hand;
    for (int p = 1; p <= 28; ++p) {
      places.push_back(game.CardValue[p]);
      complements.push_back(c.kind == kAddition ? c.target - game.CardValue[p] : c.target + game.CardValue[p]);
      hand.push_back(game.HandCard[p]);
    }
    EXPECT_EQ(places, values);
    EXPECT_EQ(*std::min_element(places.begin(), places.end()), c.lowPlace);
    EXPECT_EQ(*std::max_element(places.begin(), places.end()), c.highPlace);
    EXPECT_EQ(*std::min_element(hand.begin(), hand.end()), c.lowHand);
    EXPECT_EQ(*std::max_element(hand.begin(), hand.end()), c.highHand);
    std::sort(complements.begin(), complements.end());
    std::sort(hand.begin(), hand.end());
    EXPECT_EQ(hand, complements);

    EXPECT_EQ(game.HandCount, 28);
    for (int i = 29; i <= 100; ++i) ASSERT_EQ(game.HandCard[i], -1) << i;
    EXPECT_EQ(game.LeftTop, 28);
    EXPECT_EQ(game.RightTop, -1);
    EXPECT_EQ(game.PickCount, 0);
    EXPECT_EQ(game.FirstPick, -1);
    EXPECT_EQ(game.SecondPick, -1);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.BestScore, 70);
    EXPECT_EQ(game.CalcKind, c.kind);
    EXPECT_EQ(game.Target, c.target);
  }
}

TEST_F(PyramidGameTest, ShuffleSwapsInDrawOrder) {
  // Complements 20 - v with distinct values: entry i starts as 20 - (i - 1).
  std::vector<int> values;
  for (int i = 0; i < 28; ++i) values.push_back(i % 20);
  // Swap entries 1 and 2, then 2 and 3 (a chain, so the order matters), then 28 with itself.
  Deal(kAddition, 20, values, {{0, 1}, {1, 2}, {27, 27}});
  EXPECT_EQ(game.HandCard[1], 19);
  EXPECT_EQ(game.HandCard[2], 18);
  EXPECT_EQ(game.HandCard[3], 20);
  EXPECT_EQ(game.HandCard[4], 17);
  EXPECT_EQ(game.HandCard[28], 20 - 27 % 20);
}

TEST_F(PyramidGameTest, CoveringFollowsTheRowOrder) {
  const std::vector<std::tuple<int, int, int>> table = {
      {1, 2, 3},   {2, 4, 5},   {3, 5, 6},   {6, 9, 10},  {7, 11, 12},
      {10, 14, 15}, {11, 16, 17}, {15, 20, 21}, {16, 22, 23}, {21, 27, 28}};
  for (const auto& [place, a, b] : table) {
    EXPECT_EQ(PyramidGame::CoveredBy(place), (std::array<int, 2>{a, b})) << place;
  }
  EXPECT_EQ(PyramidGame::RowOf(22), 7);
  EXPECT_EQ(PyramidGame::RowOf(21), 6);

  Deal(kAddition, 10, WithBottomRow({1, 1, 1, 1, 1, 1, 1}, 5));
  for (int p = 22; p <= 28; ++p) EXPECT_TRUE(game.IsFree(p)) << p;
  for (int p = 1; p <= 21; ++p) EXPECT_FALSE(game.IsFree(p)) << p;

  // A covered place is ignored, also with a first pick waiting: the first pick stays.
  ASSERT_EQ(Pick(28).kind, PickKind::FirstPicked);
  EXPECT_EQ(Pick(21).kind, PickKind::Ignored);
  EXPECT_EQ(game.PickCount, 1);
  EXPECT_EQ(game.FirstPick, 28);
  EXPECT_EQ(game.Score, 0);

  // Place 21 is free only once both 27 and 28 are gone.
  game.RemovePlace(27);
  EXPECT_FALSE(game.IsFree(21));
  game.RemovePlace(28);
  EXPECT_TRUE(game.IsFree(21));
  EXPECT_FALSE(game.IsFree(28));
}

TEST_F(PyramidGameTest, PairsAreJudgedAndScored) {
  struct Case {
    const char* name;
    int kind, target;
    std::vector<int> row7;  // values of places 22..28; the left pile shows target -/+ value of 28
    std::vector<int> picks;
    PickKind kind2;
    int points, score;
  };
  const std::vector<Case> cases = {
      {"add 3+7", kAddition, 10, {3, 7, 4, 5, 1, 2, 4}, {22, 23}, PickKind::Correct, 30, 30},
      {"add 7+3", kAddition, 10, {3, 7, 4, 5, 1, 2, 4}, {23, 22}, PickKind::Correct, 30, 30},
      {"add place 4 + hand 6", kAddition, 10, {3, 7, 4, 5, 1, 2, 4}, {24, L}, PickKind::Correct, 10, 10},
      {"add hand 6 + place 4", kAddition, 10, {3, 7, 4, 5, 1, 2, 4}, {L, 24}, PickKind::Correct, 10, 10},
      {"add 4+5 wrong", kAddition, 10, {3, 7, 4, 5, 1, 2, 4}, {24, 25}, PickKind::Wrong, 0, -10},
      {"same place twice", kAddition, 10, {3, 7, 4, 5, 1, 2, 4}, {24, 24}, PickKind::Cancelled, 0, 0},
      {"left pile twice", kAddition, 10, {3, 7, 4, 5, 1, 2, 4}, {L, L}, PickKind::Cancelled, 0, 0},
      {"sub 12-9", kSubtraction, 3, {12, 9, 2, 0, 0, 0, 2}, {22, 23}, PickKind::Correct, 30, 30},
      {"sub 9,12", kSubtraction, 3, {12, 9, 2, 0, 0, 0, 2}, {23, 22}, PickKind::Correct, 30, 30},
      {"sub place 2, hand 5", kSubtraction, 3, {12, 9, 2, 0, 0, 0, 2}, {24, L}, PickKind::Correct, 10, 10},
      {"sub 12,2 wrong", kSubtraction, 3, {12, 9, 2, 0, 0, 0, 2}, {22, 24}, PickKind::Wrong, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deal(c.kind, c.target, WithBottomRow(c.row7));
    game.BestScore = 20;
    const auto first = Pick(c.picks[0]);
    ASSERT_EQ(first.kind, PickKind::FirstPicked);
    const auto firstValue = first.first.value;
    const auto r = Pick(c.picks[1]);
    EXPECT_EQ(r.kind, c.kind2);
    EXPECT_EQ(r.first.code, first.first.code);
    EXPECT_EQ(r.first.value, firstValue);
    EXPECT_EQ(r.points, c.points);
    EXPECT_EQ(game.Score, c.score);
    EXPECT_EQ(game.BestScore, 20);
    EXPECT_EQ(game.PickCount, 0);
    EXPECT_EQ(game.FirstPick, -1);
    EXPECT_EQ(game.SecondPick, -1);
    if (c.kind2 == PickKind::Correct) {
      EXPECT_EQ(r.newRecord, c.score > 20);
      EXPECT_FALSE(r.pyramidCleared);
      // Both cards have left the table; a used left-pile card uncovers the next entry.
      for (const auto& card : {r.first, r.second}) {
        if (card.IsPlace()) {
          EXPECT_EQ(game.CardValue[card.code], -1);
        } else {
          EXPECT_EQ(card.pile, Pile::Left);
          EXPECT_EQ(card.code, 128);
          EXPECT_EQ(game.HandCard[28], -1);
          EXPECT_EQ(game.LeftTop, 27);
          EXPECT_EQ(game.LeftCount(), 27);
        }
      }
    } else {
      for (int p = 22; p <= 28; ++p) EXPECT_GE(game.CardValue[p], 0);
      EXPECT_EQ(game.LeftTop, 28);
    }
  }
}

TEST_F(PyramidGameTest, ScoreGoesNegativeAndTwoHandCardsAreNeverJudged) {
  Deal(kAddition, 10, WithBottomRow({3, 7, 4, 5, 1, 2, 4}));
  for (int i = 0; i < 3; ++i) {
    Pick(24);
    EXPECT_EQ(Pick(25).kind, PickKind::Wrong);
  }
  EXPECT_EQ(game.Score, -30);

  // Left pile shows entry 27 (10 - 2 = 8), right pile entry 28 (10 - 4 = 6): they
  // would not make 10, so make a pair that would: 10 - 3 = 7 and 10 - 7 = 3.
  Deal(kAddition, 10, WithBottomRow({3, 7, 4, 5, 1, 2, 4}), {{21, 26}, {22, 27}});
  ASSERT_EQ(game.HandCard[27], 7);
  ASSERT_EQ(game.HandCard[28], 3);
  ASSERT_TRUE(game.FlipLeft().moved);
  const auto first = Pick(L);
  EXPECT_EQ(first.first.pile, Pile::Left);
  const auto r = Pick(R);
  EXPECT_EQ(r.kind, PickKind::Cancelled);
  EXPECT_EQ(r.first.code, 127);
  EXPECT_EQ(r.second.code, 128);
  EXPECT_EQ(r.second.pile, Pile::Right);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(game.HandCard[27], 7);
  EXPECT_EQ(game.HandCard[28], 3);
}

TEST_F(PyramidGameTest, LeftPileEmptiesAndIsRefilledByTurningTheRightPile) {
  Deal(kAddition, 1, std::vector<int>(28, 0));  // every place 0, every hand card 1
  for (int i = 0; i < 27; ++i) ASSERT_TRUE(game.FlipLeft().moved) << i;
  EXPECT_EQ(game.LeftTop, 1);
  EXPECT_EQ(game.RightTop, 2);
  EXPECT_EQ(game.LeftCount(), 1);
  EXPECT_EQ(game.RightCount(), 27);

  // The left pile's last card cannot be moved across, but the selection is dropped.
  Pick(22);
  auto flip = game.FlipLeft();
  EXPECT_TRUE(flip.acted);
  EXPECT_FALSE(flip.moved);
  EXPECT_EQ(flip.droppedFirst, 22);
  EXPECT_EQ(game.PickCount, 0);
  EXPECT_EQ(game.LeftTop, 1);

  Pick(22);
  const auto r = Pick(L);
  ASSERT_EQ(r.kind, PickKind::Correct);
  EXPECT_EQ(r.second.pile, Pile::Left);
  EXPECT_EQ(game.LeftTop, 0);
  EXPECT_EQ(game.LeftCount(), 0);
  EXPECT_EQ(Pick(L).kind, PickKind::Ignored);
  EXPECT_EQ(game.PickCount, 0);
  flip = game.FlipLeft();
  EXPECT_TRUE(flip.acted);
  EXPECT_FALSE(flip.moved);

  // Turning the right pile puts its face-up card on the empty left pile.
  flip = game.FlipRight();
  EXPECT_TRUE(flip.moved);
  EXPECT_EQ(game.LeftTop, 2);
  EXPECT_EQ(game.RightTop, 3);
  EXPECT_EQ(game.LeftCount(), 1);
  EXPECT_EQ(game.RightCount(), 26);
}

TEST_F(PyramidGameTest, RightPileUsesTheNextHigherCardThenEmpties) {
  Deal(kAddition, 1, std::vector<int>(28, 0));

  // Before the right pile has ever held a card, turning it does nothing at all.
  Pick(23);
  auto flip = game.FlipRight();
  EXPECT_FALSE(flip.acted);
  EXPECT_EQ(game.PickCount, 1);
  EXPECT_EQ(game.FirstPick, 23);
  EXPECT_EQ(Pick(R).kind, PickKind::Ignored);
  EXPECT_EQ(game.PickCount, 1);

  flip = game.FlipLeft();
  flip = game.FlipLeft();  // left shows 26, right 27..28
  EXPECT_EQ(game.PickCount, 0);
  ASSERT_EQ(game.RightTop, 27);
  EXPECT_EQ(game.RightCount(), 2);

  Pick(22);
  auto r = Pick(R);
  ASSERT_EQ(r.kind, PickKind::Correct);
  EXPECT_EQ(r.second.pile, Pile::Right);
  EXPECT_EQ(game.RightTop, 28);
  EXPECT_EQ(game.RightCount(), 1);

  Pick(R);
  r = Pick(23);
  ASSERT_EQ(r.kind, PickKind::Correct);
  EXPECT_EQ(r.first.pile, Pile::Right);
  EXPECT_GT(game.RightTop, game.HandCount);  // emptied
  EXPECT_EQ(game.RightCount(), 0);
  EXPECT_EQ(Pick(R).kind, PickKind::Ignored);

  // An emptied right pile moves nothing back, but drops the selection.
  Pick(24);
  flip = game.FlipRight();
  EXPECT_TRUE(flip.acted);
  EXPECT_FALSE(flip.moved);
  EXPECT_EQ(flip.droppedFirst, 24);
  EXPECT_EQ(game.PickCount, 0);

  // Turning the left pile refills it; used entries are skipped from then on.
  flip = game.FlipLeft();
  EXPECT_TRUE(flip.moved);
  EXPECT_EQ(game.RightTop, 26);
  EXPECT_EQ(game.LeftTop, 25);
  Pick(24);
  ASSERT_EQ(Pick(L).kind, PickKind::Correct);  // entry 25 used
  EXPECT_EQ(game.LeftTop, 24);
  ASSERT_TRUE(game.FlipRight().moved == false);  // 26 is the right pile's last card
  ASSERT_TRUE(game.FlipLeft().moved);            // 24 goes right, entry 23 comes up on the left
  EXPECT_EQ(game.RightTop, 24);
  EXPECT_EQ(game.LeftTop, 23);
  EXPECT_EQ(game.RightCount(), 2);  // 24 and 26; 25, 27, 28 are used
  ASSERT_TRUE(game.FlipRight().moved);  // 24 back left, the right pile shows 26 (25 skipped)
  EXPECT_EQ(game.LeftTop, 24);
  EXPECT_EQ(game.RightTop, 26);
  EXPECT_EQ(game.LeftCount(), 24);
}

TEST_F(PyramidGameTest, CompletionRecordsAndTheTwoAnswers) {
  const std::vector<int> ones(28, 1);
  Deal(kAddition, 2, ones);
  auto last = ClearAdditionTwo();
  EXPECT_TRUE(last.pyramidCleared);
  EXPECT_TRUE(last.newRecord);
  EXPECT_EQ(game.Score, 13 * 30 + 2 * 10);
  EXPECT_EQ(game.LeftCount(), 26);  // hand cards remain; the deal is complete anyway

  // Yes: the best score is kept and a new deal starts.
  random.Append(DealScript(ones));
  game.PlayAgain();
  EXPECT_EQ(game.BestScore, 410);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(game.HandCount, 28);
  EXPECT_EQ(game.CardValue[1], 1);

  // The same score again is no record, and playing again keeps the best score.
  last = ClearAdditionTwo();
  EXPECT_TRUE(last.pyramidCleared);
  EXPECT_FALSE(last.newRecord);
  random.Append(DealScript(ones));
  game.PlayAgain();
  EXPECT_EQ(game.BestScore, 410);

  game.EndProblem();
  EXPECT_EQ(game.BestScore, 0);

  // No forgets the best score even right after a record.
  random.Append(DealScript(ones));
  game.NewDeal();
  last = ClearAdditionTwo();
  EXPECT_TRUE(last.newRecord);
  game.EndProblem();
  EXPECT_EQ(game.BestScore, 0);
  EXPECT_EQ(game.Score, 410);
}

}  // namespace
}  // namespace hororo::pyramid
