#include "common/win/message_pump.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"
#include "common/core/app_record.h"
#include "tests/common/win/test_window.h"

namespace {

using cb::test::Counts;

ULONGLONG Elapsed(ULONGLONG start) { return GetTickCount64() - start; }

class MessagePump : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = cb::test::CreateCountingWindow();
    ASSERT_NE(window_, nullptr);
    cb::PumpMessages();
    Counts().paints = 0;
  }
  void TearDown() override {
    DestroyWindow(window_);
    cb::PumpMessages();
  }
  HWND window_ = nullptr;
};

TEST_F(MessagePump, PumpMessagesDispatchesWhatIsWaiting) {
  PostMessageW(window_, WM_USER + 1, 0, 0);
  PostMessageW(window_, WM_USER + 1, 0, 0);
  InvalidateRect(window_, nullptr, TRUE);
  EXPECT_TRUE(cb::PumpMessages());
  EXPECT_EQ(Counts().user, 2);
  EXPECT_GE(Counts().paints, 1);
}

TEST_F(MessagePump, SleepPumpingKeepsTheWindowResponsive) {
  SetTimer(window_, 1, 10, nullptr);
  PostMessageW(window_, WM_USER + 1, 0, 0);
  const ULONGLONG start = GetTickCount64();
  cb::SleepPumping(200);
  const ULONGLONG elapsed = Elapsed(start);
  KillTimer(window_, 1);
  EXPECT_GE(elapsed, 190u);
  EXPECT_LT(elapsed, 2000u);
  EXPECT_EQ(Counts().user, 1);
  EXPECT_GE(Counts().timers, 5);
}

TEST_F(MessagePump, SleepPumpingRepaintsDuringTheWait) {
  SetTimer(window_, 2, 20, [](HWND window, UINT, UINT_PTR, DWORD) { InvalidateRect(window, nullptr, TRUE); });
  cb::SleepPumping(200);
  KillTimer(window_, 2);
  EXPECT_GE(Counts().paints, 3);
}

TEST_F(MessagePump, ZeroOrNegativeWaitsAboutOneMillisecond) {
  for (int ms : {0, -5}) {
    SCOPED_TRACE(ms);
    const ULONGLONG start = GetTickCount64();
    cb::SleepPumping(ms);
    EXPECT_LT(Elapsed(start), 500u);
  }
}

// Without a timer (its name taken by another kind of object) the wait used
// to spin forever; it now waits for a tick-count deadline.
TEST_F(MessagePump, WaitsWithoutATimer) {
  const std::string name = cb::WideToAnsiString(cb::AppInfo.ExeName) + "Timer4242";
  HANDLE blocker = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(blocker, nullptr);
  ASSERT_EQ(CreateWaitableTimerA(nullptr, TRUE, name.c_str()), nullptr);  // the name is taken
  const cb::TimerNumberSource previous = cb::SetTimerNumberSource([] { return 4242u; });
  SetTimer(window_, 1, 10, nullptr);
  const ULONGLONG start = GetTickCount64();
  cb::SleepPumping(150);
  const ULONGLONG elapsed = Elapsed(start);
  KillTimer(window_, 1);
  cb::SetTimerNumberSource(previous);
  CloseHandle(blocker);
  EXPECT_GE(elapsed, 140u);
  EXPECT_LT(elapsed, 2000u);
  EXPECT_GE(Counts().timers, 3);
}

// Two waits that drew the same number must not share one timer: the second
// would re-arm the first one's timer and end that wait at its own time.
TEST_F(MessagePump, NameOfAnotherWaitsTimerIsNotShared) {
  const std::string name = cb::WideToAnsiString(cb::AppInfo.ExeName) + "Timer4343";
  HANDLE other = CreateWaitableTimerA(nullptr, TRUE, name.c_str());
  ASSERT_NE(other, nullptr);
  LARGE_INTEGER due;
  due.QuadPart = -10000LL * 60000;  // a minute away
  ASSERT_TRUE(SetWaitableTimer(other, &due, 0, nullptr, nullptr, FALSE));
  const cb::TimerNumberSource previous = cb::SetTimerNumberSource([] { return 4343u; });
  const ULONGLONG start = GetTickCount64();
  cb::SleepPumping(100);
  const ULONGLONG elapsed = Elapsed(start);
  cb::SetTimerNumberSource(previous);
  EXPECT_EQ(WaitForSingleObject(other, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // still a minute away
  CancelWaitableTimer(other);
  CloseHandle(other);
  EXPECT_GE(elapsed, 90u);
  EXPECT_LT(elapsed, 2000u);
}

// A pump that swallowed WM_QUIT would keep the modal loop waiting for it.
TEST_F(MessagePump, QuitIsPostedAgainAndEndsTheWait) {
  PostQuitMessage(3);
  EXPECT_FALSE(cb::PumpMessages());
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
}

// With a quit pending, a loop of short waits (the network wait's) must still
// take its time instead of running the processor flat out, and the quit must
// survive every wait for the modal loop that ends on it.
TEST_F(MessagePump, WaitAfterAQuitTakesItsFullTimeAndKeepsTheQuit) {
  PostQuitMessage(4);
  ULONGLONG start = GetTickCount64();
  cb::SleepPumping(300);
  EXPECT_GE(Elapsed(start), 290u);
  start = GetTickCount64();
  for (int i = 0; i < 50; ++i) cb::SleepPumping(8);
  EXPECT_GE(Elapsed(start), 380u);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 4u);
  cb::PumpMessages();
}

}  // namespace
