// The tab control's pages: recorded per tab, shown with their tab, placed in
// the display area and closed with their tab.
#include <windows.h>
#include <commctrl.h>

#include "tests/framework/careline/careline_form.h"

namespace cb::test {
namespace {

// Gives the form's three tabs a plain child window each as a page. The handles are kept here as
// well, so a test can still ask about a window after the control has forgotten it.
class TabControlTest : public CarelineFormTest {
 protected:
  void MakePages() {
    for (int i = 0; i < 3; ++i) {
      // Created without WS_VISIBLE, so a page that is visible later was shown by the tab control.
      // The control is the parent, which makes page positions relative to it.
      pages[i] = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, self.TabControl1.GetHwnd(), nullptr,
                                 nullptr, nullptr);
      ASSERT_EQ(self.TabControl1.SetPage(i, pages[i]), reinterpret_cast<LONG_PTR>(pages[i]));
    }
  }
  HWND pages[3] = {};
};

TEST_F(TabControlTest, RemoveTabMovesLaterPagesDownAndClosesItsPage) {
  Open();
  MakePages();
  // Pages 0, 1, 2 become 0, 2: the last one moves into slot 1 and slot 2 is empty.
  ASSERT_TRUE(self.TabControl1.RemoveTab(1));
  EXPECT_EQ(self.TabControl1.GetTabCount(), 2);
  EXPECT_EQ(self.TabControl1.GetPage(1), pages[2]);
  EXPECT_EQ(self.TabControl1.GetPage(2), nullptr);
  // WM_CLOSE was posted: the page goes when the queue runs.
  EXPECT_TRUE(IsWindow(pages[1]));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(pages[1]); }));
  EXPECT_TRUE(IsWindow(pages[2]));
  EXPECT_FALSE(self.TabControl1.RemoveTab(7));
}

TEST_F(TabControlTest, SetPageOutOfRangeRecordsNothing) {
  Open();
  // The form has tabs 0 to 2. The window passed is a real one, so only the index can be the reason
  // for the refusal.
  EXPECT_EQ(self.TabControl1.SetPage(5, hwnd), 3);
  EXPECT_EQ(self.TabControl1.SetPage(-1, hwnd), 3);
  for (int i = -1; i <= 5; ++i) EXPECT_EQ(self.TabControl1.GetPage(i), nullptr) << i;
  // Without pages, selecting only changes the selection.
  self.TabControl1.SelectTab(2);
  EXPECT_EQ(self.TabControl1.GetSelectedTab(), 2);
}

TEST_F(TabControlTest, SelectTabHidesAndShowsPagesAndLayoutPlacesThem) {
  Open();
  MakePages();
  self.TabControl1.SelectTab(0);
  EXPECT_TRUE(IsWindowVisible(pages[0]));
  self.TabControl1.SelectTab(1);
  EXPECT_FALSE(IsWindowVisible(pages[0]));
  EXPECT_TRUE(IsWindowVisible(pages[1]));
  // Never selected, so still hidden as it was created.
  EXPECT_FALSE(IsWindowVisible(pages[2]));

  self.TabControl1.LayoutPages();
  RECT area{};
  GetClientRect(self.TabControl1.GetHwnd(), &area);
  // Works out the expected place independently of LayoutPages: with FALSE, the message turns the
  // control's rectangle into the area left below the tabs.
  SendMessageW(self.TabControl1.GetHwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // Hidden pages are checked too, as they must already be in place when their tab is selected.
  for (HWND page : pages) {
    RECT r{};
    GetWindowRect(page, &r);
    MapWindowPoints(nullptr, self.TabControl1.GetHwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, area.left);
    // Pages sit one pixel below the display area's top but keep its full height, so their bottom
    // edge is one pixel lower too.
    EXPECT_EQ(r.top, area.top + 1);
    EXPECT_EQ(r.right - r.left, area.right - area.left);
    EXPECT_EQ(r.bottom - r.top, area.bottom - area.top);
  }
}

TEST_F(TabControlTest, RemoveAllTabsClosesPagesAndForgetsThem) {
  Open();
  MakePages();
  ASSERT_TRUE(self.TabControl1.RemoveAllTabs());
  EXPECT_EQ(self.TabControl1.GetTabCount(), 0);
  // The pages close through posted messages, so they disappear only while the queue is pumped.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(pages[0]) && !IsWindow(pages[1]) && !IsWindow(pages[2]); }));
  // New tabs start without pages: no stale handle comes back.
  self.TabControl1.AddTab(L"新", 0, -1);
  EXPECT_EQ(self.TabControl1.GetPage(0), nullptr);
  EXPECT_EQ(self.TabControl1.GetTabText(0), L"新");
}

}  // namespace
}  // namespace cb::test
