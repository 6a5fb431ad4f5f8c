// Scroll bars with logical ranges under Wine, moved by WM_HSCROLL/WM_VSCROLL
// through the form's procedure, and by a real thumb drag past 16 bits.
#include "framework/scroll_bar.h"

#include <gtest/gtest.h>

#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using ScrollBarWine = ControlsFormTest;

SCROLLINFO WindowInfo(HWND bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(bar, SB_CTL, &info);
  return info;
}

TEST_F(ScrollBarWine, CreationOrderGivesTheDesignedRanges) {
  Open();
  EXPECT_EQ(self.HScroll1.GetMax(), 100);
  EXPECT_EQ(self.HScroll1.GetMin(), 0);
  EXPECT_EQ(self.HScroll1.GetValue(), 1);
  EXPECT_EQ(self.HScroll1.GetPageSize(), 10);
  EXPECT_EQ(WindowInfo(self.HScroll1.GetHwnd()).nPage, 10u);
  EXPECT_EQ(WindowInfo(self.HScroll1.GetHwnd()).nMax, 100);
  // VScroll1: automatic page on 1 ... 100: rint(99 / 5) = 20, window maximum 120.
  EXPECT_EQ(self.VScroll1.GetPageSize(), 0);
  EXPECT_EQ(WindowInfo(self.VScroll1.GetHwnd()).nPage, 20u);
  EXPECT_EQ(WindowInfo(self.VScroll1.GetHwnd()).nMax, 120);
  EXPECT_EQ(self.VScroll1.GetMax(), 100);
  EXPECT_EQ(self.VScroll1.GetMin(), 1);
}

TEST_F(ScrollBarWine, SettersBoundTheirValues) {
  Open();
  ScrollBar& h = self.HScroll1;
  // With a fixed page of 10 the bar sets 100, and the platform itself keeps
  // the thumb inside: maximum - page + 1 = 91.
  EXPECT_EQ(h.SetValue(150), 1);  // returns the previous position
  EXPECT_EQ(h.GetValue(), 91);
  h.SetValue(-3);
  EXPECT_EQ(h.GetValue(), 0);
  // With the automatic page the window maximum is 120: 150 sets 100 exactly.
  self.VScroll1.SetValue(150);
  EXPECT_EQ(self.VScroll1.GetValue(), 100);
  self.VScroll1.SetValue(-3);
  EXPECT_EQ(self.VScroll1.GetValue(), 1);
  h.SetPageSize(500);
  EXPECT_EQ(h.GetPageSize(), 101);  // logical max - min + 1
  h.SetPageSize(0);
  h.SetMax(2);
  EXPECT_EQ(WindowInfo(h.GetHwnd()).nPage, 1u);
  EXPECT_EQ(WindowInfo(h.GetHwnd()).nMax, 3);
  EXPECT_EQ(h.GetMax(), 2);
  h.SetMin(50);  // lowered to the logical maximum
  EXPECT_EQ(h.GetMin(), 2);
  h.SetMax(-5);  // raised to the minimum
  EXPECT_EQ(h.GetMax(), 2);
}

TEST_F(ScrollBarWine, ScrollMessagesStepThroughTheFormProcedure) {
  Open();
  HWND bar = self.VScroll1.GetHwnd();  // 1 ... 100, small 3, large 10
  auto scroll = [&](int code, int track = 0) {
    SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(code, track), reinterpret_cast<LPARAM>(bar));
    return self.VScroll1.GetValue();
  };
  self.VScroll1.SetValue(2);
  EXPECT_EQ(scroll(SB_LINEUP), 2);  // 2 - 3 passes the minimum 1: ignored
  self.VScroll1.SetValue(50);
  EXPECT_EQ(scroll(SB_LINEUP), 47);
  EXPECT_EQ(scroll(SB_LINEDOWN), 50);
  self.VScroll1.SetValue(5);
  EXPECT_EQ(scroll(SB_PAGEUP), 1);  // a page step stops at the end
  self.VScroll1.SetValue(95);
  EXPECT_EQ(scroll(SB_PAGEDOWN), 100);
  EXPECT_EQ(scroll(SB_LINEDOWN), 100);
  EXPECT_EQ(scroll(SB_THUMBTRACK, 42), 42);
  EXPECT_EQ(scroll(SB_THUMBTRACK, 700), 100);  // above the logical maximum
  EXPECT_EQ(scroll(SB_ENDSCROLL), 100);
  EXPECT_NE(ControlsEventText(self).find("Scroll 104 47"), std::string::npos) << ControlsEventText(self);
}

TEST_F(ScrollBarWine, ThumbDragReadsTheThirtyTwoBitTrackPosition) {
  Open();
  ScrollBar& h = self.HScroll1;
  h.SetMax(200000);
  h.SetPageSize(10000);
  h.SetLargeChange(10000);
  h.SetValue(0);
  HWND bar = h.GetHwnd();
  // Drag the thumb from the left end to the middle of the trough with real
  // mouse messages: the bar's own tracking loop sends SB_THUMBTRACK.
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  GetScrollBarInfo(bar, OBJID_CLIENT, &info);
  const int thumbX = (info.xyThumbTop + info.xyThumbBottom) / 2;
  RECT client{};
  GetClientRect(bar, &client);
  const int y = client.bottom / 2;
  const int target = client.right / 2 + 40;
  PostMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target, y));
  PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(target, y));
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumbX, y));
  PumpMessages(hwnd, 100);
  const int value = h.GetValue();
  EXPECT_GT(value, 65535) << ControlsEventText(self);  // a 16-bit position would have wrapped
  EXPECT_LE(value, 200000);
}

}  // namespace
}  // namespace cb::test
