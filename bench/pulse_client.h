#pragma once
// What the small libpulse clients of the sound tests and benchmarks share: a threaded
// main loop, a context on the server that PULSE_SERVER (or the usual places) names,
// never spawning one, and at most one stream, which the derived client opens once the
// context is ready. Every change of the context's or the stream's state wakes whoever
// waits under the loop's lock.
#include <pulse/pulseaudio.h>

#include <cstdint>

namespace hororo::bench {

class PulseClient {
 public:
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  // Ends the stream, the context and the loop; no callback runs after it.
  void Stop() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_read_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    if (context_) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_set_subscribe_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

 protected:
  PulseClient() = default;
  // The loop's thread calls into the derived client until Stop, so each derived client
  // calls Stop in its own destructor, before its members go; this one is for the rest.
  virtual ~PulseClient() { Stop(); }

  // Starts the loop with a context called `name`. With `untilStream`, waits until the
  // stream that OnReady opens is ready; false (and stopped) when anything fails first.
  // Without it, returns once the loop runs: OnReady comes later.
  bool Connect(const char* name, bool untilStream) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), name);
    bool ok = context_ != nullptr;
    if (ok) {
      pa_context_set_state_callback(context_, &PulseClient::OnContext, this);
      ok = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0;
    }
    pa_threaded_mainloop_unlock(loop_);
    if (ok) ok = pa_threaded_mainloop_start(loop_) == 0;
    if (ok && untilStream) {
      pa_threaded_mainloop_lock(loop_);
      // Until the stream is ready or something fails (the callbacks signal every change).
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

  // On the loop's thread, under its lock, once the context is ready.
  virtual void OnReady(pa_context* context) = 0;

  // In OnReady: a new mono 16-bit stream at `rate`, called `name`, whose state changes
  // wake Connect. The caller sets its own callbacks, connects it, and calls DropStream
  // when that fails.
  pa_stream* NewStream(pa_context* context, const char* name, uint32_t rate) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, rate, 1};
    stream_ = pa_stream_new(context, name, &format, nullptr);
    if (stream_) pa_stream_set_state_callback(stream_, &PulseClient::OnStream, this);
    return stream_;
  }

  void DropStream() {
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }

  // Null before Connect and after Stop.
  pa_threaded_mainloop* Loop() const { return loop_; }

 private:
  static void OnContext(pa_context* context, void* self) {
    auto* client = static_cast<PulseClient*>(self);
    if (pa_context_get_state(context) == PA_CONTEXT_READY && !client->stream_) client->OnReady(context);
    pa_threaded_mainloop_signal(client->loop_, 0);
  }

  static void OnStream(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseClient*>(self)->loop_, 0);
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
};

}  // namespace hororo::bench
