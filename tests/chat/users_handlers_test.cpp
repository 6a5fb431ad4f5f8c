// The account messages in the chat window: an accepted login fills both
// lists and the online counts, a damaged one leaves lists and tables as they
// were, thousands of users fill the list while the window answers;
// selecting a conversation shows its tab; clearing one rewrites only its
// part of the store. The session's rules are tested natively
// (tests/chat/core/chat_session_users_test.cpp).

#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "chat/chat_clock.h"
#include "chat/chat_window_host.h"
#include "chat/chat_state.h"
#include "chat/core/message_store.h"
#include "chat/data_folder.h"
#include "chat/message_store_files.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

constexpr double kNow = 46366.5;

using test::Accepted;
using test::StandardLogin;
using test::UserItem;

class UsersHandlersTest : public testing::ChatWindowFixture {
 protected:
  // The base fixture has to run first, as it builds the state that is adjusted here. The account
  // gets program 40, the number that the user items and the pushed notice below carry as well.
  void SetUp() override {
    ChatWindowFixture::SetUp();
    ChatState.Account.Update([](Account& account) { account.program_id = 40; });
    SetChatClockSource([] { return kNow; });
  }
  // Chat and ChatState outlive a single test, so the shield flag and the program id are put back
  // by hand; otherwise the next test would start from what this one left.
  void TearDown() override {
    ChatWindowFixture::TearDown();
    Chat.PrivateShielded = false;
    ChatState.Account.Update([](Account& account) { account.program_id = 0; });
  }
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

TEST_F(UsersHandlersTest, SelectingAConversationShowsItsOwnTab) {
  HWND hwnd = Open();
  Receive(Accepted(StandardLogin()));
  Chat.Conversations[1].CurrentTab = 2;
  ChatWindow.TabControl1.SelectTab(3);

  // With no row selected there is no conversation to take a tab from, so tab 3, opened just above,
  // has to stay.
  ChatWindow.List1.SetListIndex(-1);
  Chat.OnConversationSelected(host_);
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 3);

  ChatWindow.List1.SetListIndex(1);
  // Takes the route of a user's click, the list's LBN_SELCHANGE sent to the parent window.
  // Conversation 1's own tab 2 replaces 3, and the focus lands in the input box.
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kChatConversationList, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(ChatWindow.List1.GetHwnd()));
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 2);
  EXPECT_EQ(GetFocus(), ChatWindow.Text1.GetHwnd());

  ChatWindow.List1.SetListIndex(0);
  Chat.OnConversationSelected(host_);
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 0);
}

TEST_F(UsersHandlersTest, ClearingAConversationRewritesOnlyItsBlocks) {
  Open();
  const std::string older = test::Block(1, 1);
  // The file holds blocks of conversations 1, 0, 0, 0, 1 in that order, so the part to keep lies
  // between two to remove. The recall block adds no id to conversation 0, yet it has to stay byte
  // for byte.
  const std::string kept = test::Block(0, 2) + test::RecallBlockBytes(0, 9, "bob") + test::Block(0, 3);
  WriteStore(older + kept + test::Block(1, 4));
  Receive(Accepted(StandardLogin()));
  Chat.Conversations[1].CachedPages[0] = "<p>page</p>";

  EXPECT_TRUE(Chat.ClearHistory(1));
  EXPECT_EQ(Chat.Conversations[1].MessageCount, 0);
  EXPECT_EQ(Chat.Conversations[1].CachedPages[0], "");
  EXPECT_EQ(test::Ids(Chat.Conversations[0]), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(LoadFileText(StorePath()), kept);

  // The login gives two conversations, 0 and 1, so -1 and 2 are the nearest indexes outside the
  // range. Both are refused and leave the file unchanged.
  EXPECT_FALSE(Chat.ClearHistory(-1));
  EXPECT_FALSE(Chat.ClearHistory(2));
  EXPECT_EQ(LoadFileText(StorePath()), kept);

  // Appends go on at the end of the rewritten file.
  EXPECT_TRUE(AppendToMessageStore(test::Block(1, 5)));
  EXPECT_EQ(LoadFileText(StorePath()), kept + test::Block(1, 5));
}

TEST_F(UsersHandlersTest, WithoutADataFolderTheStoreIsNotTouched) {
  ChatState.DataFolder.Set(L"");
  EXPECT_EQ(MessageStorePath(), L"");
  // The literal is broken after \x01 because a hex escape takes in every hex digit that follows:
  // with the 2 directly behind it, it would be the single character 0x12.
  EXPECT_FALSE(
      AppendToMessageStore("<qm><ch>1\x01"
                           "2\x01"
                           "x"));
  Conversations conversations(1);
  EXPECT_EQ(LoadChatMessageStore(conversations, 0).Load.RecordsAppended, 0);
}

TEST_F(UsersHandlersTest, ADamagedLoginFromTheServerLeavesTheListsMatchingTheTables) {
  HWND hwnd = Open();
  ASSERT_TRUE(server_.Push(Connection(), Accepted(StandardLogin())));
  ASSERT_TRUE(test::WaitFor([] { return Chat.Users.size() == 3; }, 10000, hwnd));
  ChatWindow.List2.SetListIndex(2);

  // The damaged login (handled once the input box is the user's again, with
  // what was typed meanwhile), then a user coming online.
  ChatWindow.Text1.SetText(L"x");
  // Lists that must stay as they are cannot show when the damaged login has been handled. The
  // disabled box can: its being enabled again is the signal the next wait looks for.
  ChatWindow.Text1.SetEnabled(false);
  ASSERT_TRUE(server_.Push(Connection(), Accepted({"me"})));
  ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Text1.GetEnabled(); }, 10000, hwnd));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"x");
  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><sc>0\x01new\x01"
                           "50\x01"
                           "0\x01"
                           "40\x01"
                           "0"));
  ASSERT_TRUE(test::WaitFor([] { return Chat.Users.size() == 4; }, 10000, hwnd));
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"bob", L"carol", L"new"}));
  EXPECT_EQ(ChatWindow.List1.GetCount(), 2);
  EXPECT_EQ(ChatWindow.List2.GetCount(), 4);
  EXPECT_EQ(ChatWindow.List1.GetListIndex(), 0);
  EXPECT_EQ(ChatWindow.List2.GetListIndex(), 2);  // carol, still
  EXPECT_EQ(Counts(), L"在线(3)  后台(1)  共(4)");
}

// A busy service: the login gives 3,000 users. Another thread asks the window
// for an answer all the while; every row is there well within 10 s.
TEST_F(UsersHandlersTest, ThreeThousandUsersFillTheListWhileTheWindowAnswers) {
  HWND hwnd = Open();
  std::vector<std::string> items = StandardLogin();
  for (int i = 0; i < 2998; ++i) {
    // The three remainders mix the flags: user0 has all of them set, user1 none, user45 the last
    // two.
    items.push_back(UserItem(i % 50 == 0 ? "1" : "0", "user" + std::to_string(i), std::to_string(i * 37), "40", "0",
                             i % 9 == 0 ? "1" : "0", i % 5 == 0 ? "1" : "0"));
  }
  std::atomic<bool> filling{true};
  std::atomic<DWORD> slowest{0};
  std::atomic<int> unanswered{0};
  // The probe comes from a second thread because the window belongs to the test's own: sent from
  // there, the message would go straight into the window procedure and prove nothing. From here it
  // is answered once the window's thread gets round to its messages.
  std::thread prober([&] {
    while (filling) {
      const DWORD start = GetTickCount();
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result)) ++unanswered;
      // Unsigned subtraction gives the right span even when the tick count wraps to 0 between the
      // two readings.
      const DWORD took = GetTickCount() - start;
      if (took > slowest) slowest = took;
      Sleep(20);
    }
  });
  const DWORD start = GetTickCount();
  ASSERT_TRUE(server_.Push(Connection(), Accepted(items)));
  const bool filled = test::WaitFor([] { return ChatWindow.List2.GetCount() == 3001; }, 10000, hwnd);
  const DWORD took = GetTickCount() - start;
  // The loop ends only when this flag falls, so it is cleared before the join. The result of the
  // wait is asserted after both, since a failed ASSERT returns at once and destroying a
  // std::thread that is still joinable ends the process.
  filling = false;
  prober.join();
  std::printf("3001 users listed in %lu ms; slowest answer %lu ms\n", static_cast<unsigned long>(took),
              static_cast<unsigned long>(slowest.load()));
  ASSERT_TRUE(filled);
  EXPECT_EQ(Chat.Users.size(), 3001u);
  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_LT(slowest.load(), 2000u);
  EXPECT_EQ(Counts().substr(Counts().find(L"共")), L"共(3001)");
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
  // Of the twelve added users 0, 4 and 8 are in the background, which makes 9 online and 3 not.
  // The three of the standard login add 2 and 1, hence 11, 4 and 15.
  EXPECT_EQ(Counts(), L"在线(11)  后台(4)  共(15)");

  // Label1 (646, 140, 174 x 20) shows the counts: text pixels on the button face.
  const test::WindowPixels pixels = ShowAndCapture(hwnd);
  ASSERT_GT(pixels.width, 800);
  // The area is 174 x 18 = 3132 pixels. Fewer than 3082 may have the face colour, so at least 51
  // must differ from an empty label.
  const int label = (820 - 646) * (158 - 140);
  EXPECT_LT(pixels.Count(646, 140, 820, 158, GetSysColor(COLOR_BTNFACE)), label - 50);
  EXPECT_GT(pixels.Count(646, 140, 820, 158, GetSysColor(COLOR_WINDOWTEXT)), 20);

  EXPECT_TRUE(SaveShot("chat_users_lists.png"));
}

}  // namespace
}  // namespace cb
