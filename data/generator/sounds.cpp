#include "data/generator/sounds.h"

#include "common/sound/shared_files.h"
#include "data/generator/drawings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace hororo::data {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double MidiFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// One partial of a tone: frequency ratio to the fundamental, level and decay time.
struct Partial {
  double ratio;
  double level;
  double decay;  // seconds for the partial to fall to 1/e
};

// Adds a note to `out`: the partials start from zero over `attack` seconds, decay on
// their own, and after `length` seconds the note is let go with a raised-cosine release.
void AddNote(std::vector<float>& out, int rate, double start, double length, double frequency,
             double level, const std::vector<Partial>& partials, double attack = 0.006,
             double release = 0.08) {
  const long first = std::lround(start * rate);
  const long count = std::lround((length + release) * rate);
  for (long i = 0; i < count; ++i) {
    const long at = first + i;
    if (at < 0) continue;
    if (at >= static_cast<long>(out.size())) break;
    const double t = static_cast<double>(i) / rate;
    double envelope = t < attack ? t / attack : 1.0;
    if (t > length) envelope *= 0.5 * (1.0 + std::cos(std::numbers::pi * (t - length) / release));
    double value = 0.0;
    for (const Partial& p : partials) {
      const double f = frequency * p.ratio;
      if (f >= rate / 2.0) continue;  // keep every partial below the Nyquist frequency
      value += p.level * std::exp(-t / p.decay) * std::sin(kTwoPi * f * t);
    }
    out[static_cast<size_t>(at)] += static_cast<float>(level * envelope * value);
  }
}

// Scales the sound so that its loudest sample lies at `peakDb` dB below full scale.
void Normalize(std::vector<float>& samples, double peakDb) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  if (peak <= 0.0f) return;
  const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (float& s : samples) s *= gain;
}

// Brings the first and last `seconds` smoothly to zero, so the sound starts and ends in
// silence and neither its start nor its end clicks.
void FadeEnds(std::vector<float>& samples, int rate, double seconds) {
  const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(0.5 * (1.0 - std::cos(std::numbers::pi * i / n)));
    samples[i] *= g;
    samples[samples.size() - 1 - i] *= g;
  }
  if (!samples.empty()) {
    samples.front() = 0.0f;
    samples.back() = 0.0f;
  }
}

// A second-order band-pass filter (0 dB at its centre) for shaping noise.
class BandPass {
 public:
  BandPass(double centre, double q, int rate) {
    const double w0 = kTwoPi * centre / rate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w0) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double Step(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace

Sound MakeChime() {
  Sound sound{kSoundRate, std::vector<float>(static_cast<size_t>(0.75 * kSoundRate), 0.0f)};
  // A small bell: slightly stretched upper partials that die away faster than the fundamental.
  const std::vector<Partial> bell = {
      {1.0, 1.0, 0.30}, {2.0, 0.40, 0.16}, {3.0, 0.15, 0.09}, {4.16, 0.08, 0.05}};
  AddNote(sound.samples, kSoundRate, 0.00, 0.30, MidiFrequency(88), 0.8, bell, 0.003, 0.25);  // E6
  AddNote(sound.samples, kSoundRate, 0.11, 0.40, MidiFrequency(96), 1.0, bell, 0.003, 0.20);  // C7
  FadeEnds(sound.samples, kSoundRate, 0.03);
  Normalize(sound.samples, -3.0);
  return sound;
}

Sound MakeBuzzer() {
  Sound sound{kSoundRate, std::vector<float>(static_cast<size_t>(0.65 * kSoundRate), 0.0f)};
  // A rounded square wave: odd harmonics that fall off faster than a true square's, so
  // the buzz stays soft.
  std::vector<Partial> buzz;
  for (int n = 1; n <= 9; n += 2) buzz.push_back({double(n), 1.0 / std::pow(n, 1.6), 2.0});
  AddNote(sound.samples, kSoundRate, 0.00, 0.20, 196.0, 1.0, buzz, 0.015, 0.05);
  AddNote(sound.samples, kSoundRate, 0.28, 0.28, 165.0, 1.0, buzz, 0.015, 0.06);
  FadeEnds(sound.samples, kSoundRate, 0.02);
  Normalize(sound.samples, -10.0);  // quieter than the chime: a wrong answer is no alarm
  return sound;
}

Sound MakeApplause() {
  const double length = 3.0;
  Sound sound{kSoundRate, std::vector<float>(static_cast<size_t>(length * kSoundRate), 0.0f)};
  std::mt19937 random(20240611u);  // fixed seed: every build makes the same applause
  auto uniform = [&random](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  std::normal_distribution<double> jitter(0.0, 0.012);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);

  std::vector<double> track(sound.samples.size());
  for (int clapper = 0; clapper < 24; ++clapper) {
    // Every pair of hands has its own hollow: a band of the noise it rings at.
    BandPass hands(uniform(700.0, 2600.0), uniform(1.2, 2.5), kSoundRate);
    const double period = 1.0 / uniform(3.6, 5.6);
    const double stop = uniform(2.0, 2.85);
    const double gain = uniform(0.5, 1.0);
    const double decay = uniform(0.004, 0.009);
    std::fill(track.begin(), track.end(), 0.0);
    for (double t = uniform(0.0, 0.25); t < stop; t += period) {
      const double at = std::max(0.0, t + jitter(random));
      const long first = std::lround(at * kSoundRate);
      const long count = std::lround(0.04 * kSoundRate);
      for (long i = 0; i < count && first + i < static_cast<long>(track.size()); ++i) {
        const double s = static_cast<double>(i) / kSoundRate;
        const double envelope = std::min(1.0, s / 0.001) * std::exp(-s / decay);
        track[static_cast<size_t>(first + i)] += envelope * noise(random);
      }
    }
    for (size_t i = 0; i < track.size(); ++i)
      sound.samples[i] += static_cast<float>(gain * hands.Step(track[i]));
  }
  // Clapping is all sharp peaks: round them off a little so the crowd sounds full
  // rather than thin at the same peak level.
  Normalize(sound.samples, 0.0);
  for (float& sample : sound.samples) sample = static_cast<float>(std::tanh(2.5 * sample) / std::tanh(2.5));
  // The crowd dies away over the last half second.
  const size_t fadeFrom = static_cast<size_t>(2.5 * kSoundRate);
  for (size_t i = fadeFrom; i < sound.samples.size(); ++i) {
    const double x = static_cast<double>(i - fadeFrom) / (sound.samples.size() - fadeFrom);
    sound.samples[i] *= static_cast<float>(0.5 * (1.0 + std::cos(std::numbers::pi * x)));
  }
  FadeEnds(sound.samples, kSoundRate, 0.02);
  Normalize(sound.samples, -4.0);
  return sound;
}

namespace {

// Music notes as MIDI numbers (60 is middle C) and lengths in eighth notes; 0 is a rest.
struct Note {
  int midi;
  int eighths;
};

// A chord for half a bar: its root and the pitch classes of its tones.
struct Chord {
  int root;  // pitch class 0..11
  std::array<int, 3> tones;
};

constexpr Chord kC{0, {0, 4, 7}};
constexpr Chord kF{5, {5, 9, 0}};
constexpr Chord kG{7, {7, 11, 2}};
constexpr Chord kDm{2, {2, 5, 9}};

enum : int {
  R = 0, B3 = 59, C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71,
  C5 = 72, D5 = 74, E5 = 76
};

// Sixteen bars in four phrases: a question, its answer, a middle part that climbs to the
// dominant, and the first phrase again that closes on the tonic.
const std::vector<std::vector<Note>> kMelody = {
    {{E4, 2}, {G4, 2}, {C5, 4}},
    {{B4, 2}, {A4, 2}, {G4, 4}},
    {{A4, 1}, {B4, 1}, {C5, 2}, {D5, 2}, {E5, 2}},
    {{D5, 6}, {R, 2}},
    {{E4, 2}, {G4, 2}, {C5, 4}},
    {{B4, 2}, {A4, 2}, {G4, 2}, {E4, 2}},
    {{F4, 2}, {A4, 2}, {G4, 2}, {D4, 2}},
    {{C4, 6}, {R, 2}},
    {{A4, 2}, {A4, 1}, {B4, 1}, {C5, 2}, {A4, 2}},
    {{G4, 2}, {E4, 2}, {G4, 4}},
    {{F4, 2}, {F4, 1}, {G4, 1}, {A4, 2}, {F4, 2}},
    {{D4, 2}, {E4, 1}, {F4, 1}, {G4, 4}},
    {{E4, 2}, {G4, 2}, {C5, 4}},
    {{A4, 2}, {C5, 2}, {B4, 2}, {D5, 2}},
    {{E5, 2}, {C5, 2}, {D5, 2}, {B4, 2}},
    {{C5, 6}, {R, 2}},
};

// The harmony, two chords a bar.
const std::vector<std::array<Chord, 2>> kHarmony = {
    {kC, kC}, {kG, kG}, {kF, kC}, {kG, kG}, {kC, kC}, {kG, kC}, {kF, kG}, {kC, kC},
    {kF, kF}, {kC, kC}, {kDm, kDm}, {kG, kG}, {kC, kC}, {kF, kG}, {kC, kG}, {kC, kC},
};

// The MIDI number of pitch class `pc` at or above `low`.
int PitchAbove(int pc, int low) {
  int midi = low - ((low % 12) - pc + 12) % 12;
  if (midi < low) midi += 12;
  return midi;
}

}  // namespace

Sound MakeTune() {
  constexpr double kEighth = 5000.0 / kSoundRate;  // a whole number of samples: ~132 beats a minute
  constexpr double kBeat = 2 * kEighth;
  const double length = kMelody.size() * 8 * kEighth;
  Sound sound{kSoundRate, std::vector<float>(static_cast<size_t>(std::lround(length * kSoundRate)), 0.0f)};

  // A soft music box for the tune, a round bass and quiet chords on the off-beats.
  const std::vector<Partial> musicBox = {
      {1.0, 1.0, 0.9}, {2.0, 0.30, 0.35}, {3.0, 0.10, 0.20}, {4.0, 0.05, 0.12}};
  const std::vector<Partial> bass = {{1.0, 1.0, 0.7}, {2.0, 0.15, 0.3}};
  const std::vector<Partial> pluck = {{1.0, 1.0, 0.35}, {2.0, 0.12, 0.15}};

  double t = 0.0;
  for (const auto& bar : kMelody)
    for (const Note& note : bar) {
      if (note.midi != R)
        AddNote(sound.samples, kSoundRate, t, note.eighths * kEighth - 0.03,
                MidiFrequency(note.midi), 0.50, musicBox);
      t += note.eighths * kEighth;
    }

  for (size_t bar = 0; bar < kHarmony.size(); ++bar) {
    const double barStart = bar * 4 * kBeat;
    const bool last = bar + 1 == kHarmony.size();
    for (int half = 0; half < 2; ++half) {
      const Chord& chord = kHarmony[bar][half];
      // The last bar only sounds its first half, so the tune ends in silence.
      if (last && half == 1) break;
      // Bass: the root; when the chord stays for the whole bar its fifth on the third beat.
      int root = PitchAbove(chord.root, 41);
      if (half == 1 && kHarmony[bar][0].root == chord.root) root = PitchAbove((chord.root + 7) % 12, 41);
      AddNote(sound.samples, kSoundRate, barStart + half * 2 * kBeat, 2 * kBeat - 0.05,
              MidiFrequency(root), 0.35, bass);
      for (int tone : chord.tones)
        AddNote(sound.samples, kSoundRate, barStart + (half * 2 + 1) * kBeat, kBeat - 0.05,
                MidiFrequency(PitchAbove(tone, 55)), 0.09, pluck);
    }
  }
  FadeEnds(sound.samples, kSoundRate, 0.01);
  Normalize(sound.samples, -4.0);
  return sound;
}

namespace {

void AddSharedSounds(Drawings& add) {
  add.Sound(kRightSound, MakeChime);
  add.Sound(kWrongSound, MakeBuzzer);
  add.Sound(kApplauseSound, MakeApplause);
  add.Sound(kMusicSound, MakeTune);
}

// The sounds that several games share belong to no program.
const Registration shared("", &AddSharedSounds);

}  // namespace

}  // namespace hororo::data
