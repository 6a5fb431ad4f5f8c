/* Asks a program's main window, found by its class, for what a user would
   do to it: window_request.exe close|raise <window class> <wait in ms>.

   close: closes it as its close button does (WM_SYSCOMMAND SC_CLOSE posted
   to it), so that the program saves what a close saves. The window is posted
   to once it is shown: a window that exists but was never shown may not have
   loaded what its close would save over. A window that stays hidden that
   long (hidden to the notification area) is posted to after kHiddenMs.

   raise: brings it forward as a second start of the program does (out of
   the taskbar when minimised, then to the front, flashing).

   The window may still be on its way: it is looked for until the wait ends.
   Exit code 0 when the request was made, 1 when no such window came within
   the wait, 2 on a wrong command line. */
#include <windows.h>
#include <shellapi.h>
#include <stdlib.h>

enum { kPollMs = 50, kHiddenMs = 2000 };

static void Raise(HWND window) {
  FLASHWINFO flash = {sizeof flash, window, FLASHW_ALL, 5, 100};
  if (IsIconic(window)) OpenIcon(window);
  SetForegroundWindow(window);
  FlashWindowEx(&flash);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  DWORD start, seen = 0;
  int found = 0, close;
  (void)instance;
  (void)previous;
  (void)command;
  (void)show;
  if (!arguments || count != 4) return 2;
  close = lstrcmpW(arguments[1], L"close") == 0;
  if (!close && lstrcmpW(arguments[1], L"raise") != 0) return 2;
  start = GetTickCount();
  for (;;) {
    HWND window = FindWindowW(arguments[2], NULL);
    DWORD now = GetTickCount();
    if (window && !close) {
      Raise(window);
      return 0;
    }
    if (window) {
      if (!found) seen = now;
      found = 1;
      if (IsWindowVisible(window) || now - seen >= kHiddenMs) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
    } else {
      found = 0;
    }
    if (now - start >= (DWORD)wcstoul(arguments[3], NULL, 10)) return 1;
    Sleep(kPollMs);
  }
}
