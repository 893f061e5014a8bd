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

namespace hororo::bench {

inline double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

class MonitorRecorder {
 public:
  static constexpr int kRate = 48000;

  MonitorRecorder() = default;
  ~MonitorRecorder() { Stop(); }
  MonitorRecorder(const MonitorRecorder&) = delete;
  MonitorRecorder& operator=(const MonitorRecorder&) = delete;

  // Starts recording `source` (e.g. "bench.monitor") on the server that PULSE_SERVER
  // (or the usual places) names; false when it cannot be recorded.
  bool Start(const std::string& source) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    pa_threaded_mainloop_lock(loop_);
    bool ok = Open(source);
    pa_threaded_mainloop_unlock(loop_);
    if (ok) ok = pa_threaded_mainloop_start(loop_) == 0;
    if (ok) {
      pa_threaded_mainloop_lock(loop_);
      // Until the stream records or something fails (the callbacks signal every change).
      ok = false;
      while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        if (pa_context_get_state(context_) == PA_CONTEXT_READY) {
          if (!stream_ || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) break;
          if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
            ok = true;
            break;
          }
        }
        pa_threaded_mainloop_wait(loop_);
      }
      pa_threaded_mainloop_unlock(loop_);
    }
    if (!ok) Stop();
    return ok;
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
  void Stop() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_) {
      pa_stream_set_read_callback(stream_, nullptr, nullptr);
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    if (context_) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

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
  // Under the main loop's lock: the context, then (once it is ready) the stream.
  bool Open(const std::string& source) {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "hororo monitor recorder");
    if (!context_) return false;
    source_ = source;
    pa_context_set_state_callback(context_, &MonitorRecorder::OnContext, this);
    return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0;
  }

  static void OnContext(pa_context* context, void* self) {
    auto* r = static_cast<MonitorRecorder*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && !r->stream_) {
      const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
      r->stream_ = pa_stream_new(context, "monitor", &spec, nullptr);
      if (r->stream_) {
        pa_stream_set_state_callback(r->stream_, &MonitorRecorder::OnStream, r);
        pa_stream_set_read_callback(r->stream_, &MonitorRecorder::OnRead, r);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = kRate * 2 * 2 / 1000;  // 2 ms
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(r->stream_, r->source_.c_str(), &attr, flags) < 0) {
          pa_stream_unref(r->stream_);
          r->stream_ = nullptr;
        }
      }
    }
    pa_threaded_mainloop_signal(r->loop_, 0);
  }

  static void OnStream(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<MonitorRecorder*>(self)->loop_, 0);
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

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::string source_;
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  double base_ = 0;
  double firstArrival_ = 0;
};

}  // namespace hororo::bench
