// The list view under Wine with common controls 6: sorting by real header
// clicks, sort arrows, check boxes and column widths in an ini file.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/framework/careline/careline_form.h"

namespace cb::test {
namespace {

// Opens the test form and reads the list back through window messages and the control's own
// getters. Sorting is driven by mouse messages to the header, so the whole way from click to form
// handler is covered.
class ListViewTest : public CarelineFormTest {
 protected:
  // A real click on the header item: the header tells the list, the list
  // tells the form (LVN_COLUMNCLICK), the form sorts.
  void ClickColumn(int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(self.ListView1.GetHwnd(), LVM_GETHEADER, 0, 0));
    RECT r{};
    // A failed ASSERT here leaves only this helper, so the test goes on with the list unsorted and
    // its own checks fail next.
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r)));
    // The middle of the item is well away from the dividers at its edges, where a press would
    // start a column resize.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
    PumpPending();
  }
  // The texts come in the rows' current order, so comparing the vector checks the sort.
  std::vector<std::wstring> Column(int column) {
    std::vector<std::wstring> texts;
    for (int row = 0; row < self.ListView1.GetItemCount(); ++row)
      texts.push_back(self.ListView1.GetItemText(row, column));
    return texts;
  }
  // Gives 1 for the ascending arrow, 2 for the descending one, 0 for none and 3 if both were set.
  int Arrow(int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(self.ListView1.GetHwnd(), LVM_GETHEADER, 0, 0));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return (item.fmt & HDF_SORTUP ? 1 : 0) | (item.fmt & HDF_SORTDOWN ? 2 : 0);
  }
};

TEST_F(ListViewTest, HeaderClicksSortByValueOrTextAndToggleAcrossColumns) {
  Open();
  ASSERT_EQ(self.ListView1.GetColumnCount(), 3);
  ClickColumn(1);
  // By value 9 comes first; as texts "10" and "100" would come before "9".
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"9", L"10", L"100"}));
  EXPECT_EQ(Arrow(1), 1);
  // A new column continues from the last order: descending.
  ClickColumn(0);
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"c", L"b", L"A"}));
  EXPECT_EQ(Arrow(0), 2);
  // The arrow has to leave the column sorted before, or two columns would claim the order.
  EXPECT_EQ(Arrow(1), 0);
  ClickColumn(0);
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  EXPECT_EQ(Arrow(0), 1);
  EXPECT_EQ(self.ListView1.GetSortColumn(), 0);
  // Each row keeps its own item data.
  EXPECT_EQ(self.ListView1.GetItemData(0), 2);
  // Unsorted, row 1 carries item data 2; after the sort that row stands first, so the data moved
  // with its text.
  EXPECT_EQ(self.ListView1.GetItemData(1), 1);
  EXPECT_EQ(self.ListView1.GetItemData(2), 3);

  // "10" and "x" are not both numbers: they compare as texts.
  self.ListView1.SetItemText(0, 2, L"x");
  self.ListView1.SetItemText(1, 2, L"10");
  self.ListView1.SetItemText(2, 2, L"&Hff");
  ClickColumn(2);  // descending
  ClickColumn(2);  // ascending
  // "10" and "&Hff" are both numbers, 10 and 255, and compare by value; "x" is compared with each
  // of them as text and comes last.
  EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"10", L"&Hff", L"x"}));
  self.ListView1.SetItemText(0, 2, L"&H1F");
  self.ListView1.SetItemText(1, 2, L"&hff");
  self.ListView1.SetItemText(2, 2, L"100");
  ClickColumn(2);  // descending, by value: 255, 100, 31
  EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"&hff", L"100", L"&H1F"}));
}

TEST_F(ListViewTest, CheckedStateAndRows) {
  Open();
  // The result tells that the state was set, not what it is: clearing the box also gives true.
  EXPECT_TRUE(self.ListView1.SetItemChecked(0, 0));
  EXPECT_FALSE(self.ListView1.GetItemChecked(0));
  EXPECT_TRUE(self.ListView1.SetItemChecked(0, 0x100));  // only the low byte counts
  EXPECT_FALSE(self.ListView1.GetItemChecked(0));
  // The low byte of -1 is 0xFF, not zero, so the row is checked, whereas 0x100 has a low byte of 0
  // and clears it.
  self.ListView1.SetItemChecked(0, -1);
  EXPECT_TRUE(self.ListView1.GetItemChecked(0));
  EXPECT_EQ(self.ListView1.FindItem(L"c"), 2);
  EXPECT_EQ(self.ListView1.FindItem(L"none"), -1);
  EXPECT_EQ(self.ListView1.GetItemData(1), 2);
  EXPECT_EQ(self.ListView1.GetItemText(2, 2), L"丙");
  EXPECT_EQ(self.ListView1.GetColumnAlignment(1), 1);
  EXPECT_EQ(self.ListView1.GetColumnText(0), L"名称");
  self.ListView1.SelectItem(1);
  EXPECT_EQ(self.ListView1.GetSelectionMark(), 1);
  EXPECT_EQ(self.ListView1.GetViewMode(), 1);
  // An unknown mode is refused with 0 and the mode in force stays.
  EXPECT_EQ(self.ListView1.SetViewMode(4), 0);
  EXPECT_EQ(self.ListView1.GetViewMode(), 1);
}

TEST_F(ListViewTest, WithoutCheckBoxesEveryRowReadsChecked) {
  self.checkBoxes = false;
  Open();
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(self.ListView1.GetItemChecked(row)) << row;
}

TEST_F(ListViewTest, ColumnWidthsFromTheIniFile) {
  Open();
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  char ini[MAX_PATH] = {};
  // The profile functions used here take ANSI paths, so the wide temporary path is converted to
  // the ANSI code page first.
  WideCharToMultiByte(CP_ACP, 0, (std::wstring(folder) + L"cb-listview-widths.ini").c_str(), -1, ini, MAX_PATH, nullptr,
                      nullptr);
  // A file left by an earlier run could bring in values of its own.
  DeleteFileA(ini);
  ASSERT_TRUE(WritePrivateProfileStringA("group", "ColumnsWidth", "80,120", ini));
  self.ListView1.LoadColumnWidths(ini, "group");
  EXPECT_EQ(self.ListView1.GetColumnWidth(0), 80);
  EXPECT_EQ(self.ListView1.GetColumnWidth(1), 120);
  // The saved text names two widths for three columns; the column without one gets 0.
  EXPECT_EQ(self.ListView1.GetColumnWidth(2), 0);
  // An empty value changes nothing; a saved value reads back.
  self.ListView1.SetColumnWidth(2, 33);
  self.ListView1.LoadColumnWidths(ini, "missing");
  // 33 differs from the 0 loaded before, so a load that wrongly reset the column would show.
  EXPECT_EQ(self.ListView1.GetColumnWidth(2), 33);
  ASSERT_TRUE(self.ListView1.SaveColumnWidths(ini, "other"));
  char value[64] = {};
  GetPrivateProfileStringA("other", "ColumnsWidth", "", value, sizeof(value), ini);
  EXPECT_STREQ(value, "80,120,33");
  DeleteFileA(ini);
}

// A list that was never given a window answers with -1 for an index, 0 for a count, empty text or
// false, so callers need no window check of their own for these calls.
TEST(ListViewWithoutWindow, OperationsAreNeutral) {
  ListView list;
  EXPECT_EQ(list.AddItem(L"a", 0, 0), -1);
  EXPECT_EQ(list.InsertColumn(0, L"a", 0, 10), -1);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetItemText(0, 0), L"");
  EXPECT_FALSE(list.GetItemChecked(0));
  EXPECT_EQ(list.FindItem(L"a"), -1);
  EXPECT_FALSE(list.SaveColumnWidths("x.ini", "s"));
}

}  // namespace
}  // namespace cb::test
