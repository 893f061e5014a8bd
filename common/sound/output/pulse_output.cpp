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
// from where a stop left it) nor tell when it has ended. A play keeps its own clock
// (see clocked_output.h): without a server (none yet, or gone during the play) it goes
// on as timed silence, and as soon as the server (or an output device) is back its
// stream is made anew where its clock stands. Either way it ends when its sound ends,
// as a normal end. Only a file that cannot be read makes a play fail.
#include <fcntl.h>
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/core/error.h"
#include "common/sound/media_player.h"
#include "common/sound/output/clocked_output.h"
#include "common/sound/wave_file.h"

namespace hororo {

// What the program lends the module (the wave reader, the silence report); set by the
// entry point before any output is made.
const AudioModuleHost* gHost = nullptr;
namespace {

// Sound queued ahead in the server for each stream.
constexpr int kBufferMs = 200;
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
class Source final : public SoundFile {
 public:
  // Raises Error when the file is not a playable wave file or cannot be opened.
  explicit Source(const QString& path) : SoundFile(ReadFormat(*gHost, path)) {
    format_.format = Format().bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    format_.rate = uint32_t(Format().sampleRate);
    format_.channels = uint8_t(Format().channels);
    offset_ = Format().dataOffset;
    fd_ = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
      throw Error(QStringLiteral("サウンドファイル '%1' を開けません").arg(QFileInfo(path).fileName()).toStdString());
  }
  ~Source() override { close(fd_); }

  const pa_sample_spec& DeviceFormat() const { return format_; }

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
  qint64 offset_ = 0;
  int fd_ = -1;
};

// One play on the connection: from the part's Start until the part lets it go. The
// fields below belong to the connection and are only touched under its lock.
struct PlayState {
  PlayState(std::shared_ptr<Playback> p, const Source& s) : play(std::move(p)), source(s) {}

  std::shared_ptr<Playback> play;  // the play's clock, and where its reports go
  const Source& source;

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

  // Takes on a play: its stream is made now where the server is there; without a
  // server the play is silent until one is back.
  void Begin(const std::shared_ptr<PlayState>& play) {
    plays_.push_back(play);
    if (link_ == Link::kAway && idle_) {
      // Nothing waited for the server until now: this play does, and an attempt
      // starts at once, at the quick pace from here on.
      retryUs_ = kFirstRetryUs;
      Connect();
    }
    const qint64 at = play->play->Clock().FromMs();
    switch (link_) {
      case Link::kReady:
        if (MakeStream(*play, play->source.BytesAt(at))) {
          play->play->Sounding(at);
        } else {
          play->play->Silent(SilentReason("the sound server refuses a stream"));
        }
        return;
      case Link::kConnecting:
        return;  // the play sounds once the attempt is ready
      case Link::kAway:
        play->play->Silent(SilentReason("no sound server"));
        return;
    }
  }

  // Lets a play go: its stream (if any) is ended. Returns where its sound was heard up
  // to, in milliseconds of the file; nothing while it had no stream.
  std::optional<qint64> Drop(PlayState& play) {
    std::optional<qint64> heard;
    if (play.drained) {
      heard = play.play->Clock().EndMs();
    } else if (play.stream) {
      const qint64 from = play.source.MsAt(play.streamFrom);
      pa_usec_t time = 0;
      heard = pa_stream_get_time(play.stream, &time) < 0
                  ? from
                  : std::min<qint64>(from + qint64(time / PA_USEC_PER_MSEC), play.source.MsAt(play.streamEnd));
    }
    EndStream(play);
    std::erase_if(plays_, [&](const std::shared_ptr<PlayState>& p) { return p.get() == &play; });
    return heard;
  }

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
      for (const auto& play : c->plays_) c->EndStream(*play);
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
      if (!play->stream && !play->drained) play->play->Silent(QString::fromStdString(reason_));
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

  // Every play that has no stream and whose clock has not run out takes its sound up
  // again where its clock stands.
  void Rejoin() {
    for (const auto& play : plays_) {
      if (play->stream || play->drained) continue;
      const std::optional<qint64> at = play->play->Clock().ResumeMs();
      if (!at) continue;
      const qint64 from = play->source.BytesAt(*at);
      if (from >= play->source.Bytes()) continue;
      if (MakeStream(*play, from)) play->play->Sounding(*at);
    }
  }

  // The reason of the silence for the report: why the server is away, if it is.
  QString SilentReason(const char* otherwise) const {
    return QString::fromStdString(reason_.empty() ? std::string(otherwise) : reason_);
  }

  // A stream on the default output for the play's sound from byte `from` on.
  bool MakeStream(PlayState& play, qint64 from) {
    const pa_sample_spec& format = play.source.DeviceFormat();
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
    play.streamEnd = play.source.Bytes();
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
    play.play->Silent(QStringLiteral("the sound output went away"));
  }

  // The server asks for `size` more bytes.
  static void OnWrite(pa_stream* stream, size_t size, void* data) {
    auto& play = *static_cast<PlayState*>(data);
    if (play.stream != stream || play.drain) return;
    const qint64 frame = play.source.FrameBytes();
    qint64 wanted = qint64(size);
    while (wanted >= frame && play.written < play.streamEnd - play.streamFrom) {
      void* buffer = nullptr;
      size_t room = size_t(std::min(wanted, play.streamEnd - play.streamFrom - play.written));
      if (pa_stream_begin_write(stream, &buffer, &room) < 0 || !buffer) break;
      const qint64 want =
          std::min<qint64>(qint64(room), play.streamEnd - play.streamFrom - play.written) / frame * frame;
      const qint64 got = play.source.Read(buffer, play.streamFrom + play.written, want) / frame * frame;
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
    play.play->Ended();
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

// The part of one output: each play a stream of its own on the process's connection.
class PulsePart final : public PlatformPart {
 public:
  // The connection starts with the output, so that it is ready when the first play comes.
  PulsePart() { Connection::Get(); }
  ~PulsePart() override { Stop(); }

  std::shared_ptr<const SoundFile> Load(const QString& path) override { return std::make_shared<Source>(path); }

  void Start(const std::shared_ptr<Playback>& play) override {
    play_ = std::make_shared<PlayState>(play, play->Sound<Source>());
    if (Connection* connection = Connection::Get()) {
      Connection::Lock lock(*connection);
      connection->Begin(play_);
    } else {
      play->Silent(QStringLiteral("the sound client cannot run"));
    }
  }

  std::optional<qint64> Stop() override {
    if (!play_) return std::nullopt;
    const std::shared_ptr<PlayState> play = std::exchange(play_, nullptr);
    Connection* connection = Connection::Get();
    if (!connection) return std::nullopt;
    Connection::Lock lock(*connection);
    return connection->Drop(*play);
  }

 private:
  std::shared_ptr<PlayState> play_;
};

}  // namespace
}  // namespace hororo

extern "C" Q_DECL_EXPORT hororo::AudioOutput* HororoMakeAudioOutput(const hororo::AudioModuleHost* host) {
  hororo::gHost = host;
  return new hororo::ClockedOutput(std::make_unique<hororo::PulsePart>(), host->reportSilentSound);
}
