#include "framework/control.h"

#include <commctrl.h>
#include <richedit.h>

#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/font_cache.h"
#include "framework/tooltip.h"

namespace cb {
namespace {

std::string ClassNameOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

RECT RectInParent(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  MapWindowPoints(HWND_DESKTOP, ::GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

}  // namespace

HCURSOR SystemCursorForCode(int code) {
  static const LPCWSTR cursors[] = {nullptr,     IDC_APPSTARTING, IDC_ARROW,    IDC_CROSS,  IDC_HELP,
                                    IDC_IBEAM,   IDC_NO,          IDC_SIZEALL,  IDC_SIZENESW, IDC_SIZENS,
                                    IDC_SIZENWSE, IDC_SIZEWE,     IDC_UPARROW,  IDC_WAIT,   IDC_HAND};
  if (code < 1 || code > 14) return nullptr;
  return LoadCursorW(nullptr, cursors[code]);
}

void Control::Destruct() {
  ControlRecord* record = ValidRecord();
  if (record && record->ToolTipHwnd) {
    if (IsWindow(record->ToolTipHwnd)) DestroyWindow(record->ToolTipHwnd);
    record->ToolTipHwnd = nullptr;
  }
}

void Control::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  id_ = hwnd ? GetDlgCtrlID(hwnd) : 0;
}

void Control::AttachFromParent(HWND parent) { hwnd_ = parent ? GetDlgItem(parent, id_) : nullptr; }

ControlRecord* Control::Record() const { return hwnd_ ? FindControlData(hwnd_) : nullptr; }

void Control::SetZOrder(HWND insertAfter) {
  if (Valid()) SetWindowPos(hwnd_, insertAfter, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

bool Control::GetEnabled() const { return Valid() && IsWindowEnabled(hwnd_); }
void Control::SetEnabled(bool enabled) {
  if (Valid()) EnableWindow(hwnd_, enabled);
}

std::wstring Control::GetTag() const {
  ControlRecord* record = ValidRecord();
  return record ? record->Tag : std::wstring();
}
void Control::SetTag(std::wstring_view tag) {
  if (ControlRecord* record = ValidRecord()) record->Tag = tag;
}

int Control::GetLeft() const { return Valid() ? RectInParent(hwnd_).left : 0; }
int Control::GetTop() const { return Valid() ? RectInParent(hwnd_).top : 0; }
int Control::GetWidth() const {
  RECT r{};
  return Valid() && GetWindowRect(hwnd_, &r) ? r.right - r.left : 0;
}
int Control::GetHeight() const {
  RECT r{};
  return Valid() && GetWindowRect(hwnd_, &r) ? r.bottom - r.top : 0;
}

void Control::SetLeft(int x) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  SetWindowPos(hwnd_, nullptr, x, GetTop(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  record->RectLeft = UnscaleXi(static_cast<float>(x));
}
void Control::SetTop(int y) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  SetWindowPos(hwnd_, nullptr, GetLeft(), y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  record->RectTop = UnscaleYi(static_cast<float>(y));
}
void Control::SetWidth(int width) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, width, GetHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  record->RectWidth = UnscaleXi(static_cast<float>(width));
}
void Control::SetHeight(int height) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, GetWidth(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  record->RectHeight = UnscaleYi(static_cast<float>(height));
}

void Control::Move(int left, int top, int width, int height) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  if (width <= 0) width = GetWidth();
  if (height <= 0) height = GetHeight();
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  record->RectLeft = UnscaleXi(static_cast<float>(left));
  record->RectTop = UnscaleYi(static_cast<float>(top));
  record->RectWidth = UnscaleXi(static_cast<float>(width));
  record->RectHeight = UnscaleYi(static_cast<float>(height));
}

void Control::SetSize(int width, int height) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  record->RectWidth = UnscaleXi(static_cast<float>(width));
  record->RectHeight = UnscaleYi(static_cast<float>(height));
}

bool Control::GetVisible() const { return Valid() && IsWindowVisible(hwnd_); }
void Control::SetVisible(bool visible) {
  if (Valid()) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

COLORREF Control::GetForeColor() const {
  ControlRecord* record = ValidRecord();
  if (!record) return 0;
  COLORREF color = ResolveColor(record->ForeColor, kNoColor);
  return color == kNoColor ? SystemColor(COLOR_BTNTEXT) : color;
}

void Control::SetForeColor(COLORREF color) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->ForeColor = ColorValueFromSetter(color);
  std::string cls = ClassNameOf(hwnd_);
  if (cls == "SysTreeView32") SendMessageW(hwnd_, TVM_SETTEXTCOLOR, 0, color);
  if (cls == "SysListView32") SendMessageW(hwnd_, LVM_SETTEXTCOLOR, 0, color);
  Redraw(hwnd_);
}

COLORREF Control::GetBackColor() const {
  ControlRecord* record = ValidRecord();
  if (!record) return 0;
  COLORREF color = ResolveColor(record->BackColor, kNoColor);
  return color == kNoColor ? SystemColor(COLOR_BTNFACE) : color;
}

void Control::SetBackColor(COLORREF color) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->BackColor = ColorValueFromSetter(color);
  std::string cls = ClassNameOf(hwnd_);
  if (cls == "SysTreeView32") SendMessageW(hwnd_, TVM_SETBKCOLOR, 0, color);
  if (cls == "SysListView32") SendMessageW(hwnd_, LVM_SETBKCOLOR, 0, color);
  if (cls == "RICHEDIT50W" || cls == "RICHEDIT") SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, color);
  Redraw(hwnd_);
}

std::string Control::GetFont() const {
  ControlRecord* record = ValidRecord();
  return record ? record->Font : std::string();
}

void Control::SetFont(std::string_view spec) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->Font = spec;
  std::string cls = ClassNameOf(hwnd_);
  LRESULT margins = 0, itemHeight = 0;
  if (cls == "Edit") margins = SendMessageW(hwnd_, EM_GETMARGINS, 0, 0);
  if (cls == "ListBox") itemHeight = SendMessageW(hwnd_, LB_GETITEMHEIGHT, 0, 0);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetCachedFont(spec)), TRUE);
  if (cls == "Edit") SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, margins);
  if (cls == "ListBox") SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, itemHeight);
}

void Control::SetFocus() {
  if (Valid()) ::SetFocus(hwnd_);
}

bool Control::Destroy() { return Valid() && DestroyWindow(hwnd_); }

HWND Control::GetParent() const { return Valid() ? ::GetParent(hwnd_) : nullptr; }

void Control::SetAcceptFiles(bool accept) {
  if (!Valid()) return;
  LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~LONG_PTR(WS_EX_ACCEPTFILES)));
}

void Control::Refresh() {
  if (Valid()) Redraw(hwnd_);
}

int Control::GetMousePointer() const {
  ControlRecord* record = ValidRecord();
  return record ? record->MousePointer : 0;
}

void Control::SetMousePointer(int code) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->MousePointer = code;
  // MousePointer cursors are shared system cursors: never destroyed.
  if (record->Cursor && record->CursorOwned) DestroyCursor(record->Cursor);
  record->Cursor = SystemCursorForCode(code);
  record->CursorOwned = false;
}

HCURSOR Control::GetCursor() const {
  ControlRecord* record = ValidRecord();
  return record ? record->Cursor : nullptr;
}

void Control::SetCursor(HCURSOR cursor) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  if (record->Cursor && record->CursorOwned && record->Cursor != cursor) DestroyCursor(record->Cursor);
  record->Cursor = cursor;
  record->CursorOwned = cursor != nullptr;
}

std::wstring Control::GetToolTip() const {
  ControlRecord* record = ValidRecord();
  return record ? record->ToolTip : std::wstring();
}

void Control::RemakeToolTip(ControlRecord& record) {
  if (record.ToolTipHwnd && IsWindow(record.ToolTipHwnd)) DestroyWindow(record.ToolTipHwnd);
  record.ToolTipHwnd = nullptr;
  if (!record.ToolTip.empty()) record.ToolTipHwnd = CreateToolTip(hwnd_, record.ToolTip, record.ToolTipBalloon, 0, 0, 0, 0);
}

void Control::SetToolTip(std::wstring_view text) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->ToolTip = text;
  RemakeToolTip(*record);
}

bool Control::GetToolTipBalloon() const {
  ControlRecord* record = ValidRecord();
  return record && record->ToolTipBalloon;
}

void Control::SetToolTipBalloon(bool balloon) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->ToolTipBalloon = balloon;
  RemakeToolTip(*record);
}

LONG_PTR Control::GetUserData(int index) const {
  ControlRecord* record = ValidRecord();
  if (!record || index < 0 || index > 99) return 0;
  return record->UserData[static_cast<std::size_t>(index)];
}

void Control::SetUserData(int index, LONG_PTR value) {
  ControlRecord* record = ValidRecord();
  if (!record || index < 0 || index > 99) return;
  record->UserData[static_cast<std::size_t>(index)] = value;
}

}  // namespace cb
