// ListView: the framework's control over a "SysListView32" window (keyword
// "LISTVIEW"), with check boxes, column sorting by header click and column
// widths kept in an ini file. Every operation that uses the window does
// nothing and returns 0 ("" for texts; -1 where noted) when the handle is not
// a window. GUI thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>
#include <vector>

#include "framework/control.h"

namespace cb {

// What the sort comparison gets: the list, the clicked column, the order
// (1 ascending, 2 descending), and the column's texts by row as they were
// when the sort began (null: read from the window).
struct ListSortInfo {
  HWND hwnd = nullptr;
  int column = 0;
  int order = 0;
  const std::vector<std::wstring>* texts = nullptr;
};

// The sort's comparison of two rows (their indexes when the sort began): the
// texts in the sort column (up to 259 characters) by CompareSortCells,
// lstrcmpiW for texts.
int CALLBACK ListViewCompareProc(LPARAM rowA, LPARAM rowB, LPARAM sortInfo);

class ListView : public Control {
 public:
  // Inserts a column, then makes the list one pixel wider and back so that it
  // lays itself out; the new column's index (-1 on failure).
  int InsertColumn(int index, const std::wstring& caption, int alignment, int width);
  int AddColumn(const std::wstring& caption, int alignment, int width);
  bool RemoveColumn(int index);
  void RemoveAllColumns();
  int GetColumnCount() const;
  std::wstring GetColumnText(int index) const;
  bool SetColumnText(int index, const std::wstring& caption);
  // 0 left, 1 right, 2 centre.
  int GetColumnAlignment(int index) const;
  bool SetColumnAlignment(int index, int alignment);
  int GetColumnWidth(int index) const;
  bool SetColumnWidth(int index, int width);
  bool AutoSizeColumn(int index);

  // The new row's index, -1 when the handle is not a window.
  int InsertItem(int index, const std::wstring& text, int image, LPARAM data);
  int AddItem(const std::wstring& text, int image, LPARAM data);
  // Appends a row and sets each non-empty sub-item text in columns 1 to 9.
  int AddRow(int image, LPARAM data, const std::wstring& text, const std::array<std::wstring, 9>& subItems = {});
  bool RemoveItem(int row);
  bool Clear();
  int GetItemCount() const;
  void SetItemCount(int count);
  std::wstring GetItemText(int row, int column) const;
  bool SetItemText(int row, int column, const std::wstring& text);
  LPARAM GetItemData(int row) const;
  bool SetItemData(int row, LPARAM data);
  int GetItemImage(int row) const;
  bool SetItemImage(int row, int image);
  // True unless the row's state image is 1 (unchecked): a list without check
  // boxes reads checked.
  bool GetItemChecked(int row) const;
  bool SetItemChecked(int row, int flag);
  int GetSelectionMark() const;
  void SelectItem(int row);
  void SelectAll();
  void DeselectAll();
  void DeselectItem(int row);
  // The first row whose text equals `text`, -1 when none.
  int FindItem(const std::wstring& text) const;
  void EnsureSelectionVisible();
  int GetCountPerPage() const;
  int GetTopIndex() const;
  bool Scroll(int dx, int dy);
  // The low two style bits (0 icon, 1 report, 2 small icon, 3 list); a mode
  // outside 0-3 changes nothing and gives 0.
  int GetViewMode() const;
  int SetViewMode(int mode);
  HIMAGELIST GetImageList(int kind) const;
  HIMAGELIST SetImageList(int kind, HIMAGELIST list);
  COLORREF GetTextBackColor() const;
  bool SetTextBackColor(COLORREF color);
  bool GetRedraw() const { return redraw_; }
  void SetRedraw(bool redraw);

  // "ColumnsWidth" of the section in the ini file (8-bit texts).
  bool SaveColumnWidths(const std::string& iniFile, const std::string& section) const;
  void LoadColumnWidths(const std::string& iniFile, const std::string& section);

  // From the owner's LVN_COLUMNCLICK: toggles the order (it keeps toggling
  // across columns), moves the sort arrow and sorts by the clicked column.
  // The rows are compared by their indexes before the sort: a comparison
  // given positions while the list moves rows (LVM_SORTITEMSEX under Wine)
  // can see a row at no position and sort wrongly. The rows' item data is
  // kept.
  void SortItems(const NMLISTVIEW& click);
  // The header arrow of a column: 0 none, 1 up, 2 down.
  void SetSortArrow(int column, int arrow);
  int GetSortColumn() const { return sortColumn_; }
  int GetSortOrder() const { return sortOrder_; }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  HWND Header() const;

  bool redraw_ = false;
  int sortColumn_ = 0;
  int sortOrder_ = 0;
};

}  // namespace cb
