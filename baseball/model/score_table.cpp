/*
 * Deals the score table and plays it: the swaps, the verdict, the restore, and the texts and flash
 * colours that go with them. MakeScoreTable fills two copies of the table; ChooseInning alters
 * only the shown one, and RestoreScoreTable copies the innings back from the dealt one. The choice
 * count links the steps: at its limit it refuses further choices, and a restore or a new deal sets
 * it back to zero.
 */
#include "baseball/model/score_table.h"

#include <utility>

#include "common/core/number_text.h"

namespace hororo::baseball {

namespace {

void Swap(Runs& runs) { std::swap(runs.teamA, runs.teamB); }

// Team A's sum alone is enough to test a deal: a swap moves runs from one team to the other, so
// team B's sum is off by the same amount the other way. An inning of 5 and 2, swapped, takes 3
// from A and gives 3 to B.
int SumOfTeamA(const ScoreTable& table) {
  int sum = 0;
  for (int k = 1; k <= kInnings; ++k) sum += table[k].teamA;
  return sum;
}

int SumOfTeamB(const ScoreTable& table) {
  int sum = 0;
  for (int k = 1; k <= kInnings; ++k) sum += table[k].teamB;
  return sum;
}

}  // namespace

bool ScoreTableModel::SetMistakeSetting(int item) {
  if ((item != kOneMistake && item != kTwoMistakes) || item == mistakeSetting_) return false;
  mistakeSetting_ = item;
  return true;
}

bool ScoreTableModel::SetDifficulty(int item) {
  if ((item != kEasy && item != kHard) || item == difficulty_) return false;
  difficulty_ = item;
  return true;
}

std::string ScoreTableModel::MakeScoreTable() {
  const int range = RunRange();
  // The table is built aside and taken over only once an attempt is kept.
  ScoreTable table{};
  int first = 0;
  // Carries the old value along, so that a deal with one mistake writes it back unchanged.
  int second = secondMistake_;
  for (;;) {
    // A rejected attempt is replaced by a whole new table from a new seeding.
    random_.Reseed();
    Runs totals;
    for (int k = 1; k <= kInnings; ++k) {
      table[k].teamA = random_.Uniform(range);
      table[k].teamB = random_.Uniform(range);
      totals.teamA += table[k].teamA;
      totals.teamB += table[k].teamB;
    }
    // Stored before the swaps below, so row 10 keeps the true sums.
    table[kTotalRow] = totals;

    first = 1 + random_.Uniform(kInnings);
    if (mistakeSetting_ == kTwoMistakes) {
      if (table[first].teamA == table[first].teamB) continue;
      Swap(table[first]);
      int m = 1 + random_.Uniform(kInnings);
      while (m == first) m = 1 + random_.Uniform(kInnings);
      if (table[m].teamA == table[m].teamB) continue;
      Swap(table[m]);
      second = m;
    } else {
      Swap(table[first]);
    }
    // Unchanged sums mean the board shows no mistake: with one mistake an
    // inning with equal runs, with two mistakes two swaps that cancel out.
    if (SumOfTeamA(table) != totals.teamA) break;
  }

  dealtTable_ = table;
  shownTable_ = table;
  firstMistake_ = first;
  secondMistake_ = second;
  tryNumber_ = 1;
  choiceCount_ = 0;
  flashStep_ = 1;
  return kPromptFind;
}

ChoiceReply ScoreTableModel::ChooseInning(int k) {
  using K = ChoiceReply::Kind;
  if (choiceCount_ >= kChoicesDone || k < 1 || k > kInnings) return ChoiceReply{K::Ignored};
  Swap(shownTable_[k]);
  if (mistakeSetting_ == kTwoMistakes)
    ++choiceCount_;
  else
    choiceCount_ = kChoicesDone;
  return ChoiceReply{choiceCount_ == kChoicesDone ? K::ToJudge : K::Chosen};
}

JudgeReply ScoreTableModel::JudgeScoreTable() {
  const bool right = SumOfTeamA(shownTable_) == shownTable_[kTotalRow].teamA &&
                     SumOfTeamB(shownTable_) == shownTable_[kTotalRow].teamB;
  if (right) {
    choiceCount_ = kChoicesDone;
    return JudgeReply{JudgeReply::Kind::Right, kPromptRight};
  }
  ++tryNumber_;
  return JudgeReply{JudgeReply::Kind::Wrong, kPromptWrong};
}

void ScoreTableModel::RestoreScoreTable() {
  // Row 10 needs no copy, since choices swap innings only.
  for (int k = 1; k <= kInnings; ++k) shownTable_[k] = dealtTable_[k];
  choiceCount_ = 0;
}

std::string ScoreTableModel::AnswerText() const {
  std::string text = "せいかいは、 " + IntToStr(firstMistake_);
  if (mistakeSetting_ == kTwoMistakes) text += " 回と " + IntToStr(secondMistake_);
  return text + " 回でした";
}

std::string ScoreTableModel::TryNumberText() const { return IntToStr(tryNumber_) + " 回目"; }

FlashReply ScoreTableModel::StepFlash() {
  using K = FlashReply::Kind;
  static constexpr K kColours[kFlashSteps] = {K::Red, K::Yellow, K::Green, K::Blue, K::White};
  // After the last step flashStep_ rests at 6, which this maps back to step 5, white.
  const int step = flashStep_ < kFlashSteps ? flashStep_ : kFlashSteps;
  if (flashStep_ <= kFlashSteps) ++flashStep_;
  return FlashReply{kColours[step - 1], step == kFlashSteps};
}

}  // namespace hororo::baseball
