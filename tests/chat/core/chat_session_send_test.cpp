// Sending what the user typed through the session: the sending rules, the
// frames as they go on the wire, the unconfirmed record and failed sends.
// The clock is the test's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chat/core/chat_session.h"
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

class ChatSessionSendTest : public ::testing::Test {
 protected:
  // The own account "alice" and the user "bob", the private channel and one
  // group; `conversation` selected.
  void OpenAs(const UserRecord& own, int conversation) {
    UserRecord bob;
    bob.Name = L"bob";
    ChatSessionSeed::Users(Chat()) = {own, bob};
    ChatSessionSeed::Users(Chat())[0].Name = L"alice";
    ChatSessionSeed::Conversations(Chat()).resize(2);
    ChatSessionSeed::Conversations(Chat())[0].Name = "service";
    ChatSessionSeed::Conversations(Chat())[1].Name = "group";
    host_.conversation = conversation;
  }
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
    SendAt(1, L"second");
    EXPECT_EQ(Records(1), 1);
    EXPECT_EQ(Chat().ConversationTable()[1].Records[0].Text, "first");
    EXPECT_EQ(host_.input, L"second");
  }
}

}  // namespace
}  // namespace cb
