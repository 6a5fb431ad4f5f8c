// Message boxes, and the hook that centres every message box of the GUI
// thread on its owner, brings it to the front and flashes it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cb {

// MessageBoxW; returns the button pressed (IDOK, IDYES...).
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// The same, arguments in this order.
int ShowPrompt(const std::wstring& text, UINT type, const std::wstring& caption, HWND owner);

// MessageBoxW with the application's product name (AppInfo) as caption.
int ShowProductMessage(HWND owner, const std::wstring& text, UINT type);

// 8-bit (code page 936) text and caption.
int ShowAnsiMessage(std::string_view text, std::string_view caption, UINT type, HWND owner);

// Installs, for the calling thread, an in-context window-event hook for
// EVENT_SYSTEM_ALERT that runs MessageBoxHookProc. One hook per process: a
// second install replaces the first. The main window calls it at creation.
void InstallMessageBoxHook();
void RemoveMessageBoxHook();

// The hook's procedure: for EVENT_SYSTEM_ALERT on a window that has a parent
// (its owner), centres it over the owner's window rectangle, moved back inside
// the owner's work area where it would stick out, then RestoreAndFlashWindow.
// Public so that tests can drive it (Wine raises no alert for message boxes).
void CALLBACK MessageBoxHookProc(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                 DWORD time);

}  // namespace cb
