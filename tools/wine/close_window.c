/* Asks a program to close its main window as the window's close button does
   (WM_SYSCOMMAND SC_CLOSE posted to it), so that the program saves what a
   close saves: close_window.exe <window class> <wait in ms>.

   The window is posted to once it is shown: a window that exists but was
   never shown may not have loaded what its close would save over. A window
   that stays hidden that long (hidden to the notification area) is posted to
   after kHiddenMs. Exit code 0 when the request was posted, 1 when no such
   window came within the wait, 2 on a wrong command line. */
#include <windows.h>
#include <shellapi.h>
#include <stdlib.h>

enum { kPollMs = 50, kHiddenMs = 2000 };

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  DWORD start, seen = 0;
  int found = 0;
  (void)instance;
  (void)previous;
  (void)command;
  (void)show;
  if (!arguments || count != 3) return 2;
  start = GetTickCount();
  for (;;) {
    HWND window = FindWindowW(arguments[1], NULL);
    DWORD now = GetTickCount();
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
    if (now - start >= (DWORD)wcstoul(arguments[2], NULL, 10)) return 1;
    Sleep(kPollMs);
  }
}
