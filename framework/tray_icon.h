// TrayIcon: one icon of a form in the notification area, kept
// there when the shell restarts ("TaskbarCreated"), with balloon tips; the
// shell's mouse events reach the owner as WM_USER + CallbackMessage. No window
// of its own: its ControlRecord sits in the owner form's chain, found by Id.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "framework/control_record.h"

namespace cb {

// Test seam: the platform's Shell_NotifyIconW, which every call of the icon
// goes through; nullptr restores it. Returns the previous function.
using NotifyIconFunction = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAW* data);
NotifyIconFunction SetNotifyIconFunction(NotifyIconFunction notify);

class TrayIcon {
 public:
  // Registers the "TaskbarCreated" message.
  TrayIcon();
  // Removes a shown icon.
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  ControlRecord* FindRecord() const;

  HWND GetOwner() const { return owner_; }
  void SetOwner(HWND owner) { owner_ = owner; }  // nothing is sent to the shell
  UINT GetId() const { return id_; }
  // A shown icon is removed under its old id and shown under the new one.
  void SetId(UINT id);
  int GetCallbackMessage() const { return callbackMessage_; }
  // A shown icon is shown again.
  void SetCallbackMessage(int number);
  const std::wstring& GetToolTip() const { return toolTip_; }
  // Stores the text; when shown, NIM_MODIFY with NIF_TIP (the first 127
  // characters). Returns the shell's result (true when not shown).
  bool SetToolTip(const std::wstring& text);
  const std::string& GetPicture() const { return picture_; }
  // Stores the spec; when shown, NIM_MODIFY with NIF_ICON and its icon.
  bool SetPicture(const std::string& spec);

  // Removes first when shown; NIM_ADD with message, icon and tip; Shown =
  // whether the shell accepted it. Returns Shown.
  bool Show();
  // NIM_DELETE when shown; Shown = false regardless. True when not shown.
  bool Remove();
  // Shows first when not shown; NIM_MODIFY with NIF_INFO (text 255, title 63
  // characters), the icon type in dwInfoFlags, 5000 ms.
  bool ShowBalloon(const std::wstring& text, const std::wstring& title, DWORD iconType);

  bool IsShown() const { return shown_; }
  UINT GetTaskbarCreatedMessage() const { return taskbarCreatedMessage_; }

  LONG_PTR GetUserData(int slot) const;
  void SetUserData(int slot, LONG_PTR value);

  // The owner form procedure's duties: on TaskbarCreated SetOwner(form) and
  // Show. Returns true when `message` was that broadcast.
  bool HandleTaskbarCreated(HWND form, UINT message);

 private:
  void Fill(NOTIFYICONDATAW& data, UINT flags) const;

  HWND owner_ = nullptr;
  UINT id_ = 0;
  int callbackMessage_ = 0;
  std::wstring toolTip_;
  std::string picture_;
  bool shown_ = false;
  UINT taskbarCreatedMessage_ = 0;
};

// A form's tray icon "TrayIco1": its windowless record with `id`, then the
// icon `picture` shown with the callback message `callback` and no tooltip.
void ShowFormTrayIcon(TrayIcon& tray, HWND form, UINT id, const std::string& picture, int callback);

}  // namespace cb
