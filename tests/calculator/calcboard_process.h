// Test helper: the real calcboard.exe run as a process of its own in a
// folder of the test, and its main window found by class.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace cb::test {

// A started program; the destructor ends it when it still runs.
struct Process {
  PROCESS_INFORMATION info{};
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool Running() const { return info.hProcess && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code, or 9999 when it did not end within `ms`.
  DWORD WaitExit(DWORD ms) {
    DWORD code = 9999;
    if (WaitForSingleObject(info.hProcess, ms) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
  ~Process() {
    if (info.hProcess) {
      if (Running()) TerminateProcess(info.hProcess, 99);
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    }
  }
};

// The top-level windows of class "Calcboard" that belong to `pid` (0: any process).
inline std::vector<HWND> MainWindows(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{pid, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (std::wstring(name) == L"Calcboard" && (s->pid == 0 || owner == s->pid)) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Starts `exe` with `arguments` in its own folder and waits until its main
// window is visible and its shown handler has run; nullptr when it never showed.
inline HWND StartCalcboard(Process& p, const std::wstring& exe, const std::wstring& folder,
                           const std::wstring& arguments = L"") {
  std::wstring command = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &p.info)) {
    return nullptr;
  }
  for (int i = 0; i < 300; ++i) {
    std::vector<HWND> found = MainWindows(p.info.dwProcessId);
    if (!found.empty() && IsWindowVisible(found[0])) {
      Sleep(300);  // the shown handler (settings, document) runs right after
      return found[0];
    }
    Sleep(50);
  }
  return nullptr;
}

}  // namespace cb::test
