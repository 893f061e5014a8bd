#pragma once
// Writing mono 16-bit PCM wave files.
#include <string>
#include <vector>

namespace hororo::data {

// A mono sound: samples in -1..1 at `rate` samples per second.
struct Sound {
  int rate = 22050;
  std::vector<float> samples;
};

// Writes `sound` as a RIFF/WAVE file with one channel of 16-bit PCM. Samples are
// rounded and clamped to the 16-bit range. Returns false when the file cannot be written.
bool WriteWave(const std::string& path, const Sound& sound);

}  // namespace hororo::data
