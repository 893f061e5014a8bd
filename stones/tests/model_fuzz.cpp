// Fuzz target for the stone row model: the input bytes become a sequence of starts,
// left and right presses on any place (also outside the row, before the first start
// and after completion), cancels and moves of the known solution. Every reply is
// checked against a shadow of the row kept here, and the row's invariants after
// every step: twelve stones, six of each colour, and a move counter that only grows
// by one for each move.
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "common/testing/fuzz_input.h"
#include "stones/model/stone_row.h"

namespace {

using namespace hororo::stones;
using namespace hororo::testing;
using K = StoneReply::Kind;

// The seven moves (pair → destination, by their left places) that solve the start row.
constexpr int kSolution[7][2] = {{1, 13}, {12, 1}, {9, 12}, {4, 9}, {8, 4}, {2, 8}, {13, 2}};

std::string PairText(int left) { return std::to_string(left) + "と" + std::to_string(left + 1); }

bool Complete(const StoneModel::Row& row) {
  bool blackFirst = true, whiteFirst = true;
  for (int n = 1; n <= 12; ++n) {
    const int first = n <= 6 ? kBlack : kWhite;
    const int second = n <= 6 ? kWhite : kBlack;
    blackFirst = blackFirst && row[n] == first;
    whiteFirst = whiteFirst && row[n] == second;
  }
  return blackFirst || whiteFirst;
}

// What holds between any two operations.
void CheckResting(const StoneModel& m, bool started) {
  FUZZ_CHECK(m.PairTo() == 0);
  FUZZ_CHECK(m.PairChosen() == kTrue || m.PairChosen() == kFalse);
  FUZZ_CHECK(m.GameOn() == kTrue || m.GameOn() == kFalse);
  FUZZ_CHECK(m.MoveCount() >= 0);
  int black = 0, white = 0;
  for (int n = 1; n <= kPlaces; ++n) {
    const int s = m.Stone(n);
    FUZZ_CHECK(s == kEmpty || s == kBlack || s == kWhite);
    black += s == kBlack;
    white += s == kWhite;
  }
  if (!started) {
    // Before the first start the row is empty and no pair can be chosen.
    FUZZ_CHECK(black == 0 && white == 0);
    FUZZ_CHECK(m.PairChosen() == kFalse && m.PairFrom() == 0 && m.MoveCount() == 0 && m.GameOn() == kFalse);
    return;
  }
  FUZZ_CHECK(black == 6 && white == 6);
  if (m.PairChosen() == kTrue) {
    // The chosen pair is always two stones.
    FUZZ_CHECK(m.PairFrom() >= 1 && m.PairFrom() <= kPlaces - 1);
    FUZZ_CHECK(m.Stone(m.PairFrom()) != kEmpty && m.Stone(m.PairFrom() + 1) != kEmpty);
  } else {
    FUZZ_CHECK(m.PairFrom() == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  StoneModel m;
  bool started = false;
  int stage = -1;  // solution moves made in order since the start; -1: off the solution
  CheckResting(m, started);

  // Every operation reads at least one byte, so the loop ends with the input.
  while (!in.Empty()) {
    const StoneModel::Row row = m.StoneRow();
    const int count = m.MoveCount();
    const bool chosen = m.PairChosen() == kTrue;
    const int from = m.PairFrom();
    const bool gameOn = m.GameOn() == kTrue;

    // 0 start, 1-2 left press, 3 right press, 4 cancel, 5 a left press of the
    // solution: the pair of its next move, or that move's destination (off the
    // solution, of a move the input chooses).
    int op = in.Byte() % 6;
    if (op == 0) {
      FUZZ_CHECK(m.StartStones() == kPromptChoose);
      started = true;
      stage = 0;
      CheckResting(m, started);
      FUZZ_CHECK(m.MoveCount() == 0 && m.GameOn() == kTrue && m.PairChosen() == kFalse);
      for (int n = 1; n <= kPlaces; ++n) FUZZ_CHECK(m.Stone(n) == (n > 12 ? kEmpty : n % 2 ? kBlack : kWhite));
      continue;
    }

    StoneReply reply;
    StoneModel::Row expected = row;
    K kind;
    std::string prompt;
    bool chosenAfter = chosen;
    int fromAfter = from;
    int n = 0;  // the place pressed
    if (op == 4) {
      reply = m.CancelPair();
      kind = K::Cleared;
      prompt = kPromptChoose;
      chosenAfter = false;
      fromAfter = 0;
    } else {
      if (op == 5) {
        const auto& move = kSolution[stage >= 0 && stage < 7 ? stage : in.Byte() % 7];
        n = chosen ? move[1] : move[0];
        op = 1;
      } else {
        n = in.Place(-1, 19, -kPlaces, 2 * kPlaces);  // the row and just around it, or far outside
      }
      const bool onRow = n >= 1 && n <= kPlaces;
      reply = op == 3 ? m.RightClickStone(n) : m.ClickStone(n);
      if (!onRow) {
        kind = K::Ignored;
      } else if (op == 3) {
        kind = K::Cleared;
        prompt = n == kPlaces && !gameOn ? kPromptPressStart : kPromptChoose;
        chosenAfter = false;
        fromAfter = 0;
      } else if (n == kPlaces) {
        kind = gameOn ? K::Prompted : K::Cleared;
        prompt = gameOn ? kPromptNoRightNeighbour : kPromptPressStart;
        if (!gameOn) {
          chosenAfter = false;
          fromAfter = 0;
        }
      } else if (!chosen) {
        if (row[n] != kEmpty && row[n + 1] != kEmpty) {
          kind = K::Prompted;
          prompt = PairText(n) + "をどこへ？ クリックしてね";
          chosenAfter = true;
          fromAfter = n;
        } else {
          kind = K::Prompted;
          prompt = gameOn ? kPromptNoPair : kPromptPressStart;
        }
      } else if (row[n] == kEmpty && row[n + 1] == kEmpty) {
        // The move: the pair in its order onto n and n + 1.
        expected[n] = row[from];
        expected[n + 1] = row[from + 1];
        expected[from] = kEmpty;
        expected[from + 1] = kEmpty;
        kind = Complete(expected) ? K::Completed : K::Moved;
        prompt = kind == K::Completed ? kPromptCompleted : kPromptChoose;
        chosenAfter = false;
        fromAfter = 0;
      } else {
        kind = K::Refused;
        prompt = PairText(from) + "を " + PairText(n) + "には うごかせません";
      }
    }

    CheckResting(m, started);
    FUZZ_CHECK(reply.kind == kind);
    FUZZ_CHECK(reply.prompt == prompt);
    FUZZ_CHECK(m.StoneRow() == expected);
    const bool moved = kind == K::Moved || kind == K::Completed;
    FUZZ_CHECK(m.MoveCount() == count + (moved ? 1 : 0));
    if (moved) {
      const bool next = stage >= 0 && stage < 7 && from == kSolution[stage][0] && n == kSolution[stage][1];
      stage = next ? stage + 1 : -1;
      // Each further solution move made in order since a start is new code to the
      // fuzzer, which leads it move by move to a completed row and the play after it.
      MarkStageReached<7>(stage);
    }
    FUZZ_CHECK((m.PairChosen() == kTrue) == chosenAfter && m.PairFrom() == fromAfter);
    // Only a completing move ends the game; nothing but a start begins one.
    FUZZ_CHECK(m.GameOn() == (kind == K::Completed ? kFalse : gameOn ? kTrue : kFalse));
  }
  return 0;
}
