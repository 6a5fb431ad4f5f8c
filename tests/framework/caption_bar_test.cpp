// The caption bar on a borderless-looking form under Wine: hit testing,
// buttons with their notifications and default actions, dragging.
#include "framework/caption_bar.h"

#include <gtest/gtest.h>

#include "framework/core/caption_bar_rules.h"
#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using CaptionBarWine = ControlsFormTest;

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// Takes a point relative to the window's outer corner, frame included, and turns it into the
// screen coordinates that WM_NCHITTEST expects.
LRESULT HitAt(HWND hwnd, int x, int y) {
  const RECT r = WindowRect(hwnd);
  return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
}

// The centre of caption button number `slot` from the right (0 = close).
int ButtonX(HWND hwnd, int slot) {
  const RECT r = WindowRect(hwnd);
  // The close button is 23 wide and ends 3 pixels before the edge. In a window 400 wide it starts
  // at 374 and its centre is 386; the next slot, 24 to the left, has its centre at 362.
  const int close = (r.right - r.left) - 23 - 3;
  return close + 12 - 24 * slot;
}

// Hands the hit code over directly, so neither the mouse position nor the hit test plays a part.
void Click(HWND hwnd, int hit) {
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), 0);
  SendMessageW(hwnd, WM_NCLBUTTONUP, static_cast<WPARAM>(hit), 0);
}

// Changes the key table of this thread, where the high bit 0x80 means down. The bar can then see a
// held button without real mouse input.
void SetLeftButton(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_LBUTTON] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// The frame takes 6 pixels from the width and 27 from the height. The points go round the edges
// first and then along the caption, where seven buttons stand side by side from the right; slot 7
// is already plain caption.
TEST_F(CaptionBarWine, FrameAndHitCodesOfTheSizableForm) {
  Open();
  const RECT r = WindowRect(hwnd);
  const int W = r.right - r.left, H = r.bottom - r.top;
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, W - 6);        // SideBorder 3 on each side
  EXPECT_EQ(client.bottom, H - 24 - 3);  // caption 24, bottom border 3
  EXPECT_EQ(HitAt(hwnd, 0, 0), HTTOPLEFT);
  EXPECT_EQ(HitAt(hwnd, W - 1, H - 1), HTBOTTOMRIGHT);
  EXPECT_EQ(HitAt(hwnd, 1, H / 2), HTLEFT);
  EXPECT_EQ(HitAt(hwnd, W - 2, H / 2), HTRIGHT);
  EXPECT_EQ(HitAt(hwnd, W / 2, H - 1), HTBOTTOM);
  EXPECT_EQ(HitAt(hwnd, W / 2, 1), HTTOP);
  EXPECT_EQ(HitAt(hwnd, W / 2, H / 2), HTCLIENT);
  EXPECT_EQ(HitAt(hwnd, 150, 12), HTCAPTION);
  EXPECT_EQ(HitAt(hwnd, 12, 12), HTMENU);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 0), 12), HTCLOSE);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 1), 12), HTMAXBUTTON);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 2), 12), HTMINBUTTON);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 3), 12), kHitMenuButton);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 4), 12), kHitPinButton);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 5), 12), kHitUserButton0);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 6), 12), kHitUserButton0 + 1);
  EXPECT_EQ(HitAt(hwnd, ButtonX(hwnd, 7), 12), HTCAPTION);
}

TEST_F(CaptionBarWine, NotSizableFormAnswersBorderOnEveryEdge) {
  Open();
  // The style is changed on the open window, and the next hit test has to follow it. Without the
  // sizing frame even the corner answers HTBORDER.
  SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~WS_THICKFRAME);
  const RECT r = WindowRect(hwnd);
  EXPECT_EQ(HitAt(hwnd, 0, 0), HTBORDER);
  EXPECT_EQ(HitAt(hwnd, r.right - r.left - 1, 100), HTBORDER);
  EXPECT_EQ(HitAt(hwnd, 100, r.bottom - r.top - 1), HTBORDER);
}

// The bar asks the parent before it acts. An answer of 1 to code 104 keeps the window. With the
// answers cleared, the same click closes it and the form reports Unload.
TEST_F(CaptionBarWine, CloseAskedFirstAndRefusedByANonZeroAnswer) {
  Open();
  self.notifyAnswers[{kMyDrawWin1, 104}] = 1;
  Click(hwnd, HTCLOSE);
  PumpMessages(hwnd, 50);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_NE(ControlsEventText(self).find("Notify 129 104"), std::string::npos) << ControlsEventText(self);
  self.notifyAnswers.clear();
  Click(hwnd, HTCLOSE);
  PumpMessages(hwnd, 100);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_NE(ControlsEventText(self).find("Unload"), std::string::npos);
}

// With no answers set, each click is followed by its default action. Maximising and restoring
// share one button and one code, 102, and the window's state decides which of the two happens.
TEST_F(CaptionBarWine, MaximiseRestoreMinimiseAndPin) {
  Open();
  Click(hwnd, HTMAXBUTTON);
  PumpMessages(hwnd, 100);
  EXPECT_TRUE(IsZoomed(hwnd));
  Click(hwnd, HTMAXBUTTON);
  PumpMessages(hwnd, 100);
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_NE(ControlsEventText(self).find("Notify 129 102"), std::string::npos);

  EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The topmost style is read straight after the click, so pinning has to take effect before the
  // message returns.
  Click(hwnd, kHitPinButton);
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Click(hwnd, kHitPinButton);
  EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_NE(ControlsEventText(self).find("Notify 129 101"), std::string::npos);

  Click(hwnd, HTMINBUTTON);
  PumpMessages(hwnd, 100);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_NE(ControlsEventText(self).find("Notify 129 103"), std::string::npos);
  // Minimised: the bar leaves every message alone.
  EXPECT_EQ(CaptionBarProc(self.MyDrawWin1, hwnd, WM_NCPAINT, 0, 0), std::nullopt);
  ShowWindow(hwnd, SW_RESTORE);
  PumpMessages(hwnd, 50);
}

// The notification carries the button's number, 0 or 1. If the parent does not refuse, the
// button's command is posted, so it arrives during the pump and after the notification.
TEST_F(CaptionBarWine, UserButtonsPostTheirCommandWhenAllowed) {
  Open();
  Click(hwnd, kHitUserButton0);
  PumpMessages(hwnd, 50);
  EXPECT_NE(ControlsEventText(self).find("Notify 129 0"), std::string::npos);
  EXPECT_NE(ControlsEventText(self).find("Command 9010"), std::string::npos) << ControlsEventText(self);
  // Emptied so that the comparison below covers the entire log and would show a stray command.
  self.events.clear();
  Click(hwnd, kHitUserButton0 + 1);  // command 0: only notifies
  PumpMessages(hwnd, 50);
  EXPECT_EQ(ControlsEventText(self), "Notify 129 1");
  self.events.clear();
  self.notifyAnswers[{kMyDrawWin1, 0}] = 1;  // refused: no command
  Click(hwnd, kHitUserButton0);
  PumpMessages(hwnd, 50);
  EXPECT_EQ(ControlsEventText(self), "Notify 129 0");
}

// A press stores its hit code in HotHit, and a release counts when it meets the same code.
// Dragging off the button replaces the code with HTCAPTION, and coming back does not restore it,
// so the release on HTCLOSE finds no match.
TEST_F(CaptionBarWine, PressCloseMoveAwayAndBackDoesNotClose) {
  Open();
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCLOSE, 0);
  EXPECT_EQ(self.MyDrawWin1.HotHit, HTCLOSE);
  EXPECT_EQ(self.MyDrawWin1.HitPressed, 1);
  // Set before the moves so that they look like a drag with the button held down.
  SetLeftButton(true);
  SendMessageW(hwnd, WM_NCMOUSEMOVE, HTCAPTION, 0);
  EXPECT_EQ(self.MyDrawWin1.HotHit, HTCAPTION);
  SendMessageW(hwnd, WM_NCMOUSEMOVE, HTCLOSE, 0);
  EXPECT_EQ(self.MyDrawWin1.HotHit, HTCAPTION);  // a fixed button does not take it back
  SetLeftButton(false);
  SendMessageW(hwnd, WM_NCLBUTTONUP, HTCLOSE, 0);
  PumpMessages(hwnd, 50);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(ControlsEventText(self).find("Notify 129"), std::string::npos);
  // The release ends the press even when nothing was clicked, leaving no code for the next one to
  // match.
  EXPECT_EQ(self.MyDrawWin1.HotHit, 0);
}

// The answer -1 shows that the bar kept the message for itself, so Windows neither opens a menu
// nor acts on the double click.
TEST_F(CaptionBarWine, FixedButtonsSwallowDoubleAndRightClicks) {
  Open();
  EXPECT_EQ(SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCLOSE, 0), -1);
  SendMessageW(hwnd, WM_NCLBUTTONUP, HTCAPTION, 0);  // released elsewhere: nothing
  EXPECT_EQ(SendMessageW(hwnd, WM_NCRBUTTONDOWN, HTMINBUTTON, 0), -1);
  EXPECT_EQ(SendMessageW(hwnd, WM_NCRBUTTONUP, HTMINBUTTON, 0), -1);
  EXPECT_EQ(SendMessageW(hwnd, WM_NCLBUTTONDBLCLK, kHitPinButton, 0), -1);
  PumpMessages(hwnd, 30);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(IsIconic(hwnd));
}

// The first move over the caption starts a timer, whose ticks check where the cursor really is.
// Once it is elsewhere, the tick clears the hot code and stops the timer.
TEST_F(CaptionBarWine, HoverTimerRunsAndIsKilledWithTheForm) {
  Open();
  SendMessageW(hwnd, WM_NCMOUSEMOVE, HTCLOSE, 0);
  EXPECT_EQ(self.MyDrawWin1.HoverTimerOn, 1);
  EXPECT_EQ(self.MyDrawWin1.HotHit, HTCLOSE);
  // The sent move did not shift the real cursor, so it has to be put somewhere known.
  SetCursorPos(1200, 1000);  // far from the caption: the next tick ends the hover
  PumpUntil(hwnd, [this] { return self.MyDrawWin1.HoverTimerOn == 0; });
  EXPECT_EQ(self.MyDrawWin1.HoverTimerOn, 0);
  EXPECT_EQ(self.MyDrawWin1.HotHit, 0);
  SendMessageW(hwnd, WM_NCMOUSEMOVE, HTCAPTION, 0);
  EXPECT_EQ(self.MyDrawWin1.HoverTimerOn, 1);
  // The bar object outlives the window, so the flag must be cleared, or the next window would take
  // the timer for running.
  DestroyWindow(hwnd);
  EXPECT_EQ(self.MyDrawWin1.HoverTimerOn, 0);
}

TEST_F(CaptionBarWine, DraggingByTheCaptionMovesTheForm) {
  Open();
  // Fixes the position so that the drag stays on the screen. The zero sizes are ignored because of
  // SWP_NOSIZE.
  SetWindowPos(hwnd, HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE);
  PumpMessages(hwnd, 50);
  const RECT before = WindowRect(hwnd);
  const int startX = before.left + 150, startY = before.top + 12;
  auto input = [](DWORD flags, int x, int y) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the primary screen whatever its resolution. At a
    // width of 1024, pixel 1023 becomes 65535.
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &in, sizeof in);
  };
  input(0, startX, startY);
  PumpMessages(hwnd, 50);
  input(MOUSEEVENTF_LEFTDOWN, startX, startY);
  // Four steps of 10 and 8 pixels add up to the distance of 40 and 32 checked below, and the
  // release happens at that last point.
  for (int step = 1; step <= 4; ++step) input(0, startX + 10 * step, startY + 8 * step);
  input(MOUSEEVENTF_LEFTUP, startX + 40, startY + 32);
  // The input goes round the X server: wait for the move to land.
  PumpUntil(hwnd, [&] { return WindowRect(hwnd).left - before.left == 40 && WindowRect(hwnd).top - before.top == 32; });
  PumpMessages(hwnd, 50);
  const RECT after = WindowRect(hwnd);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 32);
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(CaptionBarWine, ActiveAndInactiveCaptionColors) {
  Open();
  // Sent directly, so the colour does not depend on which window really has the focus.
  SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
  HDC dc = GetWindowDC(hwnd);
  // The window's device context starts at its outer corner, so this point lies in the caption,
  // left of the buttons.
  const COLORREF active = GetPixel(dc, 150, 6);
  ReleaseDC(hwnd, dc);
  EXPECT_EQ(active, self.MyDrawWin1.ActiveColor);
  SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
  dc = GetWindowDC(hwnd);
  const COLORREF inactive = GetPixel(dc, 150, 6);
  ReleaseDC(hwnd, dc);
  EXPECT_EQ(inactive, self.MyDrawWin1.InactiveColor);
}

}  // namespace
}  // namespace cb::test
