// The shadow window following its form under Wine.
#include "framework/shadow_window.h"

#include <gtest/gtest.h>

#include "framework/gdiplus_session.h"
#include "framework/windows_version.h"
#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using ShadowWindowWine = ControlsFormTest;

HWND ShadowOf(HWND form) { return static_cast<HWND>(GetPropW(form, kShadowProperty)); }

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// The shadow appears from a thread after its start delay, and its first move
// and size are posted from there: wait for it with a deadline a loaded
// machine cannot miss, then let the posted messages run.
void WaitForShownShadow(HWND form) {
  PumpUntil(form, [form] { return ShadowOf(form) && IsWindowVisible(ShadowOf(form)); });
  PumpMessages(form, 200);
}

TEST_F(ShadowWindowWine, ShownBehindTheFormTwelveUnitsOut) {
  self.options.withShadow = true;
  Open();
  SetWindowPos(hwnd, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  WaitForShownShadow(hwnd);
  HWND shadow = ShadowOf(hwnd);
  ASSERT_NE(shadow, nullptr);
  wchar_t cls[64] = {};
  GetClassNameW(shadow, cls, 64);
  EXPECT_STREQ(cls, L"Shadow_window");
  EXPECT_TRUE(IsWindowVisible(shadow));
  const LONG ex = GetWindowLongW(shadow, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TRANSPARENT);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  const RECT s = WindowRect(shadow);
  EXPECT_EQ(s.left, 88);
  EXPECT_EQ(s.top, 88);
  EXPECT_EQ(s.right - s.left, 329);  // 300 + 28.8 rounded
  EXPECT_EQ(s.bottom - s.top, 229);
}

TEST_F(ShadowWindowWine, FollowsMovesHidesWhenMinimisedAndClosesWithTheForm) {
  self.options.withShadow = true;
  Open();
  WaitForShownShadow(hwnd);
  HWND shadow = ShadowOf(hwnd);
  ASSERT_TRUE(shadow && IsWindowVisible(shadow));
  SetWindowPos(hwnd, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages(hwnd, 50);
  EXPECT_EQ(WindowRect(shadow).left, 188);
  EXPECT_EQ(WindowRect(shadow).top, 138);
  ShowWindow(hwnd, SW_MINIMIZE);
  PumpMessages(hwnd, 50);
  EXPECT_FALSE(IsWindowVisible(shadow));
  ShowWindow(hwnd, SW_RESTORE);
  WaitForShownShadow(hwnd);
  EXPECT_TRUE(IsWindowVisible(shadow));
  DestroyWindow(hwnd);
  PumpMessages(nullptr, 50);
  EXPECT_FALSE(IsWindow(shadow));
}

// The constant alpha of the shadow's last layered update.
int paintedAlpha = -1;
BOOL WINAPI RecordLayeredUpdate(HWND window, HDC screen, POINT* position, SIZE* size, HDC source, POINT* sourcePosition,
                                COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
  paintedAlpha = blend ? blend->SourceConstantAlpha : -1;
  return UpdateLayeredWindow(window, screen, position, size, source, sourcePosition, key, blend, flags);
}

TEST_F(ShadowWindowWine, ActivationRepaintsWithItsAlpha) {
  self.options.withShadow = true;
  Open();
  WaitForShownShadow(hwnd);
  HWND shadow = ShadowOf(hwnd);
  ASSERT_NE(shadow, nullptr);
  const LayeredUpdateFunction previous = SetLayeredUpdateFunction(&RecordLayeredUpdate);
  // Both paths paint and keep the shadow shown behind the visible form:
  // fainter (150) while the form is inactive, full (255) when it is active.
  paintedAlpha = -1;
  SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(paintedAlpha, 150);
  EXPECT_TRUE(IsWindowVisible(shadow));
  paintedAlpha = -1;
  SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(paintedAlpha, 255);
  EXPECT_TRUE(IsWindowVisible(shadow));
  SetLayeredUpdateFunction(previous);
  // Directly behind the form: the first visible window below it (hidden
  // owned popups such as the combo box's list may sit in between).
  HWND next = GetWindow(hwnd, GW_HWNDNEXT);
  while (next && !IsWindowVisible(next)) next = GetWindow(next, GW_HWNDNEXT);
  std::string order;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    order += (w == hwnd ? "[form]" : w == shadow ? "[shadow]" : std::string(cls, cls + wcslen(cls))) + " ";
  }
  EXPECT_EQ(next, shadow) << order;
}

// Tests and programs stop and start GDI+ again: a template kept across the
// stop would be a GDI+ object of a session that no longer exists.
TEST_F(ShadowWindowWine, TemplateIsFreedAtTheLastStopAndMadeAgainAfterAStart) {
  self.options.withShadow = true;
  Open();
  WaitForShownShadow(hwnd);
  HWND shadow = ShadowOf(hwnd);
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(ShadowTemplateMade());
  int starts = 0;
  for (; GdiplusRunning(); ++starts) StopGdiplus();
  ASSERT_GT(starts, 0);
  EXPECT_FALSE(ShadowTemplateMade());
  for (int i = 0; i < starts; ++i) ASSERT_TRUE(StartGdiplus());
  EXPECT_FALSE(ShadowTemplateMade());
  PaintShadow(shadow, hwnd, kShadowWidth, 255);
  EXPECT_TRUE(ShadowTemplateMade());
}

TEST_F(ShadowWindowWine, StartDelayByWindowsVersion) {
  struct Case {
    DWORD major, minor, delay;
  };
  static const Case cases[] = {
      {5, 1, 50},                 // XP
      {5, 2, 50},  {6, 0, 250},   // Vista
      {6, 1, 250},                // 7
      {6, 2, 150},                // 8
      {6, 3, 150}, {10, 0, 250},  // 10 reports minor 0
  };
  static const Case* current = nullptr;
  const WindowsVersionSource previous = SetWindowsVersionSource([] {
    return WindowsVersion{current->major, current->minor, VER_PLATFORM_WIN32_NT};
  });
  for (const Case& c : cases) {
    current = &c;
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    EXPECT_EQ(ShadowStartDelay(), c.delay);
  }
  SetWindowsVersionSource(previous);
}

}  // namespace
}  // namespace cb::test
