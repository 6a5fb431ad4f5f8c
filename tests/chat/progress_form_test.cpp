// The transfer progress window over the chat window: its window and
// controls, the close it refuses, the elapsed time and statistics as the
// ticks pass, and the stop question.
#include "chat/progress_form.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "chat/chat_clock.h"
#include "chat/chat_window.h"
#include "common/core/code_page.h"
#include "common/core/date_text.h"
#include "framework/control_record.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/common/win/test_window.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

// Fixture that drives the progress window with a fake millisecond counter. Tests move tick_ by
// hand, so elapsed time, speed and remaining time come out as exact figures however long the test
// really runs.
class ProgressFormTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    SetChatTickSource([this] { return tick_.load(); });
  }
  void TearDown() override {
    // Closes a window that a failed assertion may have left open, before the base fixture takes
    // down the chat window that owns it.
    CloseProgress();
    ChatWindowFixture::TearDown();
  }
  // The labels are looked up as control records by id, not as child windows, so WindowText cannot
  // read them. A missing record gives a text no test expects, which fails the comparison with a
  // readable value instead of dereferencing null.
  static std::wstring Caption(int id) {
    const ControlRecord* record = FindWindowlessRecord(ProgressWindowHandle(), id);
    return record ? record->Caption : L"<no record>";
  }
  // Polls for up to ten seconds, because the statistics label follows the new tick value only
  // after the window has refreshed itself. Callers print Caption again on failure to show what was
  // there instead.
  static bool WaitForCaption(int id, const std::wstring& text) {
    return test::WaitFor([&] { return Caption(id) == text; }, 10000);
  }
  static int BarPosition() {
    return static_cast<int>(SendMessageW(GetDlgItem(ProgressWindowHandle(), kProgressBar1), PBM_GETPOS, 0, 0));
  }

  // Atomic, so the tick source can read it from whatever thread calls it. Tests only ever add to
  // it, and one unit is one millisecond.
  std::atomic<std::uint32_t> tick_{5000000};
};

TEST_F(ProgressFormTest, OpensOverTheChatWindowAndOnlyCloseProgressClosesIt) {
  HWND chat = Open();
  ShowProgress(chat, L"正在上传图片...", 1, 100, true);
  HWND hwnd = ProgressWindowHandle();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(ProgressVisible());
  EXPECT_EQ(test::WindowText(hwnd), L"  工作进度指示");
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  EXPECT_STREQ(name, L"澄禾软件客服用户端_ProgressBar");
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), chat);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  // The mask holds three styles, so a single one of them being set fails the check: the window can
  // be neither resized, minimized nor maximized.
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.right - outer.left, 500);
  EXPECT_EQ(outer.bottom - outer.top, 128);
  // The disabled owner is what makes the window modal; the checks further down follow this state
  // through refusal and closing.
  EXPECT_FALSE(IsWindowEnabled(chat));
  EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, kProgressCommand1));
  EXPECT_EQ(test::WindowText(GetDlgItem(hwnd, kProgressCommand1)), L"停止");
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(hwnd, kProgressBar1), GWL_STYLE) & PBS_MARQUEE);
  EXPECT_EQ(Caption(kProgressLabel1), L"正在上传图片...");
  EXPECT_TRUE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));

  // The close box, Alt+F4 and WM_CLOSE are refused.
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  // Bit 29 of lParam is the context code, which says that Alt is held down. Like the WM_CLOSE
  // after it, this message is only queued, so the pump below has to run before the window can be
  // checked.
  PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 1 << 29);
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  test::PumpFor(300, hwnd);
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindowEnabled(chat));

  // Showing it again while it is open keeps the one window.
  ShowProgress(chat, L"再一次", 1, 100, true);
  EXPECT_EQ(ProgressWindowHandle(), hwnd);
  EXPECT_EQ(Caption(kProgressLabel1), L"再一次");

  CloseProgress();
  EXPECT_TRUE(test::WaitFor([&] { return !IsWindow(hwnd); }));
  EXPECT_FALSE(ProgressVisible());
  EXPECT_TRUE(IsWindowEnabled(chat));
}

TEST_F(ProgressFormTest, MarqueeShowsOnlyTheElapsedTimeAndAReshowRestartsIt) {
  HWND chat = Open();
  ShowProgress(chat, L"下载中", 1, 100, true);
  // 65300 ms is 65.3 seconds, shown as 1 minute 5.3 seconds.
  tick_ += 65300;
  EXPECT_TRUE(WaitForCaption(kProgressLabel2, L"用时: 1 分 5.3 秒")) << Caption(kProgressLabel2);
  ShowProgress(chat, L"下载中", 1, 100, true);
  // Counted from the second ShowProgress this is 2.0 seconds; had the start time been kept, the
  // label would read 1 minute 7.3 seconds.
  tick_ += 2000;
  EXPECT_TRUE(WaitForCaption(kProgressLabel2, L"用时: 0 分 2.0 秒")) << Caption(kProgressLabel2);
}

TEST_F(ProgressFormTest, APositionGivesTheBarAndTheStatistics) {
  HWND chat = Open();
  // A date is a count of days, so adding 0.5 gives noon. The fixed clock makes the predicted
  // finishing time exact.
  const double noon = static_cast<double>(DaySerial(2026, 12, 12)) + 0.5;
  SetChatClockSource([noon] { return noon; });
  ShowProgress(chat, L"上传文件", 0, 6000000, false);
  EXPECT_FALSE(GetWindowLongW(GetDlgItem(ProgressWindowHandle(), kProgressBar1), GWL_STYLE) & PBS_MARQUEE);
  SetProgressPosition(1500000);
  // 1500000 of 6000000 is 25.00%. Over 20 seconds that is 75000 a second, shown as 75.00K since K
  // and M are decimal here. The remaining 4500000 take another 60 seconds, which puts the finish
  // at 12:01:00.
  tick_ += 20000;
  EXPECT_TRUE(WaitForCaption(kProgressLabel2,
                             L"用时: 0 分 20.0 秒,完成: 25.00% |总计:6.00M,完成:1.50M,速度:75.00K\r\n"
                             L"剩余: 1 分 0 秒，完成: 2026-12-12 12:01:00"))
      << Caption(kProgressLabel2);
  // The bar counts in hundredths of a percent, so 25.00% is position 2500 whatever range the
  // caller gave.
  EXPECT_EQ(BarPosition(), 2500);
  SetProgressText(L"快好了");
  EXPECT_TRUE(WaitForCaption(kProgressLabel1, L"快好了"));

  // A caller's empty range is one byte wide: no division by zero.
  ShowProgress(chat, L"", 7, 7, false);
  // Position 7 is the start of the range, so 0 of 1 is done. The speed is then 0 as well, and the
  // remaining time shows as 0 with the finish at the current clock time.
  SetProgressPosition(7);
  tick_ += 1000;
  EXPECT_TRUE(WaitForCaption(kProgressLabel2,
                             L"用时: 0 分 1.0 秒,完成: 0.00% |总计:1,完成:0,速度:0\r\n"
                             L"剩余: 0 分 0 秒，完成: 2026-12-12 12:00:00"))
      << Caption(kProgressLabel2);
}

TEST_F(ProgressFormTest, StopAsksAndOnlyYesClosesTheWindow) {
  HWND chat = Open();
  ShowProgress(chat, L"下载中", 1, 100, true);
  HWND hwnd = ProgressWindowHandle();
  // No has to come first: the second round clicks the same button again and needs the window still
  // open.
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    std::wstring text, caption;
    HWND owner = nullptr;
    // The watcher must exist before the click, because the SendMessageW below does not return
    // until the question has been answered.
    test::DialogWatcher watcher([&](HWND dialog) {
      caption = test::WindowText(dialog);
      // 0xFFFF is the id of the static control that holds a message box's text.
      text = test::WindowText(GetDlgItem(dialog, 0xFFFF));
      owner = GetWindow(dialog, GW_OWNER);
      PostMessageW(dialog, WM_COMMAND, answer, 0);
    });
    SendMessageW(GetDlgItem(hwnd, kProgressCommand1), BM_CLICK, 0, 0);
    ASSERT_TRUE(watcher.Answered());
    EXPECT_EQ(text, L"你真的要终止操作吗？");
    EXPECT_EQ(caption, L"终止操作");
    EXPECT_EQ(owner, hwnd);
    if (answer == IDNO) {
      test::PumpFor(200, hwnd);
      EXPECT_TRUE(IsWindow(hwnd));
      EXPECT_FALSE(ProgressCancelled());
      EXPECT_FALSE(IsWindowEnabled(chat));
    }
  }
  EXPECT_TRUE(test::WaitFor([&] { return !IsWindow(hwnd); }));
  EXPECT_TRUE(ProgressCancelled());
  EXPECT_TRUE(IsWindowEnabled(chat));
  // A new transfer must not inherit the stop of the last one, so showing the window clears the
  // cancelled state.
  ShowProgress(chat, L"", 1, 100, true);
  EXPECT_FALSE(ProgressCancelled());
}

// The transfer's time-out (Timer4) and the loss of the connection end the
// transfer: its window says so and stays until the user closes it.
TEST_F(ProgressFormTest, TheTimeOutAndALostConnectionSayTheTransferDidNotEnd) {
  HWND chat = Open();
  ShowProgress(chat, L"接收文件中", 1, 100, true);
  ChatWindow.Timer4.SetEnabled(-1);
  // Delivering WM_TIMER directly runs the time-out at once, without waiting for the real interval.
  SendMessageW(chat, WM_TIMER, kChatTimer4, 0);
  EXPECT_FALSE(ChatWindow.Timer4.GetEnabled());
  EXPECT_TRUE(ProgressFailed());
  EXPECT_EQ(Caption(kProgressLabel1), L"等了30秒，服务器没有回应，传输可能没有完成。");
  EXPECT_EQ(Caption(kProgressLabel2), L"请稍后再试一次。");
  EXPECT_FALSE(IsWindowEnabled(chat));
  CloseProgress();
  EXPECT_TRUE(IsWindowEnabled(chat));

  ShowProgress(chat, L"接收文件中", 1, 100, true);
  ASSERT_TRUE(ProgressVisible());
  server_.Drop(Connection());
  EXPECT_TRUE(test::WaitFor([] { return ProgressFailed(); }, 10000, chat));
  EXPECT_EQ(Caption(kProgressLabel1), L"与服务器的连接断开了，传输可能没有完成。");
  EXPECT_EQ(Caption(kProgressLabel2), L"连接恢复后，请再试一次。");
  EXPECT_EQ(ChatWindow.Network1.GetClientSocket(), 0u);
  // A time-out after the failure leaves its text.
  SendMessageW(chat, WM_TIMER, kChatTimer4, 0);
  EXPECT_EQ(Caption(kProgressLabel1), L"与服务器的连接断开了，传输可能没有完成。");
  CloseProgress();
  EXPECT_TRUE(IsWindowEnabled(chat));
}

TEST_F(ProgressFormTest, AFailureStaysOnScreenUntilTheUserClosesIt) {
  HWND chat = Open();
  const std::wstring text = L"发送失败";
  // The failure is shown once over a running transfer and once with no progress window open, where
  // ShowProgressFailure has to create it.
  for (const bool open_before : {true, false}) {
    SCOPED_TRACE(open_before);
    if (open_before) ShowProgress(chat, L"发送图片或文件中", 1, 100, true);
    ShowProgressFailure(chat, text, L"再试一次");
    HWND hwnd = ProgressWindowHandle();
    ASSERT_TRUE(ProgressVisible());
    EXPECT_TRUE(ProgressFailed());
    EXPECT_FALSE(IsWindowEnabled(chat));
    EXPECT_EQ(Caption(kProgressLabel1), text);
    EXPECT_EQ(Caption(kProgressLabel2), L"再试一次");
    EXPECT_EQ(test::WindowText(GetDlgItem(hwnd, kProgressCommand1)), L"关闭");
    // The ticks leave it as it is.
    tick_ += 5000;
    // Gives the window time to refresh after the tick jump; a running transfer would now overwrite
    // the second label with its elapsed time.
    test::PumpFor(300, chat);
    EXPECT_EQ(Caption(kProgressLabel1), text);
    EXPECT_EQ(Caption(kProgressLabel2), L"再试一次");
    // The button closes it without asking (the first round), the close box too.
    if (open_before) {
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kProgressCommand1, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, kProgressCommand1)));
    } else {
      PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    EXPECT_TRUE(test::WaitFor([] { return !ProgressVisible(); }, 10000, chat));
    EXPECT_FALSE(ProgressFailed());
    EXPECT_TRUE(IsWindowEnabled(chat));
    EXPECT_TRUE(shown_.empty());
  }
  // The next transfer starts as any: its close is refused again.
  ShowProgress(chat, L"接收文件中", 1, 100, true);
  EXPECT_FALSE(ProgressFailed());
  PostMessageW(ProgressWindowHandle(), WM_CLOSE, 0, 0);
  test::PumpFor(200, chat);
  EXPECT_TRUE(ProgressVisible());
}

TEST_F(ProgressFormTest, Screenshot) {
  HWND chat = Open();
  ShowProgress(chat, L"正在下载文件，请稍候", 0, 1000, false);
  SetProgressPosition(500);
  // 500 in 0.1 seconds is 5000 a second, shown as 5.00K, while a total of exactly 1000 is still
  // written out in full.
  tick_ += 100;
  HWND hwnd = ProgressWindowHandle();
  ASSERT_TRUE(test::WaitFor([] {
    // Only the beginning is compared, because the rest holds a finishing time that depends on a
    // clock this test does not set.
    return Caption(kProgressLabel2).starts_with(L"用时: 0 分 0.1 秒,完成: 50.00% |总计:1000,完成:500,速度:5.00K");
  })) << Caption(kProgressLabel2);
  SetWindowPos(hwnd, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
  test::PumpFor(300, hwnd);
  const test::WindowPixels pixels = test::CaptureClient(hwnd);
  ASSERT_GT(pixels.width, 480);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(pixels.At(3, 3), face);
  EXPECT_EQ(pixels.At(490, 100), face);
  EXPECT_GT(pixels.Count(10, 6, 483, 22, GetSysColor(COLOR_WINDOWTEXT)), 20);  // the status line
  EXPECT_GT(pixels.Count(9, 58, 426, 98, GetSysColor(COLOR_WINDOWTEXT)), 40);  // the statistics
  // The bar's left half is filled, its right end is not.
  EXPECT_NE(pixels.At(100, 37), pixels.At(480, 37));
  const std::string path = cb::test::BuildDir() + "/progress_window.png";
  // Removes the picture of an earlier run, so that an old file cannot pass for a new one.
  // DeleteFileW gets the path with a drive letter, SaveScreenshot the same path without it.
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(test::SaveScreenshot(path)) << path;
}

}  // namespace
}  // namespace cb
