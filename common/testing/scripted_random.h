#pragma once
// Test double for RandomSource: hands out a scripted list of results and fails
// loudly when the script runs out or a result does not fit the asked range.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/core/random_source.h"

namespace hororo::testing {

class ScriptedRandom : public RandomSource {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::vector<int> script) : script_(std::move(script)) {}

  void Append(const std::vector<int>& more) { script_.insert(script_.end(), more.begin(), more.end()); }
  void Reseed() override { ++reseeds_; }
  int Uniform(int n) override {
    if (next_ >= script_.size())
      throw std::logic_error("ScriptedRandom: script exhausted after " + std::to_string(next_) + " draws");
    const int v = script_[next_];
    if (v < 0 || v >= n)
      throw std::logic_error("ScriptedRandom: draw " + std::to_string(next_) + " is " + std::to_string(v) +
                             ", outside 0.." + std::to_string(n - 1));
    ranges_.push_back(n);
    ++next_;
    return v;
  }

  std::size_t Draws() const { return next_; }
  std::size_t Remaining() const { return script_.size() - next_; }
  int Reseeds() const { return reseeds_; }
  // The n of every Uniform(n) call so far, in order.
  const std::vector<int>& Ranges() const { return ranges_; }

 private:
  std::vector<int> script_;
  std::size_t next_ = 0;
  int reseeds_ = 0;
  std::vector<int> ranges_;
};

}  // namespace hororo::testing
