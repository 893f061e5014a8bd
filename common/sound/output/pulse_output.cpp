// The sound output on the PulseAudio client library alone: the desktop's sound server
// (PulseAudio, or PipeWire's PulseAudio service) with no media framework in between.
// Built as a module of its own that the media player loads (see MakeModuleAudioOutput),
// so that a program loads the client library only once it is about to make sounds.
//
// One connection to the server serves the whole process. It runs on a thread of its
// own (libpulse's threaded main loop), which also feeds the streams from the files as
// the server asks for data, so a busy window never starves a sound. The connection
// outlives the server: when the server goes away (a crash, a restart on an upgrade) or
// cannot be reached, new attempts follow on one timer. While a play waits for the
// server they come every little while, so that the sound is back soon after the
// server; while nothing waits, one comes every half minute, so that an idle program
// without a server costs nothing, and the next play brings the quick pace back at once.
// An attempt that takes longer than its limit is given up, and the next one may take
// twice as long: a server that is slow to answer is still reached.
//
// Every play is a stream of its own, made when the play starts and named after no
// device, so that it goes to the output the desktop uses at that moment. A new stream
// is heard a few milliseconds after the call, as soon as a sample in the server's
// cache would be; a cached sample could neither start in its middle (a play goes on
// from where a stop left it) nor tell when it has ended. A play keeps
// its own clock: without a server (none yet, or gone during the play) it goes on as
// timed silence, and as soon as the server (or an output device) is back it takes up
// its sound again where its clock stands. Either way it ends when its sound ends, as a
// normal end. Only a file that cannot be read makes a play fail.
#include <fcntl.h>
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/output/pending_failure.h"
#include "common/sound/wave_file.h"

namespace hororo {

// What the program lends the module (the wave reader, the silence report); set by the
// entry point before any output is made.
const AudioModuleHost* gHost = nullptr;
namespace {

using Clock = std::chrono::steady_clock;

// Sound queued ahead in the server for each stream.
constexpr int kBufferMs = 200;
// How late a play may start its sound rather than lose its beginning: a play that had
// to wait for the server longer than this starts where its clock stands, less this.
constexpr int kLateMs = 200;
// How long the end of a play that sounds may come after its sound's length (a server
// that is slow to start a stream must not have its sound cut off) before it is ended
// anyway (a server that stopped answering must not hold the music loop for ever).
constexpr int kEndGraceMs = 2000;
// Waits between attempts to reach a server that cannot be reached while a play waits
// for it, growing from the first to the last; the wait while no play waits; and how
// long an attempt may take before it is given up, at first and at most (the limit
// doubles on each attempt given up, until one is ready).
constexpr pa_usec_t kFirstRetryUs = 250 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kLastRetryUs = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kIdleRetryUs = 30 * PA_USEC_PER_SEC;
constexpr pa_usec_t kFirstConnectLimitUs = 2 * PA_USEC_PER_SEC;
constexpr pa_usec_t kLastConnectLimitUs = 600 * PA_USEC_PER_SEC;

// The sound data of a wave file, read from the connection's thread as the server asks
// for it. The file stays open while it is loaded; nothing of it is kept in memory.
class Source {
 public:
  // Raises Error when the file is not a playable wave file or cannot be opened.
  explicit Source(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    WaveFormat wave;
    QString error;
    if (!gHost->readWaveFormat(path, name, wave, error)) throw Error(error.toStdString());
    format_.format = wave.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    format_.rate = uint32_t(wave.sampleRate);
    format_.channels = uint8_t(wave.channels);
    frame_ = wave.BlockAlign();
    offset_ = wave.dataOffset;
    bytes_ = wave.dataBytes / frame_ * frame_;
    lengthMs_ = wave.LengthMs();
    fd_ = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Error(QStringLiteral("サウンドファイル '%1' を開けません").arg(name).toStdString());
  }
  ~Source() { close(fd_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  const pa_sample_spec& Format() const { return format_; }
  qint64 Bytes() const { return bytes_; }
  qint64 LengthMs() const { return lengthMs_; }
  // Whole frames from the start of the data to the given time, and back.
  qint64 BytesAt(qint64 ms) const { return std::clamp<qint64>(ms * format_.rate / 1000, 0, bytes_ / frame_) * frame_; }
  qint64 MsAt(qint64 bytes) const { return bytes / frame_ * 1000 / format_.rate; }
  qint64 FrameBytes() const { return frame_; }

  // Reads up to `size` bytes of sound data from `at` on; fewer where the file ends
  // before its header said (cut short while the program runs).
  qint64 Read(void* to, qint64 at, qint64 size) const {
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = pread(fd_, static_cast<char*>(to) + done, size_t(size - done), offset_ + at + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    return done;
  }

 private:
  pa_sample_spec format_{};
  qint64 frame_ = 1;
  qint64 offset_ = 0;
  qint64 bytes_ = 0;
  qint64 lengthMs_ = 0;
  int fd_ = -1;
};

// What the connection tells the output about a play, on the user-interface thread.
enum class PlayEvent {
  kSilent,    // the play has no sound now (no server, or its stream is gone)
  kSounding,  // the play has a stream again
  kEnded,     // the server has played the play's sound to its end
};

// One play: from the output's call of Play until the output lets it go. Shared by
// the output and the connection; the fields below `notify` belong to the connection
// and are only touched under its lock.
struct PlayState {
  quint64 id = 0;
  std::shared_ptr<const Source> source;
  qint64 fromMs = 0;  // where the play was asked to start
  qint64 restMs = 0;  // the sound's length from there
  Clock::time_point started;

  // The milliseconds the play's clock has run, up to the end of its sound.
  qint64 ClockMs() const {
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    return std::min<qint64>(ran, restMs);
  }

  // Posts an event to the output; empty once the output has let the play go.
  std::function<void(PlayEvent)> notify;
  pa_stream* stream = nullptr;
  pa_operation* drain = nullptr;
  qint64 streamFrom = 0;  // byte of the data where the stream's sound starts
  qint64 streamEnd = 0;   // and where it ends
  qint64 written = 0;     // bytes handed to the stream
  bool drained = false;   // the server has played it all
};

// The process's connection to the sound server, on libpulse's threaded main loop.
// Made on first use (from the user-interface thread) and closed as the application
// object goes: nothing of it runs while the process exits.
class Connection {
 public:
  // How a play starts.
  enum class Start {
    kSounding,  // with a stream
    kWaiting,   // an attempt to reach the server is on its way: the play sounds when it is ready
    kSilent,    // no server: the play runs as timed silence until one is back
  };

  // The connection, null when libpulse's main loop cannot run or the application is
  // gone.
  static Connection* Get() {
    static bool made = false;
    if (!made) {
      made = true;
      auto* connection = new Connection;
      if (connection->Run()) {
        instance_ = connection;
        qAddPostRoutine(&Connection::Close);
      } else {
        delete connection;
      }
    }
    return instance_;
  }

  // Holds the connection's lock for the life of the scope: the calls below, made
  // from the user-interface thread, need it.
  class Lock {
   public:
    explicit Lock(Connection& c) : loop_(c.loop_) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  // Takes on a play whose sound starts at byte `from` of its source.
  Start Begin(const std::shared_ptr<PlayState>& play, qint64 from) {
    plays_.push_back(play);
    if (link_ == Link::kAway && idle_) {
      // Nothing waited for the server until now: this play does, and an attempt
      // starts at once, at the quick pace from here on.
      retryUs_ = kFirstRetryUs;
      Connect();
    }
    switch (link_) {
      case Link::kReady:
        return MakeStream(*play, from) ? Start::kSounding : Start::kSilent;
      case Link::kConnecting:
        return Start::kWaiting;
      case Link::kAway:
        break;
    }
    return Start::kSilent;
  }

  // Lets a play go: its stream (if any) is ended and nothing more is posted for it.
  void Drop(PlayState& play) {
    play.notify = nullptr;
    EndStream(play);
    std::erase_if(plays_, [&](const std::shared_ptr<PlayState>& p) { return p.get() == &play; });
  }

  // Where the play's sound has been heard up to, in milliseconds of the file.
  qint64 PositionMs(const PlayState& play) const {
    if (play.drained) return play.fromMs + play.restMs;
    if (play.stream) {
      const qint64 from = play.source->MsAt(play.streamFrom);
      pa_usec_t heard = 0;
      if (pa_stream_get_time(play.stream, &heard) < 0) return from;
      return std::min<qint64>(from + qint64(heard / PA_USEC_PER_MSEC), play.source->MsAt(play.streamEnd));
    }
    return play.fromMs + play.ClockMs();
  }

  // Why plays are silent, for the report on standard error.
  QString Reason() const { return QString::fromStdString(reason_); }

 private:
  enum class Link {
    kConnecting,  // an attempt is on its way; the timer gives it up at its limit
    kReady,
    kAway,  // no server: the timer starts the next attempt
  };

  Connection() = default;

  bool Run() {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    pa_threaded_mainloop_set_name(loop_, "hororo-sound");
    api_ = pa_threaded_mainloop_get_api(loop_);
    const QString name = QCoreApplication::applicationName();
    appName_ = name.isEmpty() ? std::string("hororo") : name.toStdString();
    {
      Lock lock(*this);
      Connect();
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
      Lock lock(*this);
      Forget();
      return false;
    }
    return true;
  }

  ~Connection() {
    if (loop_) pa_threaded_mainloop_free(loop_);
  }

  // As the application object goes: every stream and the connection end, then the thread.
  static void Close() {
    Connection* c = std::exchange(instance_, nullptr);
    if (!c) return;
    {
      Lock lock(*c);
      for (const auto& play : c->plays_) {
        play->notify = nullptr;
        c->EndStream(*play);
      }
      c->plays_.clear();
      c->Forget();
    }
    pa_threaded_mainloop_stop(c->loop_);
    delete c;
  }

  // Drops the context and the timer.
  void Forget() {
    if (timer_) {
      api_->time_free(timer_);
      timer_ = nullptr;
    }
    DropContext();
  }

  void DropContext() {
    if (!context_) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }

  // A new attempt to reach the server, in place of the context before. It fails at
  // once where no server listens; the timer gives it up at its limit otherwise. The
  // timer is the only thing that tries again: libpulse is not asked to wait for a
  // server on the session bus (PA_CONTEXT_NOFAIL), which would be a second way.
  void Connect() {
    DropContext();
    link_ = Link::kConnecting;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, appName_.c_str());
    context_ = pa_context_new_with_proplist(api_, appName_.c_str(), props);
    pa_proplist_free(props);
    if (!context_) {
      LostServer("the sound client cannot be made");
      return;
    }
    pa_context_set_state_callback(context_, &Connection::OnContextState, this);
    // The attempt's limit first: a failure reported inside the call arms the next attempt.
    Arm(connectLimitUs_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && link_ == Link::kConnecting)
      LostServer(std::string("no sound server: ") + pa_strerror(pa_context_errno(context_)));
  }

  // The timer fires after `us`; a later call moves it.
  void Arm(pa_usec_t us) {
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), us);
    if (timer_) {
      api_->time_restart(timer_, &when);
    } else {
      timer_ = api_->time_new(api_, &when, &Connection::OnTimer, this);
    }
  }

  void Disarm() {
    if (timer_) api_->time_restart(timer_, nullptr);
  }

  // No server now: plays are silent, and the next attempt follows, soon if a play
  // waits for the server, after half a minute otherwise.
  void LostServer(const std::string& reason) {
    reason_ = reason;
    link_ = Link::kAway;
    for (const auto& play : plays_) {
      if (!play->stream && !play->drained) Post(*play, PlayEvent::kSilent);
    }
    // A play that still has a stream waits as well: the context's end takes its
    // stream with it just after this.
    idle_ = std::none_of(plays_.begin(), plays_.end(), [](const auto& play) { return !play->drained; });
    if (idle_) {
      Arm(kIdleRetryUs);
    } else {
      Arm(retryUs_);
      retryUs_ = std::min(retryUs_ * 2, kLastRetryUs);
    }
  }

  static void OnTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* c = static_cast<Connection*>(self);
    switch (c->link_) {
      case Link::kReady:
        return;
      case Link::kConnecting:
        // Still on its way after its limit: given up, and the next attempt may take
        // longer (a server that always answers late is still reached).
        c->connectLimitUs_ = std::min(c->connectLimitUs_ * 2, kLastConnectLimitUs);
        c->DropContext();
        c->LostServer("the sound server does not answer");
        return;
      case Link::kAway:
        c->Connect();
        return;
    }
  }

  static void OnContextState(pa_context* context, void* self) {
    auto* c = static_cast<Connection*>(self);
    if (context != c->context_) return;
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY: {
        c->link_ = Link::kReady;
        c->reason_.clear();
        c->retryUs_ = kFirstRetryUs;
        c->connectLimitUs_ = kFirstConnectLimitUs;
        c->Disarm();
        // A new output device, or another default output, may give silent plays a way out.
        pa_context_set_subscribe_callback(context, &Connection::OnServerEvent, c);
        if (pa_operation* o = pa_context_subscribe(
                context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
                nullptr))
          pa_operation_unref(o);
        c->Rejoin();
        break;
      }
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED: {
        const bool wasReady = c->link_ == Link::kReady;
        const std::string why = pa_strerror(pa_context_errno(context));
        // The context is dropped by the next attempt, outside its own callback.
        c->LostServer(wasReady ? "the sound server went away: " + why : "no sound server: " + why);
        break;
      }
      default:
        break;
    }
  }

  static void OnServerEvent(pa_context*, pa_subscription_event_type_t event, uint32_t, void* self) {
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if ((facility == PA_SUBSCRIPTION_EVENT_SINK && type == PA_SUBSCRIPTION_EVENT_NEW) ||
        facility == PA_SUBSCRIPTION_EVENT_SERVER)
      static_cast<Connection*>(self)->Rejoin();
  }

  // Every play that has no stream and whose sound is not over takes it up again where
  // its clock stands (a play that waited less than kLateMs from its beginning).
  void Rejoin() {
    for (const auto& play : plays_) {
      if (play->stream || play->drained) continue;
      const qint64 at = play->fromMs + std::max<qint64>(0, play->ClockMs() - kLateMs);
      const qint64 from = play->source->BytesAt(at);
      if (from >= play->source->Bytes() || at >= play->fromMs + play->restMs) continue;
      if (MakeStream(*play, from)) Post(*play, PlayEvent::kSounding);
    }
  }

  // A stream on the default output for the play's sound from byte `from` on.
  bool MakeStream(PlayState& play, qint64 from) {
    const pa_sample_spec& format = play.source->Format();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    pa_stream* stream = pa_stream_new_with_proplist(context_, "sound", &format, nullptr, props);
    pa_proplist_free(props);
    if (!stream) return false;
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kBufferMs * PA_USEC_PER_MSEC, &format));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    pa_stream_set_state_callback(stream, &Connection::OnStreamState, &play);
    pa_stream_set_write_callback(stream, &Connection::OnWrite, &play);
    const auto flags =
        pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
      pa_stream_set_state_callback(stream, nullptr, nullptr);
      pa_stream_set_write_callback(stream, nullptr, nullptr);
      pa_stream_unref(stream);
      return false;
    }
    play.stream = stream;
    play.streamFrom = from;
    play.streamEnd = play.source->Bytes();
    play.written = 0;
    return true;
  }

  static void EndStream(PlayState& play) {
    if (play.drain) {
      pa_operation_cancel(play.drain);
      pa_operation_unref(play.drain);
      play.drain = nullptr;
    }
    if (!play.stream) return;
    pa_stream* stream = std::exchange(play.stream, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_CREATING:
        // Not made on the server yet, so it cannot be disconnected ("Bad state"); left
        // alone it would stay there, silent, keeping the output awake until the
        // program ends. It is disconnected as soon as the server has made it. The
        // context holds every stream of its own until the stream ends, so nothing
        // else needs to.
        pa_stream_set_state_callback(stream, &Connection::OnLetGoState, nullptr);
        break;
      case PA_STREAM_READY:
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        break;
      default:  // failed or ended: nothing of it is left on the server
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        break;
    }
    pa_stream_unref(stream);
  }

  // A stream let go while the server was making it: ended once it is made (or gone).
  static void OnLetGoState(pa_stream* stream, void*) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_CREATING) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (state == PA_STREAM_READY) pa_stream_disconnect(stream);
  }

  static void OnStreamState(pa_stream* stream, void* data) {
    auto& play = *static_cast<PlayState*>(data);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (play.stream != stream || (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)) return;
    // The server or the output went away during the play: it goes on silently.
    EndStream(play);
    Post(play, PlayEvent::kSilent);
  }

  // The server asks for `size` more bytes.
  static void OnWrite(pa_stream* stream, size_t size, void* data) {
    auto& play = *static_cast<PlayState*>(data);
    if (play.stream != stream || play.drain) return;
    const qint64 frame = play.source->FrameBytes();
    qint64 wanted = qint64(size);
    while (wanted >= frame && play.written < play.streamEnd - play.streamFrom) {
      void* buffer = nullptr;
      size_t room = size_t(std::min(wanted, play.streamEnd - play.streamFrom - play.written));
      if (pa_stream_begin_write(stream, &buffer, &room) < 0 || !buffer) break;
      const qint64 want =
          std::min<qint64>(qint64(room), play.streamEnd - play.streamFrom - play.written) / frame * frame;
      const qint64 got = play.source->Read(buffer, play.streamFrom + play.written, want) / frame * frame;
      if (got <= 0) {
        pa_stream_cancel_write(stream);
        play.streamEnd = play.streamFrom + play.written;  // the file ends here
        break;
      }
      pa_stream_write(stream, buffer, size_t(got), nullptr, 0, PA_SEEK_RELATIVE);
      play.written += got;
      wanted -= got;
      if (got < want) play.streamEnd = play.streamFrom + play.written;
    }
    // All handed over: the server plays it out, however short (no need to fill its buffer).
    if (play.written >= play.streamEnd - play.streamFrom)
      play.drain = pa_stream_drain(stream, &Connection::OnDrained, &play);
  }

  static void OnDrained(pa_stream* stream, int success, void* data) {
    auto& play = *static_cast<PlayState*>(data);
    if (play.stream != stream || !success) return;
    play.drained = true;
    if (play.drain) pa_operation_unref(std::exchange(play.drain, nullptr));  // done: nothing to cancel
    EndStream(play);
    Post(play, PlayEvent::kEnded);
  }

  static void Post(PlayState& play, PlayEvent event) {
    if (play.notify) play.notify(event);
  }

  static inline Connection* instance_ = nullptr;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_mainloop_api* api_ = nullptr;
  pa_context* context_ = nullptr;
  pa_time_event* timer_ = nullptr;
  pa_usec_t retryUs_ = kFirstRetryUs;
  pa_usec_t connectLimitUs_ = kFirstConnectLimitUs;
  Link link_ = Link::kConnecting;
  bool idle_ = false;  // the timer waits at the idle pace: no play waited for the server
  std::string reason_;
  std::string appName_;
  std::vector<std::shared_ptr<PlayState>> plays_;  // every play taken on and not let go
};

class PulseOutput final : public AudioOutput {
 public:
  PulseOutput() {
    // The connection starts with the output, so that it is ready when the first play comes.
    Connection::Get();
    end_.setSingleShot(true);
    end_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end_, &QTimer::timeout, &context_, [this] { Finish(); });
  }
  ~PulseOutput() override { Unload(); }

  void Load(const QString& path) override {
    Unload();
    try {
      source_ = std::make_shared<Source>(path);
    } catch (const Error& e) {
      failure_ = QString::fromUtf8(e.what());
    }
  }

  void Unload() override {
    Halt();
    source_.reset();
    failure_.clear();
  }

  void Play(qint64 positionMs) override {
    Halt();
    if (!source_) {
      // The file could not be read: this play fails, between events.
      failed_.Post(failure_, positionMs);
      return;
    }
    auto play = std::make_shared<PlayState>();
    play->id = ++plays_;
    play->source = source_;
    play->fromMs = std::clamp<qint64>(positionMs, 0, source_->LengthMs());
    play->restMs = source_->LengthMs() - play->fromMs;
    play->started = Clock::now();
    play->notify = [this, id = play->id](PlayEvent event) {
      QMetaObject::invokeMethod(
          &context_, [this, id, event] { OnEvent(id, event); }, Qt::QueuedConnection);
    };
    play_ = play;
    const qint64 from = source_->BytesAt(play->fromMs);
    if (play->restMs <= 0 || from >= source_->Bytes()) {
      end_.start(0);  // nothing to hear: the end comes at once, between events
      return;
    }
    Connection::Start start = Connection::Start::kSilent;
    QString reason = QStringLiteral("the sound client cannot run");
    if (Connection* connection = Connection::Get()) {
      Connection::Lock lock(*connection);
      start = connection->Begin(play, from);
      reason = connection->Reason();
    }
    if (start == Connection::Start::kSilent) {
      gHost->reportSilentSound(reason.isEmpty() ? QStringLiteral("no sound output") : reason);
      end_.start(int(play->restMs));
    } else {
      end_.start(int(play->restMs + kEndGraceMs));
    }
  }

  qint64 Pause() override {
    if (!play_) {
      // A play whose failure is not reported yet has not moved from where it started.
      const qint64 position = failed_.Cancel();
      Halt();
      return position;
    }
    qint64 position = play_->fromMs + play_->ClockMs();
    if (Connection* connection = Connection::Get()) {
      Connection::Lock lock(*connection);
      position = connection->PositionMs(*play_);
    }
    Halt();
    return position;
  }

 private:
  void OnEvent(quint64 id, PlayEvent event) {
    if (!play_ || play_->id != id) return;  // a report of a play that is over
    const qint64 left = play_->restMs - play_->ClockMs();
    switch (event) {
      case PlayEvent::kEnded:
        Finish();
        break;
      case PlayEvent::kSilent: {
        QString reason;
        if (Connection* connection = Connection::Get()) {
          Connection::Lock lock(*connection);
          reason = connection->Reason();
        }
        gHost->reportSilentSound(reason.isEmpty() ? QStringLiteral("the sound output went away") : reason);
        end_.start(int(std::max<qint64>(0, left)));
        break;
      }
      case PlayEvent::kSounding:
        end_.start(int(std::max<qint64>(0, left) + kLateMs + kEndGraceMs));
        break;
    }
  }

  // The end of the play, reported once however it was noticed.
  void Finish() {
    if (!play_) return;
    Halt();
    if (onEnd) onEnd();
  }

  // Lets the running play go, with its stream (or the report of its failure).
  void Halt() {
    end_.stop();
    failed_.Cancel();
    if (!play_) return;
    if (Connection* connection = Connection::Get()) {
      Connection::Lock lock(*connection);
      connection->Drop(*play_);
    }
    play_.reset();
  }

  QObject context_;  // receives the connection's reports and the timer's; drops them when gone
  QTimer end_;
  std::shared_ptr<const Source> source_;
  QString failure_;
  std::shared_ptr<PlayState> play_;
  quint64 plays_ = 0;
  PendingFailure failed_{*this};
};

}  // namespace
}  // namespace hororo

extern "C" Q_DECL_EXPORT hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host) {
  hororo::gHost = host;
  return new hororo::PulseOutput();
}
