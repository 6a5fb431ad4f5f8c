/*
 * Shows real message boxes and lets a watcher answer them, then checks the returned button, the
 * text and the caption. A box blocks its caller until it is closed, so the watcher has to exist
 * before the call, and what its callback saw is compared after the watcher's scope has ended. The
 * hook that centres boxes is tested in two ways: installed around a real box, and called directly
 * on plain windows, where positions can be worked out exactly.
 */
#include "common/win/message_boxes.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"
#include "common/core/app_record.h"
#include "tests/common/win/test_window.h"

namespace {

using cb::test::DialogWatcher;
using cb::test::WindowText;

// The message box's text is its static control 0xFFFF.
std::wstring BoxText(HWND box) { return WindowText(GetDlgItem(box, 0xFFFF)); }

// A box that comes up after the watcher's patience is ended, not answered,
// so the waiting call returns and the test can say what happened.
TEST(DialogWatcher, ABoxPastThePatienceIsEndedAndReported) {
  bool answered = false;
  // A patience of 0 makes any box count as late, so the callback must not run.
  DialogWatcher watcher([&](HWND) { answered = true; }, 0);
  const int pressed = MessageBoxW(nullptr, L"late", L"watcher", MB_YESNO);
  // Either button is accepted, as what matters is that the box was ended and the call returned.
  EXPECT_TRUE(pressed == IDCANCEL || pressed == IDNO) << pressed;
  EXPECT_FALSE(answered);
  EXPECT_FALSE(watcher.Answered());
  EXPECT_NE(watcher.Seen().find("a dialog came up after"), std::string::npos) << watcher.Seen();
}

TEST(MessageBoxes, AnsweredBoxesReturnTheButtonAndShowTheirTexts) {
  std::wstring caption, text;
  {
    DialogWatcher watcher([&](HWND box) {
      caption = WindowText(box);
      text = BoxText(box);
      // Posting the button's command acts like pressing it. It is queued, so the callback can
      // finish before the box closes.
      PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
    EXPECT_EQ(cb::ShowMessageBox(nullptr, L"保存吗？", L"计算器", MB_YESNO), IDNO);
  }
  EXPECT_EQ(caption, L"计算器");
  EXPECT_EQ(text, L"保存吗？");
  {
    DialogWatcher watcher([&](HWND box) {
      caption = WindowText(box);
      text = BoxText(box);
      PostMessageW(box, WM_COMMAND, IDYES, 0);
    });
    // The arguments come in another order here: text, buttons, caption, owner.
    EXPECT_EQ(cb::ShowPrompt(L"退出？", MB_YESNO, L"提示", nullptr), IDYES);
  }
  EXPECT_EQ(caption, L"提示");
  EXPECT_EQ(text, L"退出？");
}

TEST(MessageBoxes, ProductAndAnsiBoxes) {
  // The product name is shared by the whole process, so it is saved here and put back once the
  // caption has been seen.
  const std::wstring saved = cb::AppInfo.ProductName;
  cb::AppInfo.ProductName = L"澄禾计算器";
  std::wstring caption, text;
  {
    DialogWatcher watcher([&](HWND box) {
      caption = WindowText(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(cb::ShowProductMessage(nullptr, L"完成", MB_OK), IDOK);
  }
  EXPECT_EQ(caption, L"澄禾计算器");
  cb::AppInfo.ProductName = saved;
  {
    DialogWatcher watcher([&](HWND box) {
      caption = WindowText(box);
      text = BoxText(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    // The escapes are the two characters of the expected text in code page 936. The text comes
    // first and the caption second.
    EXPECT_EQ(cb::ShowAnsiMessage("\xB4\xED\xCE\xF3", cb::Utf8ToAnsi("发生错误！"), MB_OK, nullptr), IDOK);
  }
  EXPECT_EQ(text, L"错误");
  EXPECT_EQ(caption, L"发生错误！");
}

TEST(MessageBoxes, WorkWithTheHookInstalled) {
  cb::InstallMessageBoxHook();
  cb::InstallMessageBoxHook();  // a second install replaces the first
  {
    DialogWatcher watcher([](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
    HWND owner = cb::test::CreateCountingWindow();
    EXPECT_EQ(cb::ShowMessageBox(owner, L"x", L"y", MB_OK), IDOK);
    DestroyWindow(owner);
  }
  cb::RemoveMessageBoxHook();
  // Removing the hook again when none is installed must do no harm.
  cb::RemoveMessageBoxHook();
}

// Gives an all-zero rectangle if the window no longer exists.
RECT WindowBox(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  return box;
}

// Calls the hook procedure as the system would, but at once and with no hook installed, so the
// position can be read right after.
void CallHook(DWORD event, HWND window) { cb::MessageBoxHookProc(nullptr, event, window, OBJID_WINDOW, 0, 0, 0); }

TEST(MessageBoxHookProc, CentresAnAlertOverItsOwner) {
  // The owner's centre is x = 100 + 400 / 2 = 300 and y = 100 + 300 / 2 = 250. A 200 x 100 box
  // centred there starts at 300 - 100 = 200 and 250 - 50 = 200.
  HWND owner = cb::test::CreateCountingWindow(100, 100, 400, 300, WS_POPUP | WS_VISIBLE);
  HWND box = cb::test::CreateCountingWindow(0, 0, 200, 100, WS_POPUP | WS_VISIBLE, owner);
  CallHook(EVENT_SYSTEM_FOREGROUND, box);  // other events: untouched
  EXPECT_EQ(WindowBox(box).left, 0);
  CallHook(EVENT_SYSTEM_ALERT, box);
  const RECT centred = WindowBox(box);
  EXPECT_EQ(centred.left, 200);
  EXPECT_EQ(centred.top, 200);
  EXPECT_EQ(centred.right - centred.left, 200);
  DestroyWindow(box);
  DestroyWindow(owner);
}

TEST(MessageBoxHookProc, KeepsTheBoxInsideTheWorkArea) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The owner sits in the bottom right corner of the work area. Centred over it, the 300 x 200 box
  // would reach 100 pixels past the right edge and 75 past the bottom, so it has to be moved back
  // to end exactly at both.
  HWND owner = cb::test::CreateCountingWindow(work.right - 100, work.bottom - 50, 100, 50, WS_POPUP | WS_VISIBLE);
  HWND box = cb::test::CreateCountingWindow(0, 0, 300, 200, WS_POPUP | WS_VISIBLE, owner);
  CallHook(EVENT_SYSTEM_ALERT, box);
  const RECT moved = WindowBox(box);
  EXPECT_EQ(moved.right, work.right);
  EXPECT_EQ(moved.bottom, work.bottom);
  DestroyWindow(box);
  DestroyWindow(owner);
}

TEST(MessageBoxHookProc, LeavesWindowsWithoutOwnerAlone) {
  // Without an owner there is nothing to centre over, so the window must keep its position.
  HWND lone = cb::test::CreateCountingWindow(10, 20, 100, 100, WS_POPUP | WS_VISIBLE);
  CallHook(EVENT_SYSTEM_ALERT, lone);
  EXPECT_EQ(WindowBox(lone).left, 10);
  EXPECT_EQ(WindowBox(lone).top, 20);
  DestroyWindow(lone);
  CallHook(EVENT_SYSTEM_ALERT, lone);  // destroyed: nothing happens
}

}  // namespace
