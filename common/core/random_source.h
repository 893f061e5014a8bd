#pragma once
// Uniform random integers behind an interface, so that models can be driven by a
// scripted source in tests and by a clock-seeded engine in the programs.
#include <cstdint>
#include <random>

namespace hororo {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Seeds the generator anew from the clock.
  virtual void Reseed() = 0;
  // A uniform integer in 0..n-1; n must be at least 1.
  virtual int Uniform(int n) = 0;
};

// The production source: a Mersenne twister. Every reseeding mixes a
// high-resolution clock reading with a per-process counter, so two seedings
// within one clock tick still give different sequences.
class ClockRandom : public RandomSource {
 public:
  ClockRandom();
  void Reseed() override;
  int Uniform(int n) override;

 private:
  std::mt19937 engine_;
};

}  // namespace hororo
