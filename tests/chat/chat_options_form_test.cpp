// The chat options window (Form4) with real messages: its list and boxes
// come from the conversations and the settings, each click is stored at
// once, the groups' choices when it closes however it is closed.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "chat/chat_options_form.h"
#include "chat/data_folder.h"
#include "common/core/code_page.h"
#include "common/win/ini_file.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

Conversation Named(const char* utf8_name, std::int32_t shield) {
  Conversation conversation;
  conversation.Name = utf8_name;
  conversation.Shield = shield;
  return conversation;
}

class ChatOptionsFormTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    ASSERT_NE(InitDataFolder(nullptr), 0);
    ChatState.BackgroundDisable = false;
    Chat.PrivateShielded = false;
  }
  void TearDown() override {
    if (IsWindow(options_)) DestroyWindow(options_);
    ChatState.BackgroundDisable = false;
    Chat.PrivateShielded = false;
    ChatWindowFixture::TearDown();
  }
  // The private channel and two groups, the second shielded.
  void ThreeConversations() {
    SeededConversations() = {Named("澄禾软件客服", 0), Named("计算器群", 0), Named("闲聊群", -1)};
  }
  HWND OpenOptions() {
    options_ = OpenChatOptionsWindow(nullptr, Chat);
    EXPECT_TRUE(IsWindow(options_));
    test::PumpUntilIdle(options_);
    return options_;
  }
  std::wstring Setting(const wchar_t* key) { return IniRead(SetupIniPath(), L"group", key, L"absent"); }
  void Click(int id) { SendMessageW(GetDlgItem(options_, id), BM_CLICK, 0, 0); }
  bool Ticked(int id) { return SendMessageW(GetDlgItem(options_, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  HWND options_ = nullptr;
};

TEST_F(ChatOptionsFormTest, ListsTheGroupsTickedFromTheirShieldFlagsAndShowsTheVersion) {
  ThreeConversations();
  SeededConversations()[0].Shield = -1;
  ChatState.BackgroundDisable = true;
  OpenOptions();
  wchar_t text[64] = {};
  GetClassNameW(options_, text, 64);
  EXPECT_STREQ(text, kOptionsWindowClass);
  GetWindowTextW(options_, text, 64);
  EXPECT_STREQ(text, L"选项");
  ListView& list = ChatOptionsForm.ListView1;
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), L"计算器群");
  EXPECT_EQ(list.GetItemText(1, 0), L"闲聊群");
  EXPECT_TRUE(list.GetItemChecked(0));
  EXPECT_FALSE(list.GetItemChecked(1));
  EXPECT_FALSE(Ticked(kOptionsCheck1));  // BackgroundDisable
  EXPECT_FALSE(Ticked(kOptionsCheck2));  // the private channel shielded: no sound
  EXPECT_EQ(ChatOptionsForm.Label2.GetCaption(), L"1.5.10.755");
  EXPECT_EQ(GetFocus(), list.GetHwnd());
  EXPECT_EQ(OpenChatOptionsWindow(nullptr, Chat), options_);  // brought forward, not made twice
}

TEST_F(ChatOptionsFormTest, EachClickOfTheTwoBoxesIsStoredAtOnce) {
  ThreeConversations();
  OpenOptions();
  EXPECT_TRUE(Ticked(kOptionsCheck1));
  EXPECT_TRUE(Ticked(kOptionsCheck2));
  for (const bool off : {true, false, true}) {
    Click(kOptionsCheck1);
    EXPECT_EQ(Setting(L"BackgroundDisable"), off ? L"-1" : L"0");
    EXPECT_EQ(ChatState.BackgroundDisable.load(), off);
    Click(kOptionsCheck2);
    EXPECT_EQ(Setting(L"shield0"), off ? L"-1" : L"0");
    EXPECT_EQ(Chat.ConversationTable()[0].Shield, off ? -1 : 0);
    EXPECT_EQ(Chat.PrivateShielded.load(), off);
  }
  // The groups are not written until the window closes.
  EXPECT_EQ(Setting(L"shield1"), L"absent");
}

TEST_F(ChatOptionsFormTest, WithoutConversationsTheSoundBoxChangesNothingAndClosingWritesNothing) {
  OpenOptions();
  EXPECT_EQ(ChatOptionsForm.ListView1.GetItemCount(), 0);
  Click(kOptionsCheck2);
  EXPECT_EQ(Setting(L"shield0"), L"absent");
  EXPECT_FALSE(Chat.PrivateShielded.load());
  Click(kOptionsCommand1);
  test::PumpUntilIdle();
  EXPECT_FALSE(IsWindow(options_));
  EXPECT_EQ(IniReadSection(SetupIniPath(), L"group"), "");
}

TEST_F(ChatOptionsFormTest, ClosingByTheCloseBoxStoresTheGroupsAsOkDoes) {
  for (const bool close_box : {true, false}) {
    SCOPED_TRACE(close_box ? "close box" : "确定");
    ThreeConversations();
    IniDeleteSection(SetupIniPath(), L"group");
    OpenOptions();
    ChatOptionsForm.ListView1.SetItemChecked(0, 0);  // stop receiving the first group
    ChatOptionsForm.ListView1.SetItemChecked(1, 1);  // receive the second again
    if (close_box) {
      SendMessageW(options_, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      Click(kOptionsCommand1);
    }
    test::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(options_));
    EXPECT_EQ(Setting(L"shield1"), L"-1");
    EXPECT_EQ(Setting(L"shield2"), L"0");
    EXPECT_EQ(Setting(L"shield0"), L"absent");
    EXPECT_EQ(Chat.ConversationTable()[1].Shield, -1);
    EXPECT_EQ(Chat.ConversationTable()[2].Shield, 0);
  }
}

TEST_F(ChatOptionsFormTest, ClosingLetsGoOfEveryControlAndAReopeningAttachesThemAnew) {
  const std::pair<const char*, const Control*> controls[] = {{"ListView1", &ChatOptionsForm.ListView1},
                                                             {"Command1", &ChatOptionsForm.Command1},
                                                             {"Check1", &ChatOptionsForm.Check1},
                                                             {"Check2", &ChatOptionsForm.Check2}};
  OpenOptions();
  Click(kOptionsCommand1);
  ASSERT_TRUE(test::WaitFor([this] { return !IsWindow(options_); }));
  for (const auto& [name, control] : controls) EXPECT_EQ(control->GetHwnd(), nullptr) << name;
  OpenOptions();
  for (const auto& [name, control] : controls) EXPECT_EQ(GetParent(control->GetHwnd()), options_) << name;
}

TEST_F(ChatOptionsFormTest, Screenshot) {
  ThreeConversations();
  // The emblem ICON_KF is a resource of the library, not of the test program.
  HMODULE library = LoadLibraryExW((L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/Careline.dll").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(library);
  OpenOptions();
  // Only while it paints: the window's class belongs to the test program.
  void* const own = AppInfo.hInstance;
  AppInfo.hInstance = library;
  SetWindowPos(options_, HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(options_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  test::PumpUntilIdle(options_);
  test::PumpFor(300, options_);
  const std::string shot = cb::test::BuildDir() + "/screenshots/chat_options_form.png";
  DeleteFileW((L"Z:" + Utf8ToWide(shot)).c_str());  // the helper waits for a whole file: never an old one
  EXPECT_TRUE(test::SaveScreenshot(shot));
  const test::WindowPixels pixels = test::CaptureClient(options_);
  AppInfo.hInstance = own;
  EXPECT_EQ(pixels.At(400, 170), GetSysColor(COLOR_BTNFACE));  // right of the check boxes
  EXPECT_EQ(pixels.At(300, 330), GetSysColor(COLOR_WINDOW));   // inside the list, below its rows
  // Line1 draws a black separator across the form at about y 124 to 130.
  int black = 0;
  for (int y = 122; y <= 132; ++y) black += pixels.At(200, y) == RGB(0, 0, 0);
  EXPECT_GE(black, 1);
  // The emblem is drawn at the top left: not all button face there.
  int emblem = 0;
  for (int y = 10; y < 110; y += 4) {
    for (int x = 20; x < 150; x += 4) emblem += pixels.At(x, y) != GetSysColor(COLOR_BTNFACE);
  }
  EXPECT_GT(emblem, 50);
  // Dark text in Label2's band (the version, bold).
  int text = 0;
  for (int x = 134; x < 406; ++x) {
    for (int y = 36; y < 58; ++y) text += GetRValue(pixels.At(x, y)) < 80;
  }
  EXPECT_GT(text, 20);
  DestroyWindow(options_);
  FreeLibrary(library);
}

}  // namespace
}  // namespace cb
