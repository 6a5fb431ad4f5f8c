/*
 * Drives a list-view window through messages, nearly all of them by way of Send, which answers 0
 * when the handle is not a window. Rows, columns and texts live in the window; the object itself
 * remembers only the redraw request and the last sort's column and order. A header click runs
 * SortItems, which copies the column's texts, sorts through ListViewCompareProc and then moves the
 * header arrow. Saved column widths are matched to columns by position.
 */
#include "framework/careline/list_view.h"

#include <vector>

#include "framework/careline/core/list_sort.h"

namespace cb {
namespace {

constexpr int kColumnTextChars = 260;  // 259 and the terminator
constexpr int kItemTextChars = 2048;   // 2047 and the terminator

// The copies are needed because lstrcmpiW wants terminated strings, which a view does not promise.
int CompareIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return lstrcmpiW(std::wstring(a).c_str(), std::wstring(b).c_str());
}

// The row goes in the message's wParam, the column in the item. The buffer starts zeroed, so a
// read that writes nothing gives an empty text. `chars` counts the terminator and must be at least
// 1.
std::wstring CellText(HWND list, int row, int column, int chars) {
  std::vector<wchar_t> buffer(static_cast<std::size_t>(chars), L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer.data();
  item.cchTextMax = chars;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  buffer.back() = L'\0';
  return buffer.data();
}

LVITEMW RowItem(int row, UINT mask) {
  LVITEMW item{};
  item.mask = mask;
  item.iItem = row;
  return item;
}

int FormatOfAlignment(int alignment) {
  return alignment == 1 ? LVCFMT_RIGHT : alignment == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
}

}  // namespace

// The list calls this while the sort message runs. With `texts` set, the two values are the row
// numbers SortItems stored as item data, and one out of range compares as an empty text. Without
// it they are current positions, and the text is read from the window.
int CALLBACK ListViewCompareProc(LPARAM rowA, LPARAM rowB, LPARAM sortInfo) {
  const auto* info = reinterpret_cast<const ListSortInfo*>(sortInfo);
  if (!info) return 0;
  const auto text = [info](LPARAM row) {
    if (info->texts) {
      return row >= 0 && static_cast<std::size_t>(row) < info->texts->size()
                 ? (*info->texts)[static_cast<std::size_t>(row)]
                 : std::wstring();
    }
    return CellText(info->hwnd, static_cast<int>(row), info->column, kColumnTextChars);
  };
  return CompareSortCells(text(rowA), text(rowB), info->order, CompareIgnoringCase);
}

LRESULT ListView::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return Valid() ? SendMessageW(hwnd_, message, wParam, lParam) : 0;
}

HWND ListView::Header() const { return reinterpret_cast<HWND>(Send(LVM_GETHEADER)); }

int ListView::InsertColumn(int index, const std::wstring& caption, int alignment, int width) {
  // Send would answer 0 here, which is a valid column index, so the failure is returned
  // separately.
  if (!Valid()) return -1;
  std::wstring text = caption;
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = FormatOfAlignment(alignment);
  column.cx = width;
  column.pszText = text.data();
  column.iSubItem = 0;
  const int at =
      static_cast<int>(Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
  // A new column only lays the list out again when its size changes.
  RECT r{};
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(hwnd_, nullptr, 0, 0, w + 1, h, flags);
  SetWindowPos(hwnd_, nullptr, 0, 0, w, h, flags);
  return at;
}

int ListView::AddColumn(const std::wstring& caption, int alignment, int width) {
  return InsertColumn(GetColumnCount(), caption, alignment, width);
}

bool ListView::RemoveColumn(int index) { return Send(LVM_DELETECOLUMN, static_cast<WPARAM>(index)) != 0; }

void ListView::RemoveAllColumns() {
  if (!Valid()) return;
  // The remaining columns move down after each deletion, so column 0 is deleted until the message
  // fails.
  while (Send(LVM_DELETECOLUMN, 0)) {}
}

// The count comes from the header window; a list without one counts 0.
int ListView::GetColumnCount() const {
  HWND header = Header();
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::wstring ListView::GetColumnText(int index) const {
  if (!Valid()) return {};
  wchar_t buffer[kColumnTextChars] = {};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = buffer;
  column.cchTextMax = kColumnTextChars;
  if (!Send(LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) return {};
  buffer[kColumnTextChars - 1] = L'\0';
  return buffer;
}

bool ListView::SetColumnText(int index, const std::wstring& caption) {
  std::wstring text = caption;
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = text.data();
  return Send(LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)) != 0;
}

int ListView::GetColumnAlignment(int index) const {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT;
  if (!Send(LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) return 0;
  // The format can carry other bits besides the alignment, so single bits are tested instead of
  // comparing the whole value.
  if (column.fmt & LVCFMT_RIGHT) return 1;
  return (column.fmt & LVCFMT_CENTER) ? 2 : 0;
}

bool ListView::SetColumnAlignment(int index, int alignment) {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT;
  column.fmt = FormatOfAlignment(alignment);
  return Send(LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)) != 0;
}

int ListView::GetColumnWidth(int index) const {
  return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
}

// The width travels in the low word of lParam, so it must fit in 16 bits: 65636 would arrive as
// 100.
bool ListView::SetColumnWidth(int index, int width) {
  return Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0)) != 0;
}

bool ListView::AutoSizeColumn(int index) {
  return Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(LVSCW_AUTOSIZE, 0)) != 0;
}

int ListView::InsertItem(int index, const std::wstring& text, int image, LPARAM data) {
  if (!Valid()) return -1;
  std::wstring copy = text;
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = index;
  item.pszText = copy.data();
  item.iImage = image;
  item.lParam = data;
  return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int ListView::AddItem(const std::wstring& text, int image, LPARAM data) {
  return InsertItem(GetItemCount(), text, image, data);
}

int ListView::AddRow(int image, LPARAM data, const std::wstring& text, const std::array<std::wstring, 9>& subItems) {
  const int row = AddItem(text, image, data);
  // Without a row there is nothing to hang the sub-items on, so the failure goes straight back to
  // the caller.
  if (row < 0) return row;
  for (int i = 0; i < 9; ++i) {
    // Column 0 already holds the row's own text, so element 0 goes to column 1 and element 8 to
    // column 9. Empty texts can be skipped because a new row's cells start empty.
    if (!subItems[static_cast<std::size_t>(i)].empty()) SetItemText(row, i + 1, subItems[static_cast<std::size_t>(i)]);
  }
  return row;
}

bool ListView::RemoveItem(int row) { return Send(LVM_DELETEITEM, static_cast<WPARAM>(row)) != 0; }
bool ListView::Clear() { return Send(LVM_DELETEALLITEMS) != 0; }
int ListView::GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
// In a virtual (LVS_OWNERDATA) list this sets the number of rows, and the flag avoids repainting
// them all; in an ordinary list it only reserves room and adds no rows.
void ListView::SetItemCount(int count) { Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOINVALIDATEALL); }

std::wstring ListView::GetItemText(int row, int column) const {
  return Valid() ? CellText(hwnd_, row, column, kItemTextChars) : std::wstring();
}

bool ListView::SetItemText(int row, int column, const std::wstring& text) {
  std::wstring copy = text;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = copy.data();
  return Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}

// A result of 0 can mean stored data of 0 or a failed read.
LPARAM ListView::GetItemData(int row) const {
  LVITEMW item = RowItem(row, LVIF_PARAM);
  return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

bool ListView::SetItemData(int row, LPARAM data) {
  LVITEMW item = RowItem(row, LVIF_PARAM);
  item.lParam = data;
  return Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

int ListView::GetItemImage(int row) const {
  LVITEMW item = RowItem(row, LVIF_IMAGE);
  return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.iImage : 0;
}

bool ListView::SetItemImage(int row, int image) {
  LVITEMW item = RowItem(row, LVIF_IMAGE);
  item.iImage = image;
  return Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

bool ListView::GetItemChecked(int row) const {
  // Needed because Send's 0 would pass the test below and read as checked.
  if (!Valid()) return false;
  const auto state = static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
  // The state image index sits in bits 12 to 15: 0x1000 gives 1, unchecked; 0x2000 gives 2,
  // checked; 0 means no state image.
  return ((state & LVIS_STATEIMAGEMASK) >> 12) != 1;
}

bool ListView::SetItemChecked(int row, int flag) {
  LVITEMW item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  // Only the low byte of the flag counts: 1 selects image 2 (checked), while 0x100 selects image 1
  // (unchecked).
  item.state = INDEXTOSTATEIMAGEMASK((flag & 0xFF) ? 2 : 1);
  return Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}

int ListView::GetSelectionMark() const { return static_cast<int>(Send(LVM_GETSELECTIONMARK)); }

void ListView::SelectItem(int row) {
  if (!Valid()) return;
  // The selection mark is separate from the selected state and is what EnsureSelectionVisible
  // reads, so it is moved explicitly. Other selected rows of a multi-select list are not
  // deselected here.
  Send(LVM_SETSELECTIONMARK, 0, row);
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void ListView::SelectAll() {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  // Row -1 applies the state to every row; the focus is left alone because it is not in the mask.
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

void ListView::DeselectAll() {
  LVITEMW item{};
  // The state stays 0 while the mask names both bits, which clears selection and focus together.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

void ListView::DeselectItem(int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int ListView::FindItem(const std::wstring& text) const {
  if (!Valid()) return -1;
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = text.c_str();
  // The search starts before the first row (-1) and, with LVFI_STRING alone, matches whole texts
  // rather than prefixes.
  return static_cast<int>(Send(LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

// TRUE accepts a partly visible row, so the list does not scroll to show the rest of it.
void ListView::EnsureSelectionVisible() { Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(GetSelectionMark()), TRUE); }
int ListView::GetCountPerPage() const { return static_cast<int>(Send(LVM_GETCOUNTPERPAGE)); }
int ListView::GetTopIndex() const { return static_cast<int>(Send(LVM_GETTOPINDEX)); }
bool ListView::Scroll(int dx, int dy) { return Send(LVM_SCROLL, static_cast<WPARAM>(dx), dy) != 0; }

int ListView::GetViewMode() const {
  return Valid() ? static_cast<int>(GetWindowLongPtrW(hwnd_, GWL_STYLE) & LVS_TYPEMASK) : 0;
}

int ListView::SetViewMode(int mode) {
  // 0 is also the icon mode, so the result alone does not tell a refused mode from a switch to
  // icons.
  if (!Valid() || mode < 0 || mode > 3) return 0;
  const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | mode);
  return mode;
}

HIMAGELIST ListView::GetImageList(int kind) const {
  return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
}

// Returns the image list that was replaced, null when there was none.
HIMAGELIST ListView::SetImageList(int kind, HIMAGELIST list) {
  return reinterpret_cast<HIMAGELIST>(
      Send(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
}

COLORREF ListView::GetTextBackColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTBKCOLOR)); }
bool ListView::SetTextBackColor(COLORREF color) { return Send(LVM_SETTEXTBKCOLOR, 0, color) != 0; }

void ListView::SetRedraw(bool redraw) {
  // Remembered even when the handle is not a window, so GetRedraw reports the last request, not
  // the window's state.
  redraw_ = redraw;
  Send(WM_SETREDRAW, redraw ? TRUE : FALSE);
}

bool ListView::SaveColumnWidths(const std::string& iniFile, const std::string& section) const {
  if (!Valid()) return false;
  std::vector<int> widths;
  for (int i = 0, count = GetColumnCount(); i < count; ++i) widths.push_back(GetColumnWidth(i));
  return WritePrivateProfileStringA(section.c_str(), "ColumnsWidth", ColumnWidthsText(widths).c_str(),
                                    iniFile.c_str()) != FALSE;
}

void ListView::LoadColumnWidths(const std::string& iniFile, const std::string& section) {
  if (!Valid()) return;
  char value[260] = {};
  GetPrivateProfileStringA(section.c_str(), "ColumnsWidth", "", value, sizeof(value), iniFile.c_str());
  // With no text read, the columns keep the widths they have.
  if (!value[0]) return;
  // Add the columns before loading: the count is taken now, and a width can only be set on a
  // column that exists.
  const std::vector<int> widths = ColumnWidthsFromText(value, GetColumnCount());
  for (std::size_t i = 0; i < widths.size(); ++i) SetColumnWidth(static_cast<int>(i), widths[i]);
}

void ListView::SortItems(const NMLISTVIEW& click) {
  if (!Valid()) return;
  // The order changes before anything is compared, because the comparison and the new arrow both
  // use it.
  sortOrder_ = NextSortOrder(sortOrder_);
  // The same column needs no clearing, since the call at the end replaces its arrow.
  if (sortColumn_ != -1 && sortColumn_ != click.iSubItem) SetSortArrow(sortColumn_, 0);
  const int count = GetItemCount();
  std::vector<std::wstring> texts;
  std::vector<LPARAM> data;
  bool numbered = true;
  for (int row = 0; row < count; ++row) {
    texts.push_back(CellText(hwnd_, row, click.iSubItem, kColumnTextChars));
    data.push_back(GetItemData(row));
    // The number is read back because an owner may accept the change without keeping it.
    // `numbered` stands last so that each row is still written after an earlier one has failed.
    numbered = SetItemData(row, row) && GetItemData(row) == row && numbered;
  }
  if (numbered) {
    // LVM_SORTITEMS hands item data to the comparison, here the old row numbers. Both the info and
    // the texts are locals, which is enough because the message returns only when the sort is
    // done.
    ListSortInfo info{hwnd_, click.iSubItem, sortOrder_, &texts};
    Send(LVM_SORTITEMS, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&ListViewCompareProc));
    for (int row = 0; row < count; ++row) {
      const LPARAM before = GetItemData(row);
      // The number now in a row tells whose data belongs there. Rows pear, apple, fig with data
      // 70, 80, 90 sort ascending to numbers 1, 2, 0, so the data become 80, 90, 70.
      if (before >= 0 && before < count) SetItemData(row, data[static_cast<std::size_t>(before)]);
    }
  } else {
    // The owner refused to let the rows be numbered: put the data back and
    // let the list hand out positions.
    for (int row = 0; row < count; ++row) SetItemData(row, data[static_cast<std::size_t>(row)]);
    // Null texts make the comparison read the window, since LVM_SORTITEMSEX passes positions
    // instead of item data.
    ListSortInfo info{hwnd_, click.iSubItem, sortOrder_, nullptr};
    Send(LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&ListViewCompareProc));
  }
  SetSortArrow(click.iSubItem, sortOrder_);
  sortColumn_ = click.iSubItem;
}

void ListView::SetSortArrow(int column, int arrow) {
  HWND header = Header();
  if (!header) return;
  HDITEMW item{};
  item.mask = HDI_FORMAT;
  // The present format is read first so that the column's alignment and other format bits survive
  // the write below.
  if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item))) return;
  // Both arrow bits are cleared before one is set, so a column never shows both and an arrow of 0
  // leaves none.
  item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
  if (arrow == 1) item.fmt |= HDF_SORTUP;
  if (arrow == 2) item.fmt |= HDF_SORTDOWN;
  SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
}

}  // namespace cb
