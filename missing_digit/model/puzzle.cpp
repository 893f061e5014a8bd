#include "missing_digit/model/puzzle.h"

#include "common/core/number_text.h"

namespace hororo::missing_digit {

namespace {

// The place value of each cell within its number.
constexpr std::array<std::int64_t, kCellCount + 1> kPlaceValue{0, 100, 10, 1, 100, 10, 1, 1000, 100, 10, 1};

}  // namespace

Puzzle::Puzzle(hororo::RandomSource& random) : random_(random) {}

void Puzzle::MakePuzzle() {
  random_.Reseed();
  dealtKind_ = puzzleKind_;
  for (int n = 1; n <= kCellCount; ++n) cells_[n] = DigitCell{0, CellState::Given};

  int a = 0;
  int b = 0;
  int c = 0;
  if (dealtKind_ == PuzzleKind::Addition) {
    a = 1 + random_.Uniform(999);
    b = 1 + random_.Uniform(999);
    c = a + b;
  } else {
    do {
      a = 10 + random_.Uniform(990);
      b = 1 + random_.Uniform(999);
    } while (a < b);
    c = a - b;
  }

  const int digits[kCellCount + 1] = {0,         a / 100, a / 10 % 10, a % 10, b / 100, b / 10 % 10, b % 10,
                                      c / 1000, c / 100 % 10, c / 10 % 10, c % 10};
  for (int n = 1; n <= kCellCount; ++n) cells_[n].digit = digits[n];

  // Places above a number's leading digit; the ones places always stay.
  auto markAbsent = [this](int cell, bool absent) {
    if (absent) cells_[cell].state = CellState::Absent;
  };
  markAbsent(1, a < 100);
  markAbsent(2, a < 10);
  markAbsent(4, b < 100);
  markAbsent(5, b < 10);
  markAbsent(7, c < 1000);
  markAbsent(8, c < 100);
  markAbsent(9, c < 10);

  // Every draw loop ends: cells 3, 6 and 10 are never absent, and at most two
  // holes are drawn among the operand cells 1..6.
  switch (holeSetting_) {
    case HoleSetting::OneHole:
      DrawHole(1, 6);
      break;
    case HoleSetting::TwoHoles:
      DrawHole(1, 3);
      DrawHole(4, 3);
      break;
    case HoleSetting::ThreeHoles:
      DrawHole(1, 6);
      DrawHole(1, 6);
      DrawHole(7, 4);
      break;
  }

  tryNumber_ = 1;
  judged_ = false;
  answerShown_ = false;
}

void Puzzle::DrawHole(int first, int count) {
  int cell = 0;
  do {
    cell = first + random_.Uniform(count);
  } while (cells_[cell].state != CellState::Given);
  cells_[cell].state = CellState::Hole;
}

JudgeReply Puzzle::JudgePuzzle(const CellTexts& texts) {
  if (!HasPuzzle()) return JudgeReply{JudgeReply::Kind::NoPuzzle, ""};

  // 64-bit sums: a hole may hold any 32-bit number, and 1000 times that does not
  // fit in 32 bits. The sums are exact, so a judgement is never right by overflow.
  std::int64_t number[3] = {0, 0, 0};  // X, Y, Z
  for (int n = 1; n <= kCellCount; ++n) {
    const int which = n <= 3 ? 0 : n <= 6 ? 1 : 2;
    const DigitCell& cell = cells_[n];
    if (cell.state == CellState::Given) {
      number[which] += cell.digit * kPlaceValue[n];
    } else if (cell.state == CellState::Hole) {
      // Throws before anything has changed.
      number[which] += std::int64_t{StrToInt(texts[n])} * kPlaceValue[n];
    }
  }

  const bool correct = dealtKind_ == PuzzleKind::Addition ? number[0] + number[1] == number[2]
                                                           : number[0] - number[1] == number[2];
  if (correct) {
    judged_ = true;
    return JudgeReply{JudgeReply::Kind::Correct, kPromptCorrect};
  }
  ++tryNumber_;
  return JudgeReply{JudgeReply::Kind::Wrong, kPromptWrong};
}

RevealReply Puzzle::RevealAnswer() {
  RevealReply reply;
  if (!HasPuzzle()) return reply;
  reply.kind = RevealReply::Kind::Shown;
  for (int n = 1; n <= kCellCount; ++n)
    if (cells_[n].state == CellState::Hole) reply.holes.push_back(HoleText{n, DigitText(n)});
  answerShown_ = true;
  return reply;
}

std::string Puzzle::DigitText(int cell) const { return IntToStr(cells_[cell].digit); }

const char* Puzzle::OperatorSign() const {
  return dealtKind_ == PuzzleKind::Addition ? kSignAddition : kSignSubtraction;
}

}  // namespace hororo::missing_digit
