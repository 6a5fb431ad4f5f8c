// The tray icon under Wine: shown, modified, answered on "TaskbarCreated",
// its mouse events routed to the form, removed.
#include "framework/tray_icon.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using TrayIconWine = ControlsFormTest;

// Whether the shell knows the icon (NIM_MODIFY fails for an unknown one).
bool ShellHasIcon(HWND owner, UINT id) {
  NOTIFYICONDATAW data{};
  // The size tells the shell which layout of the structure it is given.
  data.cbSize = NOTIFYICONDATAW_V3_SIZE;
  data.hWnd = owner;
  data.uID = id;
  // Only the tooltip is marked as valid, so a successful probe leaves the icon and its callback
  // alone but does replace the shown tip with "probe".
  data.uFlags = NIF_TIP;
  wcscpy(data.szTip, L"probe");
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The tooltip the shell was last handed.
std::wstring handedTip;
BOOL WINAPI RecordNotify(DWORD message, NOTIFYICONDATAW* data) {
  // szTip has meaning only when NIF_TIP is set; other notifications must not overwrite the
  // recorded tip.
  if (data->uFlags & NIF_TIP) handedTip = data->szTip;
  return Shell_NotifyIconW(message, data);
}

TEST_F(TrayIconWine, ShellGetsTheFirst127CharactersOfALongTip) {
  self.options.showTray = true;
  Open();
  const NotifyIconFunction previous = SetNotifyIconFunction(&RecordNotify);
  // szTip holds 128 characters with its terminator, so 127 of the 200 fit.
  EXPECT_TRUE(self.TrayIco1.SetToolTip(std::wstring(200, L'提')));
  SetNotifyIconFunction(previous);
  EXPECT_EQ(handedTip, std::wstring(127, L'提'));
  EXPECT_EQ(self.TrayIco1.GetToolTip(), std::wstring(200, L'提'));  // the object keeps it whole
}

TEST_F(TrayIconWine, ShownModifiedAndRemoved) {
  self.options.showTray = true;
  Open();
  EXPECT_TRUE(self.TrayIco1.IsShown());
  EXPECT_TRUE(ShellHasIcon(hwnd, kTrayIco1));
  EXPECT_TRUE(self.TrayIco1.SetToolTip(std::wstring(200, L'提')));
  EXPECT_EQ(self.TrayIco1.GetToolTip().size(), 200u);  // the object keeps it, the shell gets 127
  EXPECT_TRUE(self.TrayIco1.SetPicture("AAAAA_APPICON"));
  EXPECT_TRUE(self.TrayIco1.ShowBalloon(L"已最小化到托盘", L"计算器", NIIF_INFO));
  EXPECT_TRUE(self.TrayIco1.Remove());
  EXPECT_FALSE(self.TrayIco1.IsShown());
  // The object's own flag and the shell's answer are checked separately, since one could change
  // without the other.
  EXPECT_FALSE(ShellHasIcon(hwnd, kTrayIco1));
  EXPECT_TRUE(self.TrayIco1.Remove());  // not shown: nothing sent, success
}

// showTray is left unset, so the icon starts hidden. A balloon needs an icon to belong to, so
// ShowBalloon has to add it first.
TEST_F(TrayIconWine, BalloonOnAHiddenIconShowsItFirst) {
  Open();
  EXPECT_FALSE(self.TrayIco1.IsShown());
  EXPECT_TRUE(self.TrayIco1.ShowBalloon(L"提示", L"标题", NIIF_NONE));
  EXPECT_TRUE(self.TrayIco1.IsShown());
  EXPECT_TRUE(ShellHasIcon(hwnd, kTrayIco1));
}

TEST_F(TrayIconWine, NewIdMovesAShownIcon) {
  self.options.showTray = true;
  Open();
  // The shell knows an icon by its window and id together. A new id is therefore a new icon to the
  // shell, and the old one must be removed or both would stay.
  self.TrayIco1.SetId(kTrayIco1 + 50);
  EXPECT_FALSE(ShellHasIcon(hwnd, kTrayIco1));
  EXPECT_TRUE(ShellHasIcon(hwnd, kTrayIco1 + 50));
  self.TrayIco1.SetId(kTrayIco1);
}

TEST_F(TrayIconWine, TaskbarCreatedBringsTheIconBack) {
  self.options.showTray = true;
  Open();
  // The shell restarts: its icons are gone.
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V3_SIZE;
  data.hWnd = hwnd;
  data.uID = kTrayIco1;
  // Deleted behind the object's back: it still counts the icon as shown, which is the state after
  // a shell restart.
  Shell_NotifyIconW(NIM_DELETE, &data);
  ASSERT_FALSE(ShellHasIcon(hwnd, kTrayIco1));
  // Sent, not posted, so the form has handled it before the next check. The icon must be added
  // anew, as modifying one the shell has lost would fail.
  SendMessageW(hwnd, self.TrayIco1.GetTaskbarCreatedMessage(), 0, 0);
  EXPECT_TRUE(ShellHasIcon(hwnd, kTrayIco1));
  EXPECT_TRUE(self.TrayIco1.IsShown());
  EXPECT_EQ(self.TrayIco1.GetOwner(), hwnd);
}

TEST_F(TrayIconWine, MouseEventsReachTheFormAndDestroyRemovesTheIcon) {
  self.options.showTray = true;
  Open();
  // Plays the shell's part: the icon id travels in wParam and the mouse message in lParam. The
  // form records them in posting order as 516 (WM_RBUTTONDOWN) and 515 (WM_LBUTTONDBLCLK).
  PostMessageW(hwnd, WM_USER + kTrayCallback, kTrayIco1, WM_RBUTTONDOWN);
  PostMessageW(hwnd, WM_USER + kTrayCallback, kTrayIco1, WM_LBUTTONDBLCLK);
  PumpMessages(hwnd, 40);
  EXPECT_NE(ControlsEventText(self).find("Tray 516, Tray 515"), std::string::npos) << ControlsEventText(self);
  self.TrayIco1.SetUserData(3, 33);
  EXPECT_EQ(self.TrayIco1.GetUserData(3), 33);
  DestroyWindow(hwnd);
  // The tray object outlives the window, so destroying the form must also reset its shown state.
  EXPECT_FALSE(self.TrayIco1.IsShown());
}

}  // namespace
}  // namespace cb::test
