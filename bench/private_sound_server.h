#pragma once
// A private PulseAudio server for the sound tests and the sound benchmark: null sinks
// in a folder of its own, nothing else talking to it, each kept working in small
// steps (see SinkKeeper) and its monitor recorded (see MonitorRecorder) so that the
// caller hears what was played. This
// process is pointed at it through PULSE_SERVER. It can be killed and started again
// on the same socket, as a desktop's sound server is on a crash or an upgrade.
//
// Needs Debian's pulseaudio (the server) and pulseaudio-utils (pactl).
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/monitor_recorder.h"
#include "bench/pulse_client.h"

namespace hororo::bench {

// Keeps a null sink working in small steps, as a sound card does, from the moment the
// server answers: a stream of silence with a few milliseconds of latency. An idle null
// sink renders two seconds at a time, and a recording of its monitor (or a new stream)
// may wait that long for its first data.
class SinkKeeper : public PulseClient {
 public:
  ~SinkKeeper() override { Stop(); }

  bool Start(const std::string& sink) {
    sink_ = sink;
    return Connect("hororo sink keeper", true);
  }

 private:
  // Once the context is ready: the stream of silence.
  void OnReady(pa_context* context) override {
    pa_stream* stream = NewStream(context, "keeper", 48000);
    if (!stream) return;
    pa_stream_set_write_callback(stream, &SinkKeeper::OnWrite, this);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = 48000 * 2 * 4 / 1000;  // 4 ms
    attr.prebuf = 0;                      // plays at once, never waits for more
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_playback(stream, sink_.c_str(), &attr, flags, nullptr, nullptr) < 0) DropStream();
  }

  static void OnWrite(pa_stream* stream, size_t bytes, void*) {
    void* buffer = nullptr;
    if (pa_stream_begin_write(stream, &buffer, &bytes) < 0 || !buffer) return;
    std::memset(buffer, 0, bytes);
    pa_stream_write(stream, buffer, bytes, nullptr, 0, PA_SEEK_RELATIVE);
  }

  std::string sink_;
};

class PrivateSoundServer {
 public:
  // Null sinks by name; the first is the default output.
  explicit PrivateSoundServer(std::vector<std::string> sinks) : sinks_(std::move(sinks)) {}

  ~PrivateSoundServer() {
    Kill();
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // Whether the server and the recorder are installed.
  static bool Available() { return OnPath("pulseaudio") && OnPath("pactl"); }
  // The line a test skips with when no server could be had: what is missing, or
  // that it did not start.
  static std::string Unavailable() {
    if (!OnPath("pulseaudio"))
      return "no private sound server: pulseaudio is not installed (scripts/setup.sh leaves it out where "
             "installing it would remove the desktop's own sound server, PipeWire's pipewire-audio)";
    if (!OnPath("pactl")) return "no private sound server: pactl is not installed (scripts/setup.sh test brings it)";
    return "the private sound server did not start";
  }

  // Starts the server (again, on the same socket, after Kill) and the recording of
  // every sink's monitor; `answered` is called as soon as the server answers. False
  // when it does not come up within a few seconds.
  bool Start(const std::function<void()>& answered = {}) {
    if (server_ > 0) return true;
    if (folder_.empty() && !MakeFolder()) return false;
    const std::string socket = folder_ + "/pulse/native";
    server_ = fork();
    if (server_ < 0) return false;
    if (server_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives its caller, however that ends
      setenv("HOME", folder_.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
      setenv("PULSE_RUNTIME_PATH", (folder_ + "/pulse").c_str(), 1);
      setenv("PULSE_STATE_PATH", (folder_ + "/state").c_str(), 1);
      // No session bus: the server would take the desktop's names there (and a second
      // server would then refuse to start), or have libdbus start a bus of its own
      // for an X display.
      unsetenv("DISPLAY");
      setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder_ + "/no-session-bus").c_str(), 1);
      if (!freopen((folder_ + "/server.log").c_str(), "a", stderr)) _exit(127);
      // The sinks first: once the socket answers, the server is complete.
      std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                       "--use-pid-file=no"};
      for (const std::string& sink : sinks_) args.push_back("--load=module-null-sink rate=48000 sink_name=" + sink);
      args.push_back("--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("pulseaudio", argv.data());
      _exit(127);
    }
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("PULSE_COOKIE", (folder_ + "/cookie").c_str(), 1);
    const double until = NowMs() + 10000;
    while (!Answers(socket)) {
      if (NowMs() > until || waitpid(server_, nullptr, WNOHANG) != 0) {
        Kill();
        return false;
      }
      usleep(1000);
    }
    startedAt_ = NowMs();
    if (answered) answered();
    keepers_.clear();
    recorders_.clear();
    for (const std::string& sink : sinks_) {
      keepers_.push_back(std::make_unique<SinkKeeper>());
      if (!keepers_.back()->Start(sink)) return false;
      recorders_.push_back(std::make_unique<MonitorRecorder>());
      if (!recorders_.back()->Start(sink + ".monitor")) return false;
    }
    for (auto& recorder : recorders_) {
      if (!recorder->WaitRunning(200)) return false;
    }
    return true;
  }

  // Kills the server (the one it started, by its process id) the way a crash ends it;
  // the recordings end with it.
  void Kill() {
    for (auto& recorder : recorders_) recorder->Stop();
    keepers_.clear();
    if (server_ > 0) {
      kill(server_, SIGKILL);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }

  // The recording of a sink's monitor, since the server last started.
  const MonitorRecorder& Recorder(size_t sink = 0) const { return *recorders_.at(sink); }
  // When the server last started to answer on its socket (NowMs time).
  double StartedAt() const { return startedAt_; }
  // The server's folder (empty before the first Start): its socket is pulse/native
  // there, where a client whose XDG_RUNTIME_DIR is this folder looks by itself.
  const std::string& Folder() const { return folder_; }

  // Makes a sink the default output, as a desktop does when headphones come.
  bool SetDefaultSink(const std::string& sink) const {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      execlp("pactl", "pactl", "set-default-sink", sink.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  static bool OnPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t from = 0; from <= folders.size();) {
      const size_t to = std::min(folders.find(':', from), folders.size());
      const std::string candidate = folders.substr(from, to - from) + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return true;
      from = to + 1;
    }
    return false;
  }

  // Whether the server accepts a connection on its socket.
  static bool Answers(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  bool MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hororo-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    return true;
  }

  std::vector<std::string> sinks_;
  std::string folder_;
  pid_t server_ = -1;
  double startedAt_ = 0;
  std::vector<std::unique_ptr<SinkKeeper>> keepers_;
  std::vector<std::unique_ptr<MonitorRecorder>> recorders_;
};

}  // namespace hororo::bench
