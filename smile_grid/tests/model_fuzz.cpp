// Fuzz target for the face-grid model: the input bytes become a sequence of starts
// at any level, presses on any cell (also out of range, before the first start and
// after completion) and whole solutions, and the input also supplies the random
// presses of every start. After every step the model is compared with a shadow
// grid kept here by an independent statement of the flip rule (row and column
// offsets instead of cell arithmetic).
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/testing/fuzz_input.h"
#include "smile_grid/model/face_grid.h"

namespace {

using namespace hororo::smile_grid;
using namespace hororo::testing;
using K = GridReply::Kind;
using Grid = FaceGridModel::Grid;

// The cells a press on n turns over, in order: itself, the row above (middle,
// right, left), the row below (middle, right, left), then left and right.
struct Flips {
  int count = 0;
  std::array<int, 9> cells{};
};

Flips ComputeFlips(int n) {
  static constexpr int kOffsets[9][2] = {{0, 0}, {-1, 0}, {-1, 1}, {-1, -1}, {1, 0}, {1, 1}, {1, -1}, {0, -1}, {0, 1}};
  const int row = (n - 1) / kColumns;
  const int col = (n - 1) % kColumns;
  Flips f;
  for (const auto& o : kOffsets) {
    const int r = row + o[0];
    const int c = col + o[1];
    if (r >= 0 && r < kColumns && c >= 0 && c < kColumns) f.cells[f.count++] = r * kColumns + c + 1;
  }
  return f;
}

const Flips& ExpectedFlips(int n) {
  static const std::array<Flips, kCells + 1> table = [] {
    std::array<Flips, kCells + 1> t{};
    for (int m = 1; m <= kCells; ++m) t[m] = ComputeFlips(m);
    return t;
  }();
  return table[n];
}

void Press(Grid& g, int n) {
  const Flips& f = ExpectedFlips(n);
  for (int i = 0; i < f.count; ++i) g[f.cells[i]] = g[f.cells[i]] == kSmiling ? kFrowning : kSmiling;
}

bool AllSmiling(const Grid& g) {
  for (int n = 1; n <= kCells; ++n)
    if (g[n] != kSmiling) return false;
  return true;
}

Grid Filled(int face) {
  Grid g{};
  for (int n = 1; n <= kCells; ++n) g[n] = face;
  return g;
}

struct Harness {
  explicit Harness(RecordingRandom& r) : random(r), model(r) {}

  RecordingRandom& random;
  FaceGridModel model;
  Grid shadow = Filled(kFrowning);
  int clicks = 0;
  int level = 0;
  // Pressing exactly these cells makes every face smile: all-frowning is solved
  // by 1, 4, 16 and 19, and every press (random or not) toggles its own cell.
  std::array<bool, kCells + 1> solution{};

  void CheckState() const {
    const Grid& g = model.FaceGrid();
    for (int n = 1; n <= kCells; ++n) {
      FUZZ_CHECK(g[n] == kSmiling || g[n] == kFrowning);
      FUZZ_CHECK(g[n] == shadow[n]);
      FUZZ_CHECK(model.Face(n) == g[n]);
    }
    FUZZ_CHECK(model.IsComplete() == AllSmiling(shadow));
    FUZZ_CHECK(model.ClickCount() == clicks);
    FUZZ_CHECK(model.Level() == level);
  }

  void CheckUnchanged(const GridReply& r, const Grid& before, long reseeds, std::size_t draws) const {
    FUZZ_CHECK(r.kind == K::Ignored);
    FUZZ_CHECK(r.prompt.empty());
    FUZZ_CHECK(r.flipCount == 0);
    FUZZ_CHECK(model.FaceGrid() == before);
    FUZZ_CHECK(random.Reseeds() == reseeds);
    FUZZ_CHECK(random.DrawsSinceReseed().size() == draws);
  }

  void NewGame(int lv) {
    const Grid before = model.FaceGrid();
    const long reseeds = random.Reseeds();
    const std::size_t drawsBefore = random.DrawsSinceReseed().size();
    const GridReply r = model.NewGame(lv);
    if (lv < 1 || lv > 3) {
      CheckUnchanged(r, before, reseeds, drawsBefore);
      return;
    }
    FUZZ_CHECK(r.kind == K::Started);
    FUZZ_CHECK(r.prompt == hororo::smile_grid::kPromptStart);
    FUZZ_CHECK(r.flipCount == 0);
    FUZZ_CHECK(random.Reseeds() == reseeds + 1);
    for (const int n : random.RangesSinceReseed()) FUZZ_CHECK(n == kCells);
    // Whole batches of 4 x level presses from all smiling; every batch but the
    // last brought the grid back to all smiling, the last did not.
    const std::size_t batch = 4 * static_cast<std::size_t>(lv);
    const std::vector<int>& draws = random.DrawsSinceReseed();
    FUZZ_CHECK(!draws.empty() && draws.size() % batch == 0);
    shadow = Filled(kSmiling);
    solution.fill(false);
    for (std::size_t i = 0; i < draws.size(); ++i) {
      Press(shadow, draws[i] + 1);
      solution[draws[i] + 1] = !solution[draws[i] + 1];
      if ((i + 1) % batch == 0) FUZZ_CHECK(AllSmiling(shadow) == (i + 1 < draws.size()));
    }
    FUZZ_CHECK(!model.IsComplete());
    clicks = 0;
    level = lv;
  }

  GridReply PressCell(int n) {
    const Grid before = model.FaceGrid();
    const long reseeds = random.Reseeds();
    const std::size_t draws = random.DrawsSinceReseed().size();
    const GridReply r = model.PressCell(n);
    if (n < 1 || n > kCells) {
      CheckUnchanged(r, before, reseeds, draws);
      return r;
    }
    FUZZ_CHECK(random.Reseeds() == reseeds && random.DrawsSinceReseed().size() == draws);
    const Flips& expected = ExpectedFlips(n);
    FUZZ_CHECK(r.flipCount == expected.count);
    for (int i = 1; i <= r.flipCount; ++i) FUZZ_CHECK(r.flipped[i] == expected.cells[i - 1]);
    Press(shadow, n);
    solution[n] = !solution[n];
    ++clicks;
    const bool complete = AllSmiling(shadow);
    FUZZ_CHECK((r.kind == K::Completed) == complete);
    FUZZ_CHECK(complete ? r.kind == K::Completed : r.kind == K::Flipped);
    FUZZ_CHECK(r.prompt == (complete ? hororo::smile_grid::kPromptCompleted : ""));

    // A second press on the same cell restores the grid and counts again.
    FaceGridModel again = model;
    const GridReply undo = again.PressCell(n);
    FUZZ_CHECK(undo.flipCount == r.flipCount);
    FUZZ_CHECK(again.FaceGrid() == before);
    FUZZ_CHECK(again.ClickCount() == clicks + 1);
    return r;
  }

  void Solve() {
    std::vector<int> cells;
    for (int n = 1; n <= kCells; ++n)
      if (solution[n]) cells.push_back(n);
    for (int n : cells) {
      PressCell(n);
      CheckState();
    }
    FUZZ_CHECK(model.IsComplete());
  }
};

int OddValue(FuzzInput& in) {
  static constexpr int kOdd[] = {0, -1, 4, 5, 26, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1};
  const int pick = in.Int(0, 9);
  if (pick < 9) return kOdd[pick];
  return in.Int(-300, 300);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzRun run(data, size);
  FuzzInput& input = run.input;
  Harness h(run.random);
  h.solution[1] = h.solution[4] = h.solution[16] = h.solution[19] = true;
  h.CheckState();

  // Every step reads at least one byte, so the loop ends with the input.
  for (int step = 0; step < 4096 && !input.Empty(); ++step) {
    switch (input.Byte() % 8) {
      case 0:
        h.NewGame(input.Int(1, 3));
        break;
      case 1:
        h.NewGame(OddValue(input));
        break;
      case 2:
      case 3:
      case 4:
      case 5:
        h.PressCell(input.Int(1, kCells));
        break;
      case 6:
        h.PressCell(OddValue(input));
        break;
      case 7:
        h.Solve();
        break;
    }
    h.CheckState();
  }
  return 0;
}
