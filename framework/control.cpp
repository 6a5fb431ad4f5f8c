/*
 * Applies colours, fonts, visibility and cursors to a real window while its record keeps the
 * values. Setters that touch the record store the value first, then send the message that
 * particular window classes need, chosen by class name. Getters read the record rather than ask
 * the window, so a colour or font sent to the window directly is not seen here.
 */
#include "framework/control.h"

#include <commctrl.h>
#include <richedit.h>

#include "framework/color_resolve.h"
#include "framework/font_cache.h"

namespace cb {
namespace {

// A failed call leaves the zeroed buffer, giving "", which matches no class below.
std::string ClassNameOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

}  // namespace

void Control::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  id_ = hwnd ? GetDlgCtrlID(hwnd) : 0;
}

// Looks the child up by the current id, so SetId must come first; a missing child leaves the
// handle null.
void Control::AttachFromParent(HWND parent) { hwnd_ = parent ? GetDlgItem(parent, id_) : nullptr; }

// IsWindowVisible also checks the parents, so this reads false on a hidden form even after
// SetVisible(true).
bool Control::GetVisible() const { return Valid() && IsWindowVisible(hwnd_); }
void Control::SetVisible(bool visible) {
  if (Valid()) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

COLORREF Control::GetForeColor() const {
  ControlRecord* record = ValidRecord();
  if (!record) return 0;
  COLORREF color = ResolveColor(record->ForeColor, kNoColor);
  // kNoColor serves as the marker for "none set", and the system colour is read at each call, so
  // it follows theme changes.
  return color == kNoColor ? SystemColor(COLOR_BTNTEXT) : color;
}

void Control::SetForeColor(COLORREF color) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  record->ForeColor = ColorValueFromSetter(color);
  std::string cls = ClassNameOf(hwnd_);
  // Tree and list views hold their own text colour, so storing it in the record alone would not
  // change them.
  if (cls == "SysTreeView32") SendMessageW(hwnd_, TVM_SETTEXTCOLOR, 0, color);
  if (cls == "SysListView32") SendMessageW(hwnd_, LVM_SETTEXTCOLOR, 0, color);
  Refresh();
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
  Refresh();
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
  // Margins and item height are read before WM_SETFONT, because the new font can change them.
  if (cls == "Edit") margins = SendMessageW(hwnd_, EM_GETMARGINS, 0, 0);
  if (cls == "ListBox") itemHeight = SendMessageW(hwnd_, LB_GETITEMHEIGHT, 0, 0);
  // The font belongs to the cache: the control never deletes it.
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetCachedFont(spec)), TRUE);
  // EM_GETMARGINS packs left in the low word and right in the high word, as EM_SETMARGINS expects:
  // 4 and 6 travel as 0x00060004.
  if (cls == "Edit") SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, margins);
  if (cls == "ListBox") SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, itemHeight);
}

bool Control::Destroy() { return Valid() && DestroyWindow(hwnd_); }

HWND Control::GetParent() const { return Valid() ? ::GetParent(hwnd_) : nullptr; }

void Control::SetCursor(HCURSOR cursor) {
  if (ControlRecord* record = ValidRecord()) SetRecordCursor(*record, cursor, true);
}

}  // namespace cb
