/*
 * Wraps the standard Win32 edit, button, list box, combo box, check box and static controls as
 * thin objects over a window handle. Members work by sending messages or changing style bits, and
 * the window itself holds the text, items and selection. Without a valid window, getters return 0,
 * false or empty text and setters leave the window side undone. Shared helpers read window and
 * item text and replace an item's text for both kinds of list. The button also tracks the icon it
 * has to destroy.
 */
#include "framework/standard_controls.h"

#include <vector>

#include "framework/app_info.h"
#include "framework/picture.h"

namespace cb {

namespace {

std::wstring WindowText(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return {};
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The reported length can exceed the real one, so the string is cut to the count actually
  // copied. The extra unit takes the terminator.
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// LB_GETTEXTLEN/LB_GETTEXT and their CB_ twins.
std::wstring ItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index) {
  if (!hwnd || !IsWindow(hwnd)) return {};
  const LRESULT length = SendMessageW(hwnd, lengthMessage, static_cast<WPARAM>(index), 0);
  // LB_ERR and CB_ERR are negative, so a bad index and an empty item both give an empty string.
  // The text message takes no buffer size, which is why the length has to be asked first.
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got =
      SendMessageW(hwnd, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  if (got <= 0) return {};
  text.resize(static_cast<std::size_t>(got));
  return text;
}

// List boxes and combo boxes use different numbers for matching messages; this table lets
// ReplaceItemText serve both. The tables below are filled by position, so the field order must
// match theirs.
struct ListMessages {
  UINT getCurSel, setCurSel, getItemData, setItemData, deleteString, insertString;
};
constexpr ListMessages kListBox{LB_GETCURSEL,   LB_SETCURSEL,    LB_GETITEMDATA,
                                LB_SETITEMDATA, LB_DELETESTRING, LB_INSERTSTRING};
constexpr ListMessages kComboBox{CB_GETCURSEL,   CB_SETCURSEL,    CB_GETITEMDATA,
                                 CB_SETITEMDATA, CB_DELETESTRING, CB_INSERTSTRING};

// Replaces an item's text keeping its data and the selection.
void ReplaceItemText(HWND hwnd, const ListMessages& m, int index, const std::wstring& text) {
  if (!hwnd || !IsWindow(hwnd)) return;
  // Selection and data are read before the delete, which discards the item's data and can clear
  // the selection.
  const LRESULT selection = SendMessageW(hwnd, m.getCurSel, 0, 0);
  const LRESULT data = SendMessageW(hwnd, m.getItemData, static_cast<WPARAM>(index), 0);
  SendMessageW(hwnd, m.deleteString, static_cast<WPARAM>(index), 0);
  // Inserting puts the text at the same index even in a sorted list, where adding would sort it
  // elsewhere.
  SendMessageW(hwnd, m.insertString, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(hwnd, m.setItemData, static_cast<WPARAM>(index), data);
  // With item 2 selected and replaced, 2 is selected again; a result of -1 means nothing was
  // selected and is left so.
  if (selection >= 0) SendMessageW(hwnd, m.setCurSel, static_cast<WPARAM>(selection), 0);
}

}  // namespace

// Both arguments are cast here, so callers can pass plain integers, while pointers need a cast to
// LPARAM first. Without a valid window nothing is sent and the result is 0.
#define CB_SEND(msg, w, l) (Valid() ? SendMessageW(hwnd_, msg, static_cast<WPARAM>(w), static_cast<LPARAM>(l)) : 0)

// ---- TextBox ---------------------------------------------------------------------

std::wstring TextBox::GetText() const { return WindowText(hwnd_); }
void TextBox::SetText(const std::wstring& text) {
  if (Valid()) SetWindowTextW(hwnd_, text.c_str());
}
int TextBox::GetTextLength() const { return Valid() ? GetWindowTextLengthW(hwnd_) : 0; }
// An empty edit control still reports one line, so 0 means there is no window.
int TextBox::GetLineCount() const { return static_cast<int>(CB_SEND(EM_GETLINECOUNT, 0, 0)); }

std::wstring TextBox::GetLine(int line) const {
  if (!Valid()) return {};
  // EM_LINELENGTH expects a character index, not a line number, so the line's first character is
  // looked up first. A line past the end gives -1.
  const LRESULT first = SendMessageW(hwnd_, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  if (first < 0) return {};
  const LRESULT length = SendMessageW(hwnd_, EM_LINELENGTH, static_cast<WPARAM>(first), 0);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 2, L'\0');
  // EM_GETLINE reads the buffer's capacity from its first unit and writes no terminator, so the
  // result is built from the returned count. A line of 5 characters gets a buffer of 7 units whose
  // first holds 5.
  buffer[0] = static_cast<wchar_t>(length);
  const LRESULT got =
      SendMessageW(hwnd_, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
  return std::wstring(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}

int TextBox::GetMaxLength() const { return static_cast<int>(CB_SEND(EM_GETLIMITTEXT, 0, 0)); }
// Limits what the user can enter; text set by SetText may be longer.
void TextBox::SetMaxLength(int length) { CB_SEND(EM_LIMITTEXT, length, 0); }

std::wstring TextBox::GetPasswordChar() const {
  const wchar_t c = static_cast<wchar_t>(CB_SEND(EM_GETPASSWORDCHAR, 0, 0));
  return c ? std::wstring(1, c) : std::wstring();
}

void TextBox::SetPasswordChar(const std::wstring& text) {
  if (!Valid()) return;
  // Only the first unit counts. Empty text sends 0, which shows the typed characters again.
  SendMessageW(hwnd_, EM_SETPASSWORDCHAR, text.empty() ? 0 : text[0], 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void TextBox::Clear() { CB_SEND(WM_CLEAR, 0, 0); }
void TextBox::Copy() { CB_SEND(WM_COPY, 0, 0); }
void TextBox::Cut() { CB_SEND(WM_CUT, 0, 0); }
void TextBox::Paste() { CB_SEND(WM_PASTE, 0, 0); }
void TextBox::ReplaceSelection(const std::wstring& text) {
  // TRUE makes the replacement undoable.
  CB_SEND(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}
void TextBox::Scroll(int action) { CB_SEND(EM_SCROLL, action, 0); }
bool TextBox::GetModified() const { return CB_SEND(EM_GETMODIFY, 0, 0) != 0; }
void TextBox::SetModified(bool modified) { CB_SEND(EM_SETMODIFY, modified ? TRUE : FALSE, 0); }
// One message returns both margins, left in the low word and right in the high word: 0x00060004
// means left 4 and right 6.
int TextBox::GetLeftMargin() const { return LOWORD(CB_SEND(EM_GETMARGINS, 0, 0)); }
// The EC_LEFTMARGIN flag makes the control ignore the other half, so the right margin stays.
void TextBox::SetLeftMargin(int pixels) { CB_SEND(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(pixels, 0)); }
int TextBox::GetRightMargin() const { return HIWORD(CB_SEND(EM_GETMARGINS, 0, 0)); }
void TextBox::SetRightMargin(int pixels) { CB_SEND(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, pixels)); }

int TextBox::GetSelStart() const {
  DWORD start = 0, end = 0;
  // The ends are taken through pointers because the packed return value has only 16 bits for each.
  if (Valid()) SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int TextBox::GetSelEnd() const {
  DWORD start = 0, end = 0;
  if (Valid()) SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end);
}

// Keeps the other end by reading it back. With 2 to 5 selected, a start of 8 sends 8 and 5; the
// control takes the lower as the start, so 5 to 8 becomes selected. Use SetSel to move both ends
// in one step.
void TextBox::SetSelStart(int start) { CB_SEND(EM_SETSEL, start, GetSelEnd()); }
void TextBox::SetSelEnd(int end) { CB_SEND(EM_SETSEL, GetSelStart(), end); }
// A start of 0 with an end of -1 selects everything; a start of -1 removes the selection.
void TextBox::SetSel(int start, int end) { CB_SEND(EM_SETSEL, start, end); }
bool TextBox::GetReadOnly() const { return Valid() && (GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) != 0; }
// Sent as a message because an edit control does not follow a direct change of ES_READONLY, though
// GetReadOnly can read that bit.
void TextBox::SetReadOnly(bool readOnly) { CB_SEND(EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }

// ---- Button ----------------------------------------------------------------------

Button::~Button() {
  // Holds only an icon that SetPicture made and the button accepted; the button window does not
  // free it itself.
  if (ownIcon_) DestroyIcon(ownIcon_);
}

std::wstring Button::GetCaption() const { return WindowText(hwnd_); }
void Button::SetCaption(const std::wstring& caption) {
  if (Valid()) SetWindowTextW(hwnd_, caption.c_str());
}
// Simulates a full click, so the parent's handler has run by the time this returns.
void Button::Click() { CB_SEND(BM_CLICK, 0, 0); }

void Button::SetPicture(const std::string& spec) {
  if (!Valid()) return;
  HICON icon = nullptr;
  // The rfind test at position 0 is a prefix check. These names load an icon resource directly,
  // other non-empty text goes through IconFromResourceSpec, and empty text leaves the icon null,
  // which removes the picture.
  if (spec.rfind("ICON_", 0) == 0 || spec == "AAAAA_APPICON") {
    // Loaded without LR_SHARED, so the icon is a private copy that must be destroyed here or
    // through ownIcon_.
    icon = static_cast<HICON>(
        LoadImageA(AppInstance() ? AppInstance() : CurrentModule(), spec.c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  } else if (!spec.empty()) {
    std::string name = spec;
    icon = IconFromResourceSpec(name, AppInstance() ? AppInstance() : CurrentModule());
  }
  // BS_ICON set before the image goes in and cleared after it: a plain
  // user32 button takes an image only while it has BS_ICON.
  const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  const bool iconOnly = icon && GetWindowTextLengthW(hwnd_) == 0;
  if (iconOnly) SetWindowLongW(hwnd_, GWL_STYLE, style | BS_ICON);
  SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  // With a caption or no icon the bit has to go, since BS_ICON would keep the button from showing
  // its text.
  if (!iconOnly) SetWindowLongW(hwnd_, GWL_STYLE, style & ~BS_ICON);
  // Destroy the icon this button made before once the button no longer shows
  // it, and never one it did not make. A button that refused the new icon
  // (a plain user32 button with a caption takes none) keeps its old one.
  const HICON held = reinterpret_cast<HICON>(SendMessageW(hwnd_, BM_GETIMAGE, IMAGE_ICON, 0));
  if (ownIcon_ && ownIcon_ != held) {
    DestroyIcon(ownIcon_);
    ownIcon_ = nullptr;
  }
  // When a button holding A accepts B, A has been destroyed above and B is now owned. When it
  // refuses B, it still holds A, so ownIcon_ stays and B is destroyed.
  if (icon && icon == held) ownIcon_ = icon;
  else if (icon) DestroyIcon(icon);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- ListBox ---------------------------------------------------------------------

void ListBox::Clear() { CB_SEND(LB_RESETCONTENT, 0, 0); }

int ListBox::AddItem(const std::wstring& text, LPARAM data) {
  if (!Valid()) return 0;
  const LRESULT index = SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The index is where the item landed, which in a sorted list need not be the end. Zero data is
  // skipped because a new item already carries 0, and a negative index is an error passed on to
  // the caller.
  if (data != 0 && index >= 0) SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
  return static_cast<int>(index);
}

// Does not sort, even in a sorted list; an index of -1 appends.
int ListBox::InsertItem(int index, const std::wstring& text) {
  return static_cast<int>(CB_SEND(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring ListBox::GetItemText(int index) const {
  return Valid() ? ItemText(hwnd_, LB_GETTEXTLEN, LB_GETTEXT, index) : std::wstring();
}
void ListBox::SetItemText(int index, const std::wstring& text) {
  if (Valid()) ReplaceItemText(hwnd_, kListBox, index, text);
}
int ListBox::GetCount() const { return static_cast<int>(CB_SEND(LB_GETCOUNT, 0, 0)); }
int ListBox::GetListIndex() const { return Valid() ? static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)) : 0; }
// In a single-selection list, -1 clears the selection.
void ListBox::SetListIndex(int index) { CB_SEND(LB_SETCURSEL, index, 0); }
LPARAM ListBox::GetItemData(int index) const { return CB_SEND(LB_GETITEMDATA, index, 0); }
void ListBox::SetItemData(int index, LPARAM data) { CB_SEND(LB_SETITEMDATA, index, data); }
int ListBox::GetTopIndex() const { return static_cast<int>(CB_SEND(LB_GETTOPINDEX, 0, 0)); }
void ListBox::SetTopIndex(int index) { CB_SEND(LB_SETTOPINDEX, index, 0); }
// Matches the start of an item without regard to case. The search begins after the given index and
// wraps round to the top; -1 searches from the first item.
int ListBox::FindItem(int after, const std::wstring& text) const {
  return static_cast<int>(CB_SEND(LB_FINDSTRING, after, reinterpret_cast<LPARAM>(text.c_str())));
}
// Unlike FindItem, the whole text must match, still ignoring case.
int ListBox::FindItemExact(int after, const std::wstring& text) const {
  return static_cast<int>(CB_SEND(LB_FINDSTRINGEXACT, after, reinterpret_cast<LPARAM>(text.c_str())));
}
int ListBox::FindItemData(int after, LPARAM data) const {
  return static_cast<int>(CB_SEND(LB_FINDSTRING, after, data));
}
void ListBox::SetRedraw(bool redraw) {
  // Recorded even when there is no window to receive the message.
  redraw_ = redraw ? 1 : 0;
  CB_SEND(WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
}
int ListBox::GetItemHeight() const { return static_cast<int>(CB_SEND(LB_GETITEMHEIGHT, 0, 0)); }
// The height belongs in the low word. Index 0 sets the height for all items unless the list has
// variable item heights.
void ListBox::SetItemHeight(int height) { CB_SEND(LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0)); }
void ListBox::RemoveItem(int index) { CB_SEND(LB_DELETESTRING, index, 0); }
std::wstring ListBox::GetText() const {
  // No selection gives -1 and thus empty text. Without a window the index is 0, and GetItemText's
  // own check returns empty.
  const int index = GetListIndex();
  return index >= 0 ? GetItemText(index) : std::wstring();
}

// ---- ComboBox --------------------------------------------------------------------

std::wstring ComboBox::GetText() const { return WindowText(hwnd_); }
void ComboBox::SetText(const std::wstring& text) {
  if (Valid()) SetWindowTextW(hwnd_, text.c_str());
}
// Also empties the edit field, not just the list.
void ComboBox::Clear() { CB_SEND(CB_RESETCONTENT, 0, 0); }

int ComboBox::AddItem(const std::wstring& text, LPARAM data) {
  if (!Valid()) return 0;
  const LRESULT index = SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // As in the list box, the data goes to the index where sorting placed the item.
  if (data != 0 && index >= 0) SendMessageW(hwnd_, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
  return static_cast<int>(index);
}

int ComboBox::InsertItem(int index, const std::wstring& text) {
  return static_cast<int>(CB_SEND(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str())));
}
void ComboBox::SetMaxLength(int length) {
  // A combo box has no message that reads the limit back, so the value is remembered here.
  maxLength_ = length;
  CB_SEND(CB_LIMITTEXT, length, 0);
}
std::wstring ComboBox::GetItemText(int index) const {
  return Valid() ? ItemText(hwnd_, CB_GETLBTEXTLEN, CB_GETLBTEXT, index) : std::wstring();
}
void ComboBox::SetItemText(int index, const std::wstring& text) {
  if (Valid()) ReplaceItemText(hwnd_, kComboBox, index, text);
}
int ComboBox::GetCount() const { return static_cast<int>(CB_SEND(CB_GETCOUNT, 0, 0)); }
int ComboBox::GetListIndex() const { return Valid() ? static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)) : 0; }
// An index of -1 clears both the selection and the edit field.
void ComboBox::SetListIndex(int index) { CB_SEND(CB_SETCURSEL, index, 0); }
LPARAM ComboBox::GetItemData(int index) const { return CB_SEND(CB_GETITEMDATA, index, 0); }
void ComboBox::SetItemData(int index, LPARAM data) { CB_SEND(CB_SETITEMDATA, index, data); }
int ComboBox::GetTopIndex() const { return static_cast<int>(CB_SEND(CB_GETTOPINDEX, 0, 0)); }
int ComboBox::FindItem(int after, const std::wstring& text) const {
  return static_cast<int>(CB_SEND(CB_FINDSTRING, after, reinterpret_cast<LPARAM>(text.c_str())));
}
int ComboBox::FindItemExact(int after, const std::wstring& text) const {
  return static_cast<int>(CB_SEND(CB_FINDSTRINGEXACT, after, reinterpret_cast<LPARAM>(text.c_str())));
}
int ComboBox::FindItemData(int after, LPARAM data) const {
  return static_cast<int>(CB_SEND(CB_FINDSTRING, after, data));
}
void ComboBox::SetRedraw(bool redraw) { CB_SEND(WM_SETREDRAW, redraw ? TRUE : FALSE, 0); }
int ComboBox::GetItemHeight() const { return static_cast<int>(CB_SEND(CB_GETITEMHEIGHT, 0, 0)); }
// Unlike the list box version, the height is passed as the whole lParam.
void ComboBox::SetItemHeight(int height) { CB_SEND(CB_SETITEMHEIGHT, 0, height); }
// Item -1 stands for the selection field, whose height is separate from that of the list items.
int ComboBox::GetEditHeight() const { return static_cast<int>(CB_SEND(CB_GETITEMHEIGHT, -1, 0)); }
void ComboBox::SetEditHeight(int height) { CB_SEND(CB_SETITEMHEIGHT, -1, height); }
void ComboBox::RemoveItem(int index) { CB_SEND(CB_DELETESTRING, index, 0); }

// ---- CheckBox and OptionButton ---------------------------------------------------

std::wstring CheckBox::GetCaption() const { return WindowText(hwnd_); }
void CheckBox::SetCaption(const std::wstring& caption) {
  if (Valid()) SetWindowTextW(hwnd_, caption.c_str());
}
// The indeterminate state of a three-state box counts as false.
bool CheckBox::GetValue() const { return CB_SEND(BM_GETCHECK, 0, 0) == BST_CHECKED; }
void CheckBox::SetValue(bool checked) { CB_SEND(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

// Comparing with the mask itself requires every bit of a multi-bit style, not just one of them.
bool CheckBox::Style(LONG bit) const { return Valid() && (GetWindowLongW(hwnd_, GWL_STYLE) & bit) == bit; }

void CheckBox::SetStyle(LONG bit, bool on) {
  if (!Valid()) return;
  const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  SetWindowLongW(hwnd_, GWL_STYLE, on ? (style | bit) : (style & ~bit));
  // Changing the style bits does not repaint the control, so a redraw is requested.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

int CheckBox::GetPushLike() const { return Style(BS_PUSHLIKE) ? 1 : 0; }
void CheckBox::SetPushLike(int value) {
  // Values other than 0 and 1 are ignored and leave the style as it is.
  if (value == 0 || value == 1) SetStyle(BS_PUSHLIKE, value == 1);
}
int CheckBox::GetLeftText() const { return Style(BS_LEFTTEXT) ? 1 : 0; }
void CheckBox::SetLeftText(int value) {
  if (value == 0 || value == 1) SetStyle(BS_LEFTTEXT, value == 1);
}
bool CheckBox::GetMultiLine() const { return Style(BS_MULTILINE); }
void CheckBox::SetMultiLine(bool multiLine) { SetStyle(BS_MULTILINE, multiLine); }

// Codes run from 0 at top left to 8 at bottom right, row by row: right and bottom give 3 * 2 + 2 =
// 8, centred both ways gives 4. If either direction has no style bit set the result is 0, the same
// as top left.
int CheckBox::GetAlignment() const {
  if (!Valid()) return 0;
  const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  const LONG h = style & BS_CENTER;   // BS_LEFT 0x100, BS_RIGHT 0x200, BS_CENTER both
  const LONG v = style & BS_VCENTER;  // BS_TOP 0x400, BS_BOTTOM 0x800, BS_VCENTER both
  const int horizontal = h == BS_LEFT ? 0 : h == BS_CENTER ? 1 : h == BS_RIGHT ? 2 : -1;
  const int vertical = v == BS_TOP ? 0 : v == BS_VCENTER ? 1 : v == BS_BOTTOM ? 2 : -1;
  if (horizontal < 0 || vertical < 0) return 0;
  return 3 * vertical + horizontal;
}

void CheckBox::SetAlignment(int code) {
  // The range check also keeps the two table lookups below within their three entries.
  if (!Valid() || code < 0 || code > 8) return;
  static constexpr LONG kHorizontal[3] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  static constexpr LONG kVertical[3] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
  // Both groups are cleared first because centre is left and right together: a leftover right bit
  // plus a new left bit would read as centre.
  LONG style = GetWindowLongW(hwnd_, GWL_STYLE) & ~(BS_CENTER | BS_VCENTER);
  // Code 5 gives 5 % 3 = 2, right, and 5 / 3 = 1, vertically centred.
  style |= kHorizontal[code % 3] | kVertical[code / 3];
  SetWindowLongW(hwnd_, GWL_STYLE, style);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- Picture ---------------------------------------------------------------------

HICON Picture::GetIcon() const { return reinterpret_cast<HICON>(CB_SEND(STM_GETICON, 0, 0)); }
void Picture::SetIcon(HICON icon) {
  // Posted, so this returns before the control changes. The icon must stay alive until the message
  // is handled, and GetIcon may still return the old one.
  if (Valid()) PostMessageW(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}
HBITMAP Picture::GetImage() const { return reinterpret_cast<HBITMAP>(CB_SEND(STM_GETIMAGE, IMAGE_BITMAP, 0)); }
void Picture::SetImage(HBITMAP bitmap) {
  // Posted like the icon, so the bitmap must outlive this call too.
  if (Valid()) PostMessageW(hwnd_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}
void Picture::ClearIcon() {
  // Sent rather than posted because the previous handle is needed as the result. It is destroyed
  // here, so whoever supplied the icon must not use or destroy it afterwards.
  if (HICON old = reinterpret_cast<HICON>(CB_SEND(STM_SETICON, 0, 0))) DestroyIcon(old);
}
void Picture::ClearImage() {
  // The same transfer for bitmaps: the handle taken out is deleted and must not be used again.
  if (HBITMAP old = reinterpret_cast<HBITMAP>(CB_SEND(STM_SETIMAGE, IMAGE_BITMAP, 0))) DeleteObject(old);
}

#undef CB_SEND

}  // namespace cb
