// Fuzz target for the range-flip model: the input bytes become a sequence of starts,
// presses on any place (also outside the row, before the first start and after
// completion) and cancels, and the start draws. Every step is checked against a
// shadow of the row kept here.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/fuzz_input.h"
#include "range_flip/model/flip_row.h"

namespace {

using namespace hororo::range_flip;
using namespace hororo::testing;
using K = FlipReply::Kind;

bool IsPermutation(const FlipModel::Row& row) {
  bool seen[kPlaces + 1] = {};
  for (int i = 1; i <= kPlaces; ++i) {
    const int v = row[i];
    if (v < 1 || v > kPlaces || seen[v]) return false;
    seen[v] = true;
  }
  return true;
}

// Each further draw of a run 0, 1, 2, ... is new code to the fuzzer, which leads it
// draw by draw to a first row drawn in order, the row that a start must throw away.
void MarkFirstRow(const std::vector<int>& draws) {
  int length = 0;
  while (length < kPlaces && length < static_cast<int>(draws.size()) && draws[length] == length) ++length;
  MarkStageReached<kPlaces>(length);
}

// The place a sorting player presses next: the first place out of order, and then
// the place that holds its number, so that the flip brings that number home.
int TowardOrder(const FlipModel& m) {
  const FlipModel::Row& row = m.NumberRow();
  if (m.RunChosen() == kTrue) {
    for (int i = 1; i <= kPlaces; ++i)
      if (row[i] == m.RunFrom()) return i;
    return m.RunFrom();
  }
  for (int i = 1; i <= kPlaces; ++i)
    if (row[i] != i) return i;
  return 1;
}

// Checks what holds between any two operations.
void CheckResting(const FlipModel& m, bool started) {
  FUZZ_CHECK(m.RunTo() == 0);
  FUZZ_CHECK(m.RunChosen() == kTrue || m.RunChosen() == kFalse);
  if (m.RunChosen() == kTrue)
    FUZZ_CHECK(m.RunFrom() >= 1 && m.RunFrom() <= kPlaces);
  else
    FUZZ_CHECK(m.RunFrom() == 0);
  FUZZ_CHECK(m.Started() == started);
  FUZZ_CHECK(m.FlipCount() >= 0);
  if (started) {
    FUZZ_CHECK(IsPermutation(m.NumberRow()));
  } else {
    for (int i = 0; i <= kPlaces; ++i) FUZZ_CHECK(m.NumberRow()[i] == 0);
    FUZZ_CHECK(m.FlipCount() == 0 && m.RunChosen() == kFalse);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzRun run(data, size);
  FuzzInput& in = run.input;
  const RecordingRandom& recording = run.random;
  FlipModel model(run.random);
  const FuzzRandom& random = run.draws;
  bool started = false;
  CheckResting(model, started);

  // Every operation reads at least one byte, so the loop ends with the input.
  while (!in.Empty()) {
    const FlipModel::Row row = model.NumberRow();
    const int count = model.FlipCount();
    const int chosen = model.RunChosen();
    const int from = model.RunFrom();
    const long reseeds = random.Reseeds();
    const long draws = random.Draws();

    // 0 start, 1 left press, 2 right press, 3 cancel, 4 and 5 a left press toward order.
    int op = in.Byte() % 6;
    if (op == 0) {
      FUZZ_CHECK(model.StartNumbers() == kPromptChoose);
      MarkFirstRow(recording.DrawsSinceReseed());
      started = true;
      FUZZ_CHECK(random.Reseeds() == reseeds + 1);
      FUZZ_CHECK(random.Draws() >= draws + kPlaces);
      FUZZ_CHECK(!model.RowInOrder());
      FUZZ_CHECK(model.FlipCount() == 0 && model.RunChosen() == kFalse && model.RunFrom() == 0);
      CheckResting(model, started);
      continue;
    }

    FlipReply reply;
    int k = 0;
    if (op == 3) {
      reply = model.CancelRun();
      FUZZ_CHECK(reply.kind == K::Cleared && reply.prompt == kPromptChoose);
    } else if (op >= 4) {
      op = 1;
      k = TowardOrder(model);
      reply = model.ClickNumber(k);
    } else {
      k = in.Place(-1, 11, -kPlaces, 2 * kPlaces);  // the row and just around it, or far outside
      reply = op == 1 ? model.ClickNumber(k) : model.RightClickNumber(k);
    }
    CheckResting(model, started);
    FUZZ_CHECK(random.Reseeds() == reseeds && random.Draws() == draws);

    const bool onRow = k >= 1 && k <= kPlaces;
    const bool flipped = reply.kind == K::Flipped || reply.kind == K::Completed;
    FUZZ_CHECK(model.FlipCount() == count + (flipped ? 1 : 0));
    if (!flipped) FUZZ_CHECK(model.NumberRow() == row);

    if (op != 3 && !onRow) {
      FUZZ_CHECK(reply.kind == K::Ignored);
    } else if (op != 3 && !started) {
      FUZZ_CHECK(reply.kind == K::Prompted && reply.prompt == kPromptPressStart);
      FUZZ_CHECK(model.RunChosen() == kFalse);
    } else if (op == 2) {
      FUZZ_CHECK(reply.kind == K::Cleared && reply.prompt == kPromptChoose);
    } else if (op == 1 && chosen == kFalse) {
      FUZZ_CHECK(reply.kind == K::Prompted);
      FUZZ_CHECK(reply.prompt == std::to_string(row[k]) + kPromptToWhere);
      FUZZ_CHECK(model.RunChosen() == kTrue && model.RunFrom() == k);
    } else if (op == 1 && k == from) {
      FUZZ_CHECK(reply.kind == K::Ignored);
      FUZZ_CHECK(model.RunChosen() == kTrue && model.RunFrom() == k);
    } else if (op == 1) {
      // The run between the two ends, reversed; completion exactly when in order.
      FUZZ_CHECK(flipped);
      FlipModel::Row expected = row;
      std::reverse(expected.begin() + std::min(from, k), expected.begin() + std::max(from, k) + 1);
      FUZZ_CHECK(model.NumberRow() == expected);
      FUZZ_CHECK((reply.kind == K::Completed) == model.RowInOrder());
      FUZZ_CHECK(reply.prompt == (model.RowInOrder() ? kPromptCompleted : kPromptChoose));
    }

    if (reply.kind == K::Ignored) {
      FUZZ_CHECK(reply.prompt.empty());
      FUZZ_CHECK(model.RunChosen() == chosen && model.RunFrom() == from);
    }
    if (reply.kind == K::Cleared) FUZZ_CHECK(model.RunChosen() == kFalse);
  }
  return 0;
}
