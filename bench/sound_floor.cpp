// The sound server's floor: how long a sound takes from the write to the first
// audible sample in the monitor when its stream is already open and running. A
// playback stream (libpulse's simple API, blocking writes) is kept fed with silence
// a millisecond at a time, so that only a few milliseconds are queued in front of the
// next write; now and then a short tone is written in its place, and the time of that
// write is the call.
//
//   sound_floor <monitor source> <count>
//
// Prints one line per tone: "floor_ms=<milliseconds>". Exits with 1 when the server
// cannot be reached or a tone was never heard.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "bench/monitor_recorder.h"

namespace {

constexpr int kRate = 48000;
constexpr int kAheadMs = 5;  // queued in the server in front of the next write
constexpr int kToneMs = 60;
constexpr int kGapMs = 250;

std::vector<int16_t> Tone() {
  std::vector<int16_t> samples(kRate * kToneMs / 1000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(std::sin(double(i) * 2 * std::numbers::pi * 880 / kRate) * 12000);
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_floor <monitor source> <count>\n");
    return 2;
  }
  const int count = std::atoi(argv[2]);

  hororo::bench::MonitorRecorder recorder;
  if (!recorder.Start(argv[1]) || !recorder.WaitRunning(300)) {
    std::fprintf(stderr, "sound_floor: the monitor could not be recorded\n");
    return 1;
  }

  const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
  pa_buffer_attr attr{};
  attr.maxlength = uint32_t(-1);
  attr.tlength = kRate * 2 * kAheadMs / 1000;
  attr.prebuf = uint32_t(-1);
  attr.minreq = kRate * 2 / 1000;
  attr.fragsize = uint32_t(-1);
  int error = 0;
  pa_simple* stream =
      pa_simple_new(nullptr, "sound_floor", PA_STREAM_PLAYBACK, nullptr, "floor", &format, nullptr, &attr, &error);
  if (!stream) {
    std::fprintf(stderr, "sound_floor: no sound output (%s)\n", pa_strerror(error));
    return 1;
  }

  const std::vector<int16_t> tone = Tone();
  const std::vector<int16_t> silence(kRate / 1000);  // one millisecond
  std::vector<double> calls;
  double nextTone = hororo::bench::NowMs() + 300;
  bool ok = true;
  while (ok && (int(calls.size()) < count || hororo::bench::NowMs() < nextTone)) {
    if (int(calls.size()) < count && hororo::bench::NowMs() >= nextTone) {
      calls.push_back(hororo::bench::NowMs());
      nextTone = calls.back() + kToneMs + kGapMs;
      ok = pa_simple_write(stream, tone.data(), tone.size() * 2, &error) == 0;
    } else {
      // Blocks while the server holds enough: the writes keep pace with the sink.
      ok = pa_simple_write(stream, silence.data(), silence.size() * 2, &error) == 0;
    }
  }
  if (ok) pa_simple_drain(stream, &error);
  pa_simple_free(stream);
  usleep(100000);
  recorder.Stop();
  if (!ok) {
    std::fprintf(stderr, "sound_floor: the stream failed (%s)\n", pa_strerror(error));
    return 1;
  }

  int status = 0;
  for (double call : calls) {
    const auto heard = recorder.FirstSoundAfter(call, 0.01);
    if (!heard) {
      std::printf("floor_ms=-\n");
      status = 1;
    } else {
      std::printf("floor_ms=%.1f\n", *heard - call);
    }
  }
  return status;
}
