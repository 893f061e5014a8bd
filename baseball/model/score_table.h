#pragma once
// The score board of dorimen: a nine-inning game of team A (top halves) against
// team B (bottom halves). A deal draws every inning's runs and then enters the two
// teams' runs of one or two innings swapped, while the totals stay right. The
// child clicks innings to swap them back; once as many innings are chosen as
// there are planted mistakes, the board is judged by whether both rows add up to
// the totals. The window shows ShownTable, calls these operations from its event
// handlers and writes the texts that come back.
#include <array>
#include <string>

#include "common/core/random_source.h"

namespace hororo::baseball {

inline constexpr int kInnings = 9;
// Row 10 of a table holds the totals of team A and team B.
inline constexpr int kTotalRow = 10;

// Values of MistakeSetting: the items of the mistake-count selector.
inline constexpr int kOneMistake = 0;
inline constexpr int kTwoMistakes = 1;

// Values of Difficulty: the items of the difficulty selector.
inline constexpr int kEasy = 0;  // runs 0..5 per half inning
inline constexpr int kHard = 1;  // runs 0..9 per half inning

// ChoiceCount at this value takes no further choice: the choices are used up,
// or the answer was right.
inline constexpr int kChoicesDone = 2;

// The colour flash after a right answer has this many steps; the last is white.
inline constexpr int kFlashSteps = 5;

// The texts of the message line and the try counter (UTF-8).
inline constexpr const char* kPromptFind = "おもてうらの点を入れまちがえている回のスコアをクリックしてください";
inline constexpr const char* kPromptRight = "そのとおり！！せいかいです！！";
inline constexpr const char* kPromptWrong = "ちがいます！！";

// One row of a table: the runs of team A and of team B.
struct Runs {
  int teamA = 0;
  int teamB = 0;
  friend bool operator==(const Runs&, const Runs&) = default;
};

// Rows 1..9 are the innings, row 10 the totals; index 0 is unused.
using ScoreTable = std::array<Runs, kTotalRow + 1>;

// What a choice of an inning answers.
struct ChoiceReply {
  enum class Kind {
    Ignored,  // nothing changed: the choices are used up, or no such inning
    Chosen,   // the inning was swapped; one more choice is awaited
    ToJudge,  // the inning was swapped and the board is now to be judged
  };
  Kind kind = Kind::Ignored;
};

// The verdict on the board and the message-line text for it.
struct JudgeReply {
  enum class Kind { Right, Wrong };
  Kind kind = Kind::Wrong;
  std::string prompt;
};

// One tick of the colour flash: the board's colour and whether the flash is over.
struct FlashReply {
  enum class Kind { Red, Yellow, Green, Blue, White };
  Kind kind = Kind::White;
  bool last = true;  // the flash timer is to be switched off
};

class ScoreTableModel {
 public:
  explicit ScoreTableModel(hororo::RandomSource& random) : random_(random) {}

  // ---- Settings. Each stores a selector item (0 or 1) and returns true when
  // the value changed; the window then deals anew, so the current table is
  // always dealt with the current settings. An item that is already stored, or
  // any other number, changes nothing and returns false.
  bool SetMistakeSetting(int item);
  bool SetDifficulty(int item);

  // ---- The deal. Draws a whole table for the current settings and plants the
  // mistakes. Every attempt reseeds the source and draws, with r = RunRange():
  // for innings 1..9 team A's runs U(r) then team B's U(r); then 1 + U(9) for the
  // first planted inning and, with two mistakes, 1 + U(9) until it differs from
  // the first. An attempt that plants an inning with equal runs, or two swaps
  // that leave the sums unchanged, is thrown away and the next attempt starts
  // with a new reseeding. Sets both tables, the planted innings, TryNumber 1,
  // ChoiceCount 0 and FlashStep 1, and returns the message-line prompt.
  std::string MakeScoreTable();

  // ---- Play.
  // The child's choice of inning k (1..9): swaps its two runs on the shown
  // board and counts the choice. Ignored when the choices are used up or k is
  // not an inning.
  ChoiceReply ChooseInning(int k);
  // Judges the shown board by its row sums against the totals. Right ends the
  // attempt for good (ChoiceCount 2 until the next deal); wrong raises
  // TryNumber and leaves ChoiceCount at 2 until RestoreScoreTable.
  JudgeReply JudgeScoreTable();
  // Puts innings 1..9 of the dealt table back on the shown board and opens the
  // next attempt (ChoiceCount 0). The window calls it two seconds after a wrong answer.
  void RestoreScoreTable();
  // The text that names the planted innings, for the current MistakeSetting.
  // Changes nothing.
  std::string AnswerText() const;
  // The try counter's text: TryNumber and " 回目".
  std::string TryNumberText() const;
  // One tick of the colour flash: the colour for the current FlashStep, then
  // the next step. Steps 1..4 are red, yellow, green and blue; step 5 is white
  // and the last one; a tick after the last stays white and last.
  FlashReply StepFlash();

  // ---- State the window reads.
  int MistakeSetting() const { return mistakeSetting_; }
  int Difficulty() const { return difficulty_; }
  // The runs per half inning are 0..RunRange()-1: 6 when easy, 10 when hard.
  int RunRange() const { return difficulty_ == kHard ? 10 : 6; }
  // The table as dealt, the planted mistakes already in it; row 10 the true totals.
  const ScoreTable& DealtTable() const { return dealtTable_; }
  // The table on the board, changed by the child's choices; row 10 as dealt.
  const ScoreTable& ShownTable() const { return shownTable_; }
  const Runs& Shown(int row) const { return shownTable_[row]; }
  // The planted innings (1..9). SecondMistake is set only by a deal with two
  // mistakes; a deal with one mistake leaves its old value. Both are 0 before
  // the first deal.
  int FirstMistake() const { return firstMistake_; }
  int SecondMistake() const { return secondMistake_; }
  // Choices in the current attempt, 0..2.
  int ChoiceCount() const { return choiceCount_; }
  // The current attempt at this table, from 1.
  int TryNumber() const { return tryNumber_; }
  int FlashStep() const { return flashStep_; }

 private:
  hororo::RandomSource& random_;
  int mistakeSetting_ = kOneMistake;
  int difficulty_ = kEasy;
  ScoreTable dealtTable_{};
  ScoreTable shownTable_{};
  int firstMistake_ = 0;
  int secondMistake_ = 0;
  int choiceCount_ = 0;
  int tryNumber_ = 1;
  int flashStep_ = 1;
};

}  // namespace hororo::baseball
