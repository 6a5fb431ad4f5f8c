/*
 * Carries out operations on one window, each public one checking the handle or its record first.
 * Most go straight to Win32, while icons, opacity, colour key and background colour are also kept
 * in the window's ControlRecord. Opacity, colour key and click-through share the WS_EX_LAYERED
 * style, so a setter looks at the other two before dropping it. The window's placement travels to
 * and from an INI section key by key.
 */
#include "framework/form.h"

#include <string>

#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "common/core/code_page.h"
#include "common/core/number_text.h"
#include "framework/core/form_rules.h"
#include "framework/window_layer.h"

namespace cb {
namespace {

bool WriteKey(const std::wstring& file, const std::wstring& section, const wchar_t* key, const std::wstring& value) {
  return WritePrivateProfileStringW(section.c_str(), key, value.c_str(), file.c_str()) != 0;
}

// A missing key and an empty one both read as an empty string: the result is false and *value is
// untouched, so the caller keeps what it had.
bool ReadKey(const std::wstring& file, const std::wstring& section, const wchar_t* key, long long* value) {
  wchar_t buffer[261] = {};
  GetPrivateProfileStringW(section.c_str(), key, L"", buffer, 261, file.c_str());
  if (buffer[0] == 0) return false;
  *value = ReadIntegerPrefix(WideToAnsiString(buffer));
  return true;
}

}  // namespace

void Form::Hide() {
  if (Valid()) ShowWindow(hwnd_, SW_HIDE);
}

std::wstring Form::GetCaption() const {
  if (!Valid()) return std::wstring();
  int length = GetWindowTextLengthW(hwnd_);
  // One extra character for the terminator. The reported length can exceed the real one, so the
  // text is then cut to the count GetWindowTextW copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), length + 1)));
  return text;
}

void Form::SetCaption(std::wstring_view caption) {
  if (Valid()) SetWindowTextW(hwnd_, std::wstring(caption).c_str());
}

bool Form::GetVisible() const { return Valid() && IsWindowVisible(hwnd_); }
void Form::SetVisible(bool visible) {
  if (!Valid()) return;
  if (!visible) {
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  bool noActivate = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_NOACTIVATE;
  ShowWindow(hwnd_, noActivate ? SW_SHOWNOACTIVATE : SW_SHOW);
}

int Form::GetWindowState() const {
  if (!Valid()) return 0;
  if (IsIconic(hwnd_)) return 1;
  if (IsZoomed(hwnd_)) return 2;
  return 0;
}

void Form::SetWindowState(int state) {
  if (!Valid()) return;
  switch (state) {
    case 0: ShowWindow(hwnd_, SW_RESTORE); break;
    case 1: ShowWindow(hwnd_, SW_MINIMIZE); break;
    case 2: ShowWindow(hwnd_, SW_SHOWMAXIMIZED); break;
    default: break;
  }
}

int Form::GetClientWidth() const {
  RECT r{};
  return Valid() && GetClientRect(hwnd_, &r) ? r.right - r.left : 0;
}
int Form::GetClientHeight() const {
  RECT r{};
  return Valid() && GetClientRect(hwnd_, &r) ? r.bottom - r.top : 0;
}

void Form::Center(HWND reference) {
  if (Valid()) CenterWindow(hwnd_, reference);
}

void Form::SetForeground() {
  if (Valid()) SetForegroundWindow(hwnd_);
}

HWND Form::GetParent() const {
  if (!Valid()) return nullptr;
  // GA_PARENT ignores owners, so an owned top-level window gives the desktop here and is reported
  // as having no parent.
  HWND parent = GetAncestor(hwnd_, GA_PARENT);
  return parent == GetDesktopWindow() ? nullptr : parent;
}

void Form::SetParent(HWND parent) {
  if (!Valid()) return;
  ::SetParent(hwnd_, parent);
  Move(0, 0, 0, 0);
}

bool Form::GetTopMost() const { return Valid() && (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST); }

bool Form::Activate() {
  if (!Valid()) return false;
  // Restores a minimised window first, so that the window brought to the foreground is not just an
  // icon.
  OpenIcon(hwnd_);
  SetForegroundWindow(hwnd_);
  FLASHWINFO flash{};
  flash.cbSize = sizeof(flash);
  flash.hwnd = hwnd_;
  flash.dwFlags = FLASHW_ALL;
  flash.uCount = 5;
  flash.dwTimeout = 100;
  // FlashWindowEx reports whether the caption was drawn active before the call, so false does not
  // mean that flashing failed.
  return FlashWindowEx(&flash) != 0;
}

void Form::Close() {
  // Posted, not sent: the call returns before the window handles WM_CLOSE, and the handle can
  // still be valid afterwards.
  if (Valid()) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

HICON Form::GetIcon() const {
  if (!Valid()) return nullptr;
  auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd_, WM_GETICON, ICON_SMALL, 0));
  // A window that answers with no small icon of its own shows its class icon. Either handle still
  // belongs to the window or class, so callers must not destroy it.
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, GCLP_HICON));
  return icon;
}

void Form::SetIcon(HICON icon, bool takeOwnership) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  // The window gets the new icon before the old ones are destroyed below, so it is never left
  // holding a dead handle.
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  // Destroy each replaced icon the record owns, once, and never the new one.
  HICON oldBig = record->IconBigOwned ? record->IconBig : nullptr;
  HICON oldSmall = record->IconSmallOwned ? record->IconSmall : nullptr;
  if (oldBig && oldBig != icon) DestroyIcon(oldBig);
  if (oldSmall && oldSmall != icon && oldSmall != oldBig) DestroyIcon(oldSmall);
  // Setting an already owned icon again with takeOwnership false keeps it owned. It was not
  // destroyed above, and clearing the flag would leave nobody to free it.
  bool owned = takeOwnership || ((oldBig == icon || oldSmall == icon) && icon);
  record->IconBig = record->IconSmall = icon;
  record->IconBigOwned = owned && icon;
  record->IconSmallOwned = false;  // the same handle: owned once, through IconBig
}

void Form::DragMove() {
  if (!Valid()) return;
  // The window that got the button press may hold the mouse capture, which would keep the system's
  // move loop from working. The message that follows is sent, so DragMove returns only when the
  // drag has ended.
  ReleaseCapture();
  SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

std::wstring Form::GetClassName() const {
  if (!Valid()) return std::wstring();
  wchar_t name[261] = {};
  ::GetClassNameW(hwnd_, name, 261);
  return name;
}

bool Form::GetMouseTransparent() const {
  return Valid() && (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
}

void Form::SetMouseTransparent(bool transparent) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (transparent) {
    // Mouse input falls through to windows of other programs only when both styles are set
    // together.
    ex |= WS_EX_TRANSPARENT | WS_EX_LAYERED;
  } else {
    ex &= ~LONG_PTR(WS_EX_TRANSPARENT);
    // The layered style goes only when nothing else needs it: with Transparency 30 or a colour key
    // it stays, and the window keeps its look.
    if (record->Transparency == 0 && ResolveColor(record->TransparentColor, kNoColor) == kNoColor) {
      ex &= ~LONG_PTR(WS_EX_LAYERED);
    }
  }
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex);
}

int Form::GetTransparency() const {
  ControlRecord* record = ValidRecord();
  return record ? record->Transparency : 0;
}

// Needs a valid window and record, which the callers have checked. `key` is a resolved colour or
// kNoColor. With percent 0 and a key, only the key is applied; with 30 and a key, both key and
// alpha; with 30 and no key, alpha alone.
void Form::ApplyLayered(COLORREF key) {
  ControlRecord* record = Record();
  LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  int percent = record->Transparency;
  bool hasKey = key != kNoColor;
  // With neither opacity nor key the style is removed, unless click-through is on, which depends
  // on it.
  if (percent == 0 && !hasKey && !(ex & WS_EX_TRANSPARENT)) {
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    return;
  }
  // Must come before SetLayeredWindowAttributes, which fails on a window without this style.
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  if (percent == 0 && hasKey) {
    SetLayeredWindowAttributes(hwnd_, key, 0, LWA_COLORKEY);
  } else if (percent > 0) {
    auto alpha = static_cast<BYTE>(TransparencyAlpha(percent));
    if (hasKey) SetLayeredWindowAttributes(hwnd_, key, alpha, LWA_COLORKEY | LWA_ALPHA);
    else SetLayeredWindowAttributes(hwnd_, 0, alpha, LWA_ALPHA);
  }
}

void Form::SetTransparency(int percent) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->Transparency = ClampTransparency(percent);
  ApplyLayered(ResolveColor(record->TransparentColor, kNoColor));
}

COLORREF Form::GetTransparentColor() const {
  ControlRecord* record = ValidRecord();
  return record ? ResolveColor(record->TransparentColor, kNoColor) : 0;
}

void Form::SetTransparentColor(COLORREF color) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  // "No key" is stored as the default value, not as a colour. SetTransparency and
  // SetMouseTransparent later read this field through ResolveColor with kNoColor as the fallback.
  record->TransparentColor = color == kNoColor ? kDefaultColorValue : ColorValueFromSetter(color);
  ApplyLayered(color);
}

bool Form::SavePlacement(std::wstring_view iniFile, std::wstring_view section) {
  if (!Valid()) return false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(hwnd_, &placement)) return false;
  std::wstring file(iniFile), sect(section);
  // The restored rectangle, even while the window is minimised or maximised; showCmd records that
  // state separately.
  const RECT& r = placement.rcNormalPosition;
  bool ok = true;
  // `&=` does not short-circuit, so a failed write still lets the remaining keys be written and
  // only turns the result false.
  ok &= WriteKey(file, sect, L"Left", std::to_wstring(r.left));
  ok &= WriteKey(file, sect, L"Right", std::to_wstring(r.right));
  ok &= WriteKey(file, sect, L"Top", std::to_wstring(r.top));
  ok &= WriteKey(file, sect, L"Bottom", std::to_wstring(r.bottom));
  ok &= WriteKey(file, sect, L"TopMost", GetTopMost() ? L"-1" : L"0");
  ok &= WriteKey(file, sect, L"flags", std::to_wstring(static_cast<unsigned>(placement.flags)));
  ok &= WriteKey(file, sect, L"showCmd", std::to_wstring(static_cast<unsigned>(placement.showCmd)));
  return ok;
}

bool Form::RestorePlacement(std::wstring_view iniFile, std::wstring_view section) {
  if (!Valid()) return false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  // The current placement is the starting point, so a key absent from the file leaves that part of
  // the window as it is.
  GetWindowPlacement(hwnd_, &placement);
  std::wstring file(iniFile), sect(section);
  RECT& r = placement.rcNormalPosition;
  long long value = 0;
  if (ReadKey(file, sect, L"Left", &value)) r.left = static_cast<LONG>(value);
  if (ReadKey(file, sect, L"Right", &value)) r.right = static_cast<LONG>(value);
  if (ReadKey(file, sect, L"Top", &value)) r.top = static_cast<LONG>(value);
  if (ReadKey(file, sect, L"Bottom", &value)) r.bottom = static_cast<LONG>(value);
  Rect edges = DefaultPlacementEdges({r.left, r.top, r.right, r.bottom});
  if (ReadKey(file, sect, L"TopMost", &value)) {
    // WINDOWPLACEMENT has no topmost state, so it is set on its own. Any nonzero value counts as
    // topmost, including the -1 that SavePlacement writes; the zero position and size are ignored
    // because of the flags.
    SetWindowPos(hwnd_, value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (ReadKey(file, sect, L"flags", &value)) placement.flags = static_cast<UINT>(value);
  if (ReadKey(file, sect, L"showCmd", &value)) placement.showCmd = static_cast<UINT>(value);
  r = RECT{edges.left, edges.top, edges.right, edges.bottom};
  SetWindowPlacement(hwnd_, &placement);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Rect kept = ClampToWorkArea(edges, work.right, work.bottom);
  r = RECT{kept.left, kept.top, kept.right, kept.bottom};
  // Second application, now with the clamped rectangle and the same flags and showCmd. Only this
  // call decides the result.
  return SetWindowPlacement(hwnd_, &placement) != 0;
}

void Form::SetCursor(HCURSOR cursor) {
  if (ControlRecord* record = ValidRecord()) SetRecordCursor(*record, cursor, false);
}

COLORREF Form::GetBackColor() const {
  ControlRecord* record = ValidRecord();
  if (!record) return 0;
  COLORREF color = ResolveColor(record->BackColor, kNoColor);
  // Without a stored colour the form reports the system's button face colour, so a valid form
  // never returns kNoColor from here.
  return color == kNoColor ? SystemColor(COLOR_BTNFACE) : color;
}

void Form::SetBackColor(COLORREF color) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->BackColor = ColorValueFromSetter(color);
  // Only the low 24 bits hold red, green and blue: 0x02123456 makes a brush of 0x123456.
  HBRUSH brush = CreateSolidBrush(color & 0xFFFFFF);
  // The brush belongs to the window class, so other windows of the same class erase with it too.
  // It is swapped in before the old one is deleted, so the class never refers to a deleted brush.
  auto old = reinterpret_cast<HBRUSH>(SetClassLongPtrW(hwnd_, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush)));
  // System colour brushes are shared and never deleted.
  if (old && old != GetSysColorBrush(COLOR_BTNFACE) && old != GetSysColorBrush(COLOR_WINDOW)) DeleteObject(old);
  Refresh();
}

}  // namespace cb
