// The own messages on their way, as the session keeps them: each in its own
// conversation with each conversation's input, shown at once and marked
// until confirmed, marked as ones that may not have arrived after the wait or
// a loss, refusals and confirmations given to the send they answer, and all
// of it kept across a close of the window, within what the file holds, shown
// once more and then named as it goes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chat/core/chat_session.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "chat/core/outbox_file.h"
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

// The login of another account, or one where conversation 2 has another
// name or is gone.
std::string LoginWith(const std::string& own_name, const wchar_t* third_conversation) {
  std::vector<std::string> items = test::StandardLogin();
  items[0] = own_name;
  if (third_conversation) items.push_back(WideToAnsiString(third_conversation));
  return test::Accepted(items);
}

// The texts an outbox file holds, as the next window reads them.
std::vector<std::string> FileTexts(const std::string& file) {
  const OutboxFileContent read = ReadOutboxFile(file);
  EXPECT_EQ(read.skipped, 0u);
  std::vector<std::string> texts;
  for (const OwnSend& text : read.texts) texts.push_back(text.record.Text);
  return texts;
}

// Own records the user sees marked as ones that may not have arrived.
std::size_t ShownUnsure(const Conversations& table) {
  std::size_t shown = 0;
  for (const Conversation& conversation : table) {
    for (std::int32_t i = 0; i < conversation.MessageCount; ++i) {
      const MessageRecord& record = conversation.Records[i];
      if (record.OwnSendKey != 0 && record.SendState == OwnSendState::kMayNotHaveArrived) ++shown;
    }
  }
  return shown;
}

bool Mentions(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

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
  EXPECT_TRUE(rig_.session.KeepOutgoing(rig_.host.input, "fallback").written);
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
  EXPECT_TRUE(next.session.KeepOutgoing(next.host.input, "me").written);
  EXPECT_EQ(next.outboxes.count("me"), 0u);
}

// A file that cannot be written is reported by the close; one that cannot be
// read whole is kept aside, its readable entries are taken and a box says so.
TEST_F(OutgoingTest, AnOutboxFileThatFailsIsReported) {
  LogIn(0);
  rig_.outbox_locked = true;
  rig_.host.input = L"draft";
  EXPECT_FALSE(rig_.session.KeepOutgoing(rig_.host.input, "").written);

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

// A long text of 295 characters, each of three UTF-8 bytes, told apart by its number.
std::wstring LongText(int number) {
  std::wstring text = std::to_wstring(number) + L"号";
  text.resize(295, L'汉');
  return text;
}

// 700 long texts never confirmed: more than the file takes. The newest that
// fit are written and read back whole at the next opening; the oldest are
// named in the close's notice, none lost without a word.
TEST_F(OutgoingTest, SevenHundredLongUnconfirmedTextsAreKeptAsFarAsTheFileTakesAndTheRestNamed) {
  LogIn(0);
  constexpr int kTexts = 700;
  for (int i = 0; i < kTexts; ++i) Send(LongText(i));
  ASSERT_EQ(Table(0).MessageCount, kTexts);
  const ChatSession::KeptOutgoing kept = rig_.session.KeepOutgoing(L"", "me");
  EXPECT_TRUE(kept.written);
  const std::string file = rig_.outboxes["me"];
  EXPECT_LE(file.size(), kOutboxFileMaxBytes);
  const std::vector<std::string> read = FileTexts(file);
  ASSERT_GT(read.size(), 400u);
  ASSERT_LT(read.size(), static_cast<std::size_t>(kTexts));
  const int left_out = kTexts - static_cast<int>(read.size());
  for (std::size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i], WideToUtf8(LongText(left_out + static_cast<int>(i))));
  EXPECT_TRUE(Mentions(kept.notice, L"有" + std::to_wstring(left_out) + L"条没有保存"));
  EXPECT_TRUE(Mentions(kept.notice, LongText(0)));
  EXPECT_FALSE(Mentions(kept.notice, LongText(left_out)));

  test::ChatRig next;
  next.outboxes = rig_.outboxes;
  next.host.now = kStart;
  next.Receive(ThreeConversationLogin());
  EXPECT_TRUE(next.host.boxes.empty());
  EXPECT_EQ(Texts(next.session.ConversationTable()[0]).size(), read.size());
  EXPECT_EQ(next.host.send_state, std::to_wstring(read.size()) + L"条消息可能没有送达");
}

// Twenty openings of the window, three texts never confirmed in each, a drop
// and a login again in each: every text shows once per login, at the next
// opening once more with a word, then goes, named. File and records stay
// bounded; all 60 texts are either in the file or named.
TEST_F(OutgoingTest, TwentyRoundsOfUnconfirmedTextsStayBoundedAndNoneGoesUnnamed) {
  std::set<std::wstring> accounted;
  std::vector<std::wstring> previous;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    LogIn(0);
    EXPECT_EQ(rig_.host.send_state, previous.empty() ? L"" : L"3条消息可能没有送达");
    std::vector<std::wstring> sent;
    for (int conversation = 0; conversation < 3; ++conversation) {
      Show(conversation);
      sent.push_back(L"第" + std::to_wstring(round) + L"轮" + std::to_wstring(conversation));
      Send(sent.back());
    }
    // The text kept from the last opening says that this showing is its last.
    EXPECT_EQ(Mentions(rig_.host.view.Document(), L"关闭聊天窗口后不再保留"), !previous.empty());
    Drop();
    rig_.Receive(ThreeConversationLogin());
    for (int conversation = 0; conversation < 3; ++conversation) {
      std::vector<std::string> expected;
      if (!previous.empty()) expected.push_back(WideToUtf8(previous[conversation]));
      expected.push_back(WideToUtf8(sent[conversation]));
      EXPECT_EQ(Texts(Table(conversation)), expected);
    }
    EXPECT_EQ(ShownUnsure(rig_.session.ConversationTable()), previous.size() + 3);
    EXPECT_EQ(rig_.host.send_state, std::to_wstring(previous.size() + 3) + L"条消息可能没有送达");

    const ChatSession::KeptOutgoing kept = rig_.session.KeepOutgoing(L"", "me");
    EXPECT_TRUE(kept.written);
    std::vector<std::string> in_file;
    for (const std::wstring& text : sent) in_file.push_back(WideToUtf8(text));
    EXPECT_EQ(FileTexts(rig_.outboxes["me"]), in_file);
    for (const std::wstring& text : previous) {
      EXPECT_TRUE(Mentions(kept.notice, text));
      accounted.insert(text);
    }
    EXPECT_EQ(kept.notice.empty(), previous.empty());
    previous = sent;
  }
  accounted.insert(previous.begin(), previous.end());
  EXPECT_EQ(accounted.size(), 60u);
}

// At the login after a drop conversation 2 is renamed, or gone: its text
// and draft are listed under its old name, and the status counts only the
// texts the user sees.
TEST_F(OutgoingTest, TextsAndDraftsOfARenamedOrVanishedConversationAreShownAndNotCounted) {
  const struct Case {
    const char* label;
    const wchar_t* third;
  } cases[] = {{"renamed", L"换算群（新）"}, {"vanished", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ChatRig rig;
    rig.host.now = kStart;
    rig.Receive(ThreeConversationLogin());
    const auto show = [&rig](int conversation) {
      rig.host.conversation = conversation;
      rig.session.OnConversationSelected(rig.host);
    };
    const auto send = [&rig](const std::wstring& text) {
      rig.host.now += 7.0 / 86400;
      rig.host.input = text;
      rig.session.SendText(rig.host);
    };
    show(1);
    send(L"一组");
    show(2);
    send(L"换算");
    rig.host.input = L"换算草稿";
    show(1);
    rig.host.input = L"一组草稿";
    rig.session.OnConnectionLost(rig.host);
    rig.host.connected = true;
    rig.Receive(LoginWith("me", c.third));

    ASSERT_EQ(rig.host.boxes.size(), 1u);
    const std::wstring& box = rig.host.boxes[0].text;
    EXPECT_TRUE(Mentions(box, L"【换算群】未确认的消息：换算"));
    EXPECT_TRUE(Mentions(box, L"【换算群】输入框里的草稿：换算草稿"));
    EXPECT_FALSE(Mentions(box, L"一组"));
    EXPECT_EQ(rig.host.send_state, L"1条消息可能没有送达");
    EXPECT_EQ(ShownUnsure(rig.session.ConversationTable()), 1u);
    EXPECT_EQ(rig.host.input, L"一组草稿");
    if (c.third) {
      show(2);
      EXPECT_EQ(rig.host.input, L"");
      EXPECT_EQ(rig.session.ConversationTable()[2].MessageCount, 0);
      show(1);
    }
    // Shown once: neither the next login nor the file brings them back.
    rig.session.OnConnectionLost(rig.host);
    rig.host.connected = true;
    rig.Receive(ThreeConversationLogin());
    EXPECT_EQ(rig.host.boxes.size(), 1u);
    EXPECT_TRUE(rig.session.KeepOutgoing(rig.host.input, "me").written);
    EXPECT_EQ(FileTexts(rig.outboxes["me"]), (std::vector<std::string>{WideToUtf8(L"一组")}));
  }
}

// A text past its wait is taken back, then its confirmation comes after all:
// taken back to be sent again or dismissed, it returns as delivered (and the
// copy put back in the box is pointed out); gone with its history, it stays gone.
TEST_F(OutgoingTest, ALateConfirmationOfATextTakenBackShowsItDelivered) {
  enum class Action { kSendAgain, kDismiss, kClearHistory };
  const struct Case {
    const char* label;
    Action action;
    bool restored;
    bool box;
  } cases[] = {{"sent again", Action::kSendAgain, true, true},
               {"dismissed", Action::kDismiss, true, false},
               {"history cleared", Action::kClearHistory, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ChatRig rig;
    rig.host.now = kStart;
    rig.Receive(ThreeConversationLogin());
    rig.host.conversation = 0;
    rig.session.OnConversationSelected(rig.host);
    rig.host.input = L"hello";
    rig.session.SendText(rig.host);
    rig.host.tick += kConfirmationWaitMs;
    rig.session.CheckSendsAnswered(rig.host);
    const std::uint32_t key = rig.session.ConversationTable()[0].Records[0].OwnSendKey;
    EXPECT_TRUE(rig.host.view.Document().find(L"about:^" + std::to_wstring(key)) != std::wstring::npos);
    switch (c.action) {
      case Action::kSendAgain: rig.session.SendAgain(rig.host, key); break;
      case Action::kDismiss: rig.session.Dismiss(rig.host, key); break;
      case Action::kClearHistory: rig.session.ClearSelectedHistory(rig.host); break;
    }
    EXPECT_EQ(rig.session.ConversationTable()[0].MessageCount, 0);
    EXPECT_EQ(rig.host.send_state, L"");
    rig.host.boxes.clear();

    rig.Receive(Confirmation(0, 90));
    const Conversation& conversation = rig.session.ConversationTable()[0];
    EXPECT_EQ(Ids(conversation), c.restored ? std::vector<std::uint32_t>{90} : std::vector<std::uint32_t>{});
    EXPECT_EQ(StoredIds(rig.store), c.restored ? std::vector<std::uint32_t>{90} : std::vector<std::uint32_t>{});
    EXPECT_EQ(rig.host.view.Document().find(L"<div id=\"90\">") != std::wstring::npos, c.restored);
    ASSERT_EQ(rig.host.boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_TRUE(Mentions(rig.host.boxes[0].text, L"已经送达"));
      EXPECT_TRUE(Mentions(rig.host.boxes[0].text, L"hello"));
      EXPECT_EQ(rig.host.input, L"hello");
    }
    // A dismissed text is not kept for the next opening either.
    EXPECT_TRUE(rig.session.KeepOutgoing(L"", "me").written);
    EXPECT_EQ(rig.outboxes.count("me"), 0u);
  }
}

// Another account logs in on the window while the first one's file cannot
// be written: the user is told (without the first account's texts), and the
// texts are written as soon as the file takes them.
TEST_F(OutgoingTest, AnAccountSwitchThatCannotWriteTheFirstAccountsFileSaysSoAndKeepsTrying) {
  LogIn(0);
  Send(L"mine");
  Drop();
  rig_.outbox_locked = true;
  rig_.Receive(LoginWith("other", kNames[2]));
  ASSERT_EQ(rig_.host.boxes.size(), 1u);
  EXPECT_EQ(rig_.host.boxes[0].kind, ChatBox::kError);
  EXPECT_TRUE(Mentions(rig_.host.boxes[0].text, L"没能保存"));
  EXPECT_FALSE(Mentions(rig_.host.boxes[0].text, L"mine"));
  EXPECT_EQ(Texts(Table(0)), (std::vector<std::string>{}));
  EXPECT_EQ(rig_.host.send_state, L"");
  EXPECT_EQ(rig_.outboxes.count("me"), 0u);

  // Still locked at the close: said again.
  ChatSession::KeptOutgoing kept = rig_.session.KeepOutgoing(L"", "other");
  EXPECT_TRUE(Mentions(kept.notice, L"仍然无法保存"));
  rig_.outbox_locked = false;
  rig_.Receive(ThreeConversationLogin());
  EXPECT_EQ(FileTexts(rig_.outboxes["me"]), (std::vector<std::string>{"mine"}));
  EXPECT_EQ(Texts(Table(0)), (std::vector<std::string>{"mine"}));
  EXPECT_EQ(rig_.host.send_state, L"1条消息可能没有送达");
}

// A torn file met at a close before any login: set aside beside the copy an
// earlier one left (never over it) and said; what could be read is kept.
// While it cannot be set aside it is not replaced.
TEST_F(OutgoingTest, ATornFileAtACloseBeforeAnyLoginIsToldAndNeverReplacedUnread) {
  const std::string torn = "CarelineOutbox 1\r\nI 1 " + std::string("e8aea1e7ae97e599a8e794a8e688b7e7bea4") + " 6869\r\nI 0 zz";
  test::ChatRig rig;
  rig.outboxes["me"] = torn;
  rig.set_aside["me"] = {"an earlier copy"};
  ChatSession::KeptOutgoing kept = rig.session.KeepOutgoing(L"typed", "me");
  EXPECT_TRUE(kept.written);
  EXPECT_TRUE(Mentions(kept.notice, L"无法读出"));
  EXPECT_TRUE(Mentions(kept.notice, L"me.2.bad"));
  EXPECT_EQ(rig.set_aside["me"], (std::vector<std::string>{"an earlier copy", torn}));
  const OutboxFileContent read = ReadOutboxFile(rig.outboxes["me"]);
  ASSERT_EQ(read.inputs.size(), 2u);
  EXPECT_EQ(read.inputs[0].text, L"hi");
  EXPECT_EQ(read.inputs[1].text, L"typed");

  test::ChatRig stuck;
  stuck.outboxes["me"] = torn;
  stuck.aside_locked = true;
  kept = stuck.session.KeepOutgoing(L"typed", "me");
  EXPECT_FALSE(kept.written);
  EXPECT_TRUE(Mentions(kept.notice, L"无法读出"));
  EXPECT_EQ(stuck.outboxes["me"], torn);
  // Met at a login, the same: said, and the close does not replace it.
  stuck.Receive(ThreeConversationLogin());
  ASSERT_EQ(stuck.host.boxes.size(), 1u);
  EXPECT_TRUE(Mentions(stuck.host.boxes[0].text, L"留在原处"));
  EXPECT_FALSE(stuck.session.KeepOutgoing(L"", "me").written);
  EXPECT_EQ(stuck.outboxes["me"], torn);
  // Once it can be set aside, the next close writes.
  stuck.aside_locked = false;
  stuck.Receive(ThreeConversationLogin());
  EXPECT_TRUE(stuck.session.KeepOutgoing(L"", "me").written);
  EXPECT_EQ(stuck.set_aside["me"], (std::vector<std::string>{torn}));
}

}  // namespace
}  // namespace cb

