// Messages and notices arriving at the chat window: records, the in-memory
// view, the store file "xiaoxi.ls", unread counts, the call sound (recorded
// through its seam), the tray blink, recalls, mutes, kicks and the idle
// auto-reply. The tables are filled by hand as an accepted login would.
#include "chat/incoming_messages.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "chat/core/message_blocks.h"
#include "chat/core/utf8_literal.h"
#include "chat/data_folder.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

constexpr double kNow = 46368.5;  // 2026-12-12 12:00

// Records and blocks hold UTF-8 bytes, while the view and the controls use wide strings.
std::string U8(std::u8string_view text) { return std::string(Utf8Literal(text)); }

MessageRecord Record(std::uint32_t id, std::string sender, std::string text) {
  MessageRecord record;
  record.MessageId = id;
  record.Time = kNow;
  record.Sender = std::move(sender);
  record.Points = 2500;
  // 2500 points have passed the thresholds 10, 1000 and 2000, so the level is 3.
  record.Level = PointsToLevel(record.Points);
  record.ProgramId = 40;
  record.Text = std::move(text);
  return record;
}

// Builds a message as it arrives. Received blocks are stored byte for byte, so the same call also
// gives the expected content of the store.
std::string Block(int conversation, std::uint32_t id, std::string sender = "bob", std::string text = "hello") {
  return MakeMessageBlock(Record(id, std::move(sender), std::move(text)), conversation);
}

// Replaces the clock, the call sound and the sending of replies with recorders, so a case can
// count what happened. The cases work on the global Chat, ChatWindow and ChatState, so whatever
// one of them changes there must be reset before the next.
class IncomingMessagesTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    // A fixed clock lets the mute ends be compared with an exact sum.
    SetChatClockSource([] { return kNow; });
    SetMessageSoundPlayer([this] { ++sounds_; });
    // The reply is read from Text1 at the moment of sending, so replies_ holds the text the box
    // had then.
    SetAutoReplySender([this](ChatForm& self) { replies_.push_back(self.Text1.GetText()); });
  }
  void TearDown() override {
    // Both hooks capture this fixture object and must be gone before it is destroyed.
    SetMessageSoundPlayer(nullptr);
    SetAutoReplySender(nullptr);
    ChatState.PrivateShielded = false;
    ChatWindowFixture::TearDown();
  }

  // The chat window with the own account, conversations 0 to `count` - 1 in
  // List1 and conversation `selected` on screen.
  HWND OpenWith(int count, int selected, std::int32_t own_admin_level = 0) {
    HWND hwnd = Open();
    UserRecord own;
    own.Name = L"me";
    own.AdminLevel = own_admin_level;
    UserRecord bob;
    bob.Name = L"bob";
    // The own account must come first, because index 0 is read as the own one. The rows of List2
    // follow the same order as this table.
    Chat.Users = {own, bob};
    ChatWindow.List2.AddItem(L"me");
    ChatWindow.List2.AddItem(L"bob");
    // Replaces the whole table, so records and unread counts of an earlier round do not survive. A
    // conversation's number is its index here and its row in List1.
    Chat.Conversations.assign(static_cast<std::size_t>(count), Conversation{});
    for (int i = 0; i < count; ++i) {
      Chat.Conversations[static_cast<std::size_t>(i)].Name = "group" + std::to_string(i);
      ChatWindow.List1.AddItem(L"group" + std::to_wstring(i));
    }
    ChatWindow.List1.SetListIndex(selected);
    return hwnd;
  }
  std::wstring StorePath() const { return ChatState.DataFolder.Get() + L"xiaoxi.ls"; }
  std::string Store() const { return LoadFileText(StorePath()); }
  // Another window in front of the chat window.
  void PutAnotherWindowInFront() {
    // The call sound depends on which window is in front, so the switch is confirmed before the
    // case goes on.
    other_ = CreateWindowExW(0, L"STATIC", L"front", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    SetForegroundWindow(other_);
    test::PumpUntilIdle();
    ASSERT_EQ(GetForegroundWindow(), other_);
  }
  void PutChatWindowInFront(HWND hwnd) {
    if (other_) DestroyWindow(other_);
    other_ = nullptr;
    SetForegroundWindow(hwnd);
    test::PumpUntilIdle();
    ASSERT_EQ(GetForegroundWindow(), hwnd);
  }

  int sounds_ = 0;
  std::vector<std::wstring> replies_;
  HWND other_ = nullptr;
};

TEST_F(IncomingMessagesTest, ThreeBlocksInOneReadEnterRecordsViewAndStore) {
  HWND hwnd = OpenWith(2, 0);
  PutChatWindowInFront(hwnd);
  // Opening the window may already have run scripts, so only the increase is compared.
  const std::size_t scripts = view_.Scripts().size();
  const std::string read =
      Block(0, 11, "bob", "one") + Block(0, 12, "ann", "two") + Block(0, 13, "bob", "three") + std::string(kRecallTag);
  Receive(read);

  const Conversation& conversation = Chat.Conversations[0];
  ASSERT_EQ(conversation.MessageCount, 3);
  EXPECT_EQ(conversation.Records[0].Text, "one");
  EXPECT_EQ(conversation.Records[1].Sender, "ann");
  // The recall tag came directly behind the third block. It changes only that record's text, where
  // it appears as a readable suffix.
  EXPECT_EQ(conversation.Records[2].Text, "three" + U8(u8"(已经撤回)"));
  EXPECT_EQ(conversation.UnreadCount, 0);
  for (const wchar_t* id : {L"<div id=\"11\">", L"<div id=\"12\">", L"<div id=\"13\">"}) {
    EXPECT_NE(view_.Document().find(id), std::wstring::npos) << id;
  }
  EXPECT_LT(view_.Document().find(L"id=\"11\""), view_.Document().find(L"id=\"13\""));
  // One scroll to the bottom for each of the three messages.
  ASSERT_EQ(view_.Scripts().size(), scripts + 3);
  EXPECT_EQ(view_.Scripts().back().script, L"window.scrollTo(0,document.body.scrollHeight)");
  EXPECT_EQ(view_.Scripts().back().language, L"JavaScript");
  // The store keeps the bytes of the read, with the tag as it came and not as the suffix shown in
  // the record.
  EXPECT_EQ(Store(), read);
  EXPECT_EQ(sounds_, 0);  // on screen with the chat window in front
  EXPECT_FALSE(ChatWindow.Timer2.GetEnabled());
}

TEST_F(IncomingMessagesTest, CompressedBytesHoldingTheMarkerDoNotCutTheRead) {
  OpenWith(1, 0);
  // Bytes that do not compress are stored as they are, "<qm><xi>" included.
  std::string text;
  // A generator with a fixed seed gives the same hard-to-compress bytes on each run. They range
  // from 0x20 to 0xEF, so no 0x01 separator occurs among them.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += static_cast<char>(0x20 + (seed >> 16) % 0xD0);
    if (i == 150) text += "<qm><xi>";
  }
  const std::string block = Block(0, 21, "bob", text);
  // The search starts at 8 to skip the block's own marker of eight characters. Without a second
  // marker inside the data the case would prove nothing.
  ASSERT_NE(block.find("<qm><xi>", 8), std::string::npos);
  Receive(block + Block(0, 22));
  ASSERT_EQ(Chat.Conversations[0].MessageCount, 2);
  EXPECT_EQ(Chat.Conversations[0].Records[0].Text, text);
  EXPECT_EQ(Chat.Conversations[0].Records[1].MessageId, 22u);
}

TEST_F(IncomingMessagesTest, AnotherConversationsMessageCountsAsUnreadSoundsAndBlinks) {
  OpenWith(3, 0);
  const std::wstring before = view_.Document();
  // Conversation 0 is on screen, so a message for 2 raises the unread count, sounds and starts the
  // blink timer, but leaves the view alone.
  Receive(Block(2, 31));
  EXPECT_EQ(Chat.Conversations[2].MessageCount, 1);
  EXPECT_EQ(Chat.Conversations[2].UnreadCount, 1);
  EXPECT_EQ(Chat.Conversations[0].UnreadCount, 0);
  EXPECT_EQ(sounds_, 1);
  EXPECT_TRUE(ChatWindow.Timer2.GetEnabled());
  EXPECT_EQ(view_.Document(), before);
  EXPECT_EQ(Store(), Block(2, 31));
}

TEST_F(IncomingMessagesTest, AnotherTabOfTheSelectedConversationIsNotItsChatPage) {
  OpenWith(1, 0);
  // Row 0 is still selected, but its chat page is not the tab being shown, so the message is
  // treated as unseen.
  Chat.Conversations[0].CurrentTab = 2;
  Receive(Block(0, 32));
  EXPECT_EQ(Chat.Conversations[0].UnreadCount, 1);
  EXPECT_EQ(view_.Document(), L"");
}

TEST_F(IncomingMessagesTest, TheCallSoundsForAMessageOnScreenOnlyWithTheChatWindowBehind) {
  HWND hwnd = OpenWith(1, 0);
  PutChatWindowInFront(hwnd);
  Receive(Block(0, 41));
  EXPECT_EQ(sounds_, 0);
  PutAnotherWindowInFront();
  // The window in front decides only about the sound. The conversation is still the selected one,
  // so nothing becomes unread and the tray does not blink.
  Receive(Block(0, 42));
  EXPECT_EQ(sounds_, 1);
  EXPECT_EQ(Chat.Conversations[0].UnreadCount, 0);
  EXPECT_FALSE(ChatWindow.Timer2.GetEnabled());
  DestroyWindow(other_);
}

TEST_F(IncomingMessagesTest, AShieldedGroupsMessageIsOnlyStored) {
  OpenWith(2, 0);
  Chat.Conversations[1].Shield = 1;
  // The shield holds back the record, the unread count, the sound and the blink, but the block
  // still reaches the store.
  Receive(Block(1, 51));
  EXPECT_EQ(Chat.Conversations[1].MessageCount, 0);
  EXPECT_EQ(Chat.Conversations[1].UnreadCount, 0);
  EXPECT_EQ(sounds_, 0);
  EXPECT_FALSE(ChatWindow.Timer2.GetEnabled());
  EXPECT_EQ(Store(), Block(1, 51));
}

TEST_F(IncomingMessagesTest, AMessageOfAConversationTheLoginDidNotGiveIsOnlyStored) {
  OpenWith(2, 0);
  // With two conversations the valid numbers are 0 and 1. Both 7 and -1 must be rejected before
  // they index the table, yet neither message is lost from the store.
  Receive(Block(7, 52) + Block(-1, 53));
  EXPECT_EQ(Chat.Conversations[0].MessageCount + Chat.Conversations[1].MessageCount, 0);
  EXPECT_EQ(sounds_, 0);
  EXPECT_EQ(Store(), Block(7, 52) + Block(-1, 53));
}

TEST_F(IncomingMessagesTest, AHashFramedTextOnScreenIsShownOnceAndNotKept) {
  OpenWith(2, 0);
  Receive(Block(0, 61, "bob", "##note##"));
  EXPECT_NE(view_.Document().find(L"##note##"), std::wstring::npos);
  // A text framed by ## is written to the view and the store but gets no record, unlike the same
  // text off screen below.
  EXPECT_EQ(Chat.Conversations[0].MessageCount, 0);
  EXPECT_EQ(Store(), Block(0, 61, "bob", "##note##"));

  Receive(Block(1, 62, "bob", "##note##"));  // not on screen: kept and unread
  EXPECT_EQ(Chat.Conversations[1].MessageCount, 1);
  EXPECT_EQ(Chat.Conversations[1].UnreadCount, 1);
}

TEST_F(IncomingMessagesTest, AConfirmationGivesTheNewerUnconfirmedRecordItsIdViewAndBlock) {
  OpenWith(2, 0);
  // Id 0 marks an own message the server has not confirmed yet. With two of them waiting, the
  // search must begin at the newest.
  AppendRecord(Chat.Conversations[0], Record(0, "me", "older"));
  AppendRecord(Chat.Conversations[0], Record(0, "me", "newer"));
  // The id is above 2147483647, so it has to be read as unsigned. The literal is split after \x01
  // because a hex escape would otherwise swallow the digits that follow.
  Receive(std::string("<qm><xj>0\x01") + "4000000001");

  const Conversation& conversation = Chat.Conversations[0];
  EXPECT_EQ(conversation.Records[0].MessageId, 0u);
  EXPECT_EQ(conversation.Records[1].MessageId, 4000000001u);
  EXPECT_NE(view_.Document().find(L"<div id=\"4000000001\">"), std::wstring::npos);
  EXPECT_NE(view_.Document().find(L"newer"), std::wstring::npos);
  // An own message enters the store only when it is confirmed, as a block that already carries its
  // id.
  EXPECT_EQ(Store(), MakeMessageBlock(conversation.Records[1], 0));
}

// A server sends the confirmation of an own message and its broadcast back
// to back, and one read carries both: neither may swallow the other.
TEST_F(IncomingMessagesTest, MessagesCoalescedInOneSendAllArrive) {
  HWND hwnd = OpenWith(2, 0);
  // The server can push only to a connection that exists, so the case waits for it first.
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  AppendRecord(Chat.Conversations[0], Record(0, "me", "mine"));
  const std::string broadcast = Block(0, 501, "bob", "broadcast");
  ASSERT_TRUE(server_.Push(Connection(), std::string("<qm><xj>0\x01") + "500" + broadcast));
  ASSERT_TRUE(test::WaitFor([&] { return Chat.Conversations[0].MessageCount == 2; }, 10000, hwnd));
  const Conversation& conversation = Chat.Conversations[0];
  EXPECT_EQ(conversation.Records[0].MessageId, 500u);
  EXPECT_EQ(conversation.Records[1].MessageId, 501u);
  // Built after the confirmation, because the block contains the id 500 the record has just
  // received.
  const std::string confirmed = MakeMessageBlock(conversation.Records[0], 0);
  EXPECT_EQ(Store(), confirmed + broadcast);

  // A block, an acknowledgement and a block; a user online and a block.
  const std::string first = Block(0, 502, "bob", "first"), second = Block(0, 503, "bob", "second");
  const std::string third = Block(0, 504, "ann", "third");
  ASSERT_TRUE(server_.Push(Connection(), first + "<qm><ok>" + second));
  ASSERT_TRUE(server_.Push(Connection(),
                           "<qm><sc>ann\x01"
                           "120\x01"
                           "0\x01"
                           "40\x01"
                           "0\x01"
                           "0" +
                               third));
  // Waits for totals and not for single reads, since the two pushes may arrive together or in
  // pieces: two messages from before plus three new ones make five.
  ASSERT_TRUE(test::WaitFor([&] { return Chat.Conversations[0].MessageCount == 5; }, 10000, hwnd));
  EXPECT_TRUE(test::WaitFor([&] { return Chat.Users.size() == 3; }, 10000, hwnd));
  // The acknowledgement and the user coming online leave nothing in the store, and the blocks keep
  // their order of arrival.
  EXPECT_EQ(Store(), confirmed + broadcast + first + second + third);
  for (const wchar_t* text : {L"mine", L"broadcast", L"first", L"second", L"third"}) {
    EXPECT_NE(view_.Document().find(text), std::wstring::npos) << WideToUtf8(text);
  }
}

TEST_F(IncomingMessagesTest, AConfirmationOffScreenOrWithoutAnUnconfirmedRecordChangesNoView) {
  OpenWith(2, 0);
  AppendRecord(Chat.Conversations[1], Record(0, "me", "sent"));
  AppendRecord(Chat.Conversations[0], Record(9, "me", "confirmed"));
  // Conversation 1 is off screen: its record gets the id and is stored, but nothing is drawn.
  Receive(std::string("<qm><xj>1\x01") + "70");
  EXPECT_EQ(Chat.Conversations[1].Records[0].MessageId, 70u);
  EXPECT_EQ(view_.Document(), L"");
  EXPECT_EQ(Store(), MakeMessageBlock(Chat.Conversations[1].Records[0], 1));

  // In turn: a conversation whose only record already has an id, a number past the table, a
  // negative number, a missing id and one field too many.
  for (const char* body : {"0\x01"
                           "71",
                           "5\x01"
                           "72",
                           "-1\x01"
                           "73",
                           "0",
                           "0\x01"
                           "1\x01"
                           "2"}) {
    SCOPED_TRACE(body);
    Receive(std::string("<qm><xj>") + body);
  }
  EXPECT_EQ(Chat.Conversations[0].Records[0].MessageId, 9u);
  EXPECT_EQ(view_.Document(), L"");
  // Still the single block from before the loop, so none of the bodies added to the store.
  EXPECT_EQ(Store(), MakeMessageBlock(Chat.Conversations[1].Records[0], 1));
}

// One recall and its expected result. Two levels decide it: the one in body tells a recall by the
// sender (0) from one by an administrator (5), and own_admin_level tells whether the reader loses
// the text (0) or keeps it with a note added (3).
struct RecallCase {
  const char* what;
  std::int32_t own_admin_level;
  std::string body;  // level 0x01 id 0x01 name
  std::string text;
  std::wstring element;
};

TEST_F(IncomingMessagesTest, ARecallReplacesTheElementOfTheRecordInTheCurrentConversation) {
  const RecallCase cases[] = {
      {"by its sender, seen by an ordinary user", 0, std::string("0\x01") + "81\x01" + "bob", U8(u8"##[撤销]##"),
       L"<font color=\"#C0C0C0\">## bob 撤回了一条消息 ##</font>"},
      {"by an administrator, seen by an ordinary user", 0, std::string("5\x01") + "81\x01" + "boss", U8(u8"##[撤回]##"),
       L"<font color=\"#C0C0C0\">## 本消息已经被管理员撤回 ##</font>"},
      {"by its sender, seen by an administrator", 3, std::string("0\x01") + "81\x01" + "bob",
       "hello" + U8(u8"(已经撤回)"), L"hello(已经撤回)"},
      {"by an administrator, seen by an administrator", 3, std::string("5\x01") + "81\x01" + "boss",
       "hello" + U8(u8"(已经被管理员撤回)"), L"hello(已经被管理员撤回)"},
  };
  for (const RecallCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = OpenWith(2, 1, c.own_admin_level);
    // Empties the view, so an element of the previous round cannot satisfy the search.
    view_.Navigate(L"about:blank");
    AppendRecord(Chat.Conversations[1], Record(81, "bob", "hello"));
    // The recall replaces an existing element, so the message has to be drawn first.
    AppendRecordToView(ChatWindow, Chat.Conversations[1].Records[0]);
    const std::string read = "<qm><ch>" + c.body;
    Receive(read);
    EXPECT_EQ(Chat.Conversations[1].Records[0].Text, c.text);
    const std::wstring& document = view_.Document();
    const std::size_t element = document.find(L"<div id=\"81\">");
    ASSERT_NE(element, std::wstring::npos);
    // The search starts at the element with id 81, so a match before it does not count.
    EXPECT_NE(document.find(c.element, element), std::wstring::npos);
    EXPECT_EQ(document.find(L"<div class=\"nr\">hello</div>"), std::wstring::npos);
    // The recall itself is stored as it came.
    EXPECT_EQ(Store(), read);
    // The rounds share the window, the store file and the table, so all three are cleared before
    // the next one.
    DestroyWindow(hwnd);
    DeleteFileW(StorePath().c_str());
    Chat.Conversations.clear();
  }
}

TEST_F(IncomingMessagesTest, ARecallOfAnotherConversationOrAnUnknownIdLeavesTheView) {
  OpenWith(2, 0);
  AppendRecord(Chat.Conversations[1], Record(91, "bob", "hello"));
  // An element with the id of a message from conversation 1 is put on screen while 0 is selected.
  // A replacement that went by id alone would overwrite it.
  view_.WriteDocument(L"<div id=\"91\">kept</div>", false);
  Receive(std::string("<qm><ch>0\x01") + "91\x01" + "bob");
  EXPECT_EQ(Chat.Conversations[1].Records[0].Text, U8(u8"##[撤销]##"));
  Receive(std::string("<qm><ch>0\x01") + "99\x01" + "bob");
  // The name is missing here, so the notice is ignored; the id 99 before it belongs to no record.
  Receive(std::string("<qm><ch>0\x01") + "91");
  EXPECT_EQ(view_.Document(), L"<div id=\"91\">kept</div>");
}

TEST_F(IncomingMessagesTest, TheOwnAccountsMuteDisablesInputAndStartsTheCountdown) {
  HWND hwnd = OpenWith(2, 1);
  // Both controls are enabled first, otherwise finding them disabled afterwards would show
  // nothing.
  ChatWindow.Text1.SetEnabled(true);
  ChatWindow.QMbunGroup1.SetEnabled(true);
  Receive("<qm><jy>me");
  // Times count in days, so two hours are 2.0 / 24.
  EXPECT_DOUBLE_EQ(Chat.Users[0].MuteUntil, kNow + 2.0 / 24);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kChatInput)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kChatToolbar)));
  EXPECT_TRUE(ChatWindow.Timer3.GetEnabled());
  EXPECT_NE(view_.Document().find(L"##&nbsp;me&nbsp;被管理员禁言2小时 ##"), std::wstring::npos);
  // The notice is drawn in the view but does not become a record.
  EXPECT_EQ(Chat.Conversations[1].MessageCount, 0);
}

TEST_F(IncomingMessagesTest, AnotherUsersMuteOrKickShowsItsNoticeOnly) {
  HWND hwnd = OpenWith(2, 0);
  ChatWindow.Text1.SetEnabled(true);
  Receive("<qm><jy>bob");
  // The mute end is noted for bob as well, but only a mute of the own account locks the input and
  // starts the countdown.
  EXPECT_DOUBLE_EQ(Chat.Users[1].MuteUntil, kNow + 2.0 / 24);
  EXPECT_EQ(Chat.Users[0].MuteUntil, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kChatInput)));
  EXPECT_FALSE(ChatWindow.Timer3.GetEnabled());

  Receive("<qm><tc>" + U8(u8"小明<b>"));  // not online: the notice still shows
  // The name goes into HTML, so its <b> must appear escaped and not act as a tag.
  EXPECT_NE(view_.Document().find(L"##&nbsp;小明&lt;b&gt;&nbsp;被管理员踢出客服，并且24小时内同账号和IP无法登录 ##"),
            std::wstring::npos);
  EXPECT_EQ(Chat.Conversations[0].MessageCount, 0);
  EXPECT_EQ(Chat.Users.size(), 2u);
  EXPECT_EQ(Store(), "");  // notices are not stored
}

TEST_F(IncomingMessagesTest, ANoticeOnAnotherTabIsNotWrittenNorKept) {
  OpenWith(1, 0);
  Chat.Conversations[0].CurrentTab = 1;
  Receive("<qm><tc>bob");
  EXPECT_EQ(view_.Document(), L"");
  // MessageCount says how many records are valid. Records may be longer, so its size must not be
  // used for that.
  EXPECT_EQ(Chat.Conversations[0].MessageCount, 0);
  ASSERT_GE(Chat.Conversations[0].Records.size(), 1u);  // the array keeps the element
}

TEST_F(IncomingMessagesTest, TheIdleAutoReplyAnswersAfterMoreThanThreeMinutes) {
  // The last two cases guard against loops: an account must not answer itself, and two idle
  // accounts must not keep answering each other's automatic replies.
  struct Case {
    const char* what;
    std::uint32_t idle;
    std::string sender, text;
    std::size_t replies;
  } cases[] = {
      {"idle 180000 ms", 180000, "bob", "hi", 0},
      {"idle 180001 ms", 180001, "bob", "hi", 1},
      {"the own account's message", 200000, "me", "hi", 0},
      {"another auto-reply", 200000, "bob", "@me " + U8(u8"（自动回复）暂时离开"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Own level 1 is needed, as ordinary users never reply. Conversation 1 is selected so that the
    // switch to 0 can be seen.
    HWND hwnd = OpenWith(2, 1, 1);
    Chat.LastInputTick = 1000;
    // The idle time is the tick minus LastInputTick: 181000 - 1000 = 180000 is not yet enough, one
    // millisecond more is.
    SetChatTickSource([&c] { return 1000 + c.idle; });
    replies_.clear();
    Receive(Block(0, 101, c.sender, c.text));
    ASSERT_EQ(replies_.size(), c.replies);
    if (c.replies != 0) {
      EXPECT_EQ(replies_[0],
                L"@bob （自动回复）暂时离开，回来后再回复你，如果你要下线，需要我主动回复你，请留下你的电子邮件。");
      EXPECT_EQ(ChatWindow.List1.GetListIndex(), 0);  // switched to the private channel first
    } else {
      EXPECT_EQ(ChatWindow.List1.GetListIndex(), 1);
    }
    DestroyWindow(hwnd);
    Chat.Conversations.clear();
  }
}

TEST_F(IncomingMessagesTest, EveryBlockOfTheReadGetsItsOwnAutoReply) {
  OpenWith(1, 0, 1);
  Chat.LastInputTick = 0;
  SetChatTickSource([] { return 200000u; });
  // The message from cat is in conversation 1 and gets no answer, so four blocks give three
  // replies. Replying does not count as input, otherwise the idle time would end after the first.
  Receive(Block(0, 111, "bob") + Block(0, 112, "ann") + Block(1, 113, "cat") + Block(0, 114, "dan"));
  ASSERT_EQ(replies_.size(), 3u);
  EXPECT_EQ(replies_[0].substr(0, 5), L"@bob ");
  EXPECT_EQ(replies_[1].substr(0, 5), L"@ann ");
  EXPECT_EQ(replies_[2].substr(0, 5), L"@dan ");
}

TEST_F(IncomingMessagesTest, AnOrdinaryUserNeverAutoReplies) {
  OpenWith(1, 0, 0);
  Chat.LastInputTick = 0;
  // The idle time is far beyond the limit, so the level 0 alone keeps the reply back.
  SetChatTickSource([] { return 900000u; });
  Receive(Block(0, 121));
  EXPECT_TRUE(replies_.empty());
}

TEST_F(IncomingMessagesTest, TheSoundFollowsThePrivateChannelsShield) {
  OpenWith(2, 0);
  PlayMessageSound();
  EXPECT_EQ(sounds_, 1);
  Chat.Conversations[0].Shield = 1;
  PlayMessageSound();
  EXPECT_EQ(sounds_, 1);

  // The poll thread reads only the atomic copy, then the settings.
  ChatState.PrivateShielded = true;
  // The join comes before sounds_ is read, since the counter is a plain int written by the other
  // thread.
  std::thread([] { PlayMessageSound(); }).join();
  EXPECT_EQ(sounds_, 1);
  ChatState.PrivateShielded = false;
  // The table still has Shield set to 1 here, yet the call sounds, so this thread does not consult
  // the table.
  std::thread([] { PlayMessageSound(); }).join();
  EXPECT_EQ(sounds_, 2);
  // With the atomic copy false, the setting alone silences the call.
  ASSERT_TRUE(IniWrite(SetupIniPath(), L"group", L"shield0", L"1"));
  std::thread([] { PlayMessageSound(); }).join();
  EXPECT_EQ(sounds_, 2);

  // Before a login has filled the table the settings decide, on any thread.
  Chat.Conversations.clear();
  // The table is empty, so its first entry must not be read; the setting, still 1, keeps the call
  // silent.
  PlayMessageSound();
  EXPECT_EQ(sounds_, 2);
  ASSERT_TRUE(IniWrite(SetupIniPath(), L"group", L"shield0", L"0"));
  PlayMessageSound();
  EXPECT_EQ(sounds_, 3);
}

// The call sound is a resource of the library itself, as PlaySound with
// SND_RESOURCE over the library's module finds it.
TEST(CarelineCallSound, IsAWaveResourceOfTheLibrary) {
  const std::wstring path = L"Z:" + Utf8ToWide(CB_BINARY_DIR) + L"/Careline.dll";
  // Loading as a data file makes the resources available without running any code of the library.
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(library);
  HRSRC found = FindResourceW(library, L"WAV_CALL", L"WAVE");
  ASSERT_TRUE(found);
  // The pointer leads into the loaded library and needs no release of its own, but it is valid
  // only until FreeLibrary.
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(library, found)));
  ASSERT_TRUE(bytes);
  // A plain PCM wave header takes 44 bytes, so a larger resource has something behind it.
  ASSERT_GT(SizeofResource(library, found), 44u);
  EXPECT_EQ(std::string(bytes, 4), "RIFF");
  // Bytes 4 to 7 hold the RIFF size, which varies with the sound and is skipped.
  EXPECT_EQ(std::string(bytes + 8, 8), "WAVEfmt ");
  FreeLibrary(library);
}

}  // namespace
}  // namespace cb
