// calcboard's start-up hook: the running copy is brought forward, the log-on
// argument "1" (exactly) delays the start.
#include "calculator/app_startup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppStartup, FindsTheRunningCopyAndRestoresIt) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Calcboard";
  RegisterClassW(&wc);
  HWND running = CreateWindowExW(0, L"Calcboard", L"", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
  ASSERT_NE(running, nullptr);
  ShowWindow(running, SW_MINIMIZE);
  EXPECT_EQ(cb::AppStartup(wc.hInstance, L""), -1);
  EXPECT_FALSE(IsIconic(running));
  DestroyWindow(running);
  UnregisterClassW(L"Calcboard", wc.hInstance);
  EXPECT_EQ(cb::AppStartup(wc.hInstance, L""), 0);
}

TEST(AppStartup, OnlyTheSingleArgumentOneWaits) {
  struct Case {
    const char* label;
    const wchar_t* commandLine;
    bool waits;
  };
  const Case cases[] = {{"1", L"1", true}, {"1 2", L"1 2", false}, {"01", L"01", false}, {"none", L"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const DWORD start = GetTickCount();
    EXPECT_EQ(cb::AppStartup(GetModuleHandleW(nullptr), c.commandLine), 0);
    const DWORD elapsed = GetTickCount() - start;
    // The wait is two seconds; a start without it stays well below that even
    // on a loaded machine, so the line between the two sits just under it.
    if (c.waits) {
      EXPECT_GE(elapsed, 1900u);
    }
    else EXPECT_LT(elapsed, 1900u);
  }
}

}  // namespace
