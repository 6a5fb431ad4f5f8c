// Test helper: the real calcboard.exe run as a process of its own in a
// folder of the test, its main window found by class, and waits on what the
// other process shows instead of fixed sleeps (a loaded machine can take
// seconds where an idle one takes milliseconds).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/win/pump.h"

namespace cb::test {

// The pad's control id inside calcboard's main window.
inline constexpr int kCalcboardPadId = 106;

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
      // Waits for the end, so that the next test never starts beside a
      // process still being torn down.
      if (Running() && TerminateProcess(info.hProcess, 99)) WaitForSingleObject(info.hProcess, 10000);
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    }
  }
};

// The top-level windows of class `cls` that belong to `pid` (0: any process).
inline std::vector<HWND> WindowsOfClass(DWORD pid, const std::wstring& cls) {
  struct Search {
    DWORD pid;
    const std::wstring& cls;
    std::vector<HWND> found;
  } search{pid, cls, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (name == s->cls && (s->pid == 0 || owner == s->pid)) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The top-level windows of class "Calcboard" that belong to `pid` (0: any process).
inline std::vector<HWND> MainWindows(DWORD pid) { return WindowsOfClass(pid, L"Calcboard"); }

// The text of a message box's message (its static control 0xFFFF).
inline std::wstring MessageBoxText(HWND box) {
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  return text;
}

// Whether the caret of the thread that owns `window` is in `window`, and
// then where (client coordinates). Read through the thread's GUI state, so it
// works across processes.
inline bool CaretIn(HWND window, RECT* where = nullptr) {
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) || gui.hwndCaret != window) return false;
  if (where) *where = gui.rcCaret;
  return true;
}

// Starts `exe` with `arguments` in `folder`; false when the process did not start.
inline bool LaunchCalcboard(Process& p, const std::wstring& exe, const std::wstring& folder,
                            const std::wstring& arguments = L"") {
  std::wstring command = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  return CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &p.info) != FALSE;
}

// Waits until the main window of `p` is visible and its shown handler has run
// (it loads the settings and the document, then gives the pad the focus and
// so the caret); nullptr when the window never showed.
inline HWND WaitForMainWindow(Process& p) {
  HWND main = nullptr;
  if (!WaitFor(
          [&] {
            std::vector<HWND> found = MainWindows(p.info.dwProcessId);
            main = found.empty() ? nullptr : found[0];
            return main && IsWindowVisible(main);
          },
          20000)) {
    return nullptr;
  }
  HWND pad = GetDlgItem(main, kCalcboardPadId);
  WaitFor([&] { return CaretIn(pad); }, 10000);
  return main;
}

// Starts `exe` with `arguments` in `folder` and waits for its shown main
// window; nullptr when it never showed.
inline HWND StartCalcboard(Process& p, const std::wstring& exe, const std::wstring& folder,
                           const std::wstring& arguments = L"") {
  return LaunchCalcboard(p, exe, folder, arguments) ? WaitForMainWindow(p) : nullptr;
}

}  // namespace cb::test
