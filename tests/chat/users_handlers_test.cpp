// The account messages in the chat window: an accepted login fills the user
// and conversation tables, both lists, the online counts and the history
// from "xiaoxi.ls"; users coming online, going offline and to the
// background keep the list's order and selection; selecting a conversation
// shows its tab; clearing one rewrites only its part of the store.
#include "chat/users_handlers.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "chat/conversation_select.h"
#include "chat/core/message_store.h"
#include "chat/data_folder.h"
#include "chat/message_store_files.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

constexpr double kNow = 46366.5;

std::string Joined(const std::vector<std::string>& items, char separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += separator;
    text += items[i];
  }
  return text;
}

// "<qm><dr>" + the compressed items, as the server accepts a login.
std::string Accepted(const std::vector<std::string>& items) { return "<qm><dr>" + CompressText(Joined(items, '\x01')); }

std::string UserItem(const std::string& admin, const std::string& name, const std::string& points,
                     const std::string& program, const std::string& mute, const std::string& guest,
                     const std::string& background) {
  return "<yh>" + Joined({admin, name, points, program, mute, guest, background}, '\x02');
}

// Own account "me" (1500 points, 7 credits, admin 0, not muted, no guest),
// the private channel, bob in the background, the group, carol.
std::vector<std::string> StandardLogin(const std::string& mute_until = "0") {
  return {"me",
          "1500",
          "7",
          "0",
          mute_until,
          "0",
          WideToAnsiString(L"澄禾软件客服"),
          UserItem("1", "bob", "20000", "40", "0", "0", "1"),
          WideToAnsiString(L"计算器用户群"),
          UserItem("0", "carol", "5", "41", "0", "0", "0")};
}

class UsersHandlersTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    ChatState.Account.Update([](Account& account) { account.program_id = 40; });
    SetChatClockSource([] { return kNow; });
  }
  void TearDown() override {
    ChatWindowFixture::TearDown();
    ChatState.PrivateShielded = false;
    ChatState.Account.Update([](Account& account) { account.program_id = 0; });
  }
  std::wstring StorePath() const { return ChatState.DataFolder.Get() + L"xiaoxi.ls"; }
  void WriteStore(const std::string& bytes) { ASSERT_EQ(SaveFileBytes(StorePath(), bytes), kSaveOk); }
  std::wstring Counts() const { return ChatWindow.Label1.Record()->Caption; }
  std::vector<std::wstring> UserNames() const {
    std::vector<std::wstring> names;
    for (const UserRecord& user : Chat.Users) names.push_back(user.Name);
    return names;
  }
  static std::string Notice(const std::string& tag, const std::string& name, const std::string& program) {
    return "<qm>" + tag + name + "\x01" + program;
  }
};

TEST_F(UsersHandlersTest, AnAcceptedLoginFillsTablesListsCountsAndTheHistory) {
  HWND hwnd = Open();
  const std::string store = test::Block(0, 1) + test::Block(1, 2) + test::Block(-1, 3) + test::Block(5, 4) +
                            test::RecallBlockBytes(5, 2, "admin") + test::Block(0, 6);
  WriteStore(store);
  IniWrite(SetupIniPath(), L"group", L"shield0", L"-1");
  IniWrite(SetupIniPath(), L"group", L"shield1", L"-1");
  ChatWindow.Text1.SetText(L"正在登录");

  Receive(Accepted(StandardLogin()));

  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"bob", L"carol"}));
  EXPECT_EQ(Chat.Users[0].Credits, 7);
  EXPECT_EQ(Chat.Users[0].ProgramId, 40);
  EXPECT_EQ(Chat.Users[0].Level, 2);
  EXPECT_EQ(Chat.Users[1].Background, 1);
  ASSERT_EQ(Chat.Conversations.size(), 2u);
  EXPECT_EQ(Chat.Conversations[0].Name, WideToAnsiString(L"澄禾软件客服"));
  EXPECT_EQ(Chat.Conversations[1].Name, WideToAnsiString(L"计算器用户群"));
  EXPECT_EQ(Chat.Conversations[0].Shield, -1);
  EXPECT_EQ(Chat.Conversations[1].Shield, -1);
  EXPECT_TRUE(ChatState.PrivateShielded.load());

  EXPECT_EQ(ChatWindow.List1.GetCount(), 2);
  EXPECT_EQ(ChatWindow.List2.GetCount(), 3);
  EXPECT_EQ(ChatWindow.List1.GetListIndex(), 0);
  EXPECT_EQ(Counts(), L"在线(2)  后台(1)  共(3)");

  // The history: blocks of unknown or negative conversations are ignored,
  // the recall of an ordinary account's view replaces the text.
  EXPECT_EQ(test::Ids(Chat.Conversations[0]), (std::vector<std::uint32_t>{1, 6}));
  ASSERT_EQ(test::Ids(Chat.Conversations[1]), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(Chat.Conversations[1].Records[0].Text, "##[撤回]##");
  EXPECT_EQ(LoadFileText(StorePath()), store);  // 6 blocks: nothing to trim

  EXPECT_TRUE(IsWindowEnabled(ChatWindow.Text1.GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(ChatWindow.QMbunGroup1.GetHwnd()));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"");
  EXPECT_FALSE(ChatWindow.Timer3.GetEnabled());
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(UsersHandlersTest, AReloginShowsEachStoredMessageOnceAndRereadsTheShields) {
  Open();
  WriteStore(test::Block(0, 1) + test::Block(1, 2) + test::Block(1, 3));
  Receive(Accepted(StandardLogin()));
  IniWrite(SetupIniPath(), L"group", L"shield1", L"-1");
  Receive(Accepted(StandardLogin()));
  EXPECT_EQ(test::Ids(Chat.Conversations[0]), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(test::Ids(Chat.Conversations[1]), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(Chat.Conversations[0].Shield, 0);
  EXPECT_EQ(Chat.Conversations[1].Shield, -1);
  EXPECT_FALSE(ChatState.PrivateShielded.load());
  EXPECT_EQ(ChatWindow.List1.GetCount(), 2);
  EXPECT_EQ(ChatWindow.List2.GetCount(), 3);
}

TEST_F(UsersHandlersTest, AMutedOwnAccountStartsTheCountdownAndLocksTheInput) {
  Open();
  ChatWindow.Text1.SetText(L"草稿");
  Receive(Accepted(StandardLogin("46366.75")));
  EXPECT_TRUE(ChatWindow.Timer3.GetEnabled());
  EXPECT_FALSE(IsWindowEnabled(ChatWindow.Text1.GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(ChatWindow.QMbunGroup1.GetHwnd()));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"草稿");

  // A mute that has run out is no mute.
  Receive(Accepted(StandardLogin("46366.25")));
  EXPECT_TRUE(IsWindowEnabled(ChatWindow.Text1.GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(ChatWindow.QMbunGroup1.GetHwnd()));
}

TEST_F(UsersHandlersTest, AnUnusablePayloadKeepsTheTablesAndLoadsNothingTwice) {
  Open();
  WriteStore(test::Block(0, 1) + test::Block(1, 2));

  // At the first login there is no own account for the mute check to read.
  ChatWindow.Text1.SetText(L"x");
  Receive(Accepted({"me", "1", "2", "3", "4"}));
  OnLoginAccepted(ChatWindow, ServerMessage{ServerTag::kLoginAccepted, "<dr>", "<qm><dr>garbage", ""});
  EXPECT_TRUE(Chat.Users.empty());
  EXPECT_TRUE(Chat.Conversations.empty());
  EXPECT_TRUE(IsWindowEnabled(ChatWindow.Text1.GetHwnd()));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"");

  // After a good login an unusable one empties the lists but keeps the
  // tables, and the history is not loaded into them a second time.
  Receive(Accepted(StandardLogin()));
  Receive(Accepted({"me"}));
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"bob", L"carol"}));
  EXPECT_EQ(test::Ids(Chat.Conversations[0]), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(test::Ids(Chat.Conversations[1]), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(ChatWindow.List1.GetCount(), 0);
  EXPECT_EQ(ChatWindow.List2.GetCount(), 0);
}

TEST_F(UsersHandlersTest, TheLoginTrimsALongStoreThroughAReplacement) {
  Open();
  std::string store;
  for (std::uint32_t id = 1; id <= 1600; ++id) store += test::Block(static_cast<std::int32_t>(id % 2), id);
  WriteStore(store);
  Receive(Accepted(StandardLogin()));
  EXPECT_EQ(Chat.Conversations[0].MessageCount + Chat.Conversations[1].MessageCount, 1001);
  EXPECT_EQ(Chat.Conversations[1].Records[0].MessageId, 601u);

  const std::string trimmed = LoadFileText(StorePath());
  EXPECT_EQ(trimmed, store.substr(store.size() - trimmed.size()));
  EXPECT_EQ(trimmed.substr(0, 8), "<qm><xi>");
  Conversations again(2);
  EXPECT_EQ(LoadMessageStore(trimmed, again, 0).RecordsAppended, 1001);
}

TEST_F(UsersHandlersTest, UserNoticesKeepTheOrderTheSelectionAndTheOwnAccount) {
  Open();
  Receive(Accepted({"me", "10", "0", "0", "0", "0", "A", UserItem("1", "ad", "10", "40", "0", "0", "0"),
                    UserItem("0", "gu", "0", "40", "0", "1", "0")}));
  ChatWindow.List2.SetListIndex(2);  // gu

  // A member comes online: between the administrator and the guest; gu stays selected.
  Receive(
      "<qm><sc>0\x01new\x01"
      "50\x01"
      "0\x01"
      "40\x01"
      "0");
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"ad", L"new", L"gu"}));
  EXPECT_EQ(Chat.Users[2].Level, 1);
  EXPECT_EQ(ChatWindow.List2.GetCount(), 4);
  EXPECT_EQ(ChatWindow.List2.GetListIndex(), 3);
  EXPECT_EQ(Counts(), L"在线(4)  后台(0)  共(4)");

  // Five fields are no user.
  Receive(
      "<qm><sc>0\x01x\x01"
      "50\x01"
      "0\x01"
      "40");
  EXPECT_EQ(ChatWindow.List2.GetCount(), 4);

  // Background and back: only name and program id together match.
  Receive(Notice("<gj>", "ad", "41"));
  EXPECT_EQ(Chat.Users[1].Background, 0);
  Receive(Notice("<gj>", "ad", "40"));
  EXPECT_EQ(Chat.Users[1].Background, 1);
  EXPECT_EQ(Counts(), L"在线(3)  后台(1)  共(4)");
  Receive(Notice("<gs>", "ad", "40"));
  EXPECT_EQ(Counts(), L"在线(4)  后台(0)  共(4)");

  // Offline: a different program id stays; the right one goes and gu keeps the selection.
  Receive(Notice("<xx>", "new", "41"));
  EXPECT_EQ(Chat.Users.size(), 4u);
  Receive(Notice("<xx>", "new", "40"));
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"ad", L"gu"}));
  EXPECT_EQ(ChatWindow.List2.GetCount(), 3);
  EXPECT_EQ(ChatWindow.List2.GetListIndex(), 2);
  EXPECT_EQ(Counts(), L"在线(3)  后台(0)  共(3)");

  // The selected user leaves: nothing stays selected.
  Receive(Notice("<xx>", "gu", "40"));
  EXPECT_EQ(ChatWindow.List2.GetListIndex(), -1);

  // An offline notice for the own account never removes entry 0.
  Receive(Notice("<xx>", "me", "40"));
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"ad"}));
  EXPECT_EQ(ChatWindow.List2.GetCount(), 2);
}

TEST_F(UsersHandlersTest, NoUserComesOnlineBeforeTheOwnAccount) {
  Open();
  Receive(
      "<qm><sc>0\x01new\x01"
      "50\x01"
      "0\x01"
      "40\x01"
      "0");
  EXPECT_TRUE(Chat.Users.empty());
  EXPECT_EQ(ChatWindow.List2.GetCount(), 0);
}

TEST_F(UsersHandlersTest, SelectingAConversationShowsItsOwnTab) {
  HWND hwnd = Open();
  Receive(Accepted(StandardLogin()));
  Chat.Conversations[1].CurrentTab = 2;
  ChatWindow.TabControl1.SelectTab(3);

  ChatWindow.List1.SetListIndex(-1);
  OnConversationSelected(ChatWindow);
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 3);

  ChatWindow.List1.SetListIndex(1);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kChatConversationList, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(ChatWindow.List1.GetHwnd()));
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 2);
  EXPECT_EQ(GetFocus(), ChatWindow.Text1.GetHwnd());

  ChatWindow.List1.SetListIndex(0);
  OnConversationSelected(ChatWindow);
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 0);
}

TEST_F(UsersHandlersTest, ClearingAConversationRewritesOnlyItsBlocks) {
  Open();
  const std::string older = test::Block(1, 1);
  const std::string kept = test::Block(0, 2) + test::RecallBlockBytes(0, 9, "bob") + test::Block(0, 3);
  WriteStore(older + kept + test::Block(1, 4));
  Receive(Accepted(StandardLogin()));
  Chat.Conversations[1].CachedPages[0] = "<p>page</p>";

  EXPECT_TRUE(ClearConversationHistory(1));
  EXPECT_EQ(Chat.Conversations[1].MessageCount, 0);
  EXPECT_EQ(Chat.Conversations[1].CachedPages[0], "");
  EXPECT_EQ(test::Ids(Chat.Conversations[0]), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(LoadFileText(StorePath()), kept);

  EXPECT_FALSE(ClearConversationHistory(-1));
  EXPECT_FALSE(ClearConversationHistory(2));
  EXPECT_EQ(LoadFileText(StorePath()), kept);

  // Appends go on at the end of the rewritten file.
  EXPECT_TRUE(AppendToMessageStore(test::Block(1, 5)));
  EXPECT_EQ(LoadFileText(StorePath()), kept + test::Block(1, 5));
}

TEST_F(UsersHandlersTest, WithoutADataFolderTheStoreIsNotTouched) {
  ChatState.DataFolder.Set(L"");
  EXPECT_EQ(MessageStorePath(), L"");
  EXPECT_FALSE(
      AppendToMessageStore("<qm><ch>1\x01"
                           "2\x01"
                           "x"));
  Conversations conversations(1);
  EXPECT_EQ(LoadChatMessageStore(conversations, 0).Load.RecordsAppended, 0);
}

TEST_F(UsersHandlersTest, Screenshot) {
  HWND hwnd = Open();
  std::vector<std::string> items = StandardLogin();
  for (int i = 1; i <= 4; ++i) items.push_back(WideToAnsiString(L"用户群" + std::to_wstring(i)));
  for (int i = 0; i < 12; ++i) {
    items.push_back(
        UserItem("0", "user" + std::to_string(i), std::to_string(i * 900), "40", "0", "0", i % 4 == 0 ? "1" : "0"));
  }
  Receive(Accepted(items));
  EXPECT_EQ(ChatWindow.List1.GetCount(), 6);
  EXPECT_EQ(ChatWindow.List2.GetCount(), 15);
  EXPECT_EQ(Counts(), L"在线(11)  后台(4)  共(15)");

  // Label1 (646, 140, 174 x 20) shows the counts: text pixels on the button face.
  const test::WindowPixels pixels = ShowAndCapture(hwnd);
  ASSERT_GT(pixels.width, 800);
  const int label = (820 - 646) * (158 - 140);
  EXPECT_LT(pixels.Count(646, 140, 820, 158, GetSysColor(COLOR_BTNFACE)), label - 50);
  EXPECT_GT(pixels.Count(646, 140, 820, 158, GetSysColor(COLOR_WINDOWTEXT)), 20);

  EXPECT_TRUE(SaveShot("chat_users_lists.png"));
}

}  // namespace
}  // namespace cb
