// What the installer's test needs inside Windows, beside the pack:
//
//   deploy_helper.exe hold <file> <release file>
//       holds the file open as a reader does (shared for reading only, so that it can be
//       neither replaced nor deleted), prints "held", and keeps it until <release file>
//       exists (at most two minutes);
//   deploy_helper.exe uninstall
//       does what a deployment tool does with the list of programs' quiet uninstall
//       command: reads QuietUninstallString of the entry "Hororo", runs that command line
//       as it stands and waits for the process; its exit code is the command's;
//   deploy_helper.exe clipboard
//       writes the clipboard's text to standard output as UTF-8 (a message box copies
//       its caption, text and buttons there on Ctrl+C).
//
// Exit code 0, or 1 (and a line on standard error) when it cannot do what it is asked.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int Hold(const wchar_t* path, const wchar_t* release) {
  const HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  for (int i = 0; i < 1200 && GetFileAttributesW(release) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  CloseHandle(file);
  return 0;
}

int RunQuietUninstall() {
  wchar_t command[2048];
  DWORD size = sizeof command;
  const LSTATUS status =
      RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hororo",
                   L"QuietUninstallString", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, command, &size);
  if (status != ERROR_SUCCESS) {
    std::fprintf(stderr, "uninstall: no QuietUninstallString (error %ld)\n", long(status));
    return 1;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "uninstall: cannot start the command (error %lu)\n", GetLastError());
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return int(code);
}

int PrintClipboard() {
  bool open = false;
  for (int i = 0; i < 50 && !(open = OpenClipboard(nullptr)); ++i) Sleep(100);
  if (!open) {
    std::fprintf(stderr, "clipboard: cannot open it (error %lu)\n", GetLastError());
    return 1;
  }
  int status = 1;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
      std::string bytes(size_t(size > 0 ? size - 1 : 0), '\0');
      WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
      DWORD written = 0;
      WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
      GlobalUnlock(data);
      status = 0;
    }
  }
  if (status != 0) std::fputs("clipboard: no text on it\n", stderr);
  CloseClipboard();
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"hold" && argc == 4) return Hold(argv[2], argv[3]);
  if (command == L"uninstall" && argc == 2) return RunQuietUninstall();
  if (command == L"clipboard" && argc == 2) return PrintClipboard();
  std::fputs("usage: deploy_helper hold <file> <release file> | uninstall | clipboard\n", stderr);
  return 1;
}
