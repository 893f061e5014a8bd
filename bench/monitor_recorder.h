#pragma once
// Records a PulseAudio source (a null sink's monitor) and tells when a sound first
// became audible in it, on the same clock as the caller's CLOCK_MONOTONIC time stamps.
//
// The recording is a stream of its own (libpulse, on its threaded main loop) with a
// small fragment size, which the server may not move to another source: a desktop's
// server moves the recordings of the default output's monitor along when the default
// output changes, and a test that changes it must still hear each output alone. Every
// block is stamped as it arrives. Sample i is placed at base + i / rate, where base is
// the earliest (least delayed) of the blocks' "arrival time − samples so far / rate":
// scheduling delays only ever make a block late, so the minimum is the best estimate,
// and the delay of the monitor itself stays in every figure alike (the floor measures
// it).
#include <pulse/pulseaudio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bench/pulse_client.h"

namespace hororo::bench {

inline double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

class MonitorRecorder : public PulseClient {
 public:
  static constexpr int kRate = 48000;

  MonitorRecorder() = default;
  ~MonitorRecorder() override { Stop(); }

  // Starts recording `source` (e.g. "bench.monitor") on the server that PULSE_SERVER
  // (or the usual places) names; false when it cannot be recorded.
  bool Start(const std::string& source) {
    source_ = source;
    return Connect("hororo monitor recorder", true);
  }

  // Waits until the recording has run for `ms` (so that its time base has settled);
  // false when nothing was recorded within a few seconds.
  bool WaitRunning(double ms) {
    const double until = NowMs() + 5000;
    while (NowMs() < until) {
      {
        std::lock_guard lock(mutex_);
        if (firstArrival_ > 0 && NowMs() - firstArrival_ >= ms) return true;
      }
      usleep(5000);
    }
    return false;
  }

  // Ends the recording; what was recorded stays.
  using PulseClient::Stop;

  // The time of the first recorded sample (NowMs time); 0 before anything arrived.
  double StartedAt() const {
    std::lock_guard lock(mutex_);
    return firstArrival_ > 0 ? base_ : 0;
  }

  // The stretches of sound (start and end times) separated by at least gapMs of silence.
  std::vector<std::pair<double, double>> Segments(double threshold, double gapMs) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<double, double>> out;
    const auto limit = static_cast<int>(threshold * 32767);
    const double gap = gapMs * kRate / 1000.0;
    double start = -1, last = -1;
    for (size_t i = 0; i < samples_.size(); ++i) {
      if (std::abs(int(samples_[i])) < limit) continue;
      if (start < 0 || i - last > gap) {
        if (start >= 0) out.emplace_back(base_ + start * 1000.0 / kRate, base_ + last * 1000.0 / kRate);
        start = double(i);
      }
      last = double(i);
    }
    if (start >= 0) out.emplace_back(base_ + start * 1000.0 / kRate, base_ + last * 1000.0 / kRate);
    return out;
  }

  // The time of the first sample at or after `fromMs` whose level reaches
  // `threshold` (a fraction of full scale), or nothing.
  std::optional<double> FirstSoundAfter(double fromMs, double threshold) const {
    std::lock_guard lock(mutex_);
    if (samples_.empty()) return std::nullopt;
    const double first = std::ceil((fromMs - base_) * kRate / 1000.0);
    const auto limit = static_cast<int>(threshold * 32767);
    for (size_t i = static_cast<size_t>(std::max(0.0, first)); i < samples_.size(); ++i) {
      if (std::abs(int(samples_[i])) >= limit) return base_ + i * 1000.0 / kRate;
    }
    return std::nullopt;
  }

 private:
  // Once the context is ready: the recording stream.
  void OnReady(pa_context* context) override {
    pa_stream* stream = NewStream(context, "monitor", kRate);
    if (!stream) return;
    pa_stream_set_read_callback(stream, &MonitorRecorder::OnRead, this);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = kRate * 2 * 2 / 1000;  // 2 ms
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream, source_.c_str(), &attr, flags) < 0) DropStream();
  }

  static void OnRead(pa_stream* stream, size_t, void* self) {
    auto* r = static_cast<MonitorRecorder*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
      const double at = NowMs();
      {
        std::lock_guard lock(r->mutex_);
        const size_t count = bytes / 2;
        const size_t from = r->samples_.size();
        r->samples_.resize(from + count);  // a hole in the recording stays silence
        if (data) std::memcpy(r->samples_.data() + from, data, count * 2);
        const double base = at - double(r->samples_.size()) * 1000.0 / kRate;
        if (r->firstArrival_ <= 0) {
          r->firstArrival_ = at;
          r->base_ = base;
        } else {
          r->base_ = std::min(r->base_, base);
        }
      }
      pa_stream_drop(stream);
    }
  }

  std::string source_;
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  double base_ = 0;
  double firstArrival_ = 0;
};

}  // namespace hororo::bench
