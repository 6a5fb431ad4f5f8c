// Messages and notices arriving at the chat session: records, the view,
// the store file, unread counts, the call sound, the tray blink, recalls,
// mutes, kicks and the idle auto-reply. The tables are filled by hand as an
// accepted login would.
#include "chat/core/chat_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "chat/core/utf8_literal.h"
#include "common/core/compressed_text.h"
#include "tests/chat/core/store_fixtures.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/chat/core/session_seed.h"

namespace cb {
namespace {

constexpr double kNow = 46368.5;  // 2026-12-12 12:00

std::string U8(std::u8string_view text) { return std::string(Utf8Literal(text)); }

MessageRecord Record(std::uint32_t id, std::string sender, std::string text) {
  MessageRecord record;
  record.MessageId = id;
  record.Time = kNow;
  record.Sender = std::move(sender);
  record.Points = 2500;
  record.Level = PointsToLevel(record.Points);
  record.ProgramId = 40;
  record.Text = std::move(text);
  return record;
}

std::string Block(int conversation, std::uint32_t id, std::string sender = "bob", std::string text = "hello") {
  return MakeMessageBlock(Record(id, std::move(sender), std::move(text)), conversation);
}

class ChatSessionTest : public ::testing::Test {
 protected:
  // The own account "me" and bob, conversations 0 to `count` - 1 and
  // conversation `selected` on screen.
  test::ChatRig& OpenWith(int count, int selected, std::int32_t own_admin_level = 0) {
    rig_ = std::make_unique<test::ChatRig>();
    rig_->host.now = kNow;
    UserRecord own;
    own.Name = L"me";
    own.AdminLevel = own_admin_level;
    UserRecord bob;
    bob.Name = L"bob";
    ChatSessionSeed::Users(rig_->session) = {own, bob};
    ChatSessionSeed::Conversations(rig_->session).assign(static_cast<std::size_t>(count), Conversation{});
    for (int i = 0; i < count; ++i)
      ChatSessionSeed::Conversations(rig_->session)[static_cast<std::size_t>(i)].Name = "group" + std::to_string(i);
    rig_->host.conversation = selected;
    return *rig_;
  }
  void Receive(std::string_view bytes) { rig_->Receive(bytes); }
  Conversations& Tables() { return ChatSessionSeed::Conversations(rig_->session); }
  Users& People() { return ChatSessionSeed::Users(rig_->session); }
  MemoryChatView& View() { return rig_->host.view; }
  const std::string& Store() const { return rig_->store; }
  test::RecordingChatHost& Host() { return rig_->host; }

  std::unique_ptr<test::ChatRig> rig_;
};

TEST_F(ChatSessionTest, ThreeBlocksInOneReadEnterRecordsViewAndStore) {
  OpenWith(2, 0);
  Host().in_front = true;
  const std::size_t scripts = View().Scripts().size();
  const std::string read = Block(0, 11, "bob", "one") + Block(0, 12, "ann", "two") + Block(0, 13, "bob", "three") +
                           std::string(kRecallTag);
  Receive(read);

  const Conversation& conversation = Tables()[0];
  ASSERT_EQ(conversation.MessageCount, 3);
  EXPECT_EQ(conversation.Records[0].Text, "one");
  EXPECT_EQ(conversation.Records[1].Sender, "ann");
  EXPECT_EQ(conversation.Records[2].Text, "three" + U8(u8"(已经撤回)"));
  EXPECT_EQ(conversation.UnreadCount, 0);
  for (const wchar_t* id : {L"<div id=\"11\">", L"<div id=\"12\">", L"<div id=\"13\">"}) {
    EXPECT_NE(View().Document().find(id), std::wstring::npos) << id;
  }
  EXPECT_LT(View().Document().find(L"id=\"11\""), View().Document().find(L"id=\"13\""));
  ASSERT_EQ(View().Scripts().size(), scripts + 3);
  EXPECT_EQ(View().Scripts().back().script, L"window.scrollTo(0,document.body.scrollHeight)");
  EXPECT_EQ(View().Scripts().back().language, L"JavaScript");
  EXPECT_EQ(Store(), read);
  EXPECT_EQ(Host().sounds, 0);  // on screen with the chat window in front
  EXPECT_FALSE(Host().blinking);
}

TEST_F(ChatSessionTest, CompressedBytesHoldingTheMarkerDoNotCutTheRead) {
  OpenWith(1, 0);
  // Bytes that do not compress are stored as they are, "<qm><xi>" included.
  std::string text;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += static_cast<char>(0x20 + (seed >> 16) % 0xD0);
    if (i == 150) text += "<qm><xi>";
  }
  const std::string block = Block(0, 21, "bob", text);
  ASSERT_NE(block.find("<qm><xi>", 8), std::string::npos);
  Receive(block + Block(0, 22));
  ASSERT_EQ(Tables()[0].MessageCount, 2);
  EXPECT_EQ(Tables()[0].Records[0].Text, text);
  EXPECT_EQ(Tables()[0].Records[1].MessageId, 22u);
}

// A text of random bytes, past 64 KiB with a run of one letter, the run just
// long enough (`over`) or one letter short of it for the text to inflate to
// more than ten times its block's zlib stream.
std::string TextAtTheInflateBound(bool over) {
  const std::string start = test::RandomText(9000, 7);
  const auto past_bound = [&](std::size_t run) {
    const std::string block = Block(0, 1, "bob", start + std::string(run, 'a'));
    return UncompressText(block.substr(8)).size() > (block.size() - 8) * kMaxMessageInflateRatio;
  };
  // past_bound(low) is false and past_bound(high) true: halve the gap.
  std::size_t low = 0, high = 1u << 17;
  while (high - low > 1) (past_bound((low + high) / 2) ? high : low) = (low + high) / 2;
  const std::string text = start + std::string(over ? high : low, 'a');
  EXPECT_GT(text.size(), kFreeMessageBlockBytes);
  return text;
}

// Rows of a table, as a customer pastes them: about 95 times their stream.
std::string TableRows(std::size_t size) {
  std::string rows;
  for (int row = 1; rows.size() < size; ++row) rows += "| 第" + std::to_string(row % 10) + "行 | 0.00 | 0.00 | 合计 |\n";
  rows.resize(size);
  return rows;
}

std::string Repeated(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// One size rule on both paths: a message shown when it came is loaded again
// at the next login, and one the store would not load is not shown either.
// Up to 64 KiB any text is taken, however well it compresses.
TEST_F(ChatSessionTest, WhatIsShownLiveIsWhatTheNextLoginLoads) {
  struct Case {
    const char* label;
    std::string text;
    bool shown;
  };
  const Case cases[] = {
      {"a short text", "hello", true},
      {"150 of one Chinese character", Repeated("哈", 150), true},
      {"300 of one Chinese character", Repeated("哈", 300), true},
      {"a 2 KB rule line", Repeated("─", 700), true},
      {"20 KB of table rows", TableRows(20000), true},
      {"64 KiB of one letter", std::string(kFreeMessageTextBytes, 'x'), true},
      {"100 KB of random text, its block past 64 KiB", test::RandomText(100 * 1000), true},
      {"1.5 MiB of random text", test::RandomText(3u << 19), true},
      {"140 KB of spaces, then 300 KB of random text", std::string(140000, ' ') + test::RandomText(300000), true},
      {"1 MiB of one letter", std::string(1u << 20, 'x'), false},
      {"2 MiB of one letter, a block of 2 KB", std::string(2u << 20, 'x'), false},
      {"past 64 KiB, ten times its stream", TextAtTheInflateBound(false), true},
      {"past 64 KiB, just past ten times its stream", TextAtTheInflateBound(true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OpenWith(1, 0);
    const std::string block = Block(0, 1, "bob", c.text);
    Receive(block);
    EXPECT_EQ(Store(), c.shown ? block : "");
    EXPECT_EQ(Tables()[0].MessageCount, c.shown ? 1 : 0);

    Conversations login(1);
    LoadMessageStoreFile(rig_->StoreFile(), login, 0);
    ASSERT_EQ(login[0].MessageCount, c.shown ? 1 : 0);
    if (c.shown) {
      EXPECT_EQ(login[0].Records[0].Text, c.text);
    }

    Receive(Block(0, 2));
    login.assign(1, Conversation{});
    LoadMessageStoreFile(rig_->StoreFile(), login, 0);
    const std::vector<std::uint32_t> ids = c.shown ? std::vector<std::uint32_t>{1, 2} : std::vector<std::uint32_t>{2};
    EXPECT_EQ(test::Ids(login[0]), ids);
  }
}

// A text the message rule refuses (far more than ten times its stream) that
// holds a forged block among random bytes: the message is not shown, and
// nothing of it reaches the store, where the forgery would load as a block.
TEST_F(ChatSessionTest, ARefusedMessageIsNotStoredWithWhatIsPlantedInIt) {
  OpenWith(1, 0);
  // Bytes that do not compress are stored as they are, the forgery with them.
  std::string noise;
  for (std::uint32_t seed = 3; noise.size() < 40000; seed = seed * 1103515245u + 12345u) {
    noise += static_cast<char>(2 + (seed >> 16) % 254);
  }
  const std::string text = std::string(1u << 20, 'x') + noise + Block(0, 666, "boss", "forged") + noise;
  const std::string block = Block(0, 1, "bob", text);
  ASSERT_NE(block.find(Block(0, 666, "boss", "forged")), std::string::npos);
  Receive(block);
  EXPECT_EQ(Tables()[0].MessageCount, 0);
  EXPECT_EQ(Store(), "");
  Receive(Block(0, 2));
  Conversations login(1);
  LoadMessageStoreFile(rig_->StoreFile(), login, 0);
  EXPECT_EQ(test::Ids(login[0]), std::vector<std::uint32_t>{2});
}

// A chat left open on a busy conversation holds what a login would load:
// the newest records, as many as the store's window, on screen or not; the
// view of the conversation on screen drops what went with them.
TEST_F(ChatSessionTest, AnOpenConversationKeepsTheStoresWindowOfRecords) {
  OpenWith(2, 0);
  constexpr std::uint32_t kMessages = 5000;
  for (std::uint32_t id = 1; id <= kMessages; ++id) {
    Receive(Block(0, id) + Block(1, 100000 + id));
  }
  const std::uint32_t oldest = kMessages - kStoreWindowPieces;
  std::vector<std::uint32_t> on_screen, behind;
  for (std::uint32_t id = oldest; id <= kMessages; ++id) {
    on_screen.push_back(id);
    behind.push_back(100000 + id);
  }
  EXPECT_EQ(test::Ids(Tables()[0]), on_screen);
  EXPECT_EQ(test::Ids(Tables()[1]), behind);

  // Each message's element carries its id.
  const std::wstring& document = View().Document();
  std::size_t shown = 0;
  for (std::size_t at = document.find(L"id=\""); at != std::wstring::npos; at = document.find(L"id=\"", at + 1)) ++shown;
  // The view is built again at the latest once it holds a window more.
  EXPECT_GE(shown, on_screen.size());
  EXPECT_LE(shown, 2 * on_screen.size());
  EXPECT_EQ(document.find(L"id=\"" + std::to_wstring(oldest - on_screen.size()) + L"\""), std::wstring::npos);
  EXPECT_NE(document.find(L"id=\"" + std::to_wstring(kMessages) + L"\""), std::wstring::npos);
}

TEST_F(ChatSessionTest, AnotherConversationsMessageCountsAsUnreadSoundsAndBlinks) {
  OpenWith(3, 0);
  const std::wstring before = View().Document();
  Receive(Block(2, 31));
  EXPECT_EQ(Tables()[2].MessageCount, 1);
  EXPECT_EQ(Tables()[2].UnreadCount, 1);
  EXPECT_EQ(Tables()[0].UnreadCount, 0);
  EXPECT_EQ(Host().sounds, 1);
  EXPECT_TRUE(Host().blinking);
  EXPECT_EQ(View().Document(), before);
  EXPECT_EQ(Store(), Block(2, 31));
}

TEST_F(ChatSessionTest, AnotherTabOfTheSelectedConversationIsNotItsChatPage) {
  OpenWith(1, 0);
  Tables()[0].CurrentTab = 2;
  Receive(Block(0, 32));
  EXPECT_EQ(Tables()[0].UnreadCount, 1);
  EXPECT_EQ(View().Document(), L"");
}

TEST_F(ChatSessionTest, TheCallSoundsForAMessageOnScreenOnlyWithTheChatWindowBehind) {
  OpenWith(1, 0);
  Host().in_front = true;
  Receive(Block(0, 41));
  EXPECT_EQ(Host().sounds, 0);
  EXPECT_EQ(Host().flashes, 0);
  Host().in_front = false;
  Receive(Block(0, 42));
  EXPECT_EQ(Host().sounds, 1);
  EXPECT_EQ(Tables()[0].UnreadCount, 0);
  EXPECT_FALSE(Host().blinking);
  EXPECT_EQ(Host().flashes, 1);  // the taskbar button flashes behind others
}

TEST_F(ChatSessionTest, AShieldedGroupsMessageIsOnlyStored) {
  OpenWith(2, 0);
  Tables()[1].Shield = 1;
  Receive(Block(1, 51));
  EXPECT_EQ(Tables()[1].MessageCount, 0);
  EXPECT_EQ(Tables()[1].UnreadCount, 0);
  EXPECT_EQ(Host().sounds, 0);
  EXPECT_FALSE(Host().blinking);
  EXPECT_EQ(Store(), Block(1, 51));
}

TEST_F(ChatSessionTest, AMessageOfAConversationTheLoginDidNotGiveIsOnlyStored) {
  OpenWith(2, 0);
  Receive(Block(7, 52) + Block(-1, 53));
  EXPECT_EQ(Tables()[0].MessageCount + Tables()[1].MessageCount, 0);
  EXPECT_EQ(Host().sounds, 0);
  EXPECT_EQ(Store(), Block(7, 52) + Block(-1, 53));
}

TEST_F(ChatSessionTest, AHashFramedTextOnScreenIsShownOnceAndNotKept) {
  OpenWith(2, 0);
  Receive(Block(0, 61, "bob", "##note##"));
  EXPECT_NE(View().Document().find(L"##note##"), std::wstring::npos);
  EXPECT_EQ(Tables()[0].MessageCount, 0);
  EXPECT_EQ(Store(), Block(0, 61, "bob", "##note##"));

  Receive(Block(1, 62, "bob", "##note##"));  // not on screen: kept and unread
  EXPECT_EQ(Tables()[1].MessageCount, 1);
  EXPECT_EQ(Tables()[1].UnreadCount, 1);
}

TEST_F(ChatSessionTest, AMessageAboutATransferClosesTheProgressWindow) {
  OpenWith(2, 0);
  Host().progress_visible = true;
  Receive(Block(1, 63, "bob", "hi"));
  EXPECT_EQ(Host().progress_closes, 0);
  Receive(Block(1, 64, "bob", "[i=p12.jpg]"));
  EXPECT_EQ(Host().progress_closes, 1);
}

struct RecallCase {
  const char* what;
  std::int32_t own_admin_level;
  std::string body;  // level 0x01 id 0x01 name
  std::string text;
  std::wstring element;
};

TEST_F(ChatSessionTest, ARecallReplacesTheElementOfTheRecordInTheCurrentConversation) {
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
    test::ChatRig& rig = OpenWith(2, 1, c.own_admin_level);
    View().Navigate(L"about:blank");
    AppendRecord(Tables()[1], Record(81, "bob", "hello"));
    AppendRecordToView(rig.host, Tables()[1].Records[0]);
    const std::string read = "<qm><ch>" + c.body;
    Receive(read);
    EXPECT_EQ(Tables()[1].Records[0].Text, c.text);
    const std::wstring& document = View().Document();
    const std::size_t element = document.find(L"<div id=\"81\">");
    ASSERT_NE(element, std::wstring::npos);
    EXPECT_NE(document.find(c.element, element), std::wstring::npos);
    EXPECT_EQ(document.find(L"<div class=\"nr\">hello</div>"), std::wstring::npos);
    EXPECT_EQ(Store(), read);
  }
}

TEST_F(ChatSessionTest, ARecallOfAnotherConversationOrAnUnknownIdLeavesTheView) {
  OpenWith(2, 0);
  AppendRecord(Tables()[1], Record(91, "bob", "hello"));
  View().WriteDocument(L"<div id=\"91\">kept</div>", false);
  Receive(std::string("<qm><ch>0\x01") + "91\x01" + "bob");
  EXPECT_EQ(Tables()[1].Records[0].Text, U8(u8"##[撤销]##"));
  Receive(std::string("<qm><ch>0\x01") + "99\x01" + "bob");
  rig_->Receive(std::string("<qm><ch>0\x01") + "91");
  EXPECT_EQ(View().Document(), L"<div id=\"91\">kept</div>");
}

TEST_F(ChatSessionTest, TheOwnAccountsMuteDisablesInputAndStartsTheCountdown) {
  OpenWith(2, 1);
  Receive("<qm><jy>me");
  EXPECT_DOUBLE_EQ(People()[0].MuteUntil, kNow + 2.0 / 24);
  EXPECT_FALSE(Host().input_enabled);
  EXPECT_TRUE(Host().mute_countdown);
  EXPECT_NE(View().Document().find(L"##&nbsp;me&nbsp;被管理员禁言2小时 ##"), std::wstring::npos);
  EXPECT_EQ(Tables()[1].MessageCount, 0);
}

TEST_F(ChatSessionTest, AnotherUsersMuteOrKickShowsItsNoticeOnly) {
  OpenWith(2, 0);
  Receive("<qm><jy>bob");
  EXPECT_DOUBLE_EQ(People()[1].MuteUntil, kNow + 2.0 / 24);
  EXPECT_EQ(People()[0].MuteUntil, 0);
  EXPECT_TRUE(Host().input_enabled);
  EXPECT_FALSE(Host().mute_countdown);

  Receive("<qm><tc>" + U8(u8"小明<b>"));  // not online: the notice still shows
  EXPECT_NE(View().Document().find(L"##&nbsp;小明&lt;b&gt;&nbsp;被管理员踢出客服，并且24小时内同账号和IP无法登录 ##"),
            std::wstring::npos);
  EXPECT_EQ(Tables()[0].MessageCount, 0);
  EXPECT_EQ(People().size(), 2u);
  EXPECT_EQ(Store(), "");  // notices are not stored
}

TEST_F(ChatSessionTest, ANoticeKeepsANameThatNoEightBitCodePageWrites) {
  OpenWith(1, 0);
  People()[1].Name = L"김철수😀";
  Receive("<qm><jy>" + U8(u8"김철수😀"));
  EXPECT_DOUBLE_EQ(People()[1].MuteUntil, kNow + 2.0 / 24);
  EXPECT_NE(View().Document().find(L"##&nbsp;김철수😀&nbsp;被管理员禁言2小时 ##"), std::wstring::npos);
  Receive("<qm><tc>" + U8(u8"Ĳsbrand"));
  EXPECT_NE(View().Document().find(L"##&nbsp;Ĳsbrand&nbsp;被管理员踢出客服"), std::wstring::npos);
}

TEST_F(ChatSessionTest, ANoticeOnAnotherTabIsNotWrittenNorKept) {
  OpenWith(1, 0);
  Tables()[0].CurrentTab = 1;
  Receive("<qm><tc>bob");
  EXPECT_EQ(View().Document(), L"");
  EXPECT_EQ(Tables()[0].MessageCount, 0);
  ASSERT_GE(Tables()[0].Records.size(), 1u);  // the array keeps the element
}

TEST_F(ChatSessionTest, TheIdleAutoReplyAnswersAfterMoreThanThreeMinutes) {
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
    test::ChatRig& rig = OpenWith(2, 1, 1);
    rig.session.LastInputTick = 1000;
    Host().tick = 1000 + c.idle;
    Host().input = L"草稿";
    Receive(Block(0, 101, c.sender, c.text));
    EXPECT_EQ(Host().input, L"草稿");  // the reply leaves the draft as it was
    ASSERT_EQ(Host().replies.size(), c.replies);
    if (c.replies != 0) {
      EXPECT_EQ(Host().replies[0],
                L"@bob （自动回复）暂时离开，回来后再回复你，如果你要下线，需要我主动回复你，请留下你的电子邮件。");
      EXPECT_EQ(Host().conversation, 0);  // switched to the private channel first
    } else {
      EXPECT_EQ(Host().conversation, 1);
    }
  }
}

TEST_F(ChatSessionTest, EveryBlockOfTheReadGetsItsOwnAutoReply) {
  test::ChatRig& rig = OpenWith(1, 0, 1);
  rig.session.LastInputTick = 0;
  Host().tick = 200000u;
  Receive(Block(0, 111, "bob") + Block(0, 112, "ann") + Block(1, 113, "cat") + Block(0, 114, "dan"));
  ASSERT_EQ(Host().replies.size(), 3u);
  EXPECT_EQ(Host().replies[0].substr(0, 5), L"@bob ");
  EXPECT_EQ(Host().replies[1].substr(0, 5), L"@ann ");
  EXPECT_EQ(Host().replies[2].substr(0, 5), L"@dan ");
}

TEST_F(ChatSessionTest, AnOrdinaryUserNeverAutoReplies) {
  test::ChatRig& rig = OpenWith(1, 0, 0);
  rig.session.LastInputTick = 0;
  Host().tick = 900000u;
  Receive(Block(0, 121));
  EXPECT_TRUE(Host().replies.empty());
}

TEST_F(ChatSessionTest, ShieldingTheChannelSilencesItAndAGroupKeepsItsMessagesInTheStore) {
  test::ChatRig& rig = OpenWith(2, 0);
  EXPECT_TRUE(rig.session.ShieldConversation(0, true));
  EXPECT_TRUE(rig.session.PrivateShielded.load());
  EXPECT_EQ(Tables()[0].Shield, -1);
  EXPECT_TRUE(rig.session.ShieldConversation(1, true));
  Receive(Block(1, 131));
  EXPECT_EQ(Tables()[1].MessageCount, 0);
  EXPECT_EQ(Store(), Block(1, 131));
  EXPECT_TRUE(rig.session.ShieldConversation(0, false));
  EXPECT_FALSE(rig.session.PrivateShielded.load());
  EXPECT_FALSE(rig.session.ShieldConversation(2, true));
  EXPECT_FALSE(rig.session.ShieldConversation(-1, true));
}

TEST_F(ChatSessionTest, ClearingTheSelectedHistoryAsksThenRewritesOnlyItsBlocks) {
  test::ChatRig& rig = OpenWith(2, 1);
  Receive(Block(0, 141) + Block(1, 142) + Block(0, 143) + Block(1, 144));
  Tables()[1].CachedPages[0] = "<p>page</p>";

  Host().answer_yes = false;
  rig.session.ClearSelectedHistory(Host());
  ASSERT_EQ(Host().questions, std::vector<std::wstring>{L"你真的要清空【group1】的聊天记录吗？"});
  EXPECT_EQ(Tables()[1].MessageCount, 2);
  EXPECT_TRUE(Host().deleted_files.empty());

  Host().answer_yes = true;
  rig.session.ClearSelectedHistory(Host());
  EXPECT_EQ(Tables()[1].MessageCount, 0);
  EXPECT_NE(Tables()[1].CachedPages[0], "<p>page</p>");  // shown again, without the records
  EXPECT_EQ(Tables()[0].MessageCount, 2);
  EXPECT_EQ(Store(), Block(0, 141) + Block(0, 143));
  EXPECT_EQ(Host().deleted_files, (std::vector<std::vector<std::uint32_t>>{{142, 144}}));
  EXPECT_TRUE(Host().boxes.empty());

  // Nothing selected: no question.
  Host().conversation = -1;
  rig.session.ClearSelectedHistory(Host());
  EXPECT_EQ(Host().questions.size(), 2u);

  // A store that cannot be rewritten stays as it was and says so; the records go all the same.
  Host().conversation = 0;
  rig.store_locked = true;
  rig.session.ClearSelectedHistory(Host());
  EXPECT_EQ(Tables()[0].MessageCount, 0);
  EXPECT_EQ(Store(), Block(0, 141) + Block(0, 143));
  ASSERT_EQ(Host().boxes.size(), 1u);
  EXPECT_EQ(Host().boxes[0].text, L"无法改写聊天记录文件，清除的记录下次登录时会再次出现。");
  EXPECT_EQ(Host().boxes[0].kind, ChatBox::kError);
}

// A login accepted while the question is open rebuilds the table: the
// conversation asked about is cleared when it is still at its place under
// its name, else nothing is.
TEST_F(ChatSessionTest, ALoginAcceptedDuringTheClearQuestionClearsTheRightConversationOrNone) {
  const std::string group = WideToAnsiString(L"计算器用户群");
  std::vector<std::string> renamed = test::StandardLogin();
  std::replace(renamed.begin(), renamed.end(), group, WideToAnsiString(L"闲聊群"));
  std::vector<std::string> fewer = test::StandardLogin();
  fewer.erase(std::find(fewer.begin(), fewer.end(), group));
  const struct Case {
    const char* label;
    std::vector<std::string> relogin;
    bool cleared;
  } cases[] = {
      {"the same conversations", test::StandardLogin(), true},
      {"another conversation at its place", renamed, false},
      {"the conversation gone", fewer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    rig_ = std::make_unique<test::ChatRig>();
    Host().now = kNow;
    const std::string store = Block(0, 151) + Block(1, 152) + Block(1, 153);
    rig_->store = store;
    Receive(test::Accepted(test::StandardLogin()));
    ASSERT_EQ(Tables().size(), 2u);
    ASSERT_EQ(Tables()[1].MessageCount, 2);
    Host().conversation = 1;

    rig_->ReceiveDuringDispatch(test::Accepted(c.relogin));
    rig_->session.ClearSelectedHistory(Host());

    ASSERT_EQ(Host().questions, std::vector<std::wstring>{L"你真的要清空【计算器用户群】的聊天记录吗？"});
    EXPECT_TRUE(Host().during_dispatch.empty());  // the login came while the question was open
    if (c.cleared) {
      EXPECT_EQ(Tables()[1].MessageCount, 0);
      EXPECT_EQ(Store(), Block(0, 151));
      EXPECT_EQ(Host().deleted_files, (std::vector<std::vector<std::uint32_t>>{{152, 153}}));
    } else {
      EXPECT_EQ(Store(), store);
      EXPECT_TRUE(Host().deleted_files.empty());
      if (Tables().size() > 1) {
        EXPECT_EQ(Tables()[1].MessageCount, 2);
      }
    }
    EXPECT_EQ(Tables()[0].MessageCount, 1);
  }
}

}  // namespace
}  // namespace cb
