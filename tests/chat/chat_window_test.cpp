// The chat window in this process: creation, layout, the shown event,
// dispatch of server messages with their message boxes, connection loss and
// closing. Every test has its own "APPDATA".
#include "chat/chat_window.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/chat_exports.h"
#include "chat/chat_prompts.h"
#include "chat/chat_state.h"
#include "chat/core/server_address.h"
#include "chat/data_folder.h"
#include "chat/service_resources.h"
#include "common/core/app_record.h"
#include "common/core/code_page.h"
#include "common/core/scrambled_text.h"
#include "common/win/ini_file.h"
#include "framework/careline/core/base64_standard.h"
#include "framework/careline/core/md5.h"
#include "framework/careline/core/rc4_crypt.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/win/chat_stand_in_server.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/temp_folder.h"
#include "tests/support/win/new_window_event.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

// Runs the chat window inside the test process and checks what it displays, what it records and
// what it leaves behind. A typical test calls Open, feeds server text through Receive or over the
// socket with server_.Push, then reads the ChatWindow controls, ChatState and the boxes collected
// in shown_. Work the window queues for itself needs a running message loop, so checks that depend
// on it follow PumpUntilIdle or WaitFor. ChatWindow, ChatState and AppInfo outlive a single
// window, which is why several tests put changed values back before they end.
class ChatWindowTest : public testing::ChatWindowFixture {};

// Gives a child's place in the form's client coordinates. The result is not a normal RECT: right
// holds the width and bottom the height, so comparisons against it must use sizes, not edges.
RECT ChildRect(HWND form, int id) {
  RECT r{};
  HWND child = GetDlgItem(form, id);
  GetWindowRect(child, &r);
  // A RECT is passed as two POINTs, top left and bottom right. With a count of exactly 2, Windows
  // treats them as a rectangle and keeps left below right in a mirrored window too.
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};  // left, top, width, height
}

TEST_F(ChatWindowTest, CreationGivesTheWindowItsControlsAndTimers) {
  HWND hwnd = Open();
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  EXPECT_STREQ(name, kChatWindowClass);
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  // The outer size includes frame and caption, while the child positions below are measured from
  // the client area.
  EXPECT_EQ(outer.right - outer.left, 841);
  EXPECT_EQ(outer.bottom - outer.top, 571);
  wchar_t caption[64] = {};
  GetWindowTextW(hwnd, caption, 64);
  EXPECT_STREQ(caption, L"澄禾软件客服聊天室 1.5.10");

  struct Child {
    int id;
    const wchar_t* cls;
    RECT rect;  // left, top, width, height
  };
  const Child children[] = {
      {kChatToolbar, L"Static", {174, 427, 465, 22}},  {kChatInput, L"Edit", {175, 451, 463, 76}},
      {kChatPicture3, L"Static", {643, 8, 177, 131}},  {kChatUserList, L"ListBox", {644, 158, 177, 369}},
      {kChatPicture2, L"Static", {8, 6, 163, 52}},     {kChatConversationList, L"ListBox", {7, 60, 163, 468}},
      {kChatBrowser, L"CAxHost", {175, 34, 464, 392}}, {kChatTabs, L"SysTabControl32", {175, 5, 464, 25}},
  };
  for (const Child& c : children) {
    HWND child = GetDlgItem(hwnd, c.id);
    // Stops the test on a missing control, since the class and position checks after it would have
    // nothing to measure.
    ASSERT_TRUE(child) << c.id;
    GetClassNameW(child, name, 64);
    // Window class names are case-insensitive, and GetClassNameW returns the spelling used at
    // registration, so the case is ignored here.
    EXPECT_EQ(_wcsicmp(name, c.cls), 0) << c.id;
    const RECT r = ChildRect(hwnd, c.id);
    EXPECT_EQ(r.left, c.rect.left) << c.id;
    EXPECT_EQ(r.top, c.rect.top) << c.id;
    EXPECT_EQ(r.right, c.rect.right) << c.id;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.id;
  }
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kChatToolbar)));
  const wchar_t* captions[] = {L"聊天", L"公告", L"常见问题", L"相关下载", L"远程"};
  ASSERT_EQ(ChatWindow.TabControl1.GetTabCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ChatWindow.TabControl1.GetTabText(i), captions[i]);
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 0);
  // Starting at 0 makes a missing image list fail the two checks below instead of leaving stray
  // values.
  int imageWidth = 0, imageHeight = 0;
  ImageList_GetIconSize(ChatWindow.TabControl1.GetImageList(), &imageWidth, &imageHeight);
  EXPECT_EQ(imageWidth, 16);
  EXPECT_EQ(imageHeight, 16);

  // The message view: a browser in place, and links open no window.
  ASSERT_TRUE(ChatWindow.WebBrowser1.GetHost());
  EXPECT_TRUE(ChatWindow.WebBrowser1.GetInterface());
  EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(hwnd, kChatBrowser), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // Plays the browser's NewWindow3 event into the host's event sink, as a clicked link with a
  // new-window target would. Setting Cancel to VARIANT_TRUE is how a handler keeps the browser
  // from opening that window.
  test::NewWindow3Call click(L"http://127.0.0.1/help.html", L"about:blank");
  click.InvokeOn(ChatWindow.WebBrowser1.GetHost()->EventSink());
  EXPECT_EQ(click.cancel, VARIANT_TRUE);
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kChatInput, EM_GETLIMITTEXT, 0, 0), 300);

  struct TimerCase {
    Timer* timer;
    unsigned interval;
    bool on;
  };
  // The intervals are set at creation, but Timer1 alone is running by then; the other four wait
  // for something to enable them. Timer5, for one, is switched on by a lost connection.
  const TimerCase timers[] = {{&ChatWindow.Timer5, 1000, false},
                              {&ChatWindow.Timer4, 30000, false},
                              {&ChatWindow.Timer3, 300, false},
                              {&ChatWindow.Timer2, 300, false},
                              {&ChatWindow.Timer1, 100000, true}};
  for (const TimerCase& t : timers) {
    EXPECT_EQ(t.timer->GetInterval(), t.interval) << t.timer->GetId();
    EXPECT_EQ(t.timer->GetEnabled(), t.on) << t.timer->GetId();
  }
  EXPECT_TRUE(ChatWindow.WinHook1.GetHook(WH_KEYBOARD_LL));
  EXPECT_TRUE(ChatWindow.WinHook1.GetHook(WH_MOUSE_LL));
  // The shown event removed the tray icon that creation added, and cleared NoReconnect.
  EXPECT_FALSE(ChatWindow.TrayIco1.IsShown());
  EXPECT_FALSE(ChatState.NoReconnect);
  // The stored path ends in a backslash, and callers rely on it: file and folder names are
  // appended directly, as with "img" further down.
  EXPECT_EQ(ChatState.DataFolder.Get(), appdata_.Path() + L"ChengHe\\CustomerService\\");
}

TEST_F(ChatWindowTest, TrayIconIsShownAtCreationUntilTheShownEvent) {
  // Created directly rather than through Open, after which the creation test already finds the
  // tray icon gone.
  HWND hwnd = CreateChatWindow(ChatWindow, nullptr, false, 0);
  ASSERT_TRUE(IsWindow(hwnd));
  MSG ready{};
  // PM_NOREMOVE leaves the event in the queue. Taking it out here would mean PumpUntilIdle never
  // delivers it and the icon stays.
  EXPECT_TRUE(PeekMessageW(&ready, hwnd, 0x1000, 0x1000, PM_NOREMOVE));  // the shown event is still queued
  EXPECT_TRUE(ChatWindow.TrayIco1.IsShown());
  test::PumpUntilIdle(hwnd);
  EXPECT_FALSE(ChatWindow.TrayIco1.IsShown());
}

TEST_F(ChatWindowTest, WithoutADataFolderTheWindowClosesAfterTheMessage) {
  const std::wstring blocked = appdata_.File(L"blocked");
  // An empty file now occupies the path, so no folder can be made beneath it.
  CloseHandle(CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  SetEnvironmentVariableW(L"APPDATA", blocked.c_str());
  const std::wstring savedPath = AppInfo.AppPath;
  // The program's own folder is the fallback when APPDATA fails, so it has to be blocked as well
  // for the window to give up.
  AppInfo.AppPath = blocked + L"\\";
  HWND hwnd = CreateChatWindow(ChatWindow, nullptr, false, 0);
  test::PumpUntilIdle(hwnd);
  // Restored ahead of the checks, because a failing ASSERT returns at once and would leave the
  // wrong path to later tests.
  AppInfo.AppPath = savedPath;
  EXPECT_FALSE(IsWindow(hwnd));
  ASSERT_EQ(shown_.size(), 1u);
  // Twelve characters are ten of text plus the line break; the path after them is checked in
  // DataFolderFallsBackAndReportsFailure.
  EXPECT_EQ(shown_[0].text.substr(0, 12), L"无法创建数据文件夹！\r\n");
}

TEST_F(ChatWindowTest, OpenWithoutAUserReadsTheSavedAccountFromTheDataFolder) {
  // Run once to create the folder and learn where the ini file lies, so that the saved account can
  // be planted there.
  ASSERT_EQ(InitDataFolder(nullptr), -1);
  const std::wstring ini = SetupIniPath();
  ChatState.DataFolder.Set(L"");  // as in a fresh process: the folder is found by the open itself
  IniWrite(ini, L"setup", L"user", Utf8ToWide(Base64EncodeStandard("alice")));
  // The stored password begins with the RC4 key itself, here "3a", followed by the Base64 of the
  // encrypted text. A prefix that differs from the key would not decrypt to "secret".
  IniWrite(ini, L"setup", L"password", L"3a" + Utf8ToWide(Base64EncodeStandard(Rc4Crypt("3a", "secret"))));
  HWND hwnd = OpenCareline(nullptr, "", "", 40);
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(ChatState.Account.Get().user, "alice");
  EXPECT_EQ(ChatState.Account.Get().password_hash, Md5TextVariant("secret", 2));
  EXPECT_EQ(ChatState.Account.Get().program_id, 40);
  // Destroyed before the next open, because CreateChatWindow returns an existing window instead of
  // making a new one.
  DestroyWindow(hwnd);

  // A given user is taken as it is, with an empty password too.
  hwnd = OpenCareline(nullptr, "bob", "", 7);
  EXPECT_EQ(ChatState.Account.Get().user, "bob");
  // The ini file still holds the saved password, so an empty hash shows that it is not mixed into
  // a given user's login, and that an empty password is kept empty rather than hashed.
  EXPECT_EQ(ChatState.Account.Get().password_hash, "");
  DestroyWindow(hwnd);
}

TEST_F(ChatWindowTest, OutdatedComponentRefusalShowsTheUpdateNoticeAndCloses) {
  HWND hwnd = Open();
  Receive("<dr><gx>");
  // Asked before PumpUntilIdle, after which the window behind hwnd no longer exists.
  EXPECT_TRUE(DisconnectExplained(hwnd));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].type, 0x40030u);
  test::PumpUntilIdle(hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(ChatWindowTest, SecondOpenReturnsTheSameWindow) {
  HWND hwnd = Open();
  EXPECT_EQ(CreateChatWindow(ChatWindow, nullptr, false, 0), hwnd);
}

TEST_F(ChatWindowTest, AnchorsFollowTheSizeDownToTheMinimum) {
  HWND hwnd = Open();
  MINMAXINFO limits{};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 500);
  EXPECT_EQ(limits.ptMinTrackSize.y, 400);
  RECT client{};
  GetClientRect(hwnd, &client);
  const RECT usersBefore = ChildRect(hwnd, kChatUserList);
  // Exactly the minimum tracking size, so the limits do not alter the request.
  SetWindowPos(hwnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  test::PumpUntilIdle(hwnd);
  RECT small{};
  GetClientRect(hwnd, &small);
  // The shrinkage is measured on the client area, which the anchors work from. If the frame keeps
  // its thickness, dw is 841 - 500 = 341 and dh is 571 - 400 = 171. The input box then goes from
  // top 451 to 280 and from width 463 to 122, and the user list from left 644 to 303.
  const int dw = client.right - small.right, dh = client.bottom - small.bottom;
  const RECT users = ChildRect(hwnd, kChatUserList);
  EXPECT_EQ(users.left, usersBefore.left - dw);          // stays at the right edge
  EXPECT_EQ(users.bottom, usersBefore.bottom - dh);      // stretches with the height
  const RECT picture2 = ChildRect(hwnd, kChatPicture2);  // never moves
  EXPECT_EQ(picture2.left, 8);
  EXPECT_EQ(picture2.top, 6);
  const RECT input = ChildRect(hwnd, kChatInput);  // keeps its bottom distance, stretches with the width
  EXPECT_EQ(input.top, 451 - dh);
  EXPECT_EQ(input.right, 463 - dw);
  const RECT browser = ChildRect(hwnd, kChatBrowser);  // stretches with width and height
  EXPECT_EQ(browser.left, 175);
  EXPECT_EQ(browser.top, 34);
  EXPECT_EQ(browser.right, 464 - dw);
  EXPECT_EQ(browser.bottom, 392 - dh);
  const RECT list1 = ChildRect(hwnd, kChatConversationList);
  EXPECT_EQ(list1.left, 7);
  EXPECT_EQ(list1.bottom, 468 - dh);
}

TEST_F(ChatWindowTest, ClosingRemovesHooksTimersAndTheHandle) {
  HWND hwnd = Open();
  // SendMessageW returns after the close has been handled, so the checks follow without pumping.
  // They can still read ChatWindow because the object is not destroyed with its window.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(ChatWindowHandle(), nullptr);
  EXPECT_EQ(ChatWindow.WinHook1.GetHook(WH_KEYBOARD_LL), nullptr);
  EXPECT_EQ(ChatWindow.WinHook1.GetHook(WH_MOUSE_LL), nullptr);
  EXPECT_FALSE(ChatWindow.TrayIco1.IsShown());
  EXPECT_EQ(ChatWindow.WebBrowser1.GetHost(), nullptr);
}

// The form object outlives its window: after the close none of its controls
// may still reach the old handle (a new window may be given it), and a
// reopening attaches every one to the new window.
TEST_F(ChatWindowTest, ClosingLetsGoOfEveryControlAndAReopeningAttachesThemAnew) {
  const std::pair<const char*, const Control*> controls[] = {{"QMbunGroup1", &ChatWindow.QMbunGroup1},
                                                             {"Text1", &ChatWindow.Text1},
                                                             {"TabControl1", &ChatWindow.TabControl1},
                                                             {"Picture3", &ChatWindow.Picture3},
                                                             {"List2", &ChatWindow.List2},
                                                             {"Picture2", &ChatWindow.Picture2},
                                                             {"List1", &ChatWindow.List1}};
  HWND hwnd = Open();
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  for (const auto& [name, control] : controls) EXPECT_EQ(control->GetHwnd(), nullptr) << name;
  hwnd = Open();
  for (const auto& [name, control] : controls) {
    EXPECT_TRUE(IsWindow(control->GetHwnd())) << name;
    // A live handle alone could belong to some other window; the parent check ties it to the
    // reopened one.
    EXPECT_EQ(GetParent(control->GetHwnd()), hwnd) << name;
  }
}

TEST_F(ChatWindowTest, ClosingUnhooksTheInstalledHooks) {
  HWND hwnd = Open();
  // Both handles are copied before the close, since GetHook returns null afterwards. If a hook
  // were still installed, the second removal below would succeed and fail the test.
  const HHOOK keyboard = ChatWindow.WinHook1.GetHook(WH_KEYBOARD_LL);
  const HHOOK mouse = ChatWindow.WinHook1.GetHook(WH_MOUSE_LL);
  ASSERT_TRUE(keyboard);
  ASSERT_TRUE(mouse);
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  // A hook already removed cannot be removed again.
  EXPECT_FALSE(UnhookWindowsHookEx(keyboard));
  EXPECT_FALSE(UnhookWindowsHookEx(mouse));
}

TEST_F(ChatWindowTest, Screenshot) {
  HWND hwnd = Open();
  const test::WindowPixels pixels = ShowAndCapture(hwnd);
  // Guards the samples below, the rightmost of which lies at x = 700.
  ASSERT_GT(pixels.width, 800);
  // Read from the system instead of written as fixed colours, so the test holds under other colour
  // schemes.
  const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
  // List1 ends at 7 + 163 = 170 and the message view begins at 175, so x = 172 falls in the gap
  // and shows the form's background.
  EXPECT_EQ(pixels.At(172, 300), face);    // between List1 and the message view
  EXPECT_EQ(pixels.At(60, 300), window);   // inside List1
  EXPECT_EQ(pixels.At(700, 400), window);  // inside List2
  EXPECT_EQ(pixels.At(300, 490), window);  // inside Text1
  EXPECT_NE(pixels.At(176, 35), face);     // the message view's sunken edge

  EXPECT_TRUE(SaveShot("chat_window.png"));
}

// The session picks each box (tests/chat/core/chat_session_refusals_test.cpp);
// the window shows it over itself and keeps what it decided.
TEST_F(ChatWindowTest, ServerMessagesShowTheirBoxes) {
  struct Case {
    std::string read;
    std::wstring text;
    UINT type;
    bool noReconnect;
    bool explained;
  };
  // The three cases differ in what outlasts the box: a login elsewhere bars reconnecting without
  // counting as explained, a report's thanks changes neither flag, and an error sets both. The
  // error text drops "<er>" and keeps the rest, so "<er><xy>down" is shown as "<xy>down".
  const Case cases[] = {
      {"<qm><xc>", L"你的账号在其它地方登录，不可以同时登录。\r\n因此你这边被顶替下线。", 0x40010, true, false},
      {"<qm><jk>", L"举报成功！！\r\n感谢你的举报，澄禾会核实情况再处理。\r\n发现不良消息，举报是非常正确的，感谢。",
       0x40040, false, false},
      {"<er><xy>down", L"通信出错！！\r\n<xy>down", 0x40010, true, true},
  };
  for (const Case& c : cases) {
    // A fresh window for each case: its shown event clears NoReconnect, so a value set by the case
    // before cannot pass for this one's.
    HWND hwnd = Open();
    shown_.clear();
    Receive(c.read);
    // The box comes once the read is handled.
    ASSERT_TRUE(test::WaitFor([&] { return !shown_.empty(); }, 10000, hwnd)) << c.read;
    ASSERT_EQ(shown_.size(), 1u) << c.read;
    EXPECT_EQ(shown_[0].text, c.text) << c.read;
    EXPECT_EQ(shown_[0].type, c.type) << c.read;
    EXPECT_EQ(shown_[0].owner, hwnd) << c.read;
    EXPECT_EQ(ChatState.NoReconnect.load(), c.noReconnect) << c.read;
    EXPECT_EQ(DisconnectExplained(hwnd), c.explained) << c.read;
    DestroyWindow(hwnd);
  }
}

TEST_F(ChatWindowTest, QuietTagsAndOtherSocketsChangeNothing) {
  HWND hwnd = Open();
  for (const char* read : {"<qm><ok>", "<qm><wu>", "<qm><zz>x", "<sj>stray"}) Receive(read);
  // The number needs no real socket behind it; it just has to differ from the window's own. On the
  // own socket "<qm><xc>" opens a box and sets NoReconnect, so the unchanged state below proves
  // that the socket is compared.
  const UINT_PTR other = ChatWindow.Network1.GetClientSocket() + 4;  // a one-shot request's socket
  OnNetworkReceive(ChatWindow, Chat, Event("<qm><xc>", other));
  OnNetworkClosed(ChatWindow, Chat, Event("", other));
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(ChatState.NoReconnect);
  EXPECT_FALSE(DisconnectExplained(hwnd));
  EXPECT_FALSE(ChatWindow.Timer5.GetEnabled());
  EXPECT_NE(ChatWindow.Network1.GetClientSocket(), 0u);
}

TEST_F(ChatWindowTest, ReadsFromTheServerAreCutIntoMessages) {
  HWND hwnd = Open();
  // The server must have accepted this window's connection before Push can address it by index.
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  // A plain message ends its read; the head of the next one may be split.
  ASSERT_TRUE(server_.Push(Connection(), "<qm><j"));
  ASSERT_TRUE(server_.Push(Connection(), "b>"));
  ASSERT_TRUE(test::WaitFor([&] { return shown_.size() == 1; }, 10000, hwnd));
  EXPECT_EQ(shown_[0].text.substr(0, 9), L"管理员功能操作失败");
}

TEST_F(ChatWindowTest, BanShowsTheSecondsLeftAndCloses) {
  HWND hwnd = Open();
  // Serial times count in days, so adding 1.0 sets the end 24 hours ahead, or 86400 seconds.
  const double end = LocalNowSerial() + 1.0;
  char text[64];
  // Sixteen significant digits leave about eleven decimals after a five-digit day number, far
  // finer than a second.
  snprintf(text, sizeof text, "<dr><ip>%.16g", end);
  Receive(text);
  EXPECT_TRUE(DisconnectExplained(hwnd));
  EXPECT_TRUE(IsWindow(hwnd));  // it closes after its box
  ASSERT_TRUE(test::WaitFor([&] { return !shown_.empty(); }, 10000, hwnd));
  ASSERT_EQ(shown_.size(), 1u);
  const std::wstring prefix = L"你的已经被禁止登录，\r\n剩余时间：";
  ASSERT_EQ(shown_[0].text.substr(0, prefix.size()), prefix);
  // wcstol stops at the first character that is not a digit, here the unit that closes the text.
  // The tolerance of 5 covers the time spent between building the message and showing its box.
  const long seconds = std::wcstol(shown_[0].text.c_str() + prefix.size(), nullptr, 10);
  EXPECT_NEAR(seconds, 86400, 5);
  EXPECT_EQ(shown_[0].text.back(), L'秒');
  test::PumpUntilIdle(hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(ChatWindowTest, ConnectionLossWritesTheOfflineNoticeUnlessExplained) {
  HWND hwnd = Open();
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  // The first half loses a real connection from the server's side; the second calls the close
  // handler directly with the window's own socket.
  server_.Drop(Connection());
  ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Timer5.GetEnabled(); }, 10000, hwnd));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"你已经离线，无法发送和接收消息，请关闭软件后再重开。");
  EXPECT_TRUE(ChatWindow.Timer5.GetEnabled());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kChatInput)));
  DestroyWindow(hwnd);

  hwnd = Open();
  // An "<er>" message marks the disconnect as explained, so the close that follows still starts
  // Timer5 but leaves the input box without the offline notice.
  Receive("<er><xy>bye");
  OnNetworkClosed(ChatWindow, Chat, Event("", ChatWindow.Network1.GetClientSocket()));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"");
  EXPECT_TRUE(ChatWindow.Timer5.GetEnabled());
}

TEST_F(ChatWindowTest, CloseExportLogsOutWithinBoundsFromAServerThatNeverCloses) {
  HWND hwnd = Open();
  // The logout takes its server, port and account from ChatState, so these are pointed at the test
  // server first.
  ChatState.CurrentServer.Set("127.0.0.1");
  ChatState.ServerPort = server_.port();
  ChatState.Account.Update([](Account& account) {
    account.user = "alice";
    account.program_id = 40;
  });
  const DWORD start = GetTickCount();
  CloseCareline();
  // Unsigned subtraction stays right even if the tick count wraps to 0 in between.
  EXPECT_LT(GetTickCount() - start, 8000u);
  EXPECT_TRUE(IsWindow(hwnd));  // the window and its connection stay
  EXPECT_NE(ChatWindow.Network1.GetClientSocket(), 0u);
  // Connection 0 is the window's own; the logout came on a second one.
  ASSERT_TRUE(server_.WaitForFrames(1, 1));
  const auto frames = server_.Frames(1);
  ASSERT_EQ(frames[0].command, "TUCU");
  ASSERT_TRUE(frames[0].decoded);
  // The logout carries the user, the program id and the time of leaving as a serial day number.
  ASSERT_EQ(frames[0].fields.size(), 3u);
  EXPECT_EQ(frames[0].fields[0], "alice");
  EXPECT_EQ(frames[0].fields[1], "40");
  // The tolerance of 0.001 day is 86.4 seconds.
  EXPECT_NEAR(std::stod(frames[0].fields[2]), LocalNowSerial(), 0.001);
  EXPECT_TRUE(shown_.empty());
  ChatState.CurrentServer.Set("");
  ChatState.Account.Update([](Account& account) { account.user = ""; });
}

TEST_F(ChatWindowTest, DataFolderFallsBackAndReportsFailure) {
  // A null value deletes the variable, which forces the fallback to the program's folder.
  SetEnvironmentVariableW(L"APPDATA", nullptr);
  const std::wstring savedPath = AppInfo.AppPath;
  AppInfo.AppPath = appdata_.Path();
  // -1 reports success and 0, as further down, failure; a plain truth test would read them
  // correctly, a comparison with 1 would not.
  EXPECT_EQ(InitDataFolder(nullptr), -1);
  EXPECT_EQ(ChatState.DataFolder.Get(), appdata_.Path() + L"ChengHe\\CustomerService\\");
  EXPECT_NE(GetFileAttributesW((ChatState.DataFolder.Get() + L"img").c_str()), INVALID_FILE_ATTRIBUTES);

  // A file where the folders should go: neither place can hold them.
  const std::wstring blocked = appdata_.File(L"blocked");
  HANDLE file = CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  SetEnvironmentVariableW(L"APPDATA", blocked.c_str());
  AppInfo.AppPath = blocked + L"\\";
  EXPECT_EQ(InitDataFolder(GetDesktopWindow()), 0);
  AppInfo.AppPath = savedPath;
  ASSERT_EQ(shown_.size(), 1u);
  // The box names the first folder level that could not be made, not the full path down to
  // CustomerService.
  EXPECT_EQ(shown_[0].text, L"无法创建数据文件夹！\r\n" + blocked + L"\\ChengHe");
  EXPECT_EQ(shown_[0].type, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(ChatWindowTest, ServerVariableReplacesSlotsAndPort) {
  SetEnvironmentVariableW(kChatServerVariable, L"127.0.0.1:40123");
  // The variable takes effect when this runs, so it is called again after each change. The second
  // call also brings the default servers and port back for later tests.
  InitServiceResources();
  EXPECT_EQ(ChatServerAddress(1), "127.0.0.1");
  EXPECT_EQ(ChatServerAddress(2), "127.0.0.1");
  EXPECT_EQ(ChatState.ServerPort.load(), 40123);
  SetEnvironmentVariableW(kChatServerVariable, nullptr);
  InitServiceResources();
  EXPECT_EQ(ChatServerAddress(1), "chat1.careline.invalid");
  EXPECT_EQ(ChatState.ServerPort.load(), kChatServerPort);
}

}  // namespace
}  // namespace cb
