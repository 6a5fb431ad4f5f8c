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
#include "chat/core/server_stream.h"
#include "chat/message_render_host.h"
#include "chat/message_sound.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/store_fixtures.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

constexpr double kNow = 46368.5;  // 2026-12-12 12:00

// "<qm><sc>": an ordinary user coming online.
std::string Online(const std::string& name) {
  return "<qm><sc>0\x01" + name +
         "\x01"
         "50\x01"
         "0\x01"
         "40\x01"
         "0";
}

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
    SeededUsers() = {own, bob};
    ChatWindow.List2.AddItem(L"me");
    ChatWindow.List2.AddItem(L"bob");
    SeededConversations().assign(static_cast<std::size_t>(count), Conversation{});
    for (int i = 0; i < count; ++i) {
      SeededConversations()[static_cast<std::size_t>(i)].Name = "group" + std::to_string(i);
      ChatWindow.List1.AddItem(L"group" + std::to_wstring(i));
    }
    ChatWindow.List1.SetListIndex(selected);
    return hwnd;
  }
  std::string Store() const { return LoadFileText(StorePath()); }
  static bool Listed(const std::wstring& name) {
    for (const UserRecord& user : Chat.UserTable()) {
      if (user.Name == name) return true;
    }
    return false;
  }
  // The store once it holds `expected` (a worker writes the appends), or as
  // it is when the wait ends.
  std::string StoreOnce(const std::string& expected, HWND hwnd) const {
    test::WaitFor([&] { return Store() == expected; }, 10000, hwnd);
    return Store();
  }
};

// A server sends the confirmation of an own message and its broadcast back
// to back, and one read carries both: neither may swallow the other.
TEST_F(CoalescedMessagesTest, MessagesCoalescedInOneSendAllArrive) {
  HWND hwnd = OpenWith(2, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  ChatWindow.Text1.SetText(L"mine");
  Chat.SendText(host_);
  ASSERT_EQ(Chat.ConversationTable()[0].MessageCount, 1);  // unconfirmed until the server answers
  const std::string broadcast = test::Block(0, 501, "broadcast", "bob");
  ASSERT_TRUE(server_.Push(Connection(), std::string("<qm><xj>0\x01") + "500" + broadcast));
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 2; }, 10000, hwnd));
  const Conversation& conversation = Chat.ConversationTable()[0];
  EXPECT_EQ(conversation.Records[0].MessageId, 500u);
  EXPECT_EQ(conversation.Records[1].MessageId, 501u);
  const std::string confirmed = MakeMessageBlock(conversation.Records[0], 0);
  EXPECT_EQ(StoreOnce(confirmed + broadcast, hwnd), confirmed + broadcast);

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
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 5; }, 10000, hwnd));
  EXPECT_TRUE(test::WaitFor([&] { return Chat.UserTable().size() == 3; }, 10000, hwnd));
  const std::string all = confirmed + broadcast + first + second + third;
  EXPECT_EQ(StoreOnce(all, hwnd), all);
  for (const wchar_t* text : {L"mine", L"broadcast", L"first", L"second", L"third"}) {
    EXPECT_NE(view_.Document().find(text), std::wstring::npos) << WideToUtf8(text);
  }
}

// A segment more than the hold's time late: the line goes quiet after a plain
// message and the first bytes of the next head, or after a block and the
// start of what may be its mark. The held message is handed on, and the
// block still arrives whole once the rest of its head comes.
TEST_F(CoalescedMessagesTest, ABlockCutByALateSegmentIsStored) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  std::string stored;
  std::uint32_t id = 700;
  for (const std::size_t cut : {1u, 7u}) {
    SCOPED_TRACE(cut);
    const std::string block = test::Block(0, ++id, "late", "bob");
    const std::size_t users = Chat.UserTable().size();
    const int count = Chat.ConversationTable()[0].MessageCount;
    ASSERT_TRUE(server_.Push(Connection(), Online("user" + std::to_string(cut)) + block.substr(0, cut)));
    // Listed only once the line has been quiet for the hold's time.
    ASSERT_TRUE(test::WaitFor([&] { return Chat.UserTable().size() == users + 1; }, 10000, hwnd));
    EXPECT_EQ(Chat.UserTable().back().Name, L"user" + std::to_wstring(cut));
    ASSERT_TRUE(server_.Push(Connection(), block.substr(cut)));
    ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == count + 1; }, 10000, hwnd))
        << "stored: " << Store().size() << " bytes";
    stored += block;
    EXPECT_EQ(StoreOnce(stored, hwnd), stored);
  }
  for (const char* tail : {"<", "<c", "<ch"}) {
    SCOPED_TRACE(tail);
    const std::string block = test::Block(0, ++id, "marked?", "bob");
    const int count = Chat.ConversationTable()[0].MessageCount;
    ASSERT_TRUE(server_.Push(Connection(), block + tail));
    ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == count + 1; }, 10000, hwnd));
    stored += block;
    EXPECT_EQ(StoreOnce(stored, hwnd), stored);
    EXPECT_EQ(Chat.ConversationTable()[0].Records[static_cast<std::size_t>(count)].Text, "marked?");
  }
  EXPECT_TRUE(shown_.empty());
}

// Short bodies as the server sends them, each in a send of its own: an
// offline notice with the name alone (program id 0) and a user line short of
// a field. The next send's head ends each when it comes sooner than the
// hold's wait, the wait's timer when it comes later; nothing after it is lost.
TEST_F(CoalescedMessagesTest, AShortMessageCostsNoMessageAfterIt) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  std::string stored;
  std::uint32_t id = 1000;
  for (const int gap_ms : {100, 300}) {
    SCOPED_TRACE(gap_ms);
    const std::string leaving = "leaving" + std::to_string(gap_ms), coming = "coming" + std::to_string(gap_ms);
    ASSERT_TRUE(server_.Push(Connection(), "<qm><sc>0\x01" + leaving +
                                               "\x01"
                                               "50\x01"
                                               "0\x01"
                                               "0\x01"
                                               "0"));
    ASSERT_TRUE(test::WaitFor([&] { return Listed(Utf8ToWide(leaving)); }, 10000, hwnd));
    const std::string first = test::Block(0, ++id, "first", "bob"), second = test::Block(0, ++id, "second", "bob");
    ASSERT_TRUE(server_.Push(Connection(), "<qm><xx>" + leaving));
    test::PumpFor(gap_ms, hwnd);
    ASSERT_TRUE(server_.Push(Connection(), first));
    test::PumpFor(gap_ms, hwnd);
    ASSERT_TRUE(server_.Push(Connection(), second));
    test::PumpFor(gap_ms, hwnd);
    ASSERT_TRUE(server_.Push(Connection(), Online(coming)));
    stored += first + second;
    ASSERT_TRUE(test::WaitFor([&] { return Listed(Utf8ToWide(coming)); }, 10000, hwnd));
    EXPECT_FALSE(Listed(Utf8ToWide(leaving)));
    EXPECT_EQ(Chat.UserTable().size(), 3u);
    EXPECT_EQ(ChatWindow.List2.GetCount(), 3);
    EXPECT_EQ(StoreOnce(stored, hwnd), stored);
    ASSERT_TRUE(server_.Push(Connection(), "<qm><xx>" + coming + "\x01" + "40"));
    ASSERT_TRUE(test::WaitFor([&] { return !Listed(Utf8ToWide(coming)); }, 10000, hwnd));
  }

  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><sc>0\x01"
                           "ann\x01"
                           "50\x01"
                           "0"));
  const int count = Chat.ConversationTable()[0].MessageCount;
  for (int i = 0; i < 30; ++i) {
    test::PumpFor(100, hwnd);
    const std::string block = test::Block(0, ++id, "block " + std::to_string(i), "bob");
    ASSERT_TRUE(server_.Push(Connection(), block));
    stored += block;
  }
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == count + 30; }, 10000, hwnd));
  EXPECT_EQ(StoreOnce(stored, hwnd), stored);
  EXPECT_FALSE(Listed(L"ann"));
  EXPECT_TRUE(shown_.empty());
}

// A name is a name, whatever it holds: the server relays it as given.
TEST_F(CoalescedMessagesTest, AUserNamedLikeAServerMessageIsOnlyListed) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  ASSERT_TRUE(server_.Push(Connection(), Online("eve<er><tc>x")));
  ASSERT_TRUE(test::WaitFor([&] { return Chat.UserTable().size() == 3; }, 10000, hwnd));
  EXPECT_EQ(Chat.UserTable()[2].Name, L"eve<er><tc>x");
  EXPECT_EQ(ChatWindow.List2.GetCount(), 3);
  // A block after it arrives too, so nothing from that read is still to come.
  ASSERT_TRUE(server_.Push(Connection(), test::Block(0, 801, "after", "bob")));
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 1; }, 10000, hwnd));
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(DisconnectExplained(hwnd));
  EXPECT_TRUE(IsWindow(hwnd));
}

// A box a server message opens comes once its read is handled, and the
// connection's later reads are handled while it is open.
TEST_F(CoalescedMessagesTest, ABoxOpenedByTheServerHoldsNoLaterRead) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  std::size_t users_at_box = 0;
  int messages_at_box = -1;
  bool later_read_in_box = false;
  SetChatMessageSink([&](HWND, const std::wstring& text, UINT type) {
    shown_.push_back({text, type});
    users_at_box = Chat.UserTable().size();
    messages_at_box = Chat.ConversationTable()[0].MessageCount;
    // The user reads the box for a while; the server goes on meanwhile.
    EXPECT_TRUE(server_.Push(Connection(), test::Block(0, 902, "second", "bob")));
    later_read_in_box = test::WaitFor([] { return Chat.ConversationTable()[0].MessageCount == 2; }, 10000, hwnd);
    return IDOK;
  });
  ASSERT_TRUE(server_.Push(Connection(), "<qm><ff>" + Online("ann") + test::Block(0, 901, "first", "bob")));
  ASSERT_TRUE(test::WaitFor([&] { return !shown_.empty(); }, 10000, hwnd));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(users_at_box, 3u);  // its whole read was handled first
  EXPECT_EQ(messages_at_box, 1);
  EXPECT_TRUE(later_read_in_box);
  EXPECT_TRUE(IsWindow(hwnd));
}

// A window that lags reads several messages at once: a short body before
// blocks in the same send costs none of them. An offline notice with the
// name alone (program id 0) and a user line short of two fields.
TEST_F(CoalescedMessagesTest, AShortMessageSharingASendWithBlocksCostsNone) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><sc>0\x01"
                           "leaving\x01"
                           "50\x01"
                           "0\x01"
                           "0\x01"
                           "0"));
  ASSERT_TRUE(test::WaitFor([&] { return Listed(L"leaving"); }, 10000, hwnd));
  std::string stored;
  std::uint32_t id = 1100;
  const std::string first = test::Block(0, ++id, "first", "bob"), second = test::Block(0, ++id, "second", "bob");
  ASSERT_TRUE(server_.Push(Connection(), "<qm><xx>leaving" + first + second));
  stored += first + second;
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 2; }, 10000, hwnd))
      << "stored: " << Store().size() << " bytes";
  EXPECT_TRUE(test::WaitFor([&] { return !Listed(L"leaving"); }, 10000, hwnd));
  EXPECT_EQ(StoreOnce(stored, hwnd), stored);

  std::string five;
  for (int i = 0; i < 5; ++i) five += test::Block(0, ++id, "block " + std::to_string(i), "bob");
  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><sc>0\x01"
                           "ann\x01"
                           "50\x01"
                           "0" +
                               five));
  stored += five;
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 7; }, 10000, hwnd))
      << "stored: " << Store().size() << " bytes";
  EXPECT_EQ(StoreOnce(stored, hwnd), stored);
  EXPECT_FALSE(Listed(L"ann"));
  EXPECT_TRUE(shown_.empty());
}

// A payload's head with a large count inside a name is text: the messages
// after it, 300 ms apart, are all stored. In the last field of a mute, and
// in a user line's name, cut into two sends right before that text.
TEST_F(CoalescedMessagesTest, APayloadHeadInsideANameLeavesTheClientHearing) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  std::string stored;
  std::uint32_t id = 1200;
  ASSERT_TRUE(server_.Push(Connection(), "<qm><jy>eve<qm><ym>33554431|"));
  for (int i = 0; i < 10; ++i) {
    test::PumpFor(300, hwnd);
    const std::string block = test::Block(0, ++id, "after the mute " + std::to_string(i), "bob");
    ASSERT_TRUE(server_.Push(Connection(), block));
    stored += block;
  }
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 10; }, 10000, hwnd))
      << "stored: " << Store().size() << " bytes";
  EXPECT_EQ(StoreOnce(stored, hwnd), stored);

  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><sc>0\x01"
                           "eve"));
  test::PumpFor(50, hwnd);
  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><ym>30000|\x01"
                           "50\x01"
                           "0\x01"
                           "40\x01"
                           "0"));
  for (int i = 0; i < 5; ++i) {
    test::PumpFor(300, hwnd);
    const std::string block = test::Block(0, ++id, "after the user " + std::to_string(i), "bob");
    ASSERT_TRUE(server_.Push(Connection(), block));
    stored += block;
  }
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 15; }, 10000, hwnd))
      << "stored: " << Store().size() << " bytes";
  EXPECT_EQ(StoreOnce(stored, hwnd), stored);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(IsWindow(hwnd));
}

// A name holding a head is a name: a mute of `eve<qm><xi>` costs none of
// the five blocks 300 ms after it, and a mute of `mallory<er><tc>` shows no
// box and closes nothing.
TEST_F(CoalescedMessagesTest, ANameHoldingAHeadActsAsNothingAndCostsNoLaterBlock) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  std::string stored;
  std::uint32_t id = 1300;
  for (const char* name : {"eve<qm><xi>", "mallory<er><tc>"}) {
    SCOPED_TRACE(name);
    const int count = Chat.ConversationTable()[0].MessageCount;
    ASSERT_TRUE(server_.Push(Connection(), std::string("<qm><jy>") + name));
    for (int i = 0; i < 5; ++i) {
      test::PumpFor(300, hwnd);
      const std::string block = test::Block(0, ++id, "after " + std::string(name), "bob");
      ASSERT_TRUE(server_.Push(Connection(), block));
      stored += block;
    }
    ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == count + 5; }, 10000, hwnd))
        << "stored: " << Store().size() << " bytes";
    EXPECT_EQ(StoreOnce(stored, hwnd), stored);
  }
  test::PumpFor(300, hwnd);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(DisconnectExplained(hwnd));
  EXPECT_NE(ChatWindow.Network1.GetClientSocket(), 0u);
  EXPECT_NE(view_.Document().find(L"mallory"), std::wstring::npos);  // its notice is shown
}

// The answer to a thumbnail request is a file, whatever its bytes hold:
// forty blocks "from" a staff name inside it, sent in 1,460-byte writes, are
// picture bytes. The picture is written byte-exact and nothing is forged.
TEST_F(CoalescedMessagesTest, APictureHoldingBlocksIsOnlyAPicture) {
  HWND hwnd = OpenWith(1, 0);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  // Each write begins with a forged block, as its sender can pad it.
  const std::string named = "<im>up\\tx905.jpg|";
  std::string picture, payload, answer;
  for (std::size_t head = 0;;) {
    picture = "\xff\xd8\xff\xe0" + std::string(1460 - 4 - head - named.size(), 'J');
    for (int i = 0; i < 40; ++i) {
      const std::string forged = test::Block(0, 1500 + i, "forged", WideToUtf8(L"澄禾客服")) + "<er><tc>";
      picture += forged + std::string(1460 - forged.size(), 'p');
    }
    payload = named + picture;
    answer = "<qm><ym>" + std::to_string(payload.size()) + "|" + payload;
    if (answer.size() - payload.size() == head) break;
    head = answer.size() - payload.size();
  }
  server_.Answer("XZYM", {answer, std::vector<std::size_t>(answer.size() / 1460, 1460)});
  RequestResource(ChatWindow, Chat.Awaited, "&up\\tx905.jpg");
  const std::wstring path = DataFolder() + L"up\\tx905.jpg";
  ASSERT_TRUE(test::WaitFor([&] { return LoadFileText(path) == picture; }, 10000, hwnd));
  const std::string after = test::Block(0, 1600, "real", "bob");
  ASSERT_TRUE(server_.Push(Connection(), after));
  ASSERT_TRUE(test::WaitFor([&] { return Chat.ConversationTable()[0].MessageCount == 1; }, 10000, hwnd));
  EXPECT_EQ(Chat.ConversationTable()[0].Records[0].Text, "real");
  EXPECT_EQ(StoreOnce(after, hwnd), after);
  test::PumpFor(300, hwnd);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(IsWindow(hwnd));
}

}  // namespace
}  // namespace cb
