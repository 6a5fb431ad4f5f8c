// The account messages in the chat session: an accepted login fills the user
// and conversation tables, both lists, the online counts and the history
// from the store; users coming online, going offline and to the background
// keep the list's order and selection, and every list has one row per entry
// of its table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/core/chat_session.h"
#include "chat/core/message_store.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

constexpr double kNow = 46366.5;

using test::Accepted;
using test::StandardLogin;
using test::UserItem;

std::string Notice(const std::string& tag, const std::string& name, const std::string& program) {
  return "<qm>" + tag + name + "\x01" + program;
}

std::string Online(const std::string& name, const std::string& program = "40") {
  return "<qm><sc>0\x01" + name + "\x01" + "50\x01" + "0\x01" + program + "\x01" + "0";
}

class ChatSessionUsersTest : public ::testing::Test {
 protected:
  ChatSessionUsersTest() { rig_.host.now = kNow; }

  void Receive(std::string_view bytes) { rig_.Receive(bytes); }
  std::vector<std::wstring> UserNames() const {
    std::vector<std::wstring> names;
    for (const UserRecord& user : rig_.session.Users) names.push_back(user.Name);
    return names;
  }
  // Row i of each list draws entry i of its table.
  void ExpectRowsMatchTables() {
    EXPECT_EQ(rig_.host.user_rows, rig_.session.Users.size());
    EXPECT_EQ(rig_.host.conversation_rows.size(), rig_.session.Conversations.size());
  }

  test::ChatRig rig_;
  ChatSession& session_ = rig_.session;
  test::RecordingChatHost& host_ = rig_.host;
};

TEST_F(ChatSessionUsersTest, AnAcceptedLoginFillsTablesListsCountsAndTheHistory) {
  const std::string store = test::Block(0, 1) + test::Block(1, 2) + test::Block(-1, 3) + test::Block(5, 4) +
                            test::RecallBlockBytes(5, 2, "admin") + test::Block(0, 6);
  rig_.store = store;
  host_.shields = {{0, -1}, {1, -1}};
  host_.input = L"草稿";
  session_.ShowInputStatus(host_, L"正在重新登录中请稍后....");
  host_.input_enabled = false;

  Receive(Accepted(StandardLogin()));

  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"bob", L"carol"}));
  EXPECT_EQ(session_.Users[0].Credits, 7);
  EXPECT_EQ(session_.Users[0].ProgramId, 40);
  EXPECT_EQ(session_.Users[0].Level, 2);
  EXPECT_EQ(session_.Users[1].Background, 1);
  ASSERT_EQ(session_.Conversations.size(), 2u);
  EXPECT_EQ(session_.Conversations[0].Name, WideToUtf8(L"澄禾软件客服"));
  EXPECT_EQ(session_.Conversations[1].Name, WideToUtf8(L"计算器用户群"));
  EXPECT_EQ(session_.Conversations[0].Shield, -1);
  EXPECT_EQ(session_.Conversations[1].Shield, -1);
  EXPECT_TRUE(session_.PrivateShielded.load());

  EXPECT_EQ(host_.conversation_rows, (std::vector<std::wstring>{L"澄禾软件客服", L"计算器用户群"}));
  EXPECT_EQ(host_.user_rows, 3u);
  EXPECT_EQ(host_.conversation, 0);
  EXPECT_EQ(host_.counts, L"在线(2)  后台(1)  共(3)");

  // The history: blocks of unknown or negative conversations are ignored,
  // the recall of an ordinary account's view replaces the text.
  EXPECT_EQ(test::Ids(session_.Conversations[0]), (std::vector<std::uint32_t>{1, 6}));
  ASSERT_EQ(test::Ids(session_.Conversations[1]), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(session_.Conversations[1].Records[0].Text, "##[撤回]##");
  EXPECT_EQ(rig_.store, store);  // 6 blocks: nothing to trim

  // The box is the user's again, with what was typed before the status.
  EXPECT_TRUE(host_.input_enabled);
  EXPECT_EQ(host_.input, L"草稿");
  EXPECT_FALSE(host_.mute_countdown);
  EXPECT_EQ(host_.login_closes, 1);
  EXPECT_EQ(host_.account_panel_refreshes, 1);
}

TEST_F(ChatSessionUsersTest, AReloginShowsEachStoredMessageOnceAndRereadsTheShields) {
  rig_.store = test::Block(0, 1) + test::Block(1, 2) + test::Block(1, 3);
  Receive(Accepted(StandardLogin()));
  host_.shields = {{1, -1}};
  Receive(Accepted(StandardLogin()));
  EXPECT_EQ(test::Ids(session_.Conversations[0]), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(test::Ids(session_.Conversations[1]), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(session_.Conversations[0].Shield, 0);
  EXPECT_EQ(session_.Conversations[1].Shield, -1);
  EXPECT_FALSE(session_.PrivateShielded.load());
  EXPECT_EQ(host_.conversation_rows.size(), 2u);
  EXPECT_EQ(host_.user_rows, 3u);
}

TEST_F(ChatSessionUsersTest, AMutedOwnAccountStartsTheCountdownAndLocksTheInput) {
  host_.input = L"草稿";
  Receive(Accepted(StandardLogin("46366.75")));
  EXPECT_TRUE(host_.mute_countdown);
  EXPECT_FALSE(host_.input_enabled);
  EXPECT_EQ(host_.input, L"草稿");

  // A mute that has run out is no mute.
  Receive(Accepted(StandardLogin("46366.25")));
  EXPECT_TRUE(host_.input_enabled);
}

TEST_F(ChatSessionUsersTest, TheCountdownEndsWithTheMuteAndFreesTheInput) {
  Receive(Accepted(StandardLogin("46366.75")));
  session_.MuteCountdownTick(host_);
  EXPECT_NE(host_.input, L"");  // the time left
  EXPECT_TRUE(host_.mute_countdown);
  host_.now = 46366.76;
  session_.MuteCountdownTick(host_);
  EXPECT_EQ(session_.Users[0].MuteUntil, 0);
  EXPECT_FALSE(host_.mute_countdown);
  EXPECT_TRUE(host_.input_enabled);
}

TEST_F(ChatSessionUsersTest, AnUnusablePayloadKeepsTablesAndListsAndLoadsNothingTwice) {
  rig_.store = test::Block(0, 1) + test::Block(1, 2);

  // At the first login there is no own account for the mute check to read.
  host_.input = L"x";
  Receive(Accepted({"me", "1", "2", "3", "4"}));
  session_.OnLoginAccepted(host_, ServerMessage{ServerTag::kLoginAccepted, "<dr>", "<qm><dr>garbage", ""});
  EXPECT_TRUE(session_.Users.empty());
  EXPECT_TRUE(session_.Conversations.empty());
  EXPECT_TRUE(host_.input_enabled);
  EXPECT_EQ(host_.input, L"x");  // typed during the login: kept
  EXPECT_EQ(host_.fills, 0);

  // After a good login an unusable one keeps the tables and the lists that
  // draw them, and the history is not loaded into them a second time.
  Receive(Accepted(StandardLogin()));
  host_.user = 2;
  Receive(Accepted({"me"}));
  Receive("<qm><dr>" + std::string("\x78\x9c\x01\x02", 4));  // does not inflate
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"bob", L"carol"}));
  EXPECT_EQ(test::Ids(session_.Conversations[0]), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(test::Ids(session_.Conversations[1]), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(host_.fills, 1);
  ExpectRowsMatchTables();
  EXPECT_EQ(host_.conversation, 0);
  EXPECT_EQ(host_.user, 2);
}

TEST_F(ChatSessionUsersTest, TheLoginTrimsALongStoreThroughAReplacement) {
  std::string store;
  for (std::uint32_t id = 1; id <= 1600; ++id) store += test::Block(static_cast<std::int32_t>(id % 2), id);
  rig_.store = store;
  Receive(Accepted(StandardLogin()));
  EXPECT_EQ(session_.Conversations[0].MessageCount + session_.Conversations[1].MessageCount, 1001);
  EXPECT_EQ(session_.Conversations[1].Records[0].MessageId, 601u);

  const std::string trimmed = rig_.store;
  EXPECT_EQ(trimmed, store.substr(store.size() - trimmed.size()));
  EXPECT_EQ(trimmed.substr(0, 8), "<qm><xi>");
  Conversations again(2);
  EXPECT_EQ(LoadMessageStore(trimmed, again, 0).RecordsAppended, 1001);
}

TEST_F(ChatSessionUsersTest, UserNoticesKeepTheOrderTheSelectionAndTheOwnAccount) {
  Receive(Accepted({"me", "10", "0", "0", "0", "0", "A", UserItem("1", "ad", "10", "40", "0", "0", "0"),
                    UserItem("0", "gu", "0", "40", "0", "1", "0")}));
  host_.user = 2;  // gu

  // A member comes online: between the administrator and the guest; gu stays selected.
  Receive(Online("new"));
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"ad", L"new", L"gu"}));
  EXPECT_EQ(session_.Users[2].Level, 1);
  EXPECT_EQ(host_.user_rows, 4u);
  EXPECT_EQ(host_.user, 3);
  EXPECT_EQ(host_.counts, L"在线(4)  后台(0)  共(4)");

  // Five fields are no user.
  rig_.Receive(
      "<qm><sc>0\x01x\x01"
      "50\x01"
      "0\x01"
      "40");
  EXPECT_EQ(host_.user_rows, 4u);

  // Background and back: only name and program id together match.
  Receive(Notice("<gj>", "ad", "41"));
  EXPECT_EQ(session_.Users[1].Background, 0);
  Receive(Notice("<gj>", "ad", "40"));
  EXPECT_EQ(session_.Users[1].Background, 1);
  EXPECT_EQ(host_.counts, L"在线(3)  后台(1)  共(4)");
  Receive(Notice("<gs>", "ad", "40"));
  EXPECT_EQ(host_.counts, L"在线(4)  后台(0)  共(4)");

  // Offline: a different program id stays; the right one goes and gu keeps the selection.
  Receive(Notice("<xx>", "new", "41"));
  EXPECT_EQ(session_.Users.size(), 4u);
  Receive(Notice("<xx>", "new", "40"));
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"ad", L"gu"}));
  EXPECT_EQ(host_.user_rows, 3u);
  EXPECT_EQ(host_.user, 2);
  EXPECT_EQ(host_.counts, L"在线(3)  后台(0)  共(3)");

  // The selected user leaves: nothing stays selected.
  Receive(Notice("<xx>", "gu", "40"));
  EXPECT_EQ(host_.user, -1);

  // An offline notice for the own account never removes entry 0.
  Receive(Notice("<xx>", "me", "40"));
  EXPECT_EQ(UserNames(), (std::vector<std::wstring>{L"me", L"ad"}));
  EXPECT_EQ(host_.user_rows, 2u);
}

// "<xx>" with the name alone (program id 0), sent on its own: the reads
// after it, however soon, and a quiet line each end it, and nothing after it
// is lost. A "<sc>" short of a field is ignored the same way.
TEST_F(ChatSessionUsersTest, AShortNoticeCostsNoMessageAfterIt) {
  Receive(Accepted(StandardLogin()));
  const std::size_t listed = session_.Users.size();
  struct Case {
    const char* what;
    bool quiet_after_each;
  };
  std::uint32_t id = 100;
  std::string stored = rig_.store;
  for (const Case& c : {Case{"reads 100 ms apart", false}, Case{"reads 300 ms apart", true}}) {
    SCOPED_TRACE(c.what);
    auto read = [&](const std::string& bytes) {
      if (c.quiet_after_each) {
        rig_.Receive(bytes);
      } else {
        rig_.ReceiveRead(bytes);
      }
    };
    Receive(Online("zero", "0"));
    ASSERT_EQ(session_.Users.size(), listed + 1);
    read("<qm><xx>zero");
    const std::string first = test::Block(0, ++id), second = test::Block(1, ++id);
    read(first);
    read(second);
    read(Online("new"));
    rig_.GoQuiet();
    EXPECT_EQ(session_.Users.size(), listed + 1);
    EXPECT_EQ(UserNames().back(), L"new");
    stored += first + second;
    EXPECT_EQ(rig_.store, stored);
    Receive(Notice("<xx>", "new", "40"));
  }
  rig_.ReceiveRead(
      "<qm><sc>0\x01x\x01"
      "50\x01"
      "0");
  for (int i = 0; i < 30; ++i) {
    const std::string block = test::Block(0, ++id);
    rig_.ReceiveRead(block);
    stored += block;
  }
  EXPECT_EQ(rig_.store, stored);
  EXPECT_EQ(session_.Users.size(), listed);
}

TEST_F(ChatSessionUsersTest, NoUserComesOnlineBeforeTheOwnAccount) {
  Receive(Online("new"));
  EXPECT_TRUE(session_.Users.empty());
  EXPECT_EQ(host_.user_rows, 0u);
}

TEST_F(ChatSessionUsersTest, ManyArrivalsAndDeparturesKeepOneRowPerUser) {
  Receive(Accepted(StandardLogin()));
  Receive(Accepted({"me"}));  // damaged: nothing changes
  for (int i = 0; i < 300; ++i) Receive(Online("user" + std::to_string(i), i % 3 == 0 ? "41" : "40"));
  for (int i = 0; i < 300; i += 2) Receive(Notice("<xx>", "user" + std::to_string(i), i % 3 == 0 ? "41" : "40"));
  Receive(Notice("<xx>", "nobody", "40"));
  Receive(Notice("<xx>", "me", "40"));
  for (int i = 0; i < 300; i += 7) Receive(Online("user" + std::to_string(i)));  // a second entry of the same name
  EXPECT_EQ(session_.Users.size(), 3u + 300 - 150 + 43);
  ExpectRowsMatchTables();
  EXPECT_EQ(session_.Users[0].Name, L"me");
}

}  // namespace
}  // namespace cb
