// A screenshot of the form holding every chat control: list view with check
// boxes and a sort arrow, tabs, progress bar, the (empty) HTML view, a line
// with an arrow and the picture.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "common/core/code_page.h"
#include "tests/framework/careline/careline_form.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"

namespace cb::test {
namespace {

using CarelineScreenshot = CarelineFormTest;

TEST_F(CarelineScreenshot, FormWithEveryChatControl) {
  Open();
  SetWindowPos(hwnd, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(hwnd);
  self.ListView1.SetItemChecked(1, 0);
  NMLISTVIEW click{};
  click.hdr.hwndFrom = self.ListView1.GetHwnd();
  click.hdr.idFrom = kListView1;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 1;
  self.ListView1.SortItems(click);
  self.TabControl1.SelectTab(1);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpUntil([] { return false; }, 500);

  // The picture as the form paints it: fitted 100 x 50, 25 below the top.
  RECT client{};
  GetClientRect(hwnd, &client);
  HDC dc = GetDC(hwnd);
  const COLORREF red = GetPixel(dc, 455, 300), blue = GetPixel(dc, 505, 340), above = GetPixel(dc, 480, 285);
  ReleaseDC(hwnd, dc);
  EXPECT_EQ(red, RGB(255, 0, 0));
  EXPECT_EQ(blue, RGB(0, 0, 255));
  EXPECT_NE(above, RGB(255, 0, 0));

  const std::string path = cb::test::BuildDir() + "/careline_controls_form.png";
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(SaveScreenshot(path)) << path;
}

}  // namespace
}  // namespace cb::test
