#pragma once
// The sounds that several games share, made by a small additive and noise synthesiser.
#include "data/generator/wave_file.h"

namespace hororo::data {

inline constexpr int kSoundRate = 22050;

// "maru1.wav": a short, bright two-note chime for a right answer (under a second).
Sound MakeChime();
// "batu1.wav": a short, soft low "bu-bu" for a wrong answer (under a second).
Sound MakeBuzzer();
// "hakusyu2.wav": about three seconds of applause from a crowd of clappers.
Sound MakeApplause();
// "game3.wav": a gentle tune in C major of about half a minute. It starts and ends in
// silence on a whole phrase, so playing it again from the beginning makes no click.
Sound MakeTune();

}  // namespace hororo::data
