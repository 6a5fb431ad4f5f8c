/*
 * Runs the window helpers on real windows, whose handled messages are tallied in Counts(), and
 * IsThreadRunning on a real thread. Posted messages reach a window when PumpMessages runs, so the
 * tests pump before they read a count that depends on them. Destroyed windows serve as invalid
 * handles.
 */
#include "common/win/window_ops.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>

#include "common/win/message_pump.h"
#include "tests/common/win/test_window.h"

namespace {

using cb::test::Counts;

TEST(GetClientSize, LiveAndDestroyedWindows) {
  // A plain WS_POPUP window has no frame or caption, so its client area equals the full 300 by
  // 200.
  HWND window = cb::test::CreateCountingWindow(0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
  int width = -1, height = -1;
  EXPECT_TRUE(cb::GetClientSize(window, width, height));
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  DestroyWindow(window);
  // The 7s show that a failed call leaves both outputs untouched.
  width = height = 7;
  EXPECT_FALSE(cb::GetClientSize(window, width, height));
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 7);
}

TEST(WindowOps, InvalidHandlesDoNothing) {
  HWND gone = cb::test::CreateCountingWindow();
  DestroyWindow(gone);
  EXPECT_EQ(cb::ShowWindowIfValid(gone, SW_SHOW), 0);
  EXPECT_EQ(cb::RefreshWindow(gone), 0);
  EXPECT_EQ(cb::GetWindowProcessId(gone), 0u);
  cb::RestoreAndFlashWindow(gone);
}

TEST(WindowOps, ShowRefreshAndClose) {
  HWND window = cb::test::CreateCountingWindow();
  cb::PumpMessages();
  EXPECT_NE(cb::ShowWindowIfValid(window, SW_HIDE), 0);  // it was visible
  EXPECT_FALSE(IsWindowVisible(window));
  cb::ShowWindowIfValid(window, SW_SHOWNA);
  cb::PumpMessages();
  // Taken after pumping, so paints still pending from the show are not credited to RefreshWindow.
  const int paints = Counts().paints;
  EXPECT_NE(cb::RefreshWindow(window), 0);
  EXPECT_EQ(Counts().paints, paints + 1);  // painted at once, not later
  EXPECT_TRUE(cb::PostClose(window));
  // The close is posted, so it is not handled until the pump below. The window survives it, as the
  // process id check needs a live handle.
  EXPECT_EQ(Counts().closes, 0);
  cb::PumpMessages();
  EXPECT_EQ(Counts().closes, 1);
  EXPECT_EQ(cb::GetWindowProcessId(window), GetCurrentProcessId());
  DestroyWindow(window);
}

TEST(WindowOps, DragStartsOnTheCaption) {
  HWND window = cb::test::CreateCountingWindow();
  // A window holding the mouse capture must have lost it once the drag has begun.
  SetCapture(window);
  cb::StartWindowDrag(window);
  EXPECT_EQ(Counts().lastNcButtonHit, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(window);
}

TEST(WindowOps, RestoresAMinimisedWindow) {
  HWND window = cb::test::CreateCountingWindow();
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));
  cb::RestoreAndFlashWindow(window);
  EXPECT_FALSE(IsIconic(window));
  DestroyWindow(window);
}

TEST(IsThreadRunning, WhileRunningAndAfter) {
  // The unset event keeps the thread alive for the first check; after SetEvent, the wait on the
  // thread makes sure it has ended before the second.
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(
      nullptr, 0, [](void* event) -> DWORD { return WaitForSingleObject(event, INFINITE); }, go, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(cb::IsThreadRunning(thread), -1);
  SetEvent(go);
  WaitForSingleObject(thread, 5000);
  EXPECT_EQ(cb::IsThreadRunning(thread), 0);
  CloseHandle(thread);
  CloseHandle(go);
  EXPECT_EQ(cb::IsThreadRunning(nullptr), 0);
}

}  // namespace
