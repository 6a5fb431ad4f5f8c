/*
 * Wraps a real window and the ControlRecord that belongs to it. Position, size and enabled state
 * are read from the window itself, while tag, cursor, tooltip and user data live in the record.
 * The setters for position and size all go through SetWindowBox, which moves the window in pixels
 * and notes the matching 96-DPI values in the record. Valid and ValidRecord test the handle at the
 * time of the call, so the object may outlive its window.
 */
#include "framework/windowed_object.h"

#include "framework/app_info.h"

namespace cb {
namespace {

RECT RectInParent(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  // Converts the rectangle as two points. For a window without parent or owner GetParent gives
  // null, which equals HWND_DESKTOP, so the screen coordinates stay as they are.
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

HCURSOR SystemCursorForCode(int code) {
  static const LPCWSTR cursors[] = {nullptr,      IDC_APPSTARTING, IDC_ARROW,   IDC_CROSS,    IDC_HELP,
                                    IDC_IBEAM,    IDC_NO,          IDC_SIZEALL, IDC_SIZENESW, IDC_SIZENS,
                                    IDC_SIZENWSE, IDC_SIZEWE,      IDC_UPARROW, IDC_WAIT,     IDC_HAND};
  // Entry 0 is a filler that lets the code serve as the index: 2 gives IDC_ARROW, 14 gives
  // IDC_HAND. The range check must stay in step with the table's length.
  if (code < 1 || code > 14) return nullptr;
  return LoadCursorW(nullptr, cursors[code]);
}

void WindowedObject::Destruct() { DestroyRecordToolTip(ValidRecord()); }

ControlRecord* WindowedObject::Record() const {
  // Filters only a null handle; ValidRecord also makes sure that the window still exists.
  if (!hwnd_) return nullptr;
  CheckRecordThread(hwnd_);
  return FindControlData(hwnd_);
}

void WindowedObject::SetZOrder(HWND insertAfter) {
  // SWP_SHOWWINDOW means that a hidden window also becomes visible.
  if (Valid()) SetWindowPos(hwnd_, insertAfter, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

bool WindowedObject::GetEnabled() const { return Valid() && IsWindowEnabled(hwnd_); }
void WindowedObject::SetEnabled(bool enabled) {
  if (Valid()) EnableWindow(hwnd_, enabled);
}
void WindowedObject::SetFocus() {
  // Without the leading :: the name would find this method, which takes no argument.
  if (Valid()) ::SetFocus(hwnd_);
}

std::wstring WindowedObject::GetTag() const {
  ControlRecord* record = ValidRecord();
  return record ? record->Tag : std::wstring();
}
void WindowedObject::SetTag(std::wstring_view tag) {
  if (ControlRecord* record = ValidRecord()) record->Tag = tag;
}

int WindowedObject::GetLeft() const { return Valid() ? RectInParent(hwnd_).left : 0; }
int WindowedObject::GetTop() const { return Valid() ? RectInParent(hwnd_).top : 0; }
int WindowedObject::GetWidth() const {
  RECT r{};
  // Taken from the window rectangle, so borders and caption count.
  return Valid() && GetWindowRect(hwnd_, &r) ? r.right - r.left : 0;
}
int WindowedObject::GetHeight() const {
  RECT r{};
  return Valid() && GetWindowRect(hwnd_, &r) ? r.bottom - r.top : 0;
}

// `flags` decides what the window takes and `store` what the record takes, so the two must agree.
// Under SWP_NOMOVE or SWP_NOSIZE the ignored pair may be 0. At 150% scaling a left of 150 pixels
// is stored as 100.
void WindowedObject::SetWindowBox(int left, int top, int width, int height, UINT flags, unsigned store) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  SetWindowPos(hwnd_, nullptr, left, top, width, height, flags | SWP_NOZORDER | SWP_NOACTIVATE);
  if (store & kStoreLeft) record->RectLeft = UnscaleXi(static_cast<float>(left));
  if (store & kStoreTop) record->RectTop = UnscaleYi(static_cast<float>(top));
  if (store & kStoreWidth) record->RectWidth = UnscaleXi(static_cast<float>(width));
  if (store & kStoreHeight) record->RectHeight = UnscaleYi(static_cast<float>(height));
}

// SetWindowPos takes both coordinates, so the current top is passed along. Only the left is
// stored, which keeps the recorded top free of a second rounding from pixels.
void WindowedObject::SetLeft(int x) { SetWindowBox(x, GetTop(), 0, 0, SWP_NOSIZE, kStoreLeft); }
void WindowedObject::SetTop(int y) { SetWindowBox(GetLeft(), y, 0, 0, SWP_NOSIZE, kStoreTop); }
void WindowedObject::SetWidth(int width) { SetWindowBox(0, 0, width, GetHeight(), SWP_NOMOVE, kStoreWidth); }
void WindowedObject::SetHeight(int height) { SetWindowBox(0, 0, GetWidth(), height, SWP_NOMOVE, kStoreHeight); }

void WindowedObject::Move(int left, int top, int width, int height) {
  if (!Valid()) return;
  // Move(10, 20, 0, 30) keeps the current width and sets the height to 30. With kStoreAll the kept
  // width is written to the record too, converted back from pixels.
  SetWindowBox(left, top, width > 0 ? width : GetWidth(), height > 0 ? height : GetHeight(), 0, kStoreAll);
}

void WindowedObject::SetSize(int width, int height) {
  // Unlike Move, a value of 0 or below is passed on and does not mean "keep".
  SetWindowBox(0, 0, width, height, SWP_NOMOVE, kStoreWidth | kStoreHeight);
}

void WindowedObject::SetAcceptFiles(bool accept) {
  if (!Valid()) return;
  LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~LONG_PTR(WS_EX_ACCEPTFILES)));
}

void WindowedObject::Refresh() {
  if (!Valid()) return;
  InvalidateRect(hwnd_, nullptr, TRUE);
  // Paints before returning instead of waiting for WM_PAINT to come up in the message loop.
  UpdateWindow(hwnd_);
}

int WindowedObject::GetMousePointer() const {
  ControlRecord* record = ValidRecord();
  return record ? record->MousePointer : 0;
}

void WindowedObject::SetMousePointer(int code) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  // Stored even when out of range: GetMousePointer then returns that code while the cursor is
  // null.
  record->MousePointer = code;
  // MousePointer cursors are shared system cursors: never owned.
  SetRecordCursor(*record, SystemCursorForCode(code), false);
}

HCURSOR WindowedObject::GetCursor() const {
  ControlRecord* record = ValidRecord();
  return record ? record->Cursor : nullptr;
}

std::wstring WindowedObject::GetToolTip() const {
  ControlRecord* record = ValidRecord();
  return record ? record->ToolTip : std::wstring();
}

void WindowedObject::SetToolTip(std::wstring_view text) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->ToolTip = text;
  // The new text must already be in the record, as it is not passed here. The empty rectangle
  // stands for the whole client area.
  RemakeRecordToolTip(*record, hwnd_, RECT{});
}

bool WindowedObject::GetToolTipBalloon() const {
  ControlRecord* record = ValidRecord();
  return record && record->ToolTipBalloon;
}

void WindowedObject::SetToolTipBalloon(bool balloon) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->ToolTipBalloon = balloon;
  RemakeRecordToolTip(*record, hwnd_, RECT{});
}

LONG_PTR WindowedObject::GetUserData(int index) const { return ReadUserData(ValidRecord(), index); }
void WindowedObject::SetUserData(int index, LONG_PTR value) { WriteUserData(ValidRecord(), index, value); }

}  // namespace cb
