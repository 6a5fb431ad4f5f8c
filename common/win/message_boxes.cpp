/*
 * Shows message boxes through one common call and repositions them from a window-event hook. Once
 * installed, the hook runs on the alert event, finds the box's owner, centres the box over it and
 * then passes it on to be restored and flashed. The hook handle is the only shared state, and it
 * is changed by atomic exchange.
 */
#include "common/win/message_boxes.h"

#include <atomic>

#include "common/core/code_page.h"
#include "common/core/window_centring.h"
#include "common/win/window_ops.h"
#include "common/core/app_record.h"

namespace cb {

namespace {

std::atomic<HWINEVENTHOOK> messageBoxHook{nullptr};

// The module whose code holds the hook procedure (the program or the chat library).
HMODULE ThisModule() {
  HMODULE module = nullptr;
  // The first flag makes the name argument an address inside the module; the second leaves the
  // reference count alone, so the handle must not be freed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&MessageBoxHookProc), &module);
  return module;
}

void CentreOverOwner(HWND window, HWND owner) {
  RECT box, ownerBox;
  if (!GetWindowRect(window, &box) || !GetWindowRect(owner, &ownerBox)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT work{};
  // The owner's nearest monitor supplies the limits; if it cannot be queried, the primary
  // monitor's work area is used.
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  const int x = CentredStartInWorkArea(ownerBox.left, ownerBox.right, box.right - box.left, work.left, work.right);
  const int y = CentredStartInWorkArea(ownerBox.top, ownerBox.bottom, box.bottom - box.top, work.top, work.bottom);
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

int ShowPrompt(const std::wstring& text, UINT type, const std::wstring& caption, HWND owner) {
  return ShowMessageBox(owner, text, caption, type);
}

int ShowProductMessage(HWND owner, const std::wstring& text, UINT type) {
  return ShowMessageBox(owner, text, AppInfo.ProductName, type);
}

int ShowAnsiMessage(std::string_view text, std::string_view caption, UINT type, HWND owner) {
  // The converted strings are temporaries that live until the call returns, which is after the box
  // is closed.
  return ShowMessageBox(owner, AnsiToWide(text), AnsiToWide(caption), type);
}

void InstallMessageBoxHook() {
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, ThisModule(), &MessageBoxHookProc,
                                       GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_INCONTEXT);
  // The exchange hands each old handle to one caller only, so none is unhooked twice. If the new
  // hook could not be set, null is stored and the old one is still removed.
  if (HWINEVENTHOOK old = messageBoxHook.exchange(hook)) UnhookWinEvent(old);
}

void RemoveMessageBoxHook() {
  // Windows requires unhooking on the thread that installed the hook, so call this from there.
  if (HWINEVENTHOOK old = messageBoxHook.exchange(nullptr)) UnhookWinEvent(old);
}

void CALLBACK MessageBoxHookProc(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
  if (event != EVENT_SYSTEM_ALERT || !IsWindow(window)) return;
  // For a top-level popup GetParent returns the owner; a box without one stays where the platform
  // put it.
  HWND owner = GetParent(window);
  if (owner == nullptr) return;
  CentreOverOwner(window, owner);
  RestoreAndFlashWindow(window);
}

}  // namespace cb
