/*
 * Runs a control that has no window, purely on its record. Each method that needs the record looks
 * it up again by parent and id, so a changed id or parent takes effect at once. Setters that alter
 * the look or place write the record and then call RepaintParent, because the parent does the
 * drawing. Getters scale the stored 96-DPI values to pixels, and HitTest and the tooltip both work
 * from PixelRect.
 */
#include "framework/windowless_control.h"

#include "framework/app_info.h"

namespace cb {

void WindowlessControl::Destruct() {
  // Also runs from the destructor, when the parent window may already be destroyed; then no record
  // is looked up.
  if (parent_ && IsWindow(parent_)) DestroyRecordToolTip(Record());
}

void WindowlessControl::RepaintParent() const {
  // Needed because InvalidateRect with a null handle would invalidate every window on the desktop.
  if (!parent_) return;
  InvalidateRect(parent_, nullptr, TRUE);
  UpdateWindow(parent_);
}

bool WindowlessControl::GetEnabled() const {
  ControlRecord* record = Record();
  return record && (record->Flags & kFlagEnabled);
}

void WindowlessControl::SetEnabled(bool enabled) {
  ControlRecord* record = Record();
  if (!record) return;
  // Changes this one bit and keeps the other flags. HitTest reads it, so a disabled control gets
  // no hits.
  record->Flags = enabled ? (record->Flags | kFlagEnabled) : (record->Flags & ~kFlagEnabled);
  RepaintParent();
}

bool WindowlessControl::GetVisible() const {
  ControlRecord* record = Record();
  return record && (record->Flags & kFlagVisible);
}

void WindowlessControl::SetVisible(bool visible) {
  ControlRecord* record = Record();
  if (!record) return;
  record->Flags = visible ? (record->Flags | kFlagVisible) : (record->Flags & ~kFlagVisible);
  RepaintParent();
}

std::wstring WindowlessControl::GetTag() const {
  ControlRecord* record = Record();
  return record ? record->Tag : std::wstring();
}

void WindowlessControl::SetTag(std::wstring_view tag) {
  if (ControlRecord* record = Record()) record->Tag = tag;
}

int WindowlessControl::GetLeft() const {
  ControlRecord* record = Record();
  return record ? ScaleXi(static_cast<float>(record->RectLeft)) : 0;
}
int WindowlessControl::GetTop() const {
  ControlRecord* record = Record();
  return record ? ScaleYi(static_cast<float>(record->RectTop)) : 0;
}
int WindowlessControl::GetWidth() const {
  ControlRecord* record = Record();
  return record ? ScaleXi(static_cast<float>(record->RectWidth)) : 0;
}
int WindowlessControl::GetHeight() const {
  ControlRecord* record = Record();
  return record ? ScaleYi(static_cast<float>(record->RectHeight)) : 0;
}

void WindowlessControl::SetLeft(int x) {
  ControlRecord* record = Record();
  if (!record) return;
  // Whole 96-DPI units can be coarser than pixels, so GetLeft need not return x exactly: at 300%
  // scaling 100 is stored as 33 and reads back as 99.
  record->RectLeft = UnscaleXi(static_cast<float>(x));
  RepaintParent();
}
void WindowlessControl::SetTop(int y) {
  ControlRecord* record = Record();
  if (!record) return;
  record->RectTop = UnscaleYi(static_cast<float>(y));
  RepaintParent();
}
void WindowlessControl::SetWidth(int width) {
  ControlRecord* record = Record();
  if (!record) return;
  record->RectWidth = UnscaleXi(static_cast<float>(width));
  RepaintParent();
}
void WindowlessControl::SetHeight(int height) {
  ControlRecord* record = Record();
  if (!record) return;
  record->RectHeight = UnscaleYi(static_cast<float>(height));
  RepaintParent();
}

void WindowlessControl::Move(int left, int top, int width, int height) {
  ControlRecord* record = Record();
  if (!record) return;
  record->RectLeft = UnscaleXi(static_cast<float>(left));
  record->RectTop = UnscaleYi(static_cast<float>(top));
  // Only 0 keeps the stored size, which then stays untouched; WindowedObject::Move also keeps it
  // for negative values and stores it anew. All changes share one repaint.
  if (width != 0) record->RectWidth = UnscaleXi(static_cast<float>(width));
  if (height != 0) record->RectHeight = UnscaleYi(static_cast<float>(height));
  RepaintParent();
}

RECT WindowlessControl::PixelRect() const {
  ControlRecord* record = Record();
  if (!record) return RECT{};
  int left = ScaleXi(static_cast<float>(record->RectLeft));
  int top = ScaleYi(static_cast<float>(record->RectTop));
  int width = ScaleXi(static_cast<float>(record->RectWidth));
  int height = ScaleYi(static_cast<float>(record->RectHeight));
  // Right and bottom come from the scaled size, so they agree with GetLeft + GetWidth and GetTop +
  // GetHeight. At 120% scaling, left 2 and width 2 each become 2 pixels and right is 4, although 4
  // units scaled at once would give 5.
  return RECT{left, top, left + width, top + height};
}

bool WindowlessControl::HitTest(int& x, int& y) const {
  ControlRecord* record = Record();
  if (!record || !(record->Flags & kFlagEnabled) || !(record->Flags & kFlagVisible)) return false;
  RECT r = PixelRect();
  // On a miss x and y are unchanged, so the caller can try the next control with the same point. A
  // control at left 20 with width 10 accepts 20 to 30, and 30 becomes 10.
  if (x < r.left || x > r.right || y < r.top || y > r.bottom) return false;
  x -= r.left;
  y -= r.top;
  return true;
}

std::wstring WindowlessControl::GetToolTip() const {
  ControlRecord* record = Record();
  return record ? record->ToolTip : std::wstring();
}

void WindowlessControl::RemakeToolTip(ControlRecord& record) const {
  // Over the control's rectangle as it is now; moving the control later does not move the tool.
  RemakeRecordToolTip(record, parent_, PixelRect());
}

void WindowlessControl::SetToolTip(std::wstring_view text) {
  ControlRecord* record = Record();
  if (!record) return;
  // Stored first, because RemakeToolTip receives only the record and not the text.
  record->ToolTip = text;
  RemakeToolTip(*record);
}

bool WindowlessControl::GetToolTipBalloon() const {
  ControlRecord* record = Record();
  return record && record->ToolTipBalloon;
}

void WindowlessControl::SetToolTipBalloon(bool balloon) {
  ControlRecord* record = Record();
  if (!record) return;
  record->ToolTipBalloon = balloon;
  RemakeToolTip(*record);
}

// A missing record is passed on as null; ReadUserData and WriteUserData deal with that and with
// the index range.
LONG_PTR WindowlessControl::GetUserData(int index) const { return ReadUserData(Record(), index); }
void WindowlessControl::SetUserData(int index, LONG_PTR value) { WriteUserData(Record(), index, value); }

}  // namespace cb
