#pragma once
// The number row of fusaro: the numbers 1 to 9 lie shuffled on nine places. A flip
// reverses the run of places between two clicked ends; the goal is 1 to 9 in
// rising order from left to right. The window passes every press on a place to
// this model, shows the prompt that comes back and redraws the row and counter.
#include <array>
#include <string>

#include "common/core/random_source.h"

namespace hororo::range_flip {

// Flags are stored as integers: -1 for true, 0 for false.
inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

inline constexpr int kPlaces = 9;

// The prompts the game answers with (UTF-8).
inline constexpr const char* kPromptChoose = "どこからひっくりかえしますか？クリックしてね";
inline constexpr const char* kPromptPressStart = "はじめるボタンをおしてください";
// Follows the number on the first end, in ASCII digits: "7からどこまで？ クリックしてね".
inline constexpr const char* kPromptToWhere = "からどこまで？ クリックしてね";
inline constexpr const char* kPromptCompleted = "おめでとう！！　かんせいです！";

// What a click operation answers.
struct FlipReply {
  enum class Kind {
    Prompted,   // only the prompt changes (the first end was chosen, or a start is needed)
    Ignored,    // nothing changes, not even the prompt; `prompt` is empty
    Cleared,    // the chosen first end, if any, has been dropped
    Flipped,    // a flip was made; the row and FlipCount changed; the row is not in order
    Completed,  // a flip was made and the row is now in order
  };
  Kind kind = Kind::Ignored;
  std::string prompt;
};

class FlipModel {
 public:
  // Places 1..9; index 0 is unused.
  using Row = std::array<int, kPlaces + 1>;

  // The initial state: every place 0 (no numbers yet), no flips, no run chosen.
  // Every start draws through `random`, which must outlive the model.
  explicit FlipModel(hororo::RandomSource& random) : random_(&random) {}

  // Reseeds the generator and shuffles a new row that is never already in order.
  // May be called in any state; replaces all of it. Returns the first prompt.
  std::string StartNumbers();
  // A press of the left mouse button on place k (1..9): chooses the first end of
  // a run, or flips the run from the first end to k.
  FlipReply ClickNumber(int k);
  // A press of any other mouse button on place k (1..9): drops the first end.
  FlipReply RightClickNumber(int k);
  // Both press operations: before the first start they answer Prompted with
  // kPromptPressStart and change nothing; a place outside 1..9 is Ignored.

  // The cancel button: drops the first end.
  FlipReply CancelRun();

  // True when every place i holds the number i.
  bool RowInOrder() const;
  // False until the first start: the row then holds no numbers (every place 0).
  bool Started() const { return numberRow_[1] != 0; }

  const Row& NumberRow() const { return numberRow_; }
  int Number(int k) const { return numberRow_[k]; }
  int FlipCount() const { return flipCount_; }
  int RunChosen() const { return runChosen_; }
  int RunFrom() const { return runFrom_; }
  int RunTo() const { return runTo_; }

 private:
  // Reverses the run between runFrom_ and runTo_ and judges the row.
  FlipReply Flip();
  // One draw of the whole row: each place redrawn until its number is new.
  void DrawRow();

  hororo::RandomSource* random_;
  Row numberRow_{};
  int flipCount_ = 0;
  int runChosen_ = kFalse;
  int runFrom_ = 0;
  int runTo_ = 0;
};

}  // namespace hororo::range_flip
