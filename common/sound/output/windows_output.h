#pragma once
// The sound output on Windows: the multimedia wave API (winmm's waveOut) on the wave
// mapper, which plays to the output device that Windows uses by default and, from
// Windows 7 on, moves a running stream along when the default changes. The module
// hororo_audio.dll (windows_module.cpp) makes its outputs from one WindowsSound for
// the process; the play's clock and its timed silence are the shared ones (see
// clocked_output.h), and this is the part that opens, feeds and stops the streams.
//
// One worker thread serves every output. Every play opens a stream of its own when it
// starts, so that it goes to the device that is the default at that moment, and closes
// it when it ends or is stopped: between plays nothing holds a device. The worker feeds
// each stream a few small buffers read from the file as they are needed (nothing of
// the file is kept in memory) and is woken by the streams' event as each buffer comes
// back. It reads and talks to the device without holding the lock that the calls from
// the user-interface thread take, so a slow disk (the pack on a USB stick or a network
// share) never holds up the window: a stop, a play or an open returns at once while a
// read waits.
//
// When no stream can be opened (no output device, no sound server under Wine) or a
// stream stops playing (its device went away), the play goes on as timed silence and a
// stream is tried again every little while; as soon as one opens, the sound is taken up
// where the clock stands. A device that went away may keep the buffers it was given
// and refuse to give them back (its reset and unprepare fail with WAVERR_STILLPLAYING):
// such a stream's buffers are kept, never freed, and handed back to the system as soon
// as the device lets go of them. While kMaxHeldStreams streams are held so, no new
// stream is opened (the plays are timed silence), which bounds what a device can keep.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <memory>

#include "common/sound/media_player.h"

namespace hororo {

// Streams whose buffers a device keeps after they were closed, at most.
constexpr std::size_t kMaxHeldStreams = 16;

// What the output asks of Windows: the wave API and the reads of the sound files, in
// one place. As it is, it calls winmm and Windows' own file functions; a test puts a
// fake device or a slow disk in their place. Called from the worker thread, and
// Position and Reset also from the user-interface thread (the wave API allows that).
class WaveSystem {
 public:
  virtual ~WaveSystem() = default;

  virtual UINT NumDevs();
  // A stream on the wave mapper that sets `event` as buffers come back.
  virtual MMRESULT Open(HWAVEOUT* out, const WAVEFORMATEX& format, HANDLE event);
  virtual MMRESULT Prepare(HWAVEOUT out, WAVEHDR* header);
  virtual MMRESULT Unprepare(HWAVEOUT out, WAVEHDR* header);
  virtual MMRESULT Write(HWAVEOUT out, WAVEHDR* header);
  virtual MMRESULT Reset(HWAVEOUT out);
  virtual MMRESULT Close(HWAVEOUT out);
  virtual MMRESULT Position(HWAVEOUT out, MMTIME* time);
  virtual QString ErrorText(MMRESULT result);

  // INVALID_HANDLE_VALUE when the file cannot be opened. Opened for reading, shared so
  // that it can be replaced meanwhile.
  virtual HANDLE OpenFile(const QString& path);
  // Reads up to `size` bytes from `offset` on; the bytes read, 0 at the end or on an
  // error. Reads of one file may come from two threads at once.
  virtual DWORD ReadFile(HANDLE file, char* to, DWORD size, quint64 offset);
  virtual void CloseFile(HANDLE file);
};

// The worker and the outputs it serves, on one WaveSystem.
class WindowsSound : public std::enable_shared_from_this<WindowsSound> {
 public:
  // Starts the worker; null when it cannot run.
  static std::shared_ptr<WindowsSound> Start(std::shared_ptr<WaveSystem> system);
  ~WindowsSound();
  WindowsSound(const WindowsSound&) = delete;
  WindowsSound& operator=(const WindowsSound&) = delete;

  // An output on this worker; `host` outlives it.
  std::unique_ptr<AudioOutput> MakeOutput(const AudioModuleHost& host);

  // Closes every stream and ends the worker; the outputs play timed silence from then
  // on. The buffers of a stream whose device still keeps them are left to it (as the
  // process ends): never freed.
  void Shut();

  class Worker;

 private:
  WindowsSound() = default;
  std::unique_ptr<Worker> worker_;
};

}  // namespace hororo
