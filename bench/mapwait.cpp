// Times a program from its start to the mapping of its first top-level window, and
// reads its peak memory at that moment (start-up) and once it has settled.
//
//   mapwait [--settle-ms N] [--timeout-ms N] <working-folder> <program> [arguments...]
//
// Watches the root window of $DISPLAY for MapNotify, starts the program in the
// working folder, takes the time of the first map of a top-level window that belongs
// to the program (its _NET_WM_PID, or that of the client window inside a window
// manager's frame), reads VmHWM from /proc/<pid>/status, waits the settle time,
// reads it again and ends the program. Prints one line:
// "map_ms=<milliseconds> start_kib=<kibibytes at the map> hwm_kib=<kibibytes after settling>".
// Exits with 1 when the program ends or times out before it maps a window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

// The _NET_WM_PID of a window, or 0 when it has none.
long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// Whether a newly mapped top-level window is the program's: the window itself, or a
// client window directly inside it when a window manager framed it.
bool BelongsTo(Display* display, Window window, pid_t pid, Atom pidAtom) {
  if (WindowPid(display, window, pidAtom) == pid) return true;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  bool found = false;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) found = WindowPid(display, children[i], pidAtom) == pid;
    if (children) XFree(children);
  }
  return found;
}

// Ignores errors about windows that vanished between the map and our look at them.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

long VmHwmKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int Usage() {
  std::fprintf(stderr, "usage: mapwait [--settle-ms N] [--timeout-ms N] <working-folder> <program> [arguments...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int settleMs = 1000;
  int timeoutMs = 30000;
  int arg = 1;
  for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
    if (std::strcmp(argv[arg], "--settle-ms") == 0) {
      settleMs = std::atoi(argv[arg + 1]);
    } else if (std::strcmp(argv[arg], "--timeout-ms") == 0) {
      timeoutMs = std::atoi(argv[arg + 1]);
    } else {
      return Usage();
    }
  }
  if (argc - arg < 2) return Usage();
  const char* folder = argv[arg];
  // The program is named as seen from here; the working folder changes in the child.
  char program[PATH_MAX];
  if (!realpath(argv[arg + 1], program)) {
    std::perror(argv[arg + 1]);
    return 2;
  }
  std::vector<char*> childArgs(argv + arg + 1, argv + argc);
  childArgs[0] = program;
  childArgs.push_back(nullptr);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "mapwait: cannot open display '%s'\n", XDisplayName(nullptr));
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  const int xfd = ConnectionNumber(display);
  fcntl(xfd, F_SETFD, fcntl(xfd, F_GETFD) | FD_CLOEXEC);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 2;
  }
  if (pid == 0) {
    if (chdir(folder) != 0) {
      std::perror(folder);
      _exit(127);
    }
    execv(program, childArgs.data());
    std::perror(program);
    _exit(127);
  }

  double mappedAt = -1;
  while (mappedAt < 0) {
    while (XPending(display) > 0 && mappedAt < 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display)) continue;
      const double at = NowMs();
      if (!event.xmap.override_redirect && BelongsTo(display, event.xmap.window, pid, pidAtom)) mappedAt = at;
    }
    if (mappedAt >= 0) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "mapwait: %s ended before it showed a window\n", program);
      return 1;
    }
    if (NowMs() - start > timeoutMs) {
      std::fprintf(stderr, "mapwait: %s showed no window within %d ms\n", program, timeoutMs);
      EndChild(pid);
      return 1;
    }
    pollfd wait{xfd, POLLIN, 0};
    poll(&wait, 1, 20);
  }

  const long atMap = VmHwmKib(pid);
  usleep(static_cast<useconds_t>(settleMs) * 1000);
  const long hwm = VmHwmKib(pid);
  EndChild(pid);
  XCloseDisplay(display);
  if (atMap < 0 || hwm < 0) {
    std::fprintf(stderr, "mapwait: %s ended before its memory could be read\n", program);
    return 1;
  }
  std::printf("map_ms=%.1f start_kib=%ld hwm_kib=%ld\n", mappedAt - start, atMap, hwm);
  return 0;
}
