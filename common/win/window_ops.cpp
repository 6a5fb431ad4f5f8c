/*
 * Stateless wrappers around window and thread calls; some test the handle with IsWindow first, the
 * others leave a bad handle to the system call.
 */
#include "common/win/window_ops.h"

namespace cb {

BOOL ShowWindowIfValid(HWND window, int showCommand) {
  if (!IsWindow(window)) return 0;
  return ShowWindow(window, showCommand);
}

BOOL RefreshWindow(HWND window) {
  if (!IsWindow(window)) return 0;
  InvalidateRect(window, nullptr, TRUE);
  // Sends WM_PAINT straight to the window procedure, so the repaint is done before this returns.
  return UpdateWindow(window);
}

BOOL PostClose(HWND window) { return PostMessageW(window, WM_CLOSE, 0, 0); }

void StartWindowDrag(HWND window) {
  // While a window holds the capture, mouse input goes to it and not to the system's move loop.
  ReleaseCapture();
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void RestoreAndFlashWindow(HWND window) {
  if (!IsWindow(window)) return;
  if (IsIconic(window)) OpenIcon(window);
  SetForegroundWindow(window);
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = window;
  flash.dwFlags = FLASHW_ALL;
  flash.uCount = 5;
  flash.dwTimeout = 100;
  FlashWindowEx(&flash);
}

bool GetClientSize(HWND window, int& width, int& height) {
  RECT client;
  if (!IsWindow(window) || !GetClientRect(window, &client)) return false;
  width = client.right - client.left;
  height = client.bottom - client.top;
  return true;
}

DWORD GetWindowProcessId(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

int IsThreadRunning(HANDLE thread) {
  DWORD code = 0;
  return GetExitCodeThread(thread, &code) && code == STILL_ACTIVE ? -1 : 0;
}

}  // namespace cb
