/* Keeps one Wine desktop process alive for the whole test run, so that each
   window test does not start a new one. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  MSG msg;
  (void)instance;
  (void)previous;
  (void)command;
  (void)show;
  GetDesktopWindow();
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
