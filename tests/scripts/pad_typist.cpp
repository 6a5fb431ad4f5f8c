// Types a line into the pad of a running calcboard as the keyboard does, for
// the script tests: pad_typist.exe <line>. Waits (at most 60 s) for the main
// window to be shown with the caret in its pad (its settings and document are
// loaded by then), then sends each character of <line> and Enter as WM_CHAR;
// a sent message returns when the pad has handled it. Exit code 0 when the
// line was typed, 1 when no such window came, 2 when a character was not
// handled, 3 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kPadId = 106;
constexpr DWORD kWaitMs = 60000;

bool CaretInPad(HWND pad) {
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  return GetGUIThreadInfo(GetWindowThreadProcessId(pad, nullptr), &gui) && gui.hwndCaret == pad;
}

HWND WaitForPad() {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kWaitMs) {
    HWND main = FindWindowW(L"Calcboard", nullptr);
    HWND pad = main ? GetDlgItem(main, kPadId) : nullptr;
    if (pad && IsWindowVisible(main) && CaretInPad(pad)) return pad;
    Sleep(50);
  }
  return nullptr;
}

bool Type(HWND pad, wchar_t c) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(pad, WM_CHAR, c, 1, SMTO_ABORTIFHUNG, 10000, &result) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pad_typist.exe <line>\n");
    return 3;
  }
  HWND pad = WaitForPad();
  if (!pad) {
    std::fprintf(stderr, "pad_typist: no calcboard window with the caret in its pad\n");
    return 1;
  }
  for (const wchar_t c : std::wstring(argv[1]) + L'\r') {
    if (!Type(pad, c)) {
      std::fprintf(stderr, "pad_typist: the pad did not take a character\n");
      return 2;
    }
  }
  return 0;
}
