// Fuzz target for the dorimen score table: the input bytes become a sequence of
// setting changes, deals, choices of any inning number, judgements, restores,
// answer texts and flash ticks in any order, and also the deals' random draws,
// which favour 0 and n-1 so the deal's rejections are taken often. After every
// step the table is checked against a shadow of the choices and the deal's rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "baseball/model/score_table.h"
#include "common/core/random_source.h"
#include "common/testing/fuzz_input.h"

namespace {

using namespace hororo::baseball;
using namespace hororo::testing;

// Passes draws through to the fuzz source and checks how a deal asks for them:
// draws only within a deal, every attempt opened by a reseeding, 18 run draws in
// the difficulty's range, then inning draws of 1..9. It stops a deal that keeps
// rejecting far longer than the input can make it.
class CheckedRandom : public hororo::RandomSource {
 public:
  CheckedRandom(FuzzRandom& inner, long maxAttempts) : inner_(inner), maxAttempts_(maxAttempts) {}

  void BeginDeal(int runRange) {
    inDeal_ = true;
    runRange_ = runRange;
    attempts_ = 0;
    draws_ = 0;
  }
  void EndDeal() { inDeal_ = false; }
  long Attempts() const { return attempts_; }

  void Reseed() override {
    FUZZ_CHECK(inDeal_);
    ++attempts_;
    FUZZ_CHECK(attempts_ <= maxAttempts_);
    draws_ = 0;
    inner_.Reseed();
  }
  int Uniform(int n) override {
    FUZZ_CHECK(inDeal_ && attempts_ >= 1);
    FUZZ_CHECK(n == (draws_ < 2 * kInnings ? runRange_ : kInnings));
    ++draws_;
    const int v = inner_.Uniform(n);
    FUZZ_CHECK(v >= 0 && v < n);
    return v;
  }

 private:
  FuzzRandom& inner_;
  long maxAttempts_;
  bool inDeal_ = false;
  int runRange_ = 0;
  long attempts_ = 0;
  long draws_ = 0;
};

Runs Swapped(const Runs& r) { return Runs{r.teamB, r.teamA}; }

struct Harness {
  explicit Harness(CheckedRandom& random) : random(random), model(random) {}

  CheckedRandom& random;
  ScoreTableModel model;
  // The dealt table as the last deal left it, and which innings the child has
  // swapped an odd number of times since that deal or the last restore.
  ScoreTable dealt{};
  bool flipped[kInnings + 1] = {};
  bool dealtOnce = false;

  void Deal() {
    random.BeginDeal(model.RunRange());
    model.MakeScoreTable();
    random.EndDeal();
    FUZZ_CHECK(random.Attempts() >= 1);
    dealt = model.DealtTable();
    for (bool& f : flipped) f = false;
    dealtOnce = true;
    CheckDeal();
    FUZZ_CHECK(model.TryNumber() == 1 && model.ChoiceCount() == 0 && model.FlashStep() == 1);
  }

  // The rules of the deal: runs in range, row 10 the sums of the true runs,
  // planted innings of unequal runs whose swaps change the sums.
  void CheckDeal() const {
    const ScoreTable& t = model.DealtTable();
    const int top = model.Difficulty() == kHard ? 9 : 5;
    const bool two = model.MistakeSetting() == kTwoMistakes;
    const int first = model.FirstMistake();
    const int second = model.SecondMistake();
    FUZZ_CHECK(first >= 1 && first <= kInnings);
    if (two) FUZZ_CHECK(second >= 1 && second <= kInnings && second != first);
    ScoreTable truth = t;
    truth[first] = Swapped(t[first]);
    if (two) truth[second] = Swapped(t[second]);
    Runs sums, shownSums;
    for (int k = 1; k <= kInnings; ++k) {
      FUZZ_CHECK(t[k].teamA >= 0 && t[k].teamA <= top && t[k].teamB >= 0 && t[k].teamB <= top);
      // Only the planted innings differ from the true runs.
      const bool planted = k == first || (two && k == second);
      FUZZ_CHECK(planted == !(truth[k] == t[k]));
      sums.teamA += truth[k].teamA;
      sums.teamB += truth[k].teamB;
      shownSums.teamA += t[k].teamA;
      shownSums.teamB += t[k].teamB;
    }
    FUZZ_CHECK(t[kTotalRow] == sums);
    FUZZ_CHECK(sums.teamA <= 9 * top && sums.teamB <= 9 * top);
    FUZZ_CHECK(shownSums.teamA != sums.teamA && shownSums.teamB != sums.teamB);
  }

  // Holds after every step.
  void CheckState() const {
    FUZZ_CHECK(model.DealtTable() == dealt);
    const ScoreTable& shown = model.ShownTable();
    for (int k = 1; k <= kInnings; ++k) FUZZ_CHECK(shown[k] == (flipped[k] ? Swapped(dealt[k]) : dealt[k]));
    FUZZ_CHECK(shown[kTotalRow] == dealt[kTotalRow]);
    FUZZ_CHECK(model.ChoiceCount() >= 0 && model.ChoiceCount() <= kChoicesDone);
    FUZZ_CHECK(model.TryNumber() >= 1);
    FUZZ_CHECK(model.FlashStep() >= 1 && model.FlashStep() <= kFlashSteps + 1);
    FUZZ_CHECK(model.TryNumberText() == std::to_string(model.TryNumber()) + " 回目");
    if (dealtOnce) CheckDeal();
  }

  ChoiceReply::Kind Choose(int k) {
    const int before = model.ChoiceCount();
    const ChoiceReply r = model.ChooseInning(k);
    if (before >= kChoicesDone || k < 1 || k > kInnings) {
      FUZZ_CHECK(r.kind == ChoiceReply::Kind::Ignored);
      FUZZ_CHECK(model.ChoiceCount() == before);
      return r.kind;
    }
    flipped[k] = !flipped[k];
    const int after = model.MistakeSetting() == kTwoMistakes ? before + 1 : kChoicesDone;
    FUZZ_CHECK(model.ChoiceCount() == after);
    FUZZ_CHECK(r.kind == (after == kChoicesDone ? ChoiceReply::Kind::ToJudge : ChoiceReply::Kind::Chosen));
    return r.kind;
  }

  // The verdict follows from the row sums alone, whichever innings were chosen.
  void Judge() {
    const ScoreTable& shown = model.ShownTable();
    Runs sums;
    for (int k = 1; k <= kInnings; ++k) {
      sums.teamA += shown[k].teamA;
      sums.teamB += shown[k].teamB;
    }
    const bool right = sums == shown[kTotalRow];
    const int tries = model.TryNumber();
    const int choices = model.ChoiceCount();
    const JudgeReply r = model.JudgeScoreTable();
    if (right) {
      FUZZ_CHECK(r.kind == JudgeReply::Kind::Right && r.prompt == hororo::baseball::kPromptRight);
      FUZZ_CHECK(model.ChoiceCount() == kChoicesDone && model.TryNumber() == tries);
    } else {
      FUZZ_CHECK(r.kind == JudgeReply::Kind::Wrong && r.prompt == hororo::baseball::kPromptWrong);
      FUZZ_CHECK(model.ChoiceCount() == choices && model.TryNumber() == tries + 1);
    }
  }

  void Restore() {
    model.RestoreScoreTable();
    for (bool& f : flipped) f = false;
    FUZZ_CHECK(model.ChoiceCount() == 0);
  }

  void Answer() const {
    const int choices = model.ChoiceCount();
    const int tries = model.TryNumber();
    std::string expected = "せいかいは、 " + std::to_string(model.FirstMistake());
    if (model.MistakeSetting() == kTwoMistakes) expected += " 回と " + std::to_string(model.SecondMistake());
    expected += " 回でした";
    FUZZ_CHECK(model.AnswerText() == expected);
    FUZZ_CHECK(model.ChoiceCount() == choices && model.TryNumber() == tries);
  }

  void Flash() {
    static constexpr FlashReply::Kind kColours[] = {FlashReply::Kind::Red, FlashReply::Kind::Yellow,
                                                    FlashReply::Kind::Green, FlashReply::Kind::Blue,
                                                    FlashReply::Kind::White};
    const int step = model.FlashStep();
    const FlashReply r = model.StepFlash();
    const int shown = step < kFlashSteps ? step : kFlashSteps;
    FUZZ_CHECK(r.kind == kColours[shown - 1]);
    FUZZ_CHECK(r.last == (shown == kFlashSteps));
    FUZZ_CHECK(model.FlashStep() == (step <= kFlashSteps ? step + 1 : step));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  FuzzRandom fuzzRandom(input);
  // Every attempt fed by the input uses up at least 19 bytes of it; once the
  // input is used up the seeded generator rejects about two attempts in five
  // at most, so a thousand more in one deal means the deal does not end.
  CheckedRandom random(fuzzRandom, static_cast<long>(size) + 1000);
  Harness h(random);

  for (int step = 0; step < 4096 && !input.Empty(); ++step) {
    switch (input.Byte() % 9) {
      case 0:  // the mistake selector, as the window uses it: a change deals
        if (h.model.SetMistakeSetting(input.Int(-1, 2))) h.Deal();
        break;
      case 1:  // the difficulty selector
        if (h.model.SetDifficulty(input.Int(-1, 2))) h.Deal();
        break;
      case 2:
        h.Deal();
        break;
      case 3:  // a click on an inning, as the window handles it
        if (h.Choose(input.Int(-2, 11)) == ChoiceReply::Kind::ToJudge) h.Judge();
        break;
      case 4:
        h.Choose(input.Int(-2, 11));
        break;
      case 5:
        h.Judge();
        break;
      case 6:
        h.Restore();
        break;
      case 7:
        h.Answer();
        break;
      case 8:
        h.Flash();
        break;
    }
    h.CheckState();
  }
  return 0;
}
