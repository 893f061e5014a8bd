#pragma once
// The card-pyramid game without any window: the state of one game in plain
// integers and arrays indexed from 1, the deal, and the rules of play.
//
// Places 1..28 lie row by row from the top; row r holds places r(r-1)/2 + 1 to
// r(r+1)/2, numbered from the right-hand end of the row. The hand list holds, for
// every place, the card that completes it to the target; it is split into a left
// and a right face-up pile. The sentinel -1 marks a cleared place, a used hand
// card, no pick, and a right pile that has never held a card.
#include <array>
#include <cstdint>

#include "common/core/random_source.h"

namespace hororo::pyramid {

inline constexpr std::int32_t kPlaceCount = 28;
inline constexpr std::int32_t kHandRoom = 100;
// A pick code above this names a hand-list entry: 100 + its index.
inline constexpr std::int32_t kHandCodeBase = 100;
inline constexpr std::int32_t kNone = -1;

// Values of CalcKind.
inline constexpr std::int32_t kAddition = 0;
inline constexpr std::int32_t kSubtraction = 1;

enum class PickKind { Ignored, FirstPicked, Cancelled, Correct, Wrong };

// Which hand pile a hand card was taken from (None for a place).
enum class Pile { None, Left, Right };

// A picked card as it was when it was picked: its code, its value and, for a
// hand card, the pile that showed it. The value stays known after the card has
// left the table.
struct PickedCard {
  std::int32_t code = kNone;
  std::int32_t value = kNone;
  Pile pile = Pile::None;

  bool IsPlace() const { return code >= 1 && code <= kPlaceCount; }
  bool IsHandCard() const { return code >= kHandCodeBase; }
  std::int32_t HandIndex() const { return code - kHandCodeBase; }
};

struct PickResult {
  PickKind kind = PickKind::Ignored;
  PickedCard first;   // FirstPicked and every second-pick result
  PickedCard second;  // Cancelled, Correct, Wrong
  std::int32_t points = 0;      // Correct: 10 or 30
  bool pyramidCleared = false;  // Correct: no live place is left
  bool newRecord = false;       // Correct: Score is above BestScore
};

struct FlipReport {
  bool acted = false;  // false: nothing at all happened (the selection stays too)
  bool moved = false;  // a face-up card went from one pile onto the other
  // The picks the flip dropped from the selection (kNone when there was none).
  std::int32_t droppedFirst = kNone;
  std::int32_t droppedSecond = kNone;
};

class PyramidGame {
 public:
  explicit PyramidGame(hororo::RandomSource& random);

  // ---- The game state. Written by the rules below; CalcKind and Target are
  // also written by the problem dialog.
  std::int32_t CalcKind = kAddition;
  std::int32_t Target = kNone;     // -1 until a problem has been accepted
  std::array<std::int32_t, kPlaceCount + 1> CardValue{};  // [1..28]; index 0 unused
  std::array<std::int32_t, kHandRoom + 1> HandCard{};     // [1..100]; index 0 unused
  std::int32_t HandCount = 0;  // 28 after every deal, 0 before the first
  std::int32_t Score = 0;
  std::int32_t BestScore = 0;
  std::int32_t PickCount = 0;
  std::int32_t FirstPick = kNone;
  std::int32_t SecondPick = kNone;
  std::int32_t LeftTop = 0;   // 0: left pile empty
  std::int32_t RightTop = 0;  // -1: never held a card; above HandCount: emptied

  // ---- The deal.
  // The state of a newly opened card table: no problem, no deal.
  void ResetGame();
  // True once a problem has been accepted, so that a deal has a target.
  bool HasProblem() const { return Target >= 1; }
  // True once the first deal has been made.
  bool HasDeal() const { return HandCount > 0; }
  // Deals for the current kind and target: 84 draws, 28 place values in place
  // order, then the two indices of each of 28 hand-list swaps. Raises
  // hororo::Error when no problem has been accepted yet.
  void NewDeal();

  // ---- Play.
  PickResult PickPlace(std::int32_t place);
  PickResult PickLeftPile();
  PickResult PickRightPile();
  // Judges the selection after an accepted pick.
  PickResult JudgePicks();
  void RemovePlace(std::int32_t place);
  void RemoveHandCard(std::int32_t index);
  FlipReport FlipLeft();
  FlipReport FlipRight();
  std::int32_t LeftCount() const;
  std::int32_t RightCount() const;
  // The answers to "play the same problem again?": yes keeps the better score
  // as the best score and deals anew; no forgets the best score.
  void PlayAgain();
  void EndProblem();

  // ---- Questions the window asks.
  bool IsLive(std::int32_t place) const { return CardValue[place] >= 0; }
  // A live place whose two covering places are both cleared (row 7 is always free).
  bool IsFree(std::int32_t place) const;
  bool AnyPlaceLive() const;
  // The value of a pick code: a place's value or a hand card's value.
  std::int32_t ValueOf(std::int32_t code) const;
  // The row (1..7) of a place, and the two places of the next row that cover it.
  static std::int32_t RowOf(std::int32_t place);
  static std::array<std::int32_t, 2> CoveredBy(std::int32_t place);
  // The right pile holds a face-up card (it has been used and is not emptied).
  bool RightPileShowing() const { return RightTop >= 1 && RightTop <= HandCount; }
  bool LeftPileShowing() const { return LeftTop >= 1; }

 private:
  PickResult AcceptPick(std::int32_t code);
  PickedCard Describe(std::int32_t code) const;
  void DropSelection();
  // The first live hand-list entry searching down from `from` (0 when none), and
  // searching up from `from` (above HandCount when none).
  std::int32_t LiveAtOrBelow(std::int32_t from) const;
  std::int32_t LiveAtOrAbove(std::int32_t from) const;

  hororo::RandomSource& random_;
};

}  // namespace hororo::pyramid
