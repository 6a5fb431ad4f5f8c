// Small operations on windows and threads shared by the windows of both
// deliverables. Each accepts any handle: a handle that is no window does nothing.
#pragma once

#include <windows.h>

namespace cb {

// ShowWindow when `window` is a window (its result), else 0.
BOOL ShowWindowIfValid(HWND window, int showCommand);

// Invalidates the whole client area with erasing and updates it at once;
// 0 when `window` is no window.
BOOL RefreshWindow(HWND window);

// Posts WM_CLOSE.
BOOL PostClose(HWND window);

// Releases the mouse capture and sends WM_NCLBUTTONDOWN with HTCAPTION, so
// that the user drags the window while the button is still held.
void StartWindowDrag(HWND window);

// Restores the window when minimised, brings it to the foreground and
// flashes caption and task-bar button 5 times at 100 ms.
void RestoreAndFlashWindow(HWND window);

// The client area's width and height; false, outputs untouched, when
// `window` is no window.
bool GetClientSize(HWND window, int& width, int& height);

// The id of the process that owns the window (0 for no window).
DWORD GetWindowProcessId(HWND window);

// -1 while the thread's exit code reads STILL_ACTIVE, else 0.
int IsThreadRunning(HANDLE thread);

}  // namespace cb
