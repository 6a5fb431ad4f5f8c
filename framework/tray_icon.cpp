/*
 * Keeps one notification area icon in step with the stored id, callback number, tip and picture.
 * The shown_ flag steers the flow: while it is false the setters for these merely store, and while
 * it is true they also send the change to the shell or add the icon anew. Each request is prepared
 * by Fill and leaves through Notify, the single way to the replaceable shell function.
 */
#include "framework/tray_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "framework/app_info.h"
#include "framework/form_proc.h"
#include "framework/picture.h"

namespace cb {

namespace {

std::atomic<NotifyIconFunction> notifyIcon{&::Shell_NotifyIconW};

BOOL Notify(DWORD message, NOTIFYICONDATAW* data) { return notifyIcon.load()(message, data); }

// The Windows XP layout of NOTIFYICONDATAW (952 bytes in a 32-bit build).
constexpr DWORD kNotifyIconDataSize = NOTIFYICONDATAW_V3_SIZE;

// One unit is kept for the terminator: a 128-unit field takes at most 127 characters, and longer
// text is cut. fieldUnits must be at least 1, or the subtraction wraps.
void CopyCut(wchar_t* field, std::size_t fieldUnits, const std::wstring& text) {
  const std::size_t n = std::min(text.size(), fieldUnits - 1);
  std::wmemcpy(field, text.data(), n);
  field[n] = L'\0';
}

// The icon of a picture spec, made anew for each call to the shell.
HICON IconOfPicture(const std::string& picture) {
  if (picture.empty()) return nullptr;
  std::string spec = picture;
  return IconFromResourceSpec(spec, AppInstance() ? AppInstance() : CurrentModule());
}

}  // namespace

NotifyIconFunction SetNotifyIconFunction(NotifyIconFunction notify) {
  return notifyIcon.exchange(notify ? notify : &::Shell_NotifyIconW);
}

TrayIcon::TrayIcon() { taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated"); }

TrayIcon::~TrayIcon() { Remove(); }

ControlRecord* TrayIcon::FindRecord() const {
  return owner_ ? FindWindowlessRecord(owner_, static_cast<int>(id_)) : nullptr;
}

void TrayIcon::Fill(NOTIFYICONDATAW& data, UINT flags) const {
  ZeroMemory(&data, sizeof data);
  data.cbSize = kNotifyIconDataSize;
  data.hWnd = owner_;
  data.uID = id_;
  data.uFlags = flags;
}

void TrayIcon::SetId(UINT id) {
  if (shown_) {
    // Must come before id_ changes, since NIM_DELETE finds the icon by owner and id.
    Remove();
    id_ = id;
    Show();
  } else {
    id_ = id;
  }
}

void TrayIcon::SetCallbackMessage(int number) {
  callbackMessage_ = number;
  // Show deletes the icon and adds it again, which carries the new message number to the shell.
  if (shown_) Show();
}

bool TrayIcon::SetToolTip(const std::wstring& text) {
  toolTip_ = text;
  if (!shown_) return true;
  NOTIFYICONDATAW data;
  Fill(data, NIF_TIP);
  CopyCut(data.szTip, 128, toolTip_);
  return Notify(NIM_MODIFY, &data) != FALSE;
}

bool TrayIcon::SetPicture(const std::string& spec) {
  picture_ = spec;
  if (!shown_) return true;
  NOTIFYICONDATAW data;
  Fill(data, NIF_ICON);
  data.hIcon = IconOfPicture(picture_);
  const bool ok = Notify(NIM_MODIFY, &data) != FALSE;
  // The shell keeps its own copy, so this handle is released whether or not the call succeeded.
  if (data.hIcon) DestroyIcon(data.hIcon);
  return ok;
}

bool TrayIcon::Show() {
  if (shown_) Remove();
  NOTIFYICONDATAW data;
  Fill(data, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  data.uCallbackMessage = WM_USER + static_cast<UINT>(callbackMessage_);
  data.hIcon = IconOfPicture(picture_);
  CopyCut(data.szTip, 128, toolTip_);
  shown_ = Notify(NIM_ADD, &data) != FALSE;
  if (data.hIcon) DestroyIcon(data.hIcon);
  return shown_;
}

bool TrayIcon::Remove() {
  if (!shown_) return true;
  NOTIFYICONDATAW data;
  Fill(data, 0);
  const bool ok = Notify(NIM_DELETE, &data) != FALSE;
  // Cleared even when the deletion fails, so that Show can go on to NIM_ADD after a restarted
  // shell has lost the icon.
  shown_ = false;
  return ok;
}

bool TrayIcon::ShowBalloon(const std::wstring& text, const std::wstring& title, DWORD iconType) {
  if (!shown_) Show();
  NOTIFYICONDATAW data;
  Fill(data, NIF_INFO);
  CopyCut(data.szInfo, 256, text);
  CopyCut(data.szInfoTitle, 64, title);
  data.dwInfoFlags = iconType;
  data.uTimeout = 5000;
  return Notify(NIM_MODIFY, &data) != FALSE;
}

LONG_PTR TrayIcon::GetUserData(int slot) const {
  const ControlRecord* record = FindRecord();
  return (record && slot >= 0 && slot < 100) ? record->UserData[slot] : 0;
}

void TrayIcon::SetUserData(int slot, LONG_PTR value) {
  ControlRecord* record = FindRecord();
  if (record && slot >= 0 && slot < 100) record->UserData[slot] = value;
}

bool TrayIcon::HandleTaskbarCreated(HWND form, UINT message) {
  // Registration yields 0 on failure, and without the second test a WM_NULL message would then
  // match.
  if (message != taskbarCreatedMessage_ || message == 0) return false;
  SetOwner(form);
  Show();
  return true;
}

// For a tray not yet shown the setters just store their values, so the shell gets them together in
// the one NIM_ADD from Show.
void ShowFormTrayIcon(TrayIcon& tray, HWND form, UINT id, const std::string& picture, int callback) {
  AttachWindowless(tray, form,
                   {static_cast<int>(id), "TrayIco1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  tray.SetPicture(picture);
  tray.SetCallbackMessage(callback);
  tray.SetToolTip(L"");
  tray.Show();
}

}  // namespace cb
