// Sending what the user typed through the session: the sending rules, the
// frames as they go on the wire, the unconfirmed record, its confirmation,
// failed and refused sends, a lost connection and the input box across
// logins. The clock is the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chat/core/chat_session.h"
#include "chat/core/message_blocks.h"
#include "common/core/compressed_text.h"
#include "common/core/date_text.h"
#include "common/core/protocol_frame.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_seed.h"
#include "tests/chat/core/session_fixtures.h"

namespace cb {
namespace {

const double kStart = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;

double At(double seconds) { return kStart + seconds / 86400.0; }

struct Sent {
  std::string conversation;
  std::string text;
  std::string time;
};

// The own account "alice" and the user "bob", the private channel and one
// group; `conversation` selected.
void Open(test::ChatRig& rig, const UserRecord& own, int conversation) {
  UserRecord bob;
  bob.Name = L"bob";
  ChatSessionSeed::Users(rig.session) = {own, bob};
  ChatSessionSeed::Users(rig.session)[0].Name = L"alice";
  ChatSessionSeed::Conversations(rig.session).resize(2);
  // Named as the standard login names them, so a login finds them again.
  ChatSessionSeed::Conversations(rig.session)[0].Name = WideToUtf8(L"澄禾软件客服");
  ChatSessionSeed::Conversations(rig.session)[1].Name = WideToUtf8(L"计算器用户群");
  rig.host.conversation = conversation;
}

// Typed and sent seven seconds after the last: never more than nine a minute.
void Type(test::ChatRig& rig, const std::wstring& text) {
  rig.host.now = std::max(rig.host.now, kStart) + 7.0 / 86400;
  rig.host.input = text;
  rig.session.SendText(rig.host);
}

std::string Confirmation(int conversation, std::uint32_t id) {
  return "<qm><xj>" + std::to_string(conversation) + "\x01" + std::to_string(id);
}

// The ids of the conversation's records, oldest first.
std::vector<std::uint32_t> Ids(const Conversation& conversation) {
  std::vector<std::uint32_t> ids;
  for (std::int32_t i = 0; i < conversation.MessageCount; ++i) ids.push_back(conversation.Records[i].MessageId);
  return ids;
}

std::vector<std::string> Texts(const Conversation& conversation) {
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < conversation.MessageCount; ++i) texts.push_back(conversation.Records[i].Text);
  return texts;
}

class ChatSessionSendTest : public ::testing::Test {
 protected:
  // The own account "alice" and the user "bob", the private channel and one
  // group; `conversation` selected.
  void OpenAs(const UserRecord& own, int conversation) { Open(rig_, own, conversation); }
  void OpenAs(int admin_level, int conversation) {
    UserRecord own;
    own.AdminLevel = admin_level;
    OpenAs(own, conversation);
  }
  void SendAt(double seconds, const std::wstring& text) {
    host_.now = At(seconds);
    host_.input = text;
    Chat().SendText(host_);
  }
  // The XIXI frames sent so far.
  std::vector<Sent> SentFrames() {
    std::vector<Sent> sent;
    for (const std::string& frame : host_.frames) {
      FrameParts parts;
      EXPECT_TRUE(ReadProtocolFrame(frame, "<qm>", parts));
      EXPECT_EQ(parts.command, "XIXI");
      std::string nonce;
      std::vector<std::string> fields;
      EXPECT_TRUE(ParsePlainBody(UncompressText(parts.body), nonce, fields));
      if (fields.size() == 3) sent.push_back({fields[0], fields[1], fields[2]});
    }
    return sent;
  }
  ChatSession& Chat() { return rig_.session; }
  std::int32_t Records(int conversation) { return ChatSessionSeed::Conversations(Chat())[conversation].MessageCount; }

  test::ChatRig rig_;
  test::RecordingChatHost& host_ = rig_.host;
};

TEST_F(ChatSessionSendTest, ASentMessageKeepsAnUnconfirmedRecord) {
  UserRecord own;
  own.Points = 2500;
  own.ProgramId = 40;
  OpenAs(own, 1);
  SendAt(0, L"你好");

  const std::vector<Sent> sent = SentFrames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].conversation, "1");
  EXPECT_EQ(sent[0].text, "\xe4\xbd\xa0\xe5\xa5\xbd");
  EXPECT_EQ(sent[0].time, FrameNumberText(kStart));

  ASSERT_EQ(Records(1), 1);
  const MessageRecord& record = ChatSessionSeed::Conversations(Chat())[1].Records[0];
  EXPECT_EQ(record.MessageId, 0u);
  EXPECT_EQ(record.Time, kStart);
  EXPECT_EQ(record.Sender, "alice");
  EXPECT_EQ(record.Text, "\xe4\xbd\xa0\xe5\xa5\xbd");
  EXPECT_EQ(record.Points, 2500);
  EXPECT_EQ(record.Level, 3);
  EXPECT_EQ(record.ProgramId, 40);
  EXPECT_EQ(host_.input, L"");
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(ChatSessionSendTest, TheTenthMessageWithinAMinuteIsRefusedAndRefusalsKeepCounting) {
  OpenAs(0, 1);
  for (int i = 0; i < 9; ++i) SendAt(i, L"m" + std::to_wstring(i));
  EXPECT_TRUE(host_.boxes.empty());
  SendAt(9, L"tenth");
  SendAt(30, L"eleventh");
  ASSERT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.boxes[0].text, L"你的发言速度太快，请放慢速度。\r\n剩余时间：51秒");
  EXPECT_EQ(host_.boxes[0].kind, ChatBox::kError);
  EXPECT_FALSE(host_.boxes[0].over_window);
  EXPECT_EQ(host_.boxes[1].text, L"你的发言速度太快，请放慢速度。\r\n剩余时间：30秒");
  EXPECT_EQ(host_.input, L"eleventh");
  EXPECT_EQ(Chat().UserTable()[0].BurstCount, 11);
  // 60 seconds after the burst's first message a new burst begins.
  SendAt(60, L"new burst");
  EXPECT_EQ(Chat().UserTable()[0].BurstCount, 1);
  const std::vector<Sent> sent = SentFrames();
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(sent[8].text, "m8");
  EXPECT_EQ(sent[9].text, "new burst");
  EXPECT_EQ(Records(1), 10);
}

TEST_F(ChatSessionSendTest, AdministratorsAreNeverLimited) {
  OpenAs(2, 1);
  for (int i = 0; i < 15; ++i) SendAt(i, L"m" + std::to_wstring(i));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(SentFrames().size(), 15u);
}

TEST_F(ChatSessionSendTest, RefusalsShowTheirMessageAndKeepTheText) {
  OpenAs(0, 1);
  double seconds = 0;
  for (const test::SendRefusalCase& c : test::SendRefusalCases()) {
    SCOPED_TRACE(c.label);
    seconds += 61;
    ChatSessionSeed::Users(Chat())[0].AdminLevel = c.admin_level;
    ChatSessionSeed::Users(Chat())[0].Guest = c.guest;
    ChatSessionSeed::Users(Chat())[0].MuteUntil = c.mute_seconds ? At(seconds + c.mute_seconds) : 0;
    host_.conversation = c.conversation;
    host_.user = -1;
    host_.boxes.clear();
    SendAt(seconds, c.text);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, c.message);
    EXPECT_EQ(host_.boxes[0].kind, ChatBox::kError);
    EXPECT_EQ(host_.boxes[0].over_window, c.owned_by_chat_window);
    EXPECT_EQ(host_.input, c.text);
    EXPECT_EQ(Records(0) + Records(1), 0);
  }
}

TEST_F(ChatSessionSendTest, TextsAsTheyGoOnTheWire) {
  struct Case {
    const char* label;
    int admin_level;
    int guest;
    double mute_until;
    int conversation;
    int selected_user;
    std::wstring text;
    std::string sent;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"guest in the private channel", 0, 1, 0, 0, -1, L"hi", "hi"},
      {"300 characters", 0, 0, 0, 1, -1, std::wstring(300, L'x'), std::string(300, 'x')},
      {"administrator addressing the selected user", 1, 0, 0, 0, 1, L"hi", "@bob hi"},
      {"administrator's text already addressed", 1, 0, 0, 0, 1, L"@carol hi", "@carol hi"},
      {"line breaks at the end", 0, 0, 0, 1, -1, L"abc\r\n\r\n", "abc"},
      {"line break inside", 0, 0, 0, 1, -1, L"a\r\nb", "a\r\nb"},
      {"pasted field separator", 0, 0, 0, 1, -1,
       L"a\x01"
       L"b",
       "ab"},
      {"mute-until not a number", 0, 0, nan, 1, -1, L"free", "free"},
      {"mute-until out of range", 0, 0, 1e308, 1, -1, L"free", "free"},
      {"mute over", 0, 0, kStart, 1, -1, L"over", "over"},
  };
  OpenAs(0, 1);
  double seconds = 0;
  std::size_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    seconds += 61;
    ChatSessionSeed::Users(Chat())[0].AdminLevel = c.admin_level;
    ChatSessionSeed::Users(Chat())[0].Guest = c.guest;
    ChatSessionSeed::Users(Chat())[0].MuteUntil = c.mute_until;
    host_.conversation = c.conversation;
    host_.user = c.selected_user;
    SendAt(seconds, c.text);
    EXPECT_TRUE(host_.boxes.empty());
    const std::vector<Sent> sent = SentFrames();
    ASSERT_EQ(sent.size(), ++count);
    EXPECT_EQ(sent.back().conversation, std::to_string(c.conversation));
    EXPECT_EQ(sent.back().text, c.sent);
    const Conversation& conversation = ChatSessionSeed::Conversations(Chat())[c.conversation];
    ASSERT_GT(conversation.MessageCount, 0);
    EXPECT_EQ(conversation.Records[conversation.MessageCount - 1].Text, c.sent);
    EXPECT_EQ(host_.input, L"");
  }
}

TEST_F(ChatSessionSendTest, NothingIsSentWithoutTextConversationOrConnection) {
  OpenAs(0, 1);
  SendAt(0, L"\r\n\r\n");
  EXPECT_EQ(host_.input, L"\r\n\r\n");

  // With no conversation selected the checks still count the message.
  host_.conversation = -1;
  SendAt(1, L"nowhere");
  EXPECT_EQ(host_.input, L"nowhere");
  EXPECT_EQ(Chat().UserTable()[0].BurstCount, 2);
  host_.conversation = 1;

  SendAt(2, L"last");
  const std::vector<Sent> sent = SentFrames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "last");

  host_.connected = false;
  SendAt(3, L"offline");
  EXPECT_EQ(host_.input, L"offline");
  EXPECT_EQ(Chat().UserTable()[0].BurstCount, 3);  // not even counted
  EXPECT_EQ(Records(1), 1);
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(ChatSessionSendTest, AFailedSendTakesTheRecordBackAndKeepsTheText) {
  OpenAs(0, 1);
  SendAt(0, L"first");
  ASSERT_EQ(SentFrames().size(), 1u);
  ASSERT_EQ(Records(1), 1);
  // The connection can no longer send: fewer bytes than the frame, or none.
  for (int answer : {3, -1}) {
    host_.send_answer = answer;
    host_.boxes.clear();
    SendAt(1, L"second");
    EXPECT_EQ(Records(1), 1);
    EXPECT_EQ(Chat().ConversationTable()[1].Records[0].Text, "first");
    EXPECT_EQ(host_.input, L"second");
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, L"消息没有发送出去，输入的文字已保留。");
    EXPECT_EQ(host_.boxes[0].kind, ChatBox::kError);
  }
  // No confirmation awaits the failed send: the next one goes to "first".
  host_.send_answer.reset();
  rig_.Receive(Confirmation(1, 5));
  EXPECT_EQ(Ids(Chat().ConversationTable()[1]), (std::vector<std::uint32_t>{5}));
}

// The server confirms in the order it received: each confirmation belongs to
// the oldest message of its conversation still in flight.
TEST(ChatSessionConfirmationTest, EachConfirmationGoesToTheMessageItConfirms) {
  struct Case {
    const char* label;
    std::vector<int> conversations;  // of the sends, in the order sent
  };
  std::vector<int> fifty(50, 1);
  for (std::size_t i = 0; i < fifty.size(); i += 3) fifty[i] = 0;
  const Case cases[] = {
      {"two in flight", {1, 1}},
      {"three in flight over two conversations", {1, 0, 1}},
      {"fifty in flight", fifty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ChatRig rig;
    Open(rig, UserRecord{}, 1);
    for (std::size_t i = 0; i < c.conversations.size(); ++i) {
      rig.host.conversation = c.conversations[i];
      Type(rig, L"message-" + std::to_wstring(i));
    }
    rig.host.conversation = 1;
    for (std::size_t i = 0; i < c.conversations.size(); ++i) {
      rig.Receive(Confirmation(c.conversations[i], static_cast<std::uint32_t>(1000 + i)));
    }

    std::string blocks;
    std::wstring::size_type shown = 0;
    std::array<std::int32_t, 2> next{};
    for (std::size_t i = 0; i < c.conversations.size(); ++i) {
      const int conversation = c.conversations[i];
      const MessageRecord& record = ChatSessionSeed::Conversations(rig.session)[conversation].Records[next[conversation]++];
      EXPECT_EQ(record.MessageId, 1000 + i);
      EXPECT_EQ(record.Text, "message-" + std::to_string(i));
      blocks += MakeMessageBlock(record, conversation);
      // The conversation on screen shows them in the order sent.
      if (conversation != 1) continue;
      const std::wstring element = L"<div id=\"" + std::to_wstring(1000 + i) + L"\">";
      const std::wstring::size_type at = rig.host.view.Document().find(element, shown);
      ASSERT_NE(at, std::wstring::npos) << i;
      // The element holds its own text.
      const std::wstring& document = rig.host.view.Document();
      const std::wstring::size_type text = document.find(L">message-" + std::to_wstring(i) + L"<", at);
      EXPECT_LT(text, document.find(L"<div id=", at + 1));
      shown = at;
    }
    EXPECT_EQ(rig.store, blocks);
  }
}

// A message that will never be confirmed must not take a later one's id:
// one the server refused, and one sent on a connection that was lost.
TEST(ChatSessionConfirmationTest, AMessageNeverConfirmedTakesNoLaterId) {
  test::ChatRig rig;
  Open(rig, UserRecord{}, 0);
  Type(rig, L"too fast");
  Type(rig, L"second");
  rig.Receive("<qm><ff>");
  EXPECT_EQ(rig.host.input, L"too fast");
  EXPECT_EQ(Texts(rig.session.ConversationTable()[0]), (std::vector<std::string>{"second"}));
  rig.Receive(Confirmation(0, 7));
  EXPECT_EQ(Ids(rig.session.ConversationTable()[0]), (std::vector<std::uint32_t>{7}));

  // A record that no send of this connection awaits (here one loaded or
  // made by hand) keeps id 0, and a confirmation nothing awaits changes nothing.
  AppendRecord(ChatSessionSeed::Conversations(rig.session)[1], MessageRecord{});
  const std::string store = rig.store;
  rig.Receive(Confirmation(1, 8));
  EXPECT_EQ(Ids(rig.session.ConversationTable()[1]), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(rig.store, store);

  rig.host.input.clear();
  Type(rig, L"lost with the connection");
  rig.host.disconnect_explained = true;  // no status over the text
  rig.session.OnConnectionLost(rig.host);
  rig.host.connected = true;  // the reconnect
  rig.Receive(test::Accepted(test::StandardLogin()));
  EXPECT_EQ(rig.host.input, L"");
  rig.host.conversation = 0;
  Type(rig, L"after the login");
  rig.Receive(Confirmation(0, 9));
  // "second" from the store, the lost one as it may not have arrived, the new one.
  const Conversation& conversation = ChatSessionSeed::Conversations(rig.session)[0];
  EXPECT_EQ(Texts(conversation), (std::vector<std::string>{"second", "lost with the connection", "after the login"}));
  EXPECT_EQ(Ids(conversation), (std::vector<std::uint32_t>{7, 0, 9}));
  EXPECT_EQ(conversation.Records[1].SendState, OwnSendState::kMayNotHaveArrived);
}

TEST(ChatSessionConfirmationTest, BodiesThatNameNoConversationOrIdChangeNothing) {
  test::ChatRig rig;
  Open(rig, UserRecord{}, 0);
  Type(rig, L"sent");
  for (const char* body : {"5\x01"
                           "72",
                           "-1\x01"
                           "73",
                           "0",
                           "0\x01"
                           "1\x01"
                           "2"}) {
    SCOPED_TRACE(body);
    rig.Receive(std::string("<qm><xj>") + body);
  }
  EXPECT_EQ(Ids(rig.session.ConversationTable()[0]), (std::vector<std::uint32_t>{0}));
  // Shown at once, as awaiting its confirmation, and so it stays.
  const std::wstring shown = rig.host.view.Document();
  EXPECT_NE(shown.find(L">sent<"), std::wstring::npos);
  EXPECT_NE(shown.find(L"等待服务器确认"), std::wstring::npos);
  EXPECT_EQ(rig.store, "");
  // Confirmed off screen: the record and the store, not the view.
  rig.host.conversation = 1;
  rig.Receive(Confirmation(0, 70));
  EXPECT_EQ(Ids(rig.session.ConversationTable()[0]), (std::vector<std::uint32_t>{70}));
  EXPECT_EQ(rig.host.view.Document(), shown);
  EXPECT_EQ(rig.store, MakeMessageBlock(rig.session.ConversationTable()[0].Records[0], 0));
}

// A cleared history takes its records in flight along; their confirmations
// are used up without touching what came after.
TEST(ChatSessionConfirmationTest, AClearedHistorysConfirmationsReachNoLaterRecord) {
  test::ChatRig rig;
  Open(rig, UserRecord{}, 1);
  Type(rig, L"before the clearing");
  rig.session.ClearSelectedHistory(rig.host);
  Type(rig, L"after the clearing");
  rig.Receive(Confirmation(1, 11));
  rig.Receive(Confirmation(1, 12));
  EXPECT_EQ(Texts(rig.session.ConversationTable()[1]), (std::vector<std::string>{"after the clearing"}));
  EXPECT_EQ(Ids(rig.session.ConversationTable()[1]), (std::vector<std::uint32_t>{12}));
}

// What went out on a lost connection may or may not have arrived: it stays in
// its conversation, shown so, and nothing is sent again by itself.
TEST(ChatSessionLossTest, UnconfirmedMessagesStayInTheirConversationsAsOnesThatMayNotHaveArrived) {
  test::ChatRig rig;
  Open(rig, UserRecord{}, 1);
  Type(rig, L"confirmed");
  Type(rig, L"in flight one");
  rig.host.conversation = 0;
  Type(rig, L"in flight two");
  rig.Receive(Confirmation(1, 21));
  rig.host.input = L"draft";
  EXPECT_EQ(rig.host.send_state, L"2条消息等待服务器确认");
  EXPECT_TRUE(rig.host.watching_sends);

  const std::wstring offline = L"你已经离线，无法发送和接收消息，请关闭软件后再重开。";
  rig.session.OnConnectionLost(rig.host);
  EXPECT_EQ(rig.host.input, offline);
  EXPECT_EQ(Texts(rig.session.ConversationTable()[1]), (std::vector<std::string>{"confirmed", "in flight one"}));
  EXPECT_EQ(Texts(rig.session.ConversationTable()[0]), (std::vector<std::string>{"in flight two"}));
  EXPECT_EQ(rig.session.ConversationTable()[0].Records[0].SendState, OwnSendState::kMayNotHaveArrived);
  // Conversation 0 is on screen: its message says so, with a way to send it again.
  EXPECT_NE(rig.host.view.Document().find(L"可能没有送达"), std::wstring::npos);
  EXPECT_NE(rig.host.view.Document().find(L"about:%"), std::wstring::npos);
  EXPECT_EQ(rig.host.send_state, L"2条消息可能没有送达");
  EXPECT_FALSE(rig.host.watching_sends);
  const std::size_t frames = rig.host.frames.size();

  // The reconnect's statuses come and go; the accepted login gives the draft back.
  rig.session.ShowInputStatus(rig.host, L"你已经离线，无法发送和接收消息，正在尝试重新连线_3");
  rig.session.ShowInputStatus(rig.host, L"正在重新登录中请稍后....");
  rig.host.input_enabled = false;
  rig.Receive(test::Accepted(test::StandardLogin()));
  EXPECT_EQ(rig.host.input, L"draft");
  EXPECT_TRUE(rig.host.input_enabled);
  EXPECT_EQ(rig.host.frames.size(), frames);
  EXPECT_EQ(Texts(rig.session.ConversationTable()[0]), (std::vector<std::string>{"in flight two"}));
  EXPECT_EQ(Texts(rig.session.ConversationTable()[1]), (std::vector<std::string>{"confirmed", "in flight one"}));
  EXPECT_EQ(rig.host.send_state, L"2条消息可能没有送达");
}

// Whatever ended the connection (the server, or a send that could not go
// out), the window is left the same way.
TEST(ChatSessionLossTest, ALossSaysSoInTheProgressTurnsTheInputOffAndReconnectsUnlessTheLoginIsOpen) {
  const struct Case {
    const char* label;
    bool login_open;
    bool explained;
    bool status;
    bool reconnect;
  } cases[] = {
      {"unexplained", false, false, true, true},
      {"explained by the server", false, true, false, true},
      {"the login window open", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ChatRig rig;
    Open(rig, UserRecord{}, 1);
    rig.host.input = L"draft";
    rig.host.progress_visible = true;
    rig.host.login_open = c.login_open;
    rig.host.disconnect_explained = c.explained;
    rig.session.OnConnectionLost(rig.host);
    EXPECT_EQ(rig.host.input, c.status ? L"你已经离线，无法发送和接收消息，请关闭软件后再重开。" : L"draft");
    EXPECT_EQ(rig.host.progress_failure, L"与服务器的连接断开了，传输可能没有完成。\n连接恢复后，请再试一次。");
    EXPECT_FALSE(rig.host.input_enabled);
    EXPECT_FALSE(rig.host.connected);
    EXPECT_EQ(rig.host.reconnecting, c.reconnect);
    EXPECT_TRUE(rig.host.boxes.empty());
  }
  // A failure already on screen (the upload's own) stays as it is.
  test::ChatRig rig;
  rig.host.progress_visible = true;
  rig.host.progress_failure = L"upload failed";
  rig.session.OnConnectionLost(rig.host);
  EXPECT_EQ(rig.host.progress_failure, L"upload failed");
}

TEST(ChatSessionLoginInputTest, TextTypedDuringTheLoginIsKeptAndSentOnceItIsAccepted) {
  test::ChatRig rig;
  rig.host.input_enabled = false;
  // No own account yet: Enter sends nothing and keeps the text.
  Type(rig, L"typed early");
  EXPECT_TRUE(rig.host.frames.empty());
  EXPECT_EQ(rig.host.input, L"typed early");

  rig.Receive(test::Accepted(test::StandardLogin()));
  EXPECT_EQ(rig.host.input, L"typed early");
  EXPECT_TRUE(rig.host.input_enabled);
  rig.session.SendText(rig.host);
  ASSERT_EQ(rig.host.frames.size(), 1u);
  EXPECT_EQ(rig.host.input, L"");
}

TEST(ChatSessionLoginInputTest, ADraftHeldByAStatusComesBackWithTheLoginOrTheMutesEnd) {
  test::ChatRig rig;
  rig.host.now = kStart;
  rig.host.input = L"draft";
  rig.session.ShowInputStatus(rig.host, L"正在重新登录中请稍后....");
  EXPECT_EQ(rig.host.input, L"正在重新登录中请稍后....");
  // Muted at the login: the countdown takes the box, the draft stays held.
  const std::string mute_until = FrameNumberText(kStart + 1.0 / 86400);
  rig.Receive(test::Accepted(test::StandardLogin(mute_until)));
  EXPECT_FALSE(rig.host.input_enabled);
  rig.session.MuteCountdownTick(rig.host);
  EXPECT_NE(rig.host.input, L"draft");

  // The mute ends offline: the box stays as the loss left it.
  rig.host.connected = false;
  rig.host.now = kStart + 2.0 / 86400;
  rig.session.MuteCountdownTick(rig.host);
  EXPECT_FALSE(rig.host.input_enabled);
  EXPECT_NE(rig.host.input, L"draft");
  rig.host.connected = true;
  rig.Receive(test::Accepted(test::StandardLogin()));
  EXPECT_EQ(rig.host.input, L"draft");
  EXPECT_TRUE(rig.host.input_enabled);

  // The mute ends online: the draft is back at once.
  rig.host.input = L"second draft";
  ChatSessionSeed::Users(rig.session)[0].MuteUntil = kStart + 3.0 / 86400;
  rig.session.MuteCountdownTick(rig.host);
  EXPECT_NE(rig.host.input, L"second draft");
  rig.host.now = kStart + 4.0 / 86400;
  rig.session.MuteCountdownTick(rig.host);
  EXPECT_EQ(rig.host.input, L"second draft");
  EXPECT_TRUE(rig.host.input_enabled);
}

}  // namespace
}  // namespace cb
