// The own messages on their way, in the chat window with the stand-in
// server: texts and drafts across a dropped connection, a refused upload, a
// repeated confirmation, a confirmation that does not come, and a close with
// a message unconfirmed. The session's rules are tested natively
// (tests/chat/core/chat_session_outgoing_test.cpp, outbox_test.cpp).
#include <windows.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chat/attachments.h"
#include "chat/chat_clock.h"
#include "chat/chat_window.h"
#include "chat/link_actions.h"
#include "chat/message_sound.h"
#include "chat/message_store_files.h"
#include "chat/outbox_files.h"
#include "chat/progress_form.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

constexpr int kStatusItem = 6;

std::string Confirmation(int conversation, std::uint32_t id) {
  return "<qm><xj>" + std::to_string(conversation) + "\x01" + std::to_string(id);
}

// The standard login with a second group (under another name when given).
std::string ThreeConversationLogin(const wchar_t* second_group = L"换算群") {
  std::vector<std::string> items = test::StandardLogin();
  items.push_back(WideToAnsiString(second_group));
  return test::Accepted(items);
}

class OutgoingMessagesTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    SetChatTickSource([this] { return tick_; });
    SetMessageSoundPlayer([] {});
    view_.SetNewWindowHandler([](std::wstring_view url) { return OnBrowserNewWindow(ChatWindow, Chat, url); });
  }
  void TearDown() override {
    if (ProgressVisible()) CloseProgress();
    SetMessageSoundPlayer(nullptr);
    ChatWindowFixture::TearDown();
  }
  // The window open and logged in by the stand-in, conversation 0 shown.
  HWND OpenAndLogIn() {
    hwnd_ = Open();
    LogIn();
    return hwnd_;
  }
  // The login handled by this window: its list filled and its input given
  // back. (The session's table outlives a window, and Open hands the input
  // back by itself: neither alone says that a reopened window's login came.)
  void LogIn(const std::string& login = ThreeConversationLogin(), int conversations = 3) {
    ASSERT_TRUE(server_.Push(Connection(), login));
    ASSERT_TRUE(test::WaitFor(
        [&] {
          return ChatWindow.List1.GetCount() == conversations &&
                 Chat.ConversationTable().size() == static_cast<std::size_t>(conversations) &&
                 IsWindowEnabled(ChatWindow.Text1.GetHwnd());
        },
        20000, hwnd_));
  }
  // A new connection to the stand-in, as a reconnect makes it.
  void Reconnect() {
    ASSERT_NE(ChatWindow.Network1.Connect("127.0.0.1", server_.port()), 0u);
    ++connections_;
    ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() >= connections_; }, 10000, hwnd_));
  }
  // The user picks a conversation in the list.
  void Select(int conversation) {
    ChatWindow.List1.SetListIndex(conversation);
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(kChatConversationList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(ChatWindow.List1.GetHwnd()));
    test::PumpUntilIdle(hwnd_);
  }
  void Enter(const std::wstring& text) {
    ChatWindow.Text1.SetText(text);
    PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    test::PumpUntilIdle(hwnd_);
  }
  std::wstring Status() { return ChatWindow.QMbunGroup1.GetItemText(kStatusItem); }
  static std::vector<std::string> Texts(int conversation) {
    const Conversation& entry = Chat.ConversationTable()[conversation];
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < entry.MessageCount; ++i) texts.push_back(entry.Records[i].Text);
    return texts;
  }
  // The ids of the messages in the store file, conversation by conversation.
  static std::vector<std::uint32_t> StoredIds() {
    Conversations stored(3);
    LoadChatMessageStore(stored, 0);
    std::vector<std::uint32_t> ids;
    for (const Conversation& conversation : stored) {
      for (std::int32_t i = 0; i < conversation.MessageCount; ++i) ids.push_back(conversation.Records[i].MessageId);
    }
    return ids;
  }

  std::uint32_t tick_ = 100000;
  HWND hwnd_ = nullptr;
};

// A message in conversation 0, one in conversation 2 with a draft after it;
// the line drops and the user picks conversation 1 while offline. After the
// login nothing reaches the server under another conversation.
TEST_F(OutgoingMessagesTest, TextsAndDraftsKeepTheirConversationsAcrossADrop) {
  OpenAndLogIn();
  Enter(L"A");
  Select(2);
  Enter(L"B");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 2));
  ChatWindow.Text1.SetText(L"D");
  server_.Drop(Connection());
  ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Network1.GetClientSocket() == 0; }, 10000, hwnd_));
  Select(1);

  Reconnect();
  LogIn();
  EXPECT_EQ(ChatWindow.List1.GetListIndex(), 1);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"");
  Enter(L"");
  Select(2);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"D");
  Enter(L"D");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 1));
  test::PumpFor(300, hwnd_);
  const std::vector<testing::ChatFrameSeen> frames = server_.Frames(Connection());
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].fields.size(), 3u);
  EXPECT_EQ(frames[0].fields[0], "2");
  EXPECT_EQ(frames[0].fields[1], "D");
  // Both messages of the lost connection stay where they were sent, as ones that may not have arrived.
  EXPECT_EQ(Texts(0), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Texts(2), (std::vector<std::string>{"B", "D"}));
  EXPECT_NE(Status().find(L"2条可能没有送达"), std::wstring::npos);
}

// The server refuses an upload for speed, then confirms the text sent
// before it: the text is stored with its id and not put back into the box.
TEST_F(OutgoingMessagesTest, ARefusedUploadLeavesTheTextToItsConfirmation) {
  OpenAndLogIn();
  Enter(L"A");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 1));
  const std::wstring file = appdata_.Path() + L"\\note.txt";
  ASSERT_EQ(SaveFileBytes(file, std::string_view("a note")), kSaveOk);
  SendAttachment(ChatWindow, Chat, hwnd_, file);
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 2));
  ASSERT_TRUE(server_.Push(Connection(), "<qm><ff>"));
  ASSERT_TRUE(test::WaitFor([] { return ProgressFailed(); }, 10000, hwnd_));
  ASSERT_TRUE(server_.Push(Connection(), Confirmation(0, 55)));
  ASSERT_TRUE(test::WaitFor([] { return Chat.ConversationTable()[0].Records[0].MessageId == 55; }, 10000, hwnd_));
  EXPECT_EQ(Texts(0), (std::vector<std::string>{"A"}));
  EXPECT_EQ(StoredIds(), (std::vector<std::uint32_t>{55}));
  EXPECT_EQ(ChatWindow.Text1.GetText().find(L"A"), std::wstring::npos);
}

TEST_F(OutgoingMessagesTest, ARepeatedConfirmationStoresNoSecondBlockWithItsId) {
  OpenAndLogIn();
  Enter(L"one");
  Enter(L"two");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 2));
  ASSERT_TRUE(server_.Push(Connection(), Confirmation(0, 100) + Confirmation(0, 100) + Confirmation(0, 101)));
  ASSERT_TRUE(test::WaitFor([] { return Chat.ConversationTable()[0].Records[1].MessageId == 101; }, 10000, hwnd_));
  test::PumpFor(300, hwnd_);
  const std::vector<std::uint32_t> ids = StoredIds();
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{100, 101}));
  EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
}

// With the line alive and no confirmation, the message shows at once as
// awaiting one and, past the wait, as one that may not have arrived: in the
// view and in the status, which is drawn where the view is not. Its link
// takes it back into the box, whose count follows.
TEST_F(OutgoingMessagesTest, AMessageWithoutAConfirmationSaysItMayNotHaveArrived) {
  OpenAndLogIn();
  Enter(L"hello");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 1));
  EXPECT_NE(view_.Document().find(L">hello<"), std::wstring::npos);
  EXPECT_NE(view_.Document().find(L"等待服务器确认"), std::wstring::npos);
  EXPECT_EQ(Status(), L"1条消息等待服务器确认");

  tick_ += kConfirmationWaitMs;
  ASSERT_TRUE(test::WaitFor([&] { return Status().find(L"可能没有送达") != std::wstring::npos; }, 5000, hwnd_));
  EXPECT_NE(view_.Document().find(L"可能没有送达"), std::wstring::npos);
  EXPECT_EQ(Status(), L"1条消息可能没有送达");
  ShowAndCapture(hwnd_);
  EXPECT_TRUE(SaveShot("outgoing_may_not_have_arrived.png"));

  const std::uint32_t key = Chat.ConversationTable()[0].Records[0].OwnSendKey;
  ASSERT_TRUE(view_.ClickLink(L"about:%" + std::to_wstring(key)));
  test::PumpUntilIdle(hwnd_);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"hello");
  EXPECT_EQ(Status(), L"输入:5个字,剩余:295个字,最多300个字");
  EXPECT_EQ(Chat.ConversationTable()[0].MessageCount, 0);
}

// Closed with a message unconfirmed and a draft: the next opening shows both.
TEST_F(OutgoingMessagesTest, AClosedWindowsMessageAndDraftAreThereAtTheNextOpening) {
  OpenAndLogIn();
  Select(1);
  Enter(L"unconfirmed");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 1));
  Select(2);
  ChatWindow.Text1.SetText(L"draft");
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  test::PumpUntilIdle(nullptr);
  ASSERT_FALSE(IsWindow(hwnd_));
  EXPECT_TRUE(shown_.empty());
  const std::wstring path = OutboxFilePath("me");
  EXPECT_NE(LoadFileText(path), "");

  OpenAndLogIn();
  Select(1);
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"unconfirmed"}));
  EXPECT_NE(view_.Document().find(L">unconfirmed<"), std::wstring::npos);
  EXPECT_NE(view_.Document().find(L"可能没有送达"), std::wstring::npos);
  Select(2);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"draft");
  EXPECT_TRUE(shown_.empty());
}

// Texts and a draft in two groups; the line drops and at the login the
// second group has another name. Its text and draft are shown in a box under
// the old name, the status counts the one text still on screen, in the
// warning colour.
TEST_F(OutgoingMessagesTest, ARenamedConversationsTextAndDraftAreShownAndTheCountMatches) {
  OpenAndLogIn();
  Select(1);
  Enter(L"一组");
  Select(2);
  Enter(L"换算");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 2));
  ChatWindow.Text1.SetText(L"换算草稿");
  Select(1);
  ChatWindow.Text1.SetText(L"一组草稿");
  server_.Drop(Connection());
  ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Network1.GetClientSocket() == 0; }, 10000, hwnd_));
  EXPECT_EQ(Status().rfind(L"2条消息可能没有送达，", 0), 0u);
  ShowAndCapture(hwnd_);
  EXPECT_TRUE(SaveShot("outgoing_offline_warning.png"));

  Reconnect();
  LogIn(ThreeConversationLogin(L"换算群二"));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].text.find(L"【换算群】未确认的消息：换算"), std::wstring::npos);
  EXPECT_NE(shown_[0].text.find(L"【换算群】输入框里的草稿：换算草稿"), std::wstring::npos);
  EXPECT_EQ(ChatWindow.List1.GetListIndex(), 1);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"一组草稿");
  EXPECT_EQ(Status().rfind(L"1条消息可能没有送达，", 0), 0u);
  EXPECT_NE(view_.Document().find(L">一组<"), std::wstring::npos);
  EXPECT_NE(view_.Document().find(L"可能没有送达"), std::wstring::npos);
  ShowAndCapture(hwnd_);
  EXPECT_TRUE(SaveShot("outgoing_renamed_conversation.png"));
  Select(2);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"");
  EXPECT_EQ(Texts(2), (std::vector<std::string>{}));

  // Dismissed, the last one is gone from the view and the count.
  Select(1);
  const std::uint32_t key = Chat.ConversationTable()[1].Records[0].OwnSendKey;
  ASSERT_TRUE(view_.ClickLink(L"about:^" + std::to_wstring(key)));
  test::PumpUntilIdle(hwnd_);
  EXPECT_EQ(Texts(1), (std::vector<std::string>{}));
  EXPECT_EQ(view_.Document().find(L">一组<"), std::wstring::npos);
  EXPECT_EQ(Status().find(L"没有送达"), std::wstring::npos);
}

// Each unreadable file set aside keeps a name of its own: a later one never
// replaces an earlier copy.
TEST_F(OutgoingMessagesTest, AnUnreadableFileIsSetAsideBesideEarlierCopiesNeverOverThem) {
  hwnd_ = Open();
  const std::wstring path = OutboxFilePath("me");
  const OutboxFile file = ChatOutboxFile();
  for (int copy = 1; copy <= 3; ++copy) {
    SCOPED_TRACE(copy);
    const std::string bytes = "torn " + std::to_string(copy);
    ASSERT_EQ(SaveFileBytes(path, std::string_view(bytes)), kSaveOk);
    const std::wstring expected = path + (copy == 1 ? L"" : L"." + std::to_wstring(copy)) + L".bad";
    EXPECT_EQ(file.SetAside("me"), expected);
    EXPECT_EQ(LoadFileText(expected), bytes);
  }
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(LoadFileText(path + L".bad"), "torn 1");
}

// A kick closes the window: its unconfirmed message and draft are kept all the same.
TEST_F(OutgoingMessagesTest, AKickedWindowsMessageAndDraftAreKeptToo) {
  OpenAndLogIn();
  Enter(L"before the kick");
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 1));
  ChatWindow.Text1.SetText(L"draft");
  ASSERT_TRUE(server_.Push(Connection(), "<er><tc>x"));
  ASSERT_TRUE(test::WaitFor([&] { return !IsWindow(hwnd_); }, 10000, nullptr));
  ASSERT_EQ(shown_.size(), 1u);  // the kick's own notice, nothing else
  shown_.clear();

  OpenAndLogIn();
  EXPECT_EQ(Texts(0), (std::vector<std::string>{"before the kick"}));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"draft");
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace cb
