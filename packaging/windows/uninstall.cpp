// uninstall.exe: the pack's uninstaller as Windows' list of programs starts it
// ("uninstall.exe", or "uninstall.exe /S" for a silent one), which returns only when the
// uninstall is done, with its exit code.
//
// The uninstaller itself (NSIS) lies beside this program as uninstall.dat. Started
// from the install folder, NSIS would hand over to a copy of itself and return at once,
// while the copy goes on deleting; run in place it could not delete its own file, which
// it holds open. So this program copies it to a temporary folder, runs the copy in place
// of the install folder (its "_?=" option) and waits for it. The copy removes the install
// folder, this program's file with it: a running program's file can be moved, so it moves
// it out of the folder, to be deleted at the next restart.
#include <windows.h>

#include <string>

namespace {

// The command line after the program's own name, without a "_?=" that may stand last.
std::wstring Arguments() {
  const wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  std::wstring arguments(p);
  if (const size_t at = arguments.find(L"_?="); at != std::wstring::npos && (at == 0 || arguments[at - 1] == L' '))
    arguments.erase(at);
  while (!arguments.empty() && (arguments.back() == L' ' || arguments.back() == L'\t')) arguments.pop_back();
  return arguments;
}

bool Silent(const std::wstring& arguments) {
  return arguments == L"/S" || arguments.rfind(L"/S ", 0) == 0 || arguments.find(L" /S") != std::wstring::npos;
}

// Says why nothing was uninstalled: a message box, or silent, a line on standard error.
int Fail(const std::wstring& arguments, const std::wstring& message) {
  if (Silent(arguments)) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) {
      const std::wstring line = message + L"\r\n";
      const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
      std::string bytes(size_t(size), '\0');
      WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), bytes.data(), size, nullptr, nullptr);
      DWORD written = 0;
      WriteFile(error, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    }
  } else {
    MessageBoxW(nullptr, message.c_str(), L"ホロロ アンインストール", MB_OK | MB_ICONSTOP);
  }
  return 2;  // as NSIS ends when its script stops: nothing was changed
}

std::wstring Folder(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring arguments = Arguments();
  // A process's working folder cannot be removed: this one's and the copy's lie outside
  // the install folder.
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
    if (n < self.size()) {
      self.resize(n);
      break;
    }
    self.resize(self.size() * 2);
  }
  const std::wstring folder = Folder(self);
  const std::wstring body = folder + L"\\uninstall.dat";

  // A folder of this run's own in the temporary folder, for the copy.
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH)
    return Fail(arguments, L"一時フォルダーが見つからないため、ホロロをアンインストールできません。");
  const std::wstring work = std::wstring(temp) + L"hororo-uninstall-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(work.c_str(), nullptr);
  SetCurrentDirectoryW(temp);
  const std::wstring copy = work + L"\\uninstall.exe";
  if (!CopyFileW(body.c_str(), copy.c_str(), FALSE)) {
    const DWORD error = GetLastError();
    RemoveDirectoryW(work.c_str());
    return Fail(arguments, L"ホロロのアンインストーラー（" + body +
                               L"）を使えないため、アンインストールできません（エラー " + std::to_wstring(error) +
                               L"）。");
  }

  // The copy, in place of the install folder: "_?=" unquoted and last.
  std::wstring command = L"\"" + copy + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  command += L" _?=" + folder;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Its messages to standard error reach whoever reads ours (a deployment tool).
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  const bool pass_handles = error != nullptr && error != INVALID_HANDLE_VALUE;
  if (pass_handles) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = error;
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, pass_handles ? TRUE : FALSE, 0, nullptr,
                      work.c_str(), &startup, &process)) {
    const DWORD code = GetLastError();
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(work.c_str());
    return Fail(arguments, L"ホロロのアンインストーラーを起動できません（エラー " + std::to_wstring(code) + L"）。");
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);

  // The copy has ended: its file and folder can go. (Its own plug-in folder it removed itself.)
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(work.c_str());
  return int(code);
}
