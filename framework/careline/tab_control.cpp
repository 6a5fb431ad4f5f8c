/*
 * Wraps a tab control window and keeps, beside the tabs, a list of page windows in the control
 * record's class data. Tab texts, images and data live in the window and are reached by TCM_
 * messages, while page handles are read and written through the slot helpers. Both are addressed
 * by the same tab index, so removing a tab must also remove its slot. Selecting a tab switches
 * page visibility, and changing the tab size places the pages again.
 */
#include "framework/careline/tab_control.h"

#include "framework/app_info.h"
#include "framework/careline/core/handle_slots.h"

namespace cb {
namespace {

constexpr int kTabTextChars = 260;  // 259 and the terminator

// A slot holds 32 bits, which is enough because Windows keeps only 32 significant bits in a window
// handle, even in 64-bit programs. Going through LONG_PTR sign-extends the value back to pointer
// width, so slot -16 becomes the handle whose upper half is all ones.
HWND PageHandle(std::int32_t slot) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(slot)); }
// The mask names the one field a message reads or writes, so setting a tab's image, for example,
// leaves its text and data alone.
TCITEMW TabItem(UINT mask) {
  TCITEMW item{};
  item.mask = mask;
  return item;
}

std::int32_t PageSlot(HWND page) { return static_cast<std::int32_t>(reinterpret_cast<LONG_PTR>(page)); }

}  // namespace

// Only forgets the page handles; the page windows themselves are not closed here.
TabControl::~TabControl() {
  if (ControlRecord* record = ValidRecord()) record->ClassData.clear();
}

LRESULT TabControl::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return Valid() ? SendMessageW(hwnd_, message, wParam, lParam) : 0;
}

int TabControl::AddTab(const std::wstring& caption, LPARAM data, int image) {
  // Tab indexes start at 0, so the current count is the index just past the last tab.
  return InsertTab(GetTabCount(), caption, data, image);
}

int TabControl::InsertTab(int index, const std::wstring& caption, LPARAM data, int image) {
  if (!Valid()) return -1;
  // pszText is a pointer to writable text, so the message gets a copy instead of the caller's
  // const string.
  std::wstring text = caption;
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
  item.pszText = text.data();
  item.iImage = image;
  item.lParam = data;
  return static_cast<int>(Send(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

bool TabControl::RemoveTab(int index) {
  // The tab goes first: if the window refuses, the page and its slot stay as they were. The page
  // can still be looked up after the deletion, because its handle is in the record and not in the
  // tab.
  if (!Send(TCM_DELETEITEM, static_cast<WPARAM>(index))) return false;
  HWND page = GetPage(index);
  if (page && IsWindow(page)) PostMessageW(page, WM_CLOSE, 0, 0);
  if (ControlRecord* record = ValidRecord()) RemoveSlotAt(record->ClassData, index);
  return true;
}

bool TabControl::RemoveAllTabs() {
  if (!Valid()) return false;
  for (int i = 0, count = GetTabCount(); i < count; ++i) {
    HWND page = GetPage(i);
    // Posted, not sent, so the page handles its closing later from the message loop and not in the
    // middle of this loop.
    if (page && IsWindow(page)) PostMessageW(page, WM_CLOSE, 0, 0);
  }
  // The pages are closing: handles left behind would name windows that are
  // gone, or later someone else's.
  if (ControlRecord* record = ValidRecord()) record->ClassData.clear();
  return Send(TCM_DELETEALLITEMS) != 0;
}

int TabControl::GetTabCount() const { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }

std::wstring TabControl::GetTabText(int index) const {
  if (!Valid()) return {};
  wchar_t buffer[kTabTextChars] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = kTabTextChars;
  if (!Send(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return {};
  buffer[kTabTextChars - 1] = L'\0';
  // Read through item.pszText and not the buffer, because the control may point that field at its
  // own text instead of filling the buffer.
  return item.pszText ? std::wstring(item.pszText) : std::wstring();
}

bool TabControl::SetTabText(int index, const std::wstring& caption) {
  std::wstring text = caption;
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  return Send(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

LPARAM TabControl::GetTabData(int index) const {
  TCITEMW item = TabItem(TCIF_PARAM);
  return Send(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

bool TabControl::SetTabData(int index, LPARAM data) {
  TCITEMW item = TabItem(TCIF_PARAM);
  item.lParam = data;
  return Send(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

int TabControl::GetTabImage(int index) const {
  TCITEMW item = TabItem(TCIF_IMAGE);
  return Send(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ? item.iImage : 0;
}

bool TabControl::SetTabImage(int index, int image) {
  TCITEMW item = TabItem(TCIF_IMAGE);
  item.iImage = image;
  return Send(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

// Send would return 0 without a window, which is also the index of the first tab, so that case is
// answered separately.
int TabControl::GetSelectedTab() const { return Valid() ? static_cast<int>(Send(TCM_GETCURSEL)) : -1; }

void TabControl::SelectTab(int index) {
  if (!Valid()) return;
  // The old page must be found before the selection changes, since afterwards the window reports
  // the new tab. Selecting the current tab again hides its page and then shows it. TCM_SETCURSEL
  // sends no TCN_SELCHANGE to the parent, so the page switch has to happen here.
  if (HWND old = GetPage(GetSelectedTab()); old && IsWindow(old)) ShowWindow(old, SW_HIDE);
  Send(TCM_SETCURSEL, static_cast<WPARAM>(index));
  if (HWND page = GetPage(index); page && IsWindow(page)) ShowWindow(page, SW_SHOW);
}

int TabControl::GetFocusedTab() const { return static_cast<int>(Send(TCM_GETCURFOCUS)); }
void TabControl::SetFocusedTab(int index) { Send(TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
HIMAGELIST TabControl::GetImageList() const { return reinterpret_cast<HIMAGELIST>(Send(TCM_GETIMAGELIST)); }
HIMAGELIST TabControl::SetImageList(HIMAGELIST list) {
  return reinterpret_cast<HIMAGELIST>(Send(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}

void TabControl::SetTabSize(int width, int height) {
  if (!Valid()) return;
  Send(TCM_SETITEMSIZE, 0, MAKELPARAM(ScaleXi(static_cast<float>(width)), ScaleYi(static_cast<float>(height))));
  // The height of the tabs decides where the display area begins, so the pages must follow.
  LayoutPages();
}

void TabControl::SetPadding(int horizontal, int vertical) {
  Send(TCM_SETPADDING, 0, MAKELPARAM(ScaleXi(static_cast<float>(horizontal)), ScaleYi(static_cast<float>(vertical))));
}

HWND TabControl::GetPage(int index) const {
  const ControlRecord* record = ValidRecord();
  return record ? PageHandle(SlotAt(record->ClassData, index)) : nullptr;
}

LONG_PTR TabControl::SetPage(int index, HWND page) {
  ControlRecord* record = ValidRecord();
  if (!record) return 0;
  const int count = GetTabCount();
  if (index < 0 || index >= count) return count;
  SetSlotAt(record->ClassData, index, PageSlot(page));
  return reinterpret_cast<LONG_PTR>(page);
}

void TabControl::LayoutPages() {
  const int count = GetTabCount();
  if (count <= 0) return;
  RECT area{};
  GetWindowRect(hwnd_, &area);
  // FALSE converts a window rectangle into the display area below or beside the tabs. The result
  // is still in screen coordinates.
  Send(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // SetWindowPos takes a child's position in its parent's client coordinates, so this suits pages
  // that are children of the tab control. The 2 maps the rectangle as its two corner points.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&area), 2);
  for (int i = 0; i < count; ++i) {
    HWND page = GetPage(i);
    if (page && IsWindow(page)) {
      SetWindowPos(page, nullptr, area.left, area.top + 1, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

}  // namespace cb
