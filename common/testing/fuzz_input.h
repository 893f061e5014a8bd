#pragma once
// Fuzz-target support: the fuzzer's input bytes read as a game's operations and as
// its random draws, and an invariant check that stops the run with a message.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/core/random_source.h"

// Stops the fuzz run with the failed invariant; libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(cond)                                                                \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

namespace hororo::testing {

// Reads the input from the front; once it is used up every read gives 0.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
  // A value in lo..hi (both included), from one or two bytes.
  int Int(int lo, int hi) {
    const unsigned span = static_cast<unsigned>(hi - lo) + 1;
    unsigned raw = Byte();
    if (span > 256) raw = raw << 8 | Byte();
    return lo + static_cast<int>(raw % span);
  }
  // A place on a board to press, from one byte: mostly one of lo..hi (the board and
  // just around it), now and then far outside it: the ends of int, or `farA` or
  // `farB`, which the caller chooses where a game's codes change meaning.
  int Place(int lo, int hi, int farA, int farB) {
    const std::uint8_t b = Byte();
    if (b < 240) return lo + static_cast<int>(b % static_cast<unsigned>(hi - lo + 1));
    switch (b % 4) {
      case 0:
        return INT_MIN;
      case 1:
        return INT_MAX;
      case 2:
        return farA;
      default:
        return farB;
    }
  }
  // A text of up to maxLength bytes: a length byte, then the bytes themselves.
  std::string Text(std::size_t maxLength) {
    std::string text;
    const std::size_t length = Byte() % (maxLength + 1);
    while (text.size() < length && !Empty()) text.push_back(static_cast<char>(Byte()));
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A random source whose draws come from the input. It favours the edges of the
// asked range (0 and n-1), where rejection loops and boundary cases live. When the
// input is used up it goes on with a generator seeded from the input's length and
// the number of reseedings, so a loop that draws until something new comes ends,
// and every reseeding gives another sequence, as the clock-seeded source does.
class FuzzRandom : public RandomSource {
 public:
  explicit FuzzRandom(FuzzInput& input) : input_(input), engine_(0) {}

  void Reseed() override {
    ++reseeds_;
    engine_.seed(static_cast<std::uint32_t>(reseeds_ * 2654435761u));
  }
  int Uniform(int n) override {
    if (n < 1) std::abort();
    ++draws_;
    if (!input_.Empty()) {
      const std::uint8_t b = input_.Byte();
      if (b < 32) return 0;
      if (b < 64) return n - 1;
      return static_cast<int>((b - 64u) % static_cast<unsigned>(n));
    }
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
  }

  long Reseeds() const { return reseeds_; }
  long Draws() const { return draws_; }

 private:
  FuzzInput& input_;
  std::mt19937 engine_;
  long reseeds_ = 0;
  long draws_ = 0;
};

// Passes the draws of another random source through and keeps those made since the
// last reseeding, with the range each was asked in, so a target can check what a
// start drew.
class RecordingRandom : public RandomSource {
 public:
  explicit RecordingRandom(RandomSource& inner) : inner_(inner) {}

  void Reseed() override {
    ++reseeds_;
    draws_.clear();
    ranges_.clear();
    inner_.Reseed();
  }
  int Uniform(int n) override {
    ranges_.push_back(n);
    draws_.push_back(inner_.Uniform(n));
    return draws_.back();
  }

  long Reseeds() const { return reseeds_; }
  // The draws since the last reseeding, and the n each was asked with.
  const std::vector<int>& DrawsSinceReseed() const { return draws_; }
  const std::vector<int>& RangesSinceReseed() const { return ranges_; }

 private:
  RandomSource& inner_;
  long reseeds_ = 0;
  std::vector<int> draws_;
  std::vector<int> ranges_;
};

// What one run of a fuzz target reads: the input, random draws taken from it, and
// those draws recorded since each reseeding.
struct FuzzRun {
  FuzzRun(const std::uint8_t* data, std::size_t size) : input(data, size), draws(input), random(draws) {}
  FuzzInput input;
  FuzzRandom draws;
  RecordingRandom random;
};

namespace detail {
template <class Tag, int N>
[[gnu::noinline]] void StageReached() {
  static volatile int reached = 0;
  reached = reached + 1;
}
template <class Tag, int... N>
void MarkStages(int stage, std::integer_sequence<int, N...>) {
  ((stage > N ? StageReached<Tag, N + 1>() : void()), ...);
}
}  // namespace detail

// Leads the fuzzer step by step towards a state that random inputs would hardly reach
// (a completed game, a rejected draw): for a run that got `stage` steps of `Stages`
// far, calls one function of its own for each step from 1 to `stage`, so that every
// further step reached is new code that the fuzzer's coverage sees and keeps. Each
// `Tag` gets functions of its own.
template <int Stages, class Tag = void>
void MarkStageReached(int stage) {
  detail::MarkStages<Tag>(stage, std::make_integer_sequence<int, Stages>{});
}

}  // namespace hororo::testing
