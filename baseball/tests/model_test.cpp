// The dorimen score table: the deal with its draw order and rejections, the
// child's choices, judging by the sums, restoring, the answer and the flash.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "baseball/model/score_table.h"
#include "common/core/random_source.h"
#include "common/testing/scripted_random.h"

namespace hororo::baseball {
namespace {

using hororo::testing::ScriptedRandom;
using CK = ChoiceReply::Kind;
using JK = JudgeReply::Kind;
using FK = FlashReply::Kind;
using Innings = std::array<Runs, kInnings>;  // innings 1..9 as drawn, zero-based here

// An easy table. Team A ahead by (1..9): +1 -2 0 +2 0 -2 +4 +4 -3; sums 18 and 14.
const Innings kEasyInnings{{{1, 0}, {0, 2}, {2, 2}, {3, 1}, {0, 0}, {1, 3}, {4, 0}, {5, 1}, {2, 5}}};
// A second easy table, for the attempt after a rejected one; sums 21 and 24.
const Innings kOtherInnings{{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}}};
// A hard table with the highest and lowest runs; sums 44 and 39.
const Innings kHardInnings{{{9, 0}, {0, 9}, {7, 7}, {8, 1}, {2, 6}, {3, 3}, {9, 9}, {1, 4}, {5, 0}}};

// The draws of one attempt: the runs inning by inning, A before B, then the
// planted innings (1..9) as drawn, including any redraw of the second one.
std::vector<int> Attempt(const Innings& innings, const std::vector<int>& planted) {
  // Scripted in the order the model asks for them. A different order in the deal would hand one
  // team's runs to the other, or a run value to an inning draw.
  std::vector<int> draws;
  for (const Runs& r : innings) {
    draws.push_back(r.teamA);
    draws.push_back(r.teamB);
  }
  // Planted innings are numbered from 1, but a draw from a range of 9 gives 0 to 8, so inning 4 is
  // scripted as 3.
  for (int k : planted) draws.push_back(k - 1);
  return draws;
}

// The ranges asked by one attempt: 18 run draws, then `innings` inning draws.
std::vector<int> AttemptRanges(int runRange, int innings) {
  // Nine innings times two teams makes the 18 run draws. The range is an exclusive bound: 6 gives
  // runs of 0 to 5, and 10 gives 0 to 9.
  std::vector<int> ranges(18, runRange);
  // Inserts the value kInnings as many times as `innings` says. A redraw of the second inning
  // counts too, so the planted list {1, 1, 1, 4} needs 4 here.
  ranges.insert(ranges.end(), innings, kInnings);
  return ranges;
}

// The first list is taken by value and extended, so the caller's own list stays as it was.
std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The table a deal of `innings` with the given innings swapped must give.
ScoreTable Expected(const Innings& innings, const std::vector<int>& swapped) {
  // Value-initialised, so the total row starts from zero before the runs are added to it.
  ScoreTable t{};
  for (int k = 1; k <= kInnings; ++k) {
    t[k] = innings[k - 1];
    t[kTotalRow].teamA += t[k].teamA;
    t[kTotalRow].teamB += t[k].teamB;
  }
  // Swapped only after the totals are summed, so the total row keeps the true sums while the
  // innings show the mistake. With inning 4 of the easy table swapped from 3-1 to 1-3, the innings
  // add up to 16 and 16 against totals of 18 and 14. An inning listed twice would be swapped back.
  for (int k : swapped) t[k] = Runs{t[k].teamB, t[k].teamA};
  return t;
}

class ScoreTableTest : public ::testing::Test {
 protected:
  // Scripts and runs one deal. The setters' results are not checked, because they return false
  // when the value is already in place. `random` lives for the whole test, so its ranges and
  // reseeds add up over several deals.
  void Deal(int setting, int difficulty, const std::vector<int>& draws) {
    model.SetMistakeSetting(setting);
    model.SetDifficulty(difficulty);
    random.Append(draws);
    EXPECT_EQ(model.MakeScoreTable(), kPromptFind);
    // Nothing left over means that the deal used its whole script, including the redraws.
    EXPECT_EQ(random.Remaining(), 0u);
  }
  // The easy table with one mistake in inning 4, or two in innings 7 and 9.
  void DealOne() { Deal(kOneMistake, kEasy, Attempt(kEasyInnings, {4})); }
  // Innings 7 and 9 are ahead by +4 and -3, which do not cancel: the shown innings add up to 17
  // and 15 against totals of 18 and 14.
  void DealTwo() { Deal(kTwoMistakes, kEasy, Attempt(kEasyInnings, {7, 9})); }

  // Must stay declared before `model`, since members are built in order of declaration and the
  // model is constructed from this source.
  ScriptedRandom random;
  ScoreTableModel model{random};
};

TEST_F(ScoreTableTest, StartsWithOneMistakeEasyAndNoChoice) {
  EXPECT_EQ(model.MistakeSetting(), kOneMistake);
  EXPECT_EQ(model.Difficulty(), kEasy);
  EXPECT_EQ(model.ChoiceCount(), 0);
  EXPECT_EQ(model.RunRange(), 6);
}

TEST_F(ScoreTableTest, SettingsChangeOnlyToAnotherItem) {
  struct Case {
    int item;
    bool changed;
    int stored;
  };
  // Applied in order to both settings.
  const Case cases[] = {{0, false, 0}, {1, true, 1}, {1, false, 1}, {2, false, 1},
                        {-1, false, 1}, {0, true, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(model.SetMistakeSetting(c.item), c.changed) << c.item;
    EXPECT_EQ(model.MistakeSetting(), c.stored) << c.item;
    EXPECT_EQ(model.SetDifficulty(c.item), c.changed) << c.item;
    EXPECT_EQ(model.Difficulty(), c.stored) << c.item;
  }
  model.SetDifficulty(kHard);
  EXPECT_EQ(model.RunRange(), 10);
  EXPECT_EQ(random.Reseeds(), 0);  // a setting alone deals nothing
}

TEST_F(ScoreTableTest, DealDrawsRunsInningByInningThenThePlantedInnings) {
  DealOne();
  EXPECT_EQ(random.Reseeds(), 1);
  EXPECT_EQ(random.Ranges(), AttemptRanges(6, 1));
  EXPECT_EQ(model.DealtTable(), Expected(kEasyInnings, {4}));
  EXPECT_EQ(model.ShownTable(), model.DealtTable());
  EXPECT_EQ(model.DealtTable()[kTotalRow], (Runs{18, 14}));
  EXPECT_EQ(model.FirstMistake(), 4);
  EXPECT_EQ(model.SecondMistake(), 0);

  // Two mistakes, hard: the second inning is drawn again while it equals the first.
  const std::size_t before = random.Ranges().size();
  // The first 1 is planted, the next two repeat it and are drawn again, and 4 is accepted. That
  // makes four inning draws but a single reseed, as a redraw does not restart the attempt.
  Deal(kTwoMistakes, kHard, Attempt(kHardInnings, {1, 1, 1, 4}));
  EXPECT_EQ(random.Reseeds(), 2);
  // Skips the 19 ranges recorded by the first deal: 18 runs and one inning.
  EXPECT_EQ(std::vector<int>(random.Ranges().begin() + before, random.Ranges().end()), AttemptRanges(10, 4));
  EXPECT_EQ(model.DealtTable(), Expected(kHardInnings, {1, 4}));
  EXPECT_EQ(model.ShownTable(), model.DealtTable());
  EXPECT_EQ(model.DealtTable()[kTotalRow], (Runs{44, 39}));
  EXPECT_EQ(model.FirstMistake(), 1);
  EXPECT_EQ(model.SecondMistake(), 4);

  // A deal with one mistake leaves the second planted inning as it was.
  Deal(kOneMistake, kHard, Attempt(kHardInnings, {9}));
  EXPECT_EQ(model.FirstMistake(), 9);
  // The second mistake has a meaning only after a deal with two mistakes. Check the setting before
  // reading it; a value other than 0 does not show that two were planted.
  EXPECT_EQ(model.SecondMistake(), 4);
}

TEST_F(ScoreTableTest, RejectedAttemptRestartsWithAReseedAndAWholeNewTable) {
  struct Case {
    const char* name;
    int setting;
    std::vector<int> planted;  // the rejected attempt's inning draws
    std::vector<int> keptPlanted;
    std::vector<int> keptSwapped;
  };
  // In the easy table innings 3 and 5 have equal runs, so swapping them would show no mistake.
  // Innings 4 and 2 are ahead by +2 and -2, so swapping both leaves the sums correct. An unusable
  // first inning is rejected before the second is drawn, hence the single draw in {5}. The kept
  // list {5, 5, 6} adds a redraw inside the second attempt.
  const Case cases[] = {
      {"one mistake in an inning of equal runs", kOneMistake, {3}, {5}, {5}},
      {"first of two in an inning of equal runs", kTwoMistakes, {5}, {5, 6}, {5, 6}},
      {"second of two in an inning of equal runs", kTwoMistakes, {7, 3}, {5, 6}, {5, 6}},
      {"two swaps that cancel out", kTwoMistakes, {4, 2}, {5, 5, 6}, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh source and model for each case, so that the counts start at zero and no second
    // mistake is left from an earlier case.
    ScriptedRandom source;
    ScoreTableModel m(source);
    m.SetMistakeSetting(c.setting);
    const std::vector<int> rejected = Attempt(kEasyInnings, c.planted);
    source.Append(Concat(rejected, Attempt(kOtherInnings, c.keptPlanted)));
    m.MakeScoreTable();

    EXPECT_EQ(source.Remaining(), 0u);
    // One reseed for each attempt, the rejected one and the kept one.
    EXPECT_EQ(source.Reseeds(), 2);
    EXPECT_EQ(source.Ranges(), Concat(AttemptRanges(6, static_cast<int>(c.planted.size())),
                                      AttemptRanges(6, static_cast<int>(c.keptPlanted.size()))));
    // Built from the second set of runs alone: nothing of the rejected table may survive.
    EXPECT_EQ(m.DealtTable(), Expected(kOtherInnings, c.keptSwapped));
    EXPECT_EQ(m.ShownTable(), m.DealtTable());
    EXPECT_EQ(m.FirstMistake(), c.keptSwapped[0]);
    EXPECT_EQ(m.SecondMistake(), c.setting == kTwoMistakes ? c.keptSwapped[1] : 0);
  }
}

TEST_F(ScoreTableTest, ChoicesAreJudgedByTheSumsOnly) {
  struct Case {
    const char* name;
    int setting;
    std::vector<int> choices;
    JK verdict;
  };
  // A choice is right when the swapped innings add up to the totals again. With inning 4 planted,
  // team A's innings show 16 and need 18; swapping inning 2 from 0-2 to 2-0 gives the missing 2,
  // as inning 4 would. With 7 and 9 planted they show 17: innings 1 and 2 change that by -1 and +2
  // to reach 18, while 7 and 1 change it by +4 and -1 and give 20.
  const Case cases[] = {
      {"the planted inning", kOneMistake, {4}, JK::Right},
      {"another inning with the same team ahead by as much", kOneMistake, {2}, JK::Right},
      {"an inning that does not balance", kOneMistake, {1}, JK::Wrong},
      {"an inning of equal runs", kOneMistake, {3}, JK::Wrong},
      {"both planted innings", kTwoMistakes, {7, 9}, JK::Right},
      {"both planted innings, the other way round", kTwoMistakes, {9, 7}, JK::Right},
      {"two other innings that balance the sums", kTwoMistakes, {1, 2}, JK::Right},
      {"one planted inning and another", kTwoMistakes, {7, 1}, JK::Wrong},
      {"the same inning twice", kTwoMistakes, {7, 7}, JK::Wrong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setting == kOneMistake)
      DealOne();
    else
      DealTwo();
    // A separate copy that follows the choices, so the shown table can be checked after each swap
    // while the dealt one stays untouched.
    ScoreTable board = model.DealtTable();
    for (std::size_t i = 0; i < c.choices.size(); ++i) {
      const int k = c.choices[i];
      const bool last = i + 1 == c.choices.size();
      EXPECT_EQ(model.ChooseInning(k).kind, last ? CK::ToJudge : CK::Chosen);
      board[k] = Runs{board[k].teamB, board[k].teamA};
      EXPECT_EQ(model.ShownTable(), board);
      // With one mistake the single choice already sets the count to 2, the same closed state that
      // two choices reach.
      EXPECT_EQ(model.ChoiceCount(), last ? 2 : 1);
    }
    const JudgeReply r = model.JudgeScoreTable();
    EXPECT_EQ(r.kind, c.verdict);
    EXPECT_EQ(r.prompt, c.verdict == JK::Right ? "そのとおり！！せいかいです！！" : "ちがいます！！");
    // Only a wrong verdict raises the try number, and the judging does it, not the restore.
    EXPECT_EQ(model.TryNumber(), c.verdict == JK::Right ? 1 : 2);
    EXPECT_EQ(model.ChoiceCount(), 2);
    EXPECT_EQ(model.ShownTable(), board);
    EXPECT_EQ(model.DealtTable()[kTotalRow], board[kTotalRow]);

    // No further choice is taken, right or wrong.
    EXPECT_EQ(model.ChooseInning(5).kind, CK::Ignored);
    EXPECT_EQ(model.ChooseInning(8).kind, CK::Ignored);
    EXPECT_EQ(model.ShownTable(), board);
  }
}

TEST_F(ScoreTableTest, RestoreAfterAWrongAnswerOpensTheNextAttempt) {
  DealTwo();
  model.ChooseInning(1);
  model.ChooseInning(9);
  // Swapping 1 and 9 changes team A's shown 17 by -1 and -3 to 13, not 18.
  ASSERT_EQ(model.JudgeScoreTable().kind, JK::Wrong);

  // Undoes the choices but not the planted mistakes, and keeps the try number that the judging has
  // already raised.
  model.RestoreScoreTable();
  EXPECT_EQ(model.ShownTable(), model.DealtTable());
  EXPECT_EQ(model.ChoiceCount(), 0);
  EXPECT_EQ(model.TryNumber(), 2);
  EXPECT_EQ(model.TryNumberText(), "2 回目");

  EXPECT_EQ(model.ChooseInning(9).kind, CK::Chosen);
  EXPECT_EQ(model.ChooseInning(8).kind, CK::ToJudge);
  ASSERT_EQ(model.JudgeScoreTable().kind, JK::Wrong);
  model.RestoreScoreTable();
  model.ChooseInning(7);
  model.ChooseInning(9);
  EXPECT_EQ(model.JudgeScoreTable().kind, JK::Right);
  EXPECT_EQ(model.TryNumber(), 3);
  EXPECT_EQ(model.TryNumberText(), "3 回目");
}

TEST_F(ScoreTableTest, InningNumbersOutsideOneToNineAreIgnored) {
  DealTwo();
  for (int k : {0, 10, -1, 11, 1000}) {
    EXPECT_EQ(model.ChooseInning(k).kind, CK::Ignored) << k;
    // A refused number must not use up a choice, or the next valid click would be judged too
    // early.
    EXPECT_EQ(model.ChoiceCount(), 0) << k;
    EXPECT_EQ(model.ShownTable(), model.DealtTable()) << k;
  }
}

TEST_F(ScoreTableTest, DealReplacesTheStateOfTheLastTable) {
  DealOne();
  model.ChooseInning(1);
  // Inning 1 is a wrong answer, which brings the try number to 2. With the two flash steps below,
  // each piece of state then differs from its starting value, so the checks after the next deal
  // can show that it was reset.
  model.JudgeScoreTable();
  model.StepFlash();
  model.StepFlash();
  ASSERT_EQ(model.TryNumber(), 2);
  ASSERT_EQ(model.ChoiceCount(), 2);

  DealTwo();
  EXPECT_EQ(model.TryNumber(), 1);
  EXPECT_EQ(model.TryNumberText(), "1 回目");
  EXPECT_EQ(model.ChoiceCount(), 0);
  EXPECT_EQ(model.FlashStep(), 1);
  EXPECT_EQ(model.ShownTable(), Expected(kEasyInnings, {7, 9}));
  EXPECT_EQ(model.ChooseInning(3).kind, CK::Chosen);
}

TEST_F(ScoreTableTest, AnswerTextNamesThePlantedInningsAndChangesNothing) {
  DealOne();
  model.ChooseInning(1);
  EXPECT_EQ(model.AnswerText(), "せいかいは、 4 回でした");
  // The count is 2 because of the choice made above, not because of the answer text.
  EXPECT_EQ(model.ChoiceCount(), 2);
  EXPECT_EQ(model.TryNumber(), 1);

  DealTwo();
  EXPECT_EQ(model.AnswerText(), "せいかいは、 7 回と 9 回でした");
  EXPECT_EQ(model.ChoiceCount(), 0);
  EXPECT_EQ(model.ShownTable(), model.DealtTable());
  Deal(kTwoMistakes, kHard, Attempt(kHardInnings, {1, 4}));
  EXPECT_EQ(model.AnswerText(), "せいかいは、 1 回と 4 回でした");
}

TEST_F(ScoreTableTest, FlashRunsFiveColoursAndEndsWhite) {
  DealOne();
  const FK colours[] = {FK::Red, FK::Yellow, FK::Green, FK::Blue, FK::White};
  for (int step = 1; step <= kFlashSteps; ++step) {
    // The step is the one about to be shown: it reads 1 before red and 5 before white.
    EXPECT_EQ(model.FlashStep(), step);
    const FlashReply r = model.StepFlash();
    EXPECT_EQ(r.kind, colours[step - 1]) << step;
    EXPECT_EQ(r.last, step == kFlashSteps) << step;
  }
  // A tick after the end keeps the board white.
  const FlashReply after = model.StepFlash();
  EXPECT_EQ(after.kind, FK::White);
  EXPECT_TRUE(after.last);

  // A deal during a flash starts the next flash from red.
  DealOne();
  model.StepFlash();
  DealOne();
  // Without the reset in the deal this would be yellow, the second colour.
  EXPECT_EQ(model.StepFlash().kind, FK::Red);
}

// Deals from the clock-seeded source in every setting: the board always shows
// its mistakes, and every run and total stays in the difficulty's range.
TEST(ScoreTableClockTest, EveryDealShowsItsMistakesWithinTheRange) {
  // The draws differ from run to run, so the checks below test rules that hold for every deal, not
  // fixed tables.
  ClockRandom random;
  ScoreTableModel model(random);
  for (int setting : {kOneMistake, kTwoMistakes}) {
    for (int difficulty : {kEasy, kHard}) {
      model.SetMistakeSetting(setting);
      model.SetDifficulty(difficulty);
      const int top = difficulty == kHard ? 9 : 5;
      for (int deal = 0; deal < 300; ++deal) {
        model.MakeScoreTable();
        const ScoreTable& t = model.DealtTable();
        // A copy in which the planted swaps are undone, to recover the runs as drawn.
        ScoreTable truth = t;
        std::vector<int> planted{model.FirstMistake()};
        // Read only with two mistakes set, since a deal with one does not write it.
        if (setting == kTwoMistakes) planted.push_back(model.SecondMistake());
        for (int k : planted) {
          ASSERT_TRUE(k >= 1 && k <= kInnings) << k;
          // Equal runs would look the same after the swap and hide the mistake.
          ASSERT_NE(t[k].teamA, t[k].teamB) << k;
          truth[k] = Runs{t[k].teamB, t[k].teamA};
        }
        if (setting == kTwoMistakes) {
          // Swapping the same inning twice would put it back and leave no mistake.
          ASSERT_NE(planted[0], planted[1]);
        }
        Runs sums, shownSums;
        for (int k = 1; k <= kInnings; ++k) {
          ASSERT_TRUE(t[k].teamA >= 0 && t[k].teamA <= top && t[k].teamB >= 0 && t[k].teamB <= top);
          sums.teamA += truth[k].teamA;
          sums.teamB += truth[k].teamB;
          shownSums.teamA += t[k].teamA;
          shownSums.teamB += t[k].teamB;
        }
        // The total row must hold the sums of the true runs, not of the shown ones.
        ASSERT_EQ(t[kTotalRow], sums);
        ASSERT_LE(sums.teamA, 9 * top);
        ASSERT_LE(sums.teamB, 9 * top);
        // Guards against two swaps that cancel out. A swap only moves runs between the teams, so
        // if one team's sum is off, the other's is off by the same amount in the other direction.
        ASSERT_NE(shownSums.teamA, sums.teamA);
        ASSERT_NE(shownSums.teamB, sums.teamB);
        ASSERT_EQ(model.ShownTable(), t);
      }
    }
  }
}

}  // namespace
}  // namespace hororo::baseball
