#pragma once
// The missing-digit puzzle of pokkeri without any window: a written column
// calculation A + B = C or A - B = C whose digits lie in ten cells, one to three
// of them hidden as holes. The window deals a puzzle, shows its cells, passes the
// texts the child typed into the holes to be judged, and can ask for the answer.
//
// Cells are numbered 1..10 in reading order:
//   1  2  3     A: hundreds, tens, ones
//   4  5  6     B: hundreds, tens, ones
//   7  8  9 10  C: thousands, hundreds, tens, ones
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/core/random_source.h"

namespace hororo::missing_digit {

inline constexpr int kCellCount = 10;

// The calculation; the values are the items of the window's kind selector.
enum class PuzzleKind { Addition = 0, Subtraction = 1 };

// How many digits are hidden; the values are the items of the window's
// hole-count selector.
enum class HoleSetting { OneHole = 0, TwoHoles = 1, ThreeHoles = 2 };

enum class CellState {
  Given,   // the digit is shown
  Absent,  // a place above the number's leading digit: not shown at all
  Hole,    // the digit is hidden and the child fills it in
};

struct DigitCell {
  int digit = 0;  // 0..9, also the dealt digit of a hole
  CellState state = CellState::Given;
};

// Texts the window shows (UTF-8).
inline constexpr const char* kPromptFillHoles = "ますをうめて[はんてい]をおしてください。TABでもいどうします。";
inline constexpr const char* kPromptCorrect = "せいかいです！！！";
inline constexpr const char* kPromptWrong = "ちがいます・・・";
inline constexpr const char* kSignAddition = "＋";
inline constexpr const char* kSignSubtraction = "－";

// What JudgePuzzle answers. An unreadable hole is not a reply: it throws.
struct JudgeReply {
  enum class Kind {
    NoPuzzle,  // nothing has been dealt yet; nothing changed
    Correct,   // the filled-in numbers make the calculation true; Judged is set
    Wrong,     // they do not; TryNumber went up by one
  };
  Kind kind = Kind::NoPuzzle;
  std::string prompt;  // the message line's text; empty for NoPuzzle
};

// One hole and the text of its dealt digit.
struct HoleText {
  int cell = 0;
  std::string text;
};

// What RevealAnswer answers.
struct RevealReply {
  enum class Kind {
    NoPuzzle,  // nothing has been dealt yet; nothing changed
    Shown,     // AnswerShown is set
  };
  Kind kind = Kind::NoPuzzle;
  std::vector<HoleText> holes;  // Shown: every hole in cell order 1..10
};

class Puzzle {
 public:
  // Cells 1..10; index 0 is unused.
  using CellArray = std::array<DigitCell, kCellCount + 1>;
  // The text of each cell's box by cell number (index 0 unused); only the holes'
  // texts are read.
  using CellTexts = std::array<std::string, kCellCount + 1>;

  // A new puzzle state: Addition, one hole, nothing dealt (TryNumber 0).
  explicit Puzzle(hororo::RandomSource& random);

  // The window sets these from its selectors before it deals. They take effect at
  // the next deal: the puzzle on show keeps the kind it was dealt with.
  void SetPuzzleKind(PuzzleKind kind) { puzzleKind_ = kind; }
  void SetHoleSetting(HoleSetting setting) { holeSetting_ = setting; }

  // Deals a new puzzle for the current kind and hole setting: reseeds, draws the
  // operands (a subtraction redraws the pair until A >= B), writes the digits,
  // marks the absent places and draws the holes. TryNumber becomes 1, Judged and
  // AnswerShown false.
  void MakePuzzle();

  // Judges the texts of the holes by the arithmetic of the puzzle on show: any
  // filling that makes the calculation true is right. Each hole's text is read as
  // a whole number of any size and sign and counts at its place value (10 in a
  // ones hole counts 10).
  // The first hole in cell order whose text is not a whole number throws
  // hororo::Error("'<text>' は整数ではありません") and nothing changes.
  // The window calls this only while Judged is false; once it is true the judge
  // button deals anew instead.
  JudgeReply JudgePuzzle(const CellTexts& texts);

  // The dealt digit of every hole, for the window to write into the holes; sets
  // AnswerShown. TryNumber and Judged stay.
  RevealReply RevealAnswer();

  // The selectors' settings for the next deal.
  PuzzleKind GetPuzzleKind() const { return puzzleKind_; }
  HoleSetting GetHoleSetting() const { return holeSetting_; }
  // The kind of the puzzle on show (Addition before the first deal).
  PuzzleKind DealtKind() const { return dealtKind_; }
  const CellArray& Cells() const { return cells_; }
  CellState State(int cell) const { return cells_[cell].state; }
  int Digit(int cell) const { return cells_[cell].digit; }
  // The digit of a cell as one decimal character.
  std::string DigitText(int cell) const;
  // The operator sign of the puzzle on show: "＋" or "－".
  const char* OperatorSign() const;
  // 0 before the first deal, then 1 up.
  int TryNumber() const { return tryNumber_; }
  bool Judged() const { return judged_; }
  bool AnswerShown() const { return answerShown_; }
  bool HasPuzzle() const { return tryNumber_ >= 1; }

 private:
  // Draws first + U(count) until it hits a Given cell, and makes it a hole.
  void DrawHole(int first, int count);

  hororo::RandomSource& random_;
  PuzzleKind puzzleKind_ = PuzzleKind::Addition;
  HoleSetting holeSetting_ = HoleSetting::OneHole;
  PuzzleKind dealtKind_ = PuzzleKind::Addition;
  CellArray cells_{};
  int tryNumber_ = 0;
  bool judged_ = false;
  bool answerShown_ = false;
};

}  // namespace hororo::missing_digit
