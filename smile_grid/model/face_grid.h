#pragma once
// The face grid of mirubo: 25 faces in a 5 by 5 grid, each smiling or frowning.
// A press on a cell turns over that cell and every cell that touches it, sideways
// or corner to corner (no wrap-around at the edges); the goal is a grid of smiling
// faces. The window passes every click on a cell to PressCell, redraws the cells
// that come back in their order, and shows ClickCount and the prompt.
#include <array>
#include <string>

#include "common/core/random_source.h"

namespace hororo::smile_grid {

// Cell contents.
inline constexpr int kSmiling = -1;
inline constexpr int kFrowning = 0;

inline constexpr int kColumns = 5;
inline constexpr int kCells = 25;
// A press on an inner cell turns over the most cells: itself and eight neighbours.
inline constexpr int kMaxFlips = 9;

inline constexpr int kEasiestLevel = 1;
inline constexpr int kHardestLevel = 3;
// Each level makes this many random presses per batch for every step of level.
inline constexpr int kPressesPerLevel = 4;

// The message line's texts (UTF-8).
inline constexpr const char* kPromptChooseLevel = "レベルをえらんでスタートボタン!";  // before any start
inline constexpr const char* kPromptStart = "かえるところをクリックしてネ";
inline constexpr const char* kPromptCompleted = "やった！ かんせいです！！";

// What NewGame and PressCell answer.
struct GridReply {
  enum class Kind {
    Ignored,    // the argument was out of range; nothing changed
    Started,    // a new start position is ready; ClickCount is 0
    Flipped,    // a press turned cells over; the grid is not complete
    Completed,  // a press turned cells over and every cell now smiles
  };
  Kind kind = Kind::Ignored;
  // The message line's new text; empty when the message line keeps its text.
  std::string prompt;
  // The cells a press turned over, in the order they were turned: flipped[1..flipCount].
  // A start reports none; the window redraws the whole grid then.
  int flipCount = 0;
  std::array<int, kMaxFlips + 1> flipped{};
};

class FaceGridModel {
 public:
  // Cells 1..25 in reading order, five to a row; index 0 is unused.
  using Grid = std::array<int, kCells + 1>;

  // Draws its random presses from `random`, which must outlive the model.
  // Every cell starts frowning and ClickCount at 0, until the first start.
  explicit FaceGridModel(RandomSource& random);

  // Builds a new start position for level 1..3 and sets ClickCount to 0: from an
  // all-smiling grid, reseeds the generator once, then makes batches of
  // 4 x level random presses until a batch leaves some cell frowning.
  // Replaces the whole grid at any time. Any other level is Ignored.
  GridReply NewGame(int level);
  // A press on cell n (1..25), accepted at any time, also before the first start
  // and after completion: turns the cells over, counts the press and judges the
  // grid. Any other n is Ignored.
  GridReply PressCell(int n);

  // True when all 25 cells smile.
  bool IsComplete() const;

  const Grid& FaceGrid() const { return faceGrid_; }
  // The face of cell n, 1..25: kSmiling or kFrowning.
  int Face(int n) const;
  int ClickCount() const { return clickCount_; }
  // The level of the last start; 0 before the first start.
  int Level() const { return level_; }

 private:
  // Turns over cell n and its neighbours inside the grid in the game's fixed
  // order; records each turned cell in `reply` when one is given.
  void FlipAt(int n, GridReply* reply);
  void FlipOne(int n, GridReply* reply);

  RandomSource& random_;
  Grid faceGrid_{};
  int level_ = 0;
  int clickCount_ = 0;
};

}  // namespace hororo::smile_grid
