// The own messages on their way, as the session keeps them: each in its own
// conversation with each conversation's input, shown at once and marked
// until confirmed, marked as ones that may not have arrived after the wait or
// a loss, refusals and confirmations given to the send they answer, and all
// of it kept across a close of the window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chat/core/chat_session.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "common/core/compressed_text.h"
#include "common/core/date_text.h"
#include "common/core/protocol_frame.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/chat/core/session_seed.h"

namespace cb {
namespace {

const double kStart = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;

// The private channel and two groups, as the server names them.
const wchar_t* const kNames[] = {L"澄禾软件客服", L"计算器用户群", L"换算群"};

// The standard login with a second group.
std::string ThreeConversationLogin() {
  std::vector<std::string> items = test::StandardLogin();
  items.push_back(WideToAnsiString(kNames[2]));
  return test::Accepted(items);
}

std::string Confirmation(int conversation, std::uint32_t id) {
  return "<qm><xj>" + std::to_string(conversation) + "\x01" + std::to_string(id);
}

struct Sent {
  std::string command;
  std::vector<std::string> fields;
};

std::vector<Sent> Frames(const std::vector<std::string>& frames) {
  std::vector<Sent> sent;
  for (const std::string& frame : frames) {
    FrameParts parts;
    if (!ReadProtocolFrame(frame, "<qm>", parts)) continue;
    std::string nonce;
    std::vector<std::string> fields;
    ParsePlainBody(UncompressText(parts.body), nonce, fields);
    sent.push_back({parts.command, fields});
  }
  return sent;
}

std::vector<std::string> Texts(const Conversation& conversation) {
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < conversation.MessageCount; ++i) texts.push_back(conversation.Records[i].Text);
  return texts;
}

std::vector<std::uint32_t> Ids(const Conversation& conversation) {
  std::vector<std::uint32_t> ids;
  for (std::int32_t i = 0; i < conversation.MessageCount; ++i) ids.push_back(conversation.Records[i].MessageId);
  return ids;
}

// The ids of the messages the store loads, conversation by conversation.
std::vector<std::uint32_t> StoredIds(const std::string& store) {
  Conversations loaded(3);
  LoadMessageStore(store, loaded, 0);
  std::vector<std::uint32_t> ids;
  for (const Conversation& conversation : loaded) {
    for (std::int32_t i = 0; i < conversation.MessageCount; ++i) ids.push_back(conversation.Records[i].MessageId);
  }
  return ids;
}

class OutgoingTest : public ::testing::Test {
 protected:
  // Logged in with the three conversations; `conversation` shown.
  void LogIn(int conversation = 0) {
    rig_.host.now = kStart;
    rig_.Receive(ThreeConversationLogin());
    Show(conversation);
  }
  // The user picks a conversation in the list.
  void Show(int conversation) {
    rig_.host.conversation = conversation;
    rig_.session.OnConversationSelected(rig_.host);
  }
  // Typed into the box and sent with Enter, seven seconds after the last.
  void Send(const std::wstring& text) {
    rig_.host.now += 7.0 / 86400;
    rig_.host.tick += 7000;
    rig_.host.input = text;
    rig_.session.SendText(rig_.host);
  }
  void Drop() {
    rig_.session.OnConnectionLost(rig_.host);
    rig_.host.connected = true;  // the reconnect's connection
  }
  const Conversation& Table(int conversation) { return rig_.session.ConversationTable()[conversation]; }
  std::size_t SentSoFar() { return rig_.host.frames.size(); }

  test::ChatRig rig_;
};

// A message sent in conversation 0, one in conversation 2 and a draft there;
// the line drops, the user picks conversation 1 while offline, the login
// comes back: nothing goes anywhere but to its own conversation.
TEST_F(OutgoingTest, EachTextAndDraftStaysWithItsConversationAcrossADrop) {
  LogIn(0);
  Send(L"A");
  Show(2);
  Send(L"B");
  rig_.host.input = L"D";
  Drop();
  Show(1);
  rig_.Receive(ThreeConversationLogin());

  EXPECT_EQ(rig_.host.conversation, 1);
  EXPECT_EQ(rig_.host.input, L"");
  EXPECT_EQ(Texts(Table(0)), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Texts(Table(2)), (std::vector<std::string>{"B"}));
  const std::size_t before = SentSoFar();
  rig_.session.SendText(rig_.host);  // Enter on the empty box sends nothing
  EXPECT_EQ(SentSoFar(), before);

  Show(2);
  EXPECT_EQ(rig_.host.input, L"D");
  rig_.session.SendText(rig_.host);
  Show(0);
  EXPECT_EQ(rig_.host.input, L"");
  const std::vector<Sent> sent = Frames(std::vector<std::string>(rig_.host.frames.begin() + before, rig_.host.frames.end()));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].command, "XIXI");
  EXPECT_EQ(sent[0].fields, (std::vector<std::string>{"2", "D", sent[0].fields[2]}));
}

// The server refuses an upload for speed, then confirms the text sent
// before it: the text keeps its record and takes its id.
TEST_F(OutgoingTest, ARefusedUploadLeavesTheTextsAlone) {
  LogIn(0);
  Send(L"A");
  rig_.host.progress_visible = true;
  std::optional<ChatSession::UploadTicket> ticket = rig_.session.CheckUpload(rig_.host);
  ASSERT_TRUE(ticket);
  ticket->fields.file_name = "a.txt";
  ticket->fields.file_bytes = "file";
  ASSERT_TRUE(rig_.session.SendUpload(rig_.host, *ticket));
  EXPECT_EQ(rig_.host.send_state, L"2条消息等待服务器确认");

  rig_.Receive("<qm><ff>");
  EXPECT_NE(rig_.host.progress_failure.find(L"服务器拒绝了这个图片或文件"), std::wstring::npos);
  EXPECT_EQ(rig_.host.input, L"");
  EXPECT_EQ(Texts(Table(0)), (std::vector<std::string>{"A"}));

  rig_.Receive(Confirmation(0, 55));
  EXPECT_EQ(Ids(Table(0)), (std::vector<std::uint32_t>{55}));
  EXPECT_EQ(StoredIds(rig_.store), (std::vector<std::uint32_t>{55}));
  EXPECT_EQ(rig_.host.send_state, L"");
  EXPECT_FALSE(rig_.host.watching_sends);
}

// An own picture arriving answers its upload; a refusal after that is the
// oldest text's, which comes back to the input of its own conversation.
TEST_F(OutgoingTest, AnAnsweredUploadTakesNoLaterRefusal) {
  LogIn(1);
  Send(L"first");
  std::optional<ChatSession::UploadTicket> ticket = rig_.session.CheckUpload(rig_.host);
  ASSERT_TRUE(ticket);
  ASSERT_TRUE(rig_.session.SendUpload(rig_.host, *ticket));
  MessageRecord picture;
  picture.MessageId = 300;
  picture.Sender = "me";
  picture.Text = "[i=pshot.jpg]";
  rig_.Receive(MakeMessageBlock(picture, 1));
  Show(0);
  rig_.Receive("<qm><ff>");
  EXPECT_EQ(rig_.host.input, L"");
  EXPECT_EQ(Texts(Table(1)), (std::vector<std::string>{"[i=pshot.jpg]"}));
  Show(1);
  EXPECT_EQ(rig_.host.input, L"first");
}

// The server's ids are unique: a repeated confirmation changes nothing, and
// the ones after it still reach the messages they confirm.
TEST_F(OutgoingTest, ARepeatedConfirmationIsIgnored) {
  LogIn(0);
  Send(L"one");
  Send(L"two");
  Send(L"three");
  rig_.Receive(Confirmation(0, 100));
  rig_.Receive(Confirmation(0, 100));
  rig_.Receive(Confirmation(0, 101));
  rig_.Receive(Confirmation(0, 102));
  EXPECT_EQ(Ids(Table(0)), (std::vector<std::uint32_t>{100, 101, 102}));
  EXPECT_EQ(Texts(Table(0)), (std::vector<std::string>{"one", "two", "three"}));
  const std::vector<std::uint32_t> stored = StoredIds(rig_.store);
  EXPECT_EQ(stored, (std::vector<std::uint32_t>{100, 101, 102}));
  EXPECT_EQ(std::set<std::uint32_t>(stored.begin(), stored.end()).size(), stored.size());
}

// A confirmation for a message of the lost connection that arrives on the
// new one goes to nobody: the message stays one that may not have arrived,
// and the next message takes its own id.
TEST_F(OutgoingTest, ALateConfirmationOnTheNextConnectionGoesToNobody) {
  LogIn(0);
  Send(L"A");
  Drop();
  rig_.Receive(ThreeConversationLogin());
  rig_.Receive(Confirmation(0, 200));
  EXPECT_EQ(Ids(Table(0)), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(Table(0).Records[0].SendState, OwnSendState::kMayNotHaveArrived);
  Send(L"B");
  rig_.Receive(Confirmation(0, 201));
  EXPECT_EQ(Texts(Table(0)), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Ids(Table(0)), (std::vector<std::uint32_t>{0, 201}));
  EXPECT_EQ(StoredIds(rig_.store), (std::vector<std::uint32_t>{201}));
}

// A message shows at once, awaiting its confirmation; without one in time
// it says it may not have arrived (also in the status), and a late
// confirmation still gives it its place.
TEST_F(OutgoingTest, AMessageShowsAtOnceAndSaysSoWhenItsConfirmationIsLate) {
  LogIn(0);
  rig_.host.tick = 50000;
  Send(L"hello");
  const std::wstring& view = rig_.host.view.Document();
  EXPECT_NE(view.find(L">hello<"), std::wstring::npos);
  EXPECT_NE(view.find(L"等待服务器确认"), std::wstring::npos);
  EXPECT_EQ(rig_.host.send_state, L"1条消息等待服务器确认");
  EXPECT_TRUE(rig_.host.watching_sends);

  rig_.host.tick += kConfirmationWaitMs - 1;
  rig_.session.CheckSendsAnswered(rig_.host);
  EXPECT_EQ(view.find(L"可能没有送达"), std::wstring::npos);
  rig_.host.tick += 1;
  rig_.session.CheckSendsAnswered(rig_.host);
  EXPECT_NE(view.find(L"可能没有送达"), std::wstring::npos);
  EXPECT_EQ(view.find(L"等待服务器确认"), std::wstring::npos);
  EXPECT_EQ(rig_.host.send_state, L"1条消息可能没有送达");
  EXPECT_FALSE(rig_.host.watching_sends);

  rig_.Receive(Confirmation(0, 77));
  EXPECT_EQ(view.find(L"可能没有送达"), std::wstring::npos);
  EXPECT_NE(view.find(L"<div id=\"77\">"), std::wstring::npos);
  EXPECT_EQ(Ids(Table(0)), (std::vector<std::uint32_t>{77}));
  EXPECT_EQ(rig_.host.send_state, L"");
}

// A message that may not have arrived is sent again only when the user asks:
// its record goes and its text is back in its conversation's input.
TEST_F(OutgoingTest, SendingAgainTakesTheMessageBackIntoItsInput) {
  LogIn(2);
  Send(L"again");
  rig_.host.input = L"draft";
  rig_.host.disconnect_explained = true;  // no status over the box
  Drop();
  const std::uint32_t key = Table(2).Records[0].OwnSendKey;
  ASSERT_NE(key, 0u);
  EXPECT_NE(rig_.host.view.Document().find(L"about:%" + std::to_wstring(key)), std::wstring::npos);
  rig_.session.SendAgain(rig_.host, key);
  EXPECT_EQ(Table(2).MessageCount, 0);
  EXPECT_EQ(rig_.host.input, L"again\r\ndraft");
  EXPECT_EQ(rig_.host.view.Document().find(L">again<"), std::wstring::npos);
  EXPECT_EQ(rig_.host.send_state, L"");
  // Only a message that may not have arrived: one still awaited stays.
  rig_.Receive(ThreeConversationLogin());
  Show(2);
  Send(L"awaited");
  const std::uint32_t awaited = Table(2).Records[Table(2).MessageCount - 1].OwnSendKey;
  rig_.session.SendAgain(rig_.host, awaited);
  EXPECT_EQ(Texts(Table(2)).back(), "awaited");
}

// Closing the window keeps what is on its way and every input for the
// account; the next window's login shows them again.
TEST_F(OutgoingTest, AClosedWindowsMessagesAndDraftsComeBackWithTheNextLogin) {
  LogIn(1);
  Send(L"unconfirmed");
  Show(2);
  rig_.host.input = L"draft two";
  Show(0);
  rig_.host.input = L"draft zero";
  EXPECT_TRUE(rig_.session.KeepOutgoing(rig_.host.input, "fallback"));
  ASSERT_EQ(rig_.outboxes.count("me"), 1u);

  test::ChatRig next;
  next.outboxes = rig_.outboxes;
  next.store = rig_.store;
  next.host.now = kStart;
  next.Receive(ThreeConversationLogin());
  const Conversation& group = next.session.ConversationTable()[1];
  ASSERT_EQ(Texts(group), (std::vector<std::string>{"unconfirmed"}));
  EXPECT_EQ(group.Records[0].SendState, OwnSendState::kMayNotHaveArrived);
  EXPECT_EQ(next.host.conversation, 0);
  EXPECT_EQ(next.host.input, L"draft zero");
  EXPECT_EQ(next.host.send_state, L"1条消息可能没有送达");
  next.host.conversation = 2;
  next.session.OnConversationSelected(next.host);
  EXPECT_EQ(next.host.input, L"draft two");
  next.host.conversation = 1;
  next.session.OnConversationSelected(next.host);
  EXPECT_NE(next.host.view.Document().find(L"可能没有送达"), std::wstring::npos);

  // Nothing left: the file goes.
  next.session.SendAgain(next.host, group.Records[0].OwnSendKey);
  for (int conversation : {1, 2, 0}) {
    next.host.conversation = conversation;
    next.session.OnConversationSelected(next.host);
    next.host.input.clear();
  }
  EXPECT_TRUE(next.session.KeepOutgoing(next.host.input, "me"));
  EXPECT_EQ(next.outboxes.count("me"), 0u);
}

// A file that cannot be written is reported by the close; one that cannot be
// read whole is kept aside, its readable entries are taken and a box says so.
TEST_F(OutgoingTest, AnOutboxFileThatFailsIsReported) {
  LogIn(0);
  rig_.outbox_locked = true;
  rig_.host.input = L"draft";
  EXPECT_FALSE(rig_.session.KeepOutgoing(rig_.host.input, ""));

  test::ChatRig next;
  next.outboxes["me"] = "CarelineOutbox 1\r\nI 0 - 6869\r\nI 0 zz 6869\r\nM 1 - 1.5 74";
  next.Receive(ThreeConversationLogin());
  EXPECT_EQ(next.host.input, L"hi");
  ASSERT_EQ(next.host.boxes.size(), 1u);
  EXPECT_NE(next.host.boxes[0].text.find(L"无法读出"), std::wstring::npos);
  EXPECT_NE(next.host.boxes[0].text.find(L"me.bad"), std::wstring::npos);
  EXPECT_EQ(next.set_aside.count("me"), 1u);
}

// A send that fails ends the connection inside the call: the earlier message
// stays as one that may not have arrived, the failed one leaves no record
// and its text is kept.
TEST_F(OutgoingTest, AFailedSendLeavesNoRecordBehind) {
  LogIn(1);
  Send(L"earlier");
  rig_.host.send_answer = -1;
  rig_.host.during_send = [this] { rig_.session.OnConnectionLost(rig_.host); };
  Send(L"failed");
  EXPECT_EQ(Texts(Table(1)), (std::vector<std::string>{"earlier"}));
  EXPECT_EQ(Table(1).Records[0].SendState, OwnSendState::kMayNotHaveArrived);
  EXPECT_EQ(rig_.host.view.Document().find(L">failed<"), std::wstring::npos);
  rig_.host.send_answer.reset();
  rig_.host.connected = true;
  rig_.Receive(ThreeConversationLogin());
  Show(1);
  EXPECT_EQ(rig_.host.input, L"failed");
  EXPECT_EQ(Texts(Table(1)), (std::vector<std::string>{"earlier"}));
}

}  // namespace
}  // namespace cb
