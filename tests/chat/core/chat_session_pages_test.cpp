// The session's tab pages and uploads through the rig: the chat page built,
// cached and shown again, the unread count and the tray blink it resets,
// information pages asked for and answered, the checks and frame of an
// upload, and server messages that arrive while a handler writes to the view
// or shows a message box.
#include "chat/core/chat_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/core/tab_page_html.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/core/date_text.h"
#include "common/core/protocol_frame.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_seed.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

const double kNow = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;

double At(double seconds) { return kNow + seconds / 86400.0; }

MessageRecord Record(std::uint32_t id, std::string text) { return test::Message(id, "alice", std::move(text)); }

// "<qm><ch>": alice recalls her message `id`.
std::string Recall(std::uint32_t id) { return test::RecallBlockBytes(0, id, "alice"); }

// A large payload with the information page `html` of a conversation's tab.
std::string PagePayload(int conversation, int tab, const std::string& html) {
  const std::string payload = CompressText(std::to_string(conversation) + "\x01" + std::to_string(tab) + "\x01" + html);
  return "<qm><ym>" + std::to_string(payload.size()) + "|" + payload;
}

struct SentFrame {
  std::string command;
  std::vector<std::string> fields;
};

class ChatSessionPagesTest : public ::testing::Test {
 protected:
  // The own account "me" (admin level `admin`) and bob, the private channel
  // and a group; `selected` on screen.
  void Open(int selected, int admin = 0) {
    UserRecord own;
    own.Name = L"me";
    own.AdminLevel = admin;
    UserRecord bob;
    bob.Name = L"bob";
    ChatSessionSeed::Users(Session()) = {own, bob};
    ChatSessionSeed::Conversations(Session()).assign(2, Conversation{});
    ChatSessionSeed::Conversations(Session())[0].Name = WideToUtf8(L"澄禾软件客服");
    ChatSessionSeed::Conversations(Session())[1].Name = "group";
    host_.conversation = selected;
    host_.now = kNow;
  }
  // The frames sent so far, a compressed body read back.
  std::vector<SentFrame> Frames() {
    std::vector<SentFrame> frames;
    for (const std::string& frame : host_.frames) {
      FrameParts parts;
      EXPECT_TRUE(ReadProtocolFrame(frame, "<qm>", parts));
      SentFrame sent{parts.command, {}};
      std::string nonce;
      if (parts.command != "TUPI") {
        EXPECT_TRUE(ParsePlainBody(UncompressText(parts.body), nonce, sent.fields));
      }
      frames.push_back(std::move(sent));
    }
    return frames;
  }
  ChatSession& Session() { return rig_.session; }
  Conversation& Entry(int index) { return ChatSessionSeed::Conversations(Session())[static_cast<std::size_t>(index)]; }
  std::wstring Document() const { return rig_.host.view.Document(); }

  test::ChatRig rig_;
  test::RecordingChatHost& host_ = rig_.host;
};

TEST_F(ChatSessionPagesTest, TheChatPageIsBuiltOnceResetsTheUnreadAndStopsTheBlink) {
  Open(0);
  AppendRecord(Entry(0), Record(7, "first"));
  Entry(0).UnreadCount = 3;
  host_.blinking = true;

  Session().ShowTabPage(host_, 0);
  const std::string page = BuildChatPage(Entry(0), true, host_.Renderer());
  EXPECT_EQ(Document(), Utf8ToWide(page));
  EXPECT_EQ(host_.view.Url(), L"about:blank");
  EXPECT_EQ(Entry(0).CachedPages[0], page);
  EXPECT_EQ(Entry(0).CurrentTab, 0);
  EXPECT_EQ(Entry(0).UnreadCount, 0);
  EXPECT_FALSE(host_.blinking);
  EXPECT_EQ(host_.blink_stops, 1);
  EXPECT_EQ(host_.focuses, 1);
  ASSERT_FALSE(host_.view.Scripts().empty());
  EXPECT_EQ(host_.view.Scripts().back().script, L"window.scrollTo(0,document.body.scrollHeight)");

  // From the cache the page is shown as it is: unread, blink and focus stay.
  Entry(0).CachedPages[0] = ChatPageHead() + "cached";
  Entry(0).UnreadCount = 2;
  host_.blinking = true;
  Session().ShowTabPage(host_, 0);
  EXPECT_EQ(Document(), Utf8ToWide(ChatPageHead() + "cached"));
  EXPECT_EQ(Entry(0).UnreadCount, 2);
  EXPECT_TRUE(host_.blinking);
  EXPECT_EQ(host_.focuses, 1);
  EXPECT_TRUE(host_.frames.empty());
}

TEST_F(ChatSessionPagesTest, NothingIsShownWithoutAConversationOrForATabOutOfRange) {
  Open(-1);
  host_.view.WriteDocument(L"before", false);
  Session().ShowTabPage(host_, 0);
  host_.conversation = 5;
  Session().ShowTabPage(host_, 0);
  host_.conversation = 0;
  Session().ShowTabPage(host_, 5);
  Session().ShowTabPage(host_, -1);
  EXPECT_EQ(Document(), L"before");
  EXPECT_EQ(Entry(0).CurrentTab, 0);
  EXPECT_EQ(host_.pumps, 0);

  host_.conversation = -1;
  Session().OnConversationSelected(host_);
  EXPECT_EQ(Document(), L"before");
  EXPECT_EQ(host_.focuses, 0);
}

TEST_F(ChatSessionPagesTest, SelectingAConversationShowsTheTabItShowedLast) {
  Open(0);
  Entry(1).CurrentTab = 2;
  Entry(1).CachedPages[2] = "<p>faq</p>";
  Session().ShowConversation(host_, 1);
  EXPECT_EQ(host_.conversation, 1);
  EXPECT_EQ(host_.tab, 2);
  EXPECT_EQ(Document(), L"<p>faq</p>");
  EXPECT_EQ(host_.glyph_refreshes, 1);
  EXPECT_EQ(host_.focuses, 1);
}

TEST_F(ChatSessionPagesTest, AnInformationTabWaitsAsksAndTakesItsAnswer) {
  Open(1);
  host_.tab = 3;
  Session().OnTabChanged(host_);
  EXPECT_EQ(Entry(1).CurrentTab, 3);
  EXPECT_EQ(Document(), Utf8ToWide(WaitingPage(3)));
  EXPECT_EQ(Entry(1).CachedPages[3], "");  // the waiting page is not cached
  std::vector<SentFrame> frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, "XZYM");
  ASSERT_EQ(frames[0].fields.size(), 3u);
  EXPECT_EQ(frames[0].fields[0], "1");
  EXPECT_EQ(frames[0].fields[1], "3");

  // The answer for the tab on screen replaces the view; one for another tab
  // (asked for on an earlier visit) is only cached, and shown from the cache
  // without asking again.
  Session().Awaited.AwaitPage(1, 2);
  rig_.Receive(PagePayload(1, 3, "<p>notice</p>"));
  EXPECT_EQ(Document(), L"<p>notice</p>");
  EXPECT_EQ(Entry(1).CachedPages[3], "<p>notice</p>");
  rig_.Receive(PagePayload(1, 2, "<p>faq</p>"));
  EXPECT_EQ(Entry(1).CachedPages[2], "<p>faq</p>");
  EXPECT_EQ(Document(), L"<p>notice</p>");
  host_.tab = 2;
  Session().OnTabChanged(host_);
  EXPECT_EQ(Document(), L"<p>faq</p>");
  EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(ChatSessionPagesTest, AnEmptyPageBecomesTheNoticeOnlyOnScreen) {
  Open(0);
  host_.tab = 1;
  Session().ShowTabPage(host_, 1);
  rig_.Receive(PagePayload(0, 1, ""));
  EXPECT_EQ(Document(), Utf8ToWide(EmptyInformationPage()));
  EXPECT_EQ(Entry(0).CachedPages[1], EmptyInformationPage());
  // Not on screen: cached empty, so the next visit asks again.
  Entry(0).CachedPages[2] = "old";
  Session().Awaited.AwaitPage(0, 2);
  rig_.Receive(PagePayload(0, 2, ""));
  EXPECT_EQ(Entry(0).CachedPages[2], "");
  // Pages for no conversation or no tab are dropped.
  Session().Awaited.AwaitPage(2, 1);
  Session().Awaited.AwaitPage(0, 5);
  rig_.Receive(PagePayload(2, 1, "x"));
  rig_.Receive(PagePayload(0, 5, "x"));
  for (const Conversation& entry : ChatSessionSeed::Conversations(Session())) {
    for (int tab = 2; tab < kConversationTabCount; ++tab) EXPECT_EQ(entry.CachedPages[tab], "");
  }
}

// A server message reaches the window procedure whenever a handler
// dispatches messages: inside the pump of a view write or a message box.
TEST_F(ChatSessionPagesTest, ABlockArrivingWhileTheChatPageOpensIsShownOnceAndNotUnread) {
  Open(0);
  AppendRecord(Entry(0), Record(7, "first"));
  rig_.ReceiveDuringDispatch(test::Block(0, 8, "second"));
  Session().ShowTabPage(host_, 0);

  ASSERT_EQ(Entry(0).MessageCount, 2);
  EXPECT_EQ(Entry(0).UnreadCount, 0);
  const std::wstring document = Document();
  const std::size_t first = document.find(L"<div id=\"8\">");
  ASSERT_NE(first, std::wstring::npos);
  EXPECT_EQ(document.find(L"<div id=\"8\">", first + 1), std::wstring::npos);
  EXPECT_EQ(Utf8ToWide(Entry(0).CachedPages[0]), document);
  EXPECT_EQ(rig_.store, test::Block(0, 8, "second"));
}

TEST_F(ChatSessionPagesTest, ARecallArrivingWhileAViewWriteDispatchesReachesTheView) {
  Open(0);
  AppendRecord(Entry(0), Record(7, "keep me"));
  // While the page opens: the page is built from the recalled record.
  rig_.ReceiveDuringDispatch(Recall(7));
  Session().ShowTabPage(host_, 0);
  EXPECT_EQ(Document().find(L"keep me"), std::wstring::npos);
  EXPECT_NE(Document().find(L"## alice 撤回了一条消息 ##"), std::wstring::npos);
  EXPECT_EQ(Utf8ToWide(Entry(0).CachedPages[0]), Document());

  // While a new block's fragment is taken in: its element is replaced.
  rig_.ReceiveDuringDispatch(Recall(9));
  rig_.Receive(test::Block(0, 9, "gone soon"));
  ASSERT_EQ(Entry(0).MessageCount, 2);
  EXPECT_NE(Document().find(L"<div id=\"9\">"), std::wstring::npos);
  EXPECT_EQ(Document().find(L"gone soon"), std::wstring::npos);
}

TEST_F(ChatSessionPagesTest, MessagesArrivingWhileARefusalIsOnScreenAreHandled) {
  Open(1);
  ChatSessionSeed::Users(Session())[0].MuteUntil = At(3600);
  host_.conversation = 0;
  host_.input = L"typed";
  rig_.ReceiveDuringDispatch(test::Block(1, 21, "while the box is open"));
  Session().SendText(host_);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].text, L"你被禁言中，请解禁后再发消息。");
  EXPECT_EQ(Entry(1).MessageCount, 1);
  EXPECT_EQ(Entry(1).UnreadCount, 1);
  EXPECT_EQ(host_.input, L"typed");

  // A recall during an upload's refusal.
  AppendRecord(Entry(0), Record(22, "recall me"));
  Session().ShowTabPage(host_, 0);
  rig_.ReceiveDuringDispatch(Recall(22));
  EXPECT_FALSE(Session().CheckUpload(host_).has_value());
  ASSERT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(Document().find(L"recall me"), std::wstring::npos);
  EXPECT_NE(Document().find(L"<div id=\"22\">"), std::wstring::npos);
}

TEST_F(ChatSessionPagesTest, AnUploadGoesToTheSelectedConversationWithItsAddressee) {
  struct Case {
    const char* label;
    int admin;
    int conversation;
    int user;
    std::string addressee;
  };
  const Case cases[] = {
      {"ordinary user in a group", 0, 1, 1, ""},
      {"ordinary user in the private channel", 0, 0, 1, ""},
      {"administrator in the private channel", 2, 0, 1, "bob"},
      {"administrator in a group", 2, 1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Open(c.conversation, c.admin);
    host_.user = c.user;
    host_.frames.clear();
    std::optional<ChatSession::UploadTicket> ticket = Session().CheckUpload(host_);
    ASSERT_TRUE(ticket.has_value());
    EXPECT_EQ(ticket->fields.conversation, c.conversation);
    EXPECT_EQ(ticket->fields.addressee, c.addressee);
    ticket->fields.file_name = "a.txt";
    ticket->fields.file_bytes = "abc";
    ASSERT_TRUE(Session().SendUpload(host_, *ticket));
    ASSERT_EQ(host_.frames.size(), 1u);
    EXPECT_EQ(host_.frames[0], BuildUploadFrame(kNow, ticket->fields));
    EXPECT_TRUE(host_.boxes.empty());
  }
}

TEST_F(ChatSessionPagesTest, AnUploadThatDoesNotGoOutWholeIsNotSent) {
  Open(1);
  std::optional<ChatSession::UploadTicket> ticket = Session().CheckUpload(host_);
  ASSERT_TRUE(ticket.has_value());
  ticket->fields.file_name = "a.txt";
  ticket->fields.file_bytes = std::string(5000, 'x');
  const int frame_size = static_cast<int>(BuildUploadFrame(kNow, ticket->fields).size());
  for (const int answer : {-1, 0, 4096, frame_size - 1}) {
    SCOPED_TRACE(answer);
    host_.send_answer = answer;
    EXPECT_FALSE(Session().SendUpload(host_, *ticket));
  }
  host_.send_answer = frame_size;
  EXPECT_TRUE(Session().SendUpload(host_, *ticket));
}

TEST_F(ChatSessionPagesTest, UploadsShareTheBurstAndCountOnlyWhenTheyGoOut) {
  Open(1);
  host_.connected = false;
  EXPECT_FALSE(Session().CheckUpload(host_).has_value());
  host_.connected = true;
  host_.conversation = -1;  // the checks run, but no conversation: nothing counts
  EXPECT_FALSE(Session().CheckUpload(host_).has_value());
  EXPECT_EQ(Session().UserTable()[0].BurstCount, 0);
  host_.conversation = 1;

  // An upload whose file could not be read never goes out: it does not count.
  ASSERT_TRUE(Session().CheckUpload(host_).has_value());
  EXPECT_EQ(Session().UserTable()[0].BurstCount, 0);
  for (int i = 0; i < 9; ++i) {
    host_.now = At(i);
    std::optional<ChatSession::UploadTicket> ticket = Session().CheckUpload(host_);
    ASSERT_TRUE(ticket.has_value()) << i;
    Session().SendUpload(host_, *ticket);
  }
  EXPECT_EQ(Session().UserTable()[0].BurstCount, 9);
  host_.now = At(20);
  EXPECT_FALSE(Session().CheckUpload(host_).has_value());
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].text, L"你的发言速度太快，请放慢速度。\r\n剩余时间：40秒");
  EXPECT_FALSE(host_.boxes[0].over_window);
  EXPECT_EQ(Session().UserTable()[0].BurstCount, 10);  // a refusal counts, as for text
  // A text shares the burst.
  host_.input = L"hi";
  Session().SendText(host_);
  EXPECT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(Session().UserTable()[0].BurstCount, 11);

  // A guest in a group is refused over the chat window.
  ChatSessionSeed::Users(Session())[0].Guest = 1;
  host_.now = At(120);
  EXPECT_FALSE(Session().CheckUpload(host_).has_value());
  ASSERT_EQ(host_.boxes.size(), 3u);
  EXPECT_TRUE(host_.boxes[2].over_window);
}

// A screenshot waits with messages dispatched: a text sent meanwhile counts
// in the burst together with the upload that goes out after it.
TEST_F(ChatSessionPagesTest, ATextSentWhileAnUploadIsMadeCountsInTheBurst) {
  Open(1);
  const std::optional<ChatSession::UploadTicket> ticket = Session().CheckUpload(host_);
  ASSERT_TRUE(ticket.has_value());
  host_.input = L"hi";
  Session().SendText(host_);
  EXPECT_EQ(Session().UserTable()[0].BurstCount, 1);
  ASSERT_GT(Session().SendUpload(host_, *ticket), 0);
  EXPECT_EQ(Session().UserTable()[0].BurstCount, 2);
  EXPECT_EQ(host_.frames.size(), 2u);
}

}  // namespace
}  // namespace cb
