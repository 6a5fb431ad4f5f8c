// Sending what the user typed in the chat window with the stand-in server:
// Enter and Ctrl+Enter, the boxes of a refusal over the right window, a paste
// the box cannot hold, Enter without a connection, a send that times out,
// and the toolbar's status item. The clock is the test's. The sending rules are
// tested natively (tests/chat/core/chat_session_send_test.cpp).
#include <winsock2.h>

#include "chat/send_text.h"
#include "chat/chat_window_host.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/chat_clock.h"
#include "chat/chat_window.h"
#include "chat/message_store_files.h"
#include "common/core/code_page.h"
#include "common/core/date_text.h"
#include "common/core/protocol_frame.h"
#include "common/win/clipboard.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

const double kStart = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;

double At(double seconds) { return kStart + seconds / 86400.0; }

std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

struct Sent {
  std::string conversation;
  std::string text;
  std::string time;
};

class SendTextTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    SetChatClockSource([this] { return now_; });
  }

  // The window with the own account "alice" and the user "bob", the private
  // channel and one group; `conversation` selected in List1.
  HWND OpenAs(const UserRecord& own, int conversation) {
    hwnd_ = Open();
    UserRecord bob;
    bob.Name = L"bob";
    SeededUsers() = {own, bob};
    SeededUsers()[0].Name = L"alice";
    SeededConversations().resize(2);
    SeededConversations()[0].Name = "service";
    SeededConversations()[1].Name = "group";
    for (int i = 0; i < 2; ++i) {
      ChatWindow.List1.AddItem(L"");
      ChatWindow.List2.AddItem(L"");
    }
    ChatWindow.List1.SetListIndex(conversation);
    // The toolbar's items up to the status item.
    while (ChatWindow.QMbunGroup1.GetItemCount() < 7) ChatWindow.QMbunGroup1.AddItem(L"", L"", 0, nullptr, 0, 0);
    return hwnd_;
  }
  HWND OpenAs(int admin_level, int conversation) {
    UserRecord own;
    own.AdminLevel = admin_level;
    return OpenAs(own, conversation);
  }

  void SendAt(double seconds, const std::wstring& text) {
    now_ = At(seconds);
    ChatWindow.Text1.SetText(text);
    SendFrom(hwnd_);
  }

  // Waits for `count` XIXI frames on the connection and returns them all.
  // A message is shown as it is sent, and its missing icons are asked for
  // (XZYM with no conversation): those requests are passed over.
  std::vector<Sent> SentFrames(std::size_t count) {
    std::vector<Sent> sent;
    const auto read = [&] {
      sent.clear();
      for (const auto& frame : server_.Frames(Connection())) {
        if (frame.command == "XZYM" && !frame.fields.empty() && frame.fields[0].empty()) continue;
        EXPECT_EQ(frame.command, "XIXI");
        EXPECT_TRUE(frame.decoded);
        if (frame.fields.size() == 3) sent.push_back({frame.fields[0], frame.fields[1], frame.fields[2]});
      }
      return sent.size() >= count;
    };
    EXPECT_TRUE(test::WaitFor(read, 10000, hwnd_)) << count;
    return sent;
  }

  // Sends the input as an action started over `owner` does.
  static void SendFrom(HWND owner) {
    ChatWindowHost host(ChatWindow, Chat, owner);
    Chat.SendText(host);
  }
  std::wstring InputText() { return ChatWindow.Text1.GetText(); }
  std::int32_t Records(int conversation) { return Chat.ConversationTable()[conversation].MessageCount; }

  double now_ = kStart;
  HWND hwnd_ = nullptr;
};

TEST_F(SendTextTest, EnterSendsXixiAndKeepsAnUnconfirmedRecord) {
  UserRecord own;
  own.Points = 2500;
  own.ProgramId = 40;
  HWND hwnd = OpenAs(own, 1);
  ChatWindow.Text1.SetText(L"你好");
  PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  test::PumpUntilIdle(hwnd);

  const std::vector<Sent> sent = SentFrames(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].conversation, "1");
  EXPECT_EQ(sent[0].text, U8(u8"你好"));
  EXPECT_EQ(sent[0].time, FrameNumberText(kStart));

  ASSERT_EQ(Records(1), 1);
  const MessageRecord& record = Chat.ConversationTable()[1].Records[0];
  EXPECT_EQ(record.MessageId, 0u);
  EXPECT_EQ(record.Time, kStart);
  EXPECT_EQ(record.Sender, "alice");
  EXPECT_EQ(record.Text, U8(u8"你好"));
  EXPECT_EQ(record.Points, 2500);
  EXPECT_EQ(record.Level, 3);
  EXPECT_EQ(record.ProgramId, 40);
  // The Enter's own line break was taken out again; the status says the
  // message awaits its confirmation.
  EXPECT_EQ(InputText(), L"");
  EXPECT_EQ(ChatWindow.QMbunGroup1.GetItemText(6), L"1条消息等待服务器确认");
  EXPECT_TRUE(shown_.empty());
}

// Fifty messages typed in a burst and confirmed in the order the server got
// them: each text is stored, and shown, under its own id.
TEST_F(SendTextTest, ABurstConfirmedInOrderStoresEachTextUnderItsOwnId) {
  constexpr int kBurst = 50;
  HWND hwnd = OpenAs(1, 1);  // an administrator: no speed limit
  for (int i = 0; i < kBurst; ++i) {
    ChatWindow.Text1.SetText(L"burst-" + std::to_wstring(i));
    PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    test::PumpUntilIdle(hwnd);
  }
  const std::vector<Sent> sent = SentFrames(kBurst);
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(kBurst));
  std::string confirmations;
  for (int i = 0; i < kBurst; ++i) {
    EXPECT_EQ(sent[i].text, "burst-" + std::to_string(i));
    confirmations += "<qm><xj>1\x01" + std::to_string(9000 + i);
  }
  ASSERT_TRUE(server_.Push(Connection(), confirmations));
  ASSERT_TRUE(test::WaitFor([] { return Chat.ConversationTable()[1].Records[kBurst - 1].MessageId != 0; }, 10000, hwnd));

  Conversations stored(2);
  LoadChatMessageStore(stored, 1);
  ASSERT_EQ(stored[1].MessageCount, kBurst);
  for (int i = 0; i < kBurst; ++i) {
    EXPECT_EQ(stored[1].Records[i].MessageId, static_cast<std::uint32_t>(9000 + i)) << i;
    EXPECT_EQ(stored[1].Records[i].Text, "burst-" + std::to_string(i)) << i;
    EXPECT_EQ(Chat.ConversationTable()[1].Records[i].MessageId, static_cast<std::uint32_t>(9000 + i)) << i;
  }
  // The view shows them in the order typed, each element with its own id.
  const std::wstring& document = view_.Document();
  std::wstring::size_type shown = 0;
  for (int i = 0; i < kBurst; ++i) {
    const std::wstring::size_type text = document.find(L">burst-" + std::to_wstring(i) + L"<", shown);
    ASSERT_NE(text, std::wstring::npos) << i;
    const std::wstring::size_type element = document.rfind(L"<div id=\"", text);
    const std::wstring head = L"<div id=\"" + std::to_wstring(9000 + i) + L"\"";
    EXPECT_EQ(document.compare(element, head.size(), head), 0) << i;
    shown = text;
  }
}

TEST_F(SendTextTest, CtrlEnterOnlyBreaksTheLine) {
  HWND hwnd = OpenAs(0, 1);
  ChatWindow.Text1.SetText(L"abc");
  SendMessageW(ChatWindow.Text1.GetHwnd(), EM_SETSEL, 3, 3);
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  test::PumpUntilIdle(hwnd);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);

  EXPECT_EQ(Records(1), 0);
  EXPECT_EQ(InputText().substr(0, 3), L"abc");
  // Sent later, the line breaks at the end are left out.
  SendAt(1, InputText() + L"\r\n");
  const std::vector<Sent> sent = SentFrames(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "abc");
}

TEST_F(SendTextTest, RefusalsShowTheirMessageAndKeepTheText) {
  OpenAs(0, 1);
  HWND caller = ChatWindow.Text1.GetHwnd();
  double seconds = 0;
  for (const test::SendRefusalCase& c : test::SendRefusalCases()) {
    SCOPED_TRACE(c.label);
    seconds += 61;
    now_ = At(seconds);
    SeededUsers()[0].AdminLevel = c.admin_level;
    SeededUsers()[0].Guest = c.guest;
    SeededUsers()[0].MuteUntil = c.mute_seconds ? At(seconds + c.mute_seconds) : 0;
    ChatWindow.List1.SetListIndex(c.conversation);
    ChatWindow.List2.SetListIndex(-1);
    ChatWindow.Text1.SetText(c.text);
    shown_.clear();
    SendFrom(caller);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.message);
    EXPECT_EQ(shown_[0].type, kChatErrorBox);
    EXPECT_EQ(shown_[0].owner, c.owned_by_chat_window ? hwnd_ : caller);
    EXPECT_EQ(InputText(), c.text);
    EXPECT_EQ(Records(0) + Records(1), 0);
  }
}

TEST_F(SendTextTest, APasteTheBoxCannotHoldIsRefusedWithANoticeAndTheTextStays) {
  HWND hwnd = OpenAs(0, 1);
  HWND box = ChatWindow.Text1.GetHwnd();
  const std::wstring notice_500 =
      L"要粘贴的文字有500个字，输入框最多300个字，现在还能放297个字。\r\n没有粘贴，请分几次发送。";
  const struct {
    const char* label;
    std::wstring pasted;
    bool by_keyboard;  // Ctrl+V instead of the paste message (the context menu's)
    std::wstring notice;
  } cases[] = {
      {"long", std::wstring(500, L'长'), false, notice_500},
      {"long by Ctrl+V", std::wstring(500, L'长'), true, notice_500},
      {"5 MB", std::wstring(5u << 20, L'x'), false,
       L"要粘贴的文字有5242880个字，输入框最多300个字，现在还能放297个字。\r\n没有粘贴，请分几次发送。"},
      {"fits exactly", std::wstring(297, L'y'), false, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // "头" selected: the paste replaces it, "开" and the box's line break stay.
    ChatWindow.Text1.SetText(L"开头\r\n");
    SendMessageW(box, EM_SETSEL, 1, 2);
    shown_.clear();
    ASSERT_TRUE(PutClipboardText(c.pasted));
    if (c.by_keyboard) {
      BYTE keys[256] = {};
      GetKeyboardState(keys);
      keys[VK_CONTROL] = 0x80;
      SetKeyboardState(keys);
      PostMessageW(box, WM_KEYDOWN, 'V', 0x002F0001);
      test::PumpUntilIdle(hwnd);
      keys[VK_CONTROL] = 0;
      SetKeyboardState(keys);
    } else {
      SendMessageW(box, WM_PASTE, 0, 0);
    }
    if (c.notice.empty()) {
      EXPECT_TRUE(shown_.empty());
      EXPECT_EQ(InputText(), L"开" + c.pasted + L"\r\n");
      continue;
    }
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.notice);
    EXPECT_EQ(shown_[0].type, kChatErrorBox);
    EXPECT_EQ(shown_[0].owner, hwnd);
    EXPECT_EQ(InputText(), L"开头\r\n");
  }
  // Nothing was sent: Enter sends what the box holds, whole.
  SendAt(0, InputText());
  const std::vector<Sent> sent = SentFrames(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Utf8ToWide(sent[0].text), L"开" + std::wstring(297, L'y'));
}

TEST_F(SendTextTest, EnterWithoutAConnectionSaysSoAndKeepsTheText) {
  HWND hwnd = OpenAs(0, 1);
  ChatWindow.Network1.Disconnect();  // gone, without the end the window acts on
  ChatWindow.Text1.SetText(L"你好");
  PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  test::PumpUntilIdle(hwnd);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"你已经离线，消息没有发送，文字还在输入框里。\r\n连接恢复后再发送。");
  EXPECT_EQ(shown_[0].type, kChatErrorBox);
  EXPECT_EQ(shown_[0].owner, hwnd);
  EXPECT_NE(InputText().find(L"你好"), std::wstring::npos);
  EXPECT_EQ(Records(1), 0);
  EXPECT_EQ(server_.Frames(Connection()).size(), 0u);
}

// A message sent into a connection the server no longer reads: the send
// times out and ends the connection as any loss does.
TEST_F(SendTextTest, AMessageWhoseSendTimesOutTakesTheChatOffline) {
  HWND hwnd = OpenAs(0, 1);
  server_.Stall(Connection());
  // Earlier sends filled the connection: written here without blocking.
  const auto s = static_cast<SOCKET>(ChatWindow.Network1.GetClientSocket());
  u_long non_blocking = 1;
  ASSERT_EQ(ioctlsocket(s, FIONBIO, &non_blocking), 0);
  const std::string chunk(65536, 'f');
  for (int i = 0; i < 4096 && send(s, chunk.data(), static_cast<int>(chunk.size()), 0) > 0; ++i) {
  }
  non_blocking = 0;
  ASSERT_EQ(ioctlsocket(s, FIONBIO, &non_blocking), 0);

  ChatWindow.Text1.SetText(L"你好");
  PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  EXPECT_TRUE(test::WaitFor([] { return ChatWindow.Network1.GetClientSocket() == 0; }, 30000, hwnd));
  EXPECT_FALSE(IsWindowEnabled(ChatWindow.Text1.GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(ChatWindow.QMbunGroup1.GetHwnd()));
  EXPECT_TRUE(ChatWindow.Timer5.GetEnabled());
}

TEST_F(SendTextTest, StatusItemCountsTheCharactersTyped) {
  OpenAs(0, 1);
  const struct {
    std::wstring text;
    std::wstring status;
    std::wstring left;
  } cases[] = {
      {L"a", L"输入:1个字,剩余:299个字,最多300个字", L"a"},
      {L"你好吗", L"输入:3个字,剩余:297个字,最多300个字", L"你好吗"},
      {std::wstring(300, L'x'), L"输入:300个字,剩余:0个字,最多300个字", std::wstring(300, L'x')},
      {L"", L"按下Enter发送内容/ Ctrl+Enter换行", L""},
      {L"\r\n", L"按下Enter发送内容/ Ctrl+Enter换行", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    // Typed: a program's WM_SETTEXT gives a multi-line box no EN_CHANGE.
    ChatWindow.Text1.SetText(L"z");
    SendMessageW(ChatWindow.Text1.GetHwnd(), EM_SETSEL, 0, -1);
    SendMessageW(ChatWindow.Text1.GetHwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.text.c_str()));
    EXPECT_EQ(ChatWindow.QMbunGroup1.GetItemText(6), c.status);
    EXPECT_EQ(InputText(), c.left);
  }
}

}  // namespace
}  // namespace cb
