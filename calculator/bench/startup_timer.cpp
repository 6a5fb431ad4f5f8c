// Times one program's start: from just before CreateProcess to the moment a
// visible top-level window of the given class belongs to the new process, and
// to the moment that process is also waiting for input. Then closes the
// window and waits for the process to end (ending it after 20 s), so that the
// next start of a single-instance program finds no running copy.
//
//   startup_timer.exe <window class> <working folder> <command line...>
// Prints "<ms to shown window> <ms to shown and idle>" on one line; exit code
// 0, or 2 when no window showed within 60 s, 1 on a usage or start error.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  const wchar_t* windowClass;
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  wchar_t name[256];
  if (GetClassNameW(window, name, 256) == 0 || lstrcmpiW(name, search->windowClass) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The command line after the first three arguments, as the caller wrote it.
std::wstring CommandTail(int skip) {
  const wchar_t* p = GetCommandLineW();
  for (int i = 0; i < skip; ++i) {
    while (*p == L' ' || *p == L'\t') ++p;
    bool quoted = false;
    while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
      if (*p == L'"') quoted = !quoted;
      ++p;
    }
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 4) {
    std::fprintf(stderr, "usage: startup_timer <window class> <working folder> <command line...>\n");
    return 1;
  }
  const std::wstring windowClass = argv[1];
  const std::wstring folder = argv[2];
  std::wstring command = CommandTail(3);
  LocalFree(argv);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER started, shown, idle;
  QueryPerformanceCounter(&started);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    std::fprintf(stderr, "CreateProcess failed: %lu\n", GetLastError());
    return 1;
  }
  Search search{windowClass.c_str(), process.dwProcessId, nullptr};
  for (;;) {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    QueryPerformanceCounter(&shown);
    if (search.found || Milliseconds(started, shown) > 60000.0) break;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;  // ended without a window
  }
  int code = 0;
  if (search.found) {
    WaitForInputIdle(process.hProcess, 30000);
    QueryPerformanceCounter(&idle);
    std::printf("%.1f %.1f\n", Milliseconds(started, shown), Milliseconds(started, idle));
    PostMessageW(search.found, WM_CLOSE, 0, 0);
  } else {
    std::fprintf(stderr, "no visible window of class %ls\n", windowClass.c_str());
    code = 2;
  }
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 3);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}
