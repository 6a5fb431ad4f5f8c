// Server messages sent back to back and read in one piece by the chat
// window's connection: each reaches the session whole, none swallows the
// next. The session's handling of each message is tested natively
// (tests/chat/core/chat_session_test.cpp).
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/core/message_blocks.h"
#include "chat/message_sound.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/store_fixtures.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

constexpr double kNow = 46368.5;  // 2026-12-12 12:00

class CoalescedMessagesTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    SetChatClockSource([] { return kNow; });
    SetMessageSoundPlayer([] {});
  }
  void TearDown() override {
    SetMessageSoundPlayer(nullptr);
    ChatWindowFixture::TearDown();
  }

  // The chat window with the own account, conversations 0 to `count` - 1 in
  // List1 and conversation `selected` on screen.
  HWND OpenWith(int count, int selected) {
    HWND hwnd = Open();
    UserRecord own;
    own.Name = L"me";
    UserRecord bob;
    bob.Name = L"bob";
    Chat.Users = {own, bob};
    ChatWindow.List2.AddItem(L"me");
    ChatWindow.List2.AddItem(L"bob");
    Chat.Conversations.assign(static_cast<std::size_t>(count), Conversation{});
    for (int i = 0; i < count; ++i) {
      Chat.Conversations[static_cast<std::size_t>(i)].Name = "group" + std::to_string(i);
      ChatWindow.List1.AddItem(L"group" + std::to_wstring(i));
    }
    ChatWindow.List1.SetListIndex(selected);
    return hwnd;
  }
  std::string Store() const { return LoadFileText(ChatState.DataFolder.Get() + L"xiaoxi.ls"); }
};

// A server sends the confirmation of an own message and its broadcast back
// to back, and one read carries both: neither may swallow the other.
TEST_F(CoalescedMessagesTest, MessagesCoalescedInOneSendAllArrive) {
  HWND hwnd = OpenWith(2, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  AppendRecord(Chat.Conversations[0], test::Message(0, "me", "mine"));
  const std::string broadcast = test::Block(0, 501, "broadcast", "bob");
  ASSERT_TRUE(server_.Push(Connection(), std::string("<qm><xj>0\x01") + "500" + broadcast));
  ASSERT_TRUE(test::WaitFor([&] { return Chat.Conversations[0].MessageCount == 2; }, 10000, hwnd));
  const Conversation& conversation = Chat.Conversations[0];
  EXPECT_EQ(conversation.Records[0].MessageId, 500u);
  EXPECT_EQ(conversation.Records[1].MessageId, 501u);
  const std::string confirmed = MakeMessageBlock(conversation.Records[0], 0);
  EXPECT_EQ(Store(), confirmed + broadcast);

  // A block, an acknowledgement and a block; a user online and a block.
  const std::string first = test::Block(0, 502, "first", "bob"), second = test::Block(0, 503, "second", "bob");
  const std::string third = test::Block(0, 504, "third", "ann");
  ASSERT_TRUE(server_.Push(Connection(), first + "<qm><ok>" + second));
  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><sc>ann\x01"
                           "120\x01"
                           "0\x01"
                           "40\x01"
                           "0\x01"
                           "0" +
                               third));
  ASSERT_TRUE(test::WaitFor([&] { return Chat.Conversations[0].MessageCount == 5; }, 10000, hwnd));
  EXPECT_TRUE(test::WaitFor([&] { return Chat.Users.size() == 3; }, 10000, hwnd));
  EXPECT_EQ(Store(), confirmed + broadcast + first + second + third);
  for (const wchar_t* text : {L"mine", L"broadcast", L"first", L"second", L"third"}) {
    EXPECT_NE(view_.Document().find(text), std::wstring::npos) << WideToUtf8(text);
  }
}

}  // namespace
}  // namespace cb
