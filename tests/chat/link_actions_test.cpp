// Clicks on the message view's links, played through the view's new-window
// handler against the real chat window, with the stand-in server recording
// what is sent and the shell calls and questions recorded.
#include "chat/link_actions.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "common/core/code_page.h"
#include "chat/progress_form.h"
#include "common/win/file_io.h"
#include "common/win/shell_ops.h"
#include "framework/control_record.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

// The value is exact in binary, so it always prints the same way; kTime below is its text as the
// frames carry it, and the two have to change together.
constexpr double kNow = 46000.25;
// Each question's type is compared whole, so a change to any one flag of the box fails the test.
constexpr UINT kQuestion = 0x40124;

class LinkActionsTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    SetChatClockSource([] { return kNow; });
    // The arguments after the path are ignored. ShellExecute's convention counts results above 32
    // as success, so 42 tells the caller that the file opened.
    SetExecuteFileFunctionForTesting([this](const std::wstring& path, const std::wstring&, const std::wstring&) {
      opened_.push_back(path);
      return INT_PTR{42};
    });
    // The save dialog is replaced by whatever save_path_ holds at the click; left empty, it plays
    // the user cancelling the dialog.
    SetLinkShellForTesting({[this](HWND owner, const std::wstring& name) {
      EXPECT_EQ(owner, ChatWindowHandle());
      proposed_.push_back(name);
      return save_path_;
    }});
    SetOpenUrlFunctionForTesting([this](HWND, const std::string& address) { urls_.push_back(address); });
    hwnd_ = Open();
    // Set after Open, so this is the name in force when the links are clicked; the recall and
    // report frames carry it.
    ChatState.Account.Update([](Account& account) { account.user = "me"; });
    view_.SetNewWindowHandler([this](std::wstring_view url) { return OnBrowserNewWindow(ChatWindow, Chat, url); });
  }
  // The hooks capture this test object, so they are taken out before the object goes away; a later
  // call would otherwise reach a dead fixture.
  void TearDown() override {
    SetLinkShellForTesting({});
    SetExecuteFileFunctionForTesting(nullptr);
    SetOpenUrlFunctionForTesting(nullptr);
    ChatWindowFixture::TearDown();
  }

  // Online users in Chat.Users and as rows of List2; entry 0 the own account.
  void AddUsers(std::initializer_list<const wchar_t*> names) {
    // Both lists are filled in the same order, so a row of List2 has the same index as its entry
    // in Chat.Users.
    for (const wchar_t* name : names) {
      UserRecord user;
      user.Name = name;
      Chat.Users.push_back(user);
      ChatWindow.List2.AddItem(name);
    }
  }
  // One conversation, selected in List1, holding records with these ids.
  void AddConversation(std::initializer_list<std::uint32_t> ids) {
    Chat.Conversations.emplace_back();
    for (const std::uint32_t id : ids) {
      MessageRecord record;
      record.MessageId = id;
      // Each record gets its own time, derived from its id: id 8 gives 46007.5, which the report
      // frame must repeat.
      record.Time = 45999.5 + id;
      record.Sender = "bob";
      record.Text = "text " + std::to_string(id);
      AppendRecord(Chat.Conversations.back(), record);
    }
    ChatWindow.List1.AddItem(L"客服");
    ChatWindow.List1.SetListIndex(0);
  }
  bool Click(const std::wstring& url) {
    const bool cancelled = view_.ClickLink(url);
    // Runs whatever the click left in the message queue, so that the caller's checks see its final
    // effect.
    test::PumpUntilIdle(hwnd_);
    return cancelled;
  }
  // The frames sent so far, once `count` of them arrived.
  std::vector<testing::ChatFrameSeen> Sent(std::size_t count) {
    // This waits for at least `count` frames but the caller gets all that came, so callers compare
    // the size themselves to catch an extra one.
    EXPECT_TRUE(server_.WaitForFrames(Connection(), count));
    return server_.Frames(Connection());
  }
  // Nothing was sent before this: a mute answered Yes is the only frame.
  void ExpectOnlyTheSentinelIsSent() {
    // Frames of one connection arrive in the order they were sent, so a stray earlier one would
    // sit at index 0 in place of the sentinel. That proves silence without a timed wait. The mute
    // asks a question of its own, so checks of shown_ belong before this call.
    box_answer_ = IDYES;
    EXPECT_TRUE(Click(L"about:#禁言sentinel"));
    const auto frames = Sent(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, "JIYA");
    ASSERT_FALSE(frames[0].fields.empty());
    EXPECT_EQ(frames[0].fields[0], "sentinel");
  }

  HWND hwnd_ = nullptr;
  std::vector<std::wstring> opened_;
  std::vector<std::wstring> proposed_;
  std::wstring save_path_;
  std::vector<std::string> urls_;
};

const std::string kTime = "46000.25";

TEST_F(LinkActionsTest, ReplyPutsTheAddressBeforeTheTextAndSelectsAnOnlineUser) {
  AddUsers({L"me", L"客服小王", L"bob"});
  ChatWindow.Text1.SetText(L"你好");
  EXPECT_TRUE(Click(L"about:@客服小王"));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"@客服小王 你好");
  EXPECT_EQ(ChatWindow.List2.GetListIndex(), 1);
  DWORD start = 0, end = 0;
  SendMessageW(ChatWindow.Text1.GetHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The caret stands at the end with nothing selected: "@" and four characters, a space and the
  // two characters of the old text make 8.
  EXPECT_EQ(start, 8u);
  EXPECT_EQ(end, 8u);
  EXPECT_EQ(GetFocus(), ChatWindow.Text1.GetHwnd());

  // Twice: the address twice. A user who is not online: no row changes.
  EXPECT_TRUE(Click(L"about:@客服小王"));
  // Cleared first, because row 1 is still selected from the earlier clicks and would hide whether
  // @carol changes the selection.
  ChatWindow.List2.SetListIndex(-1);
  EXPECT_TRUE(Click(L"about:@carol"));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"@carol @客服小王 @客服小王 你好");
  EXPECT_EQ(ChatWindow.List2.GetListIndex(), -1);
  EXPECT_TRUE(shown_.empty());
  ExpectOnlyTheSentinelIsSent();
}

TEST_F(LinkActionsTest, AdministratorActionsAskAndSendOnYes) {
  AddConversation({7, 8});
  box_answer_ = IDYES;
  // Both recall words lead to the same question and command, and id 12 goes out although no record
  // here has it. A report is different: it needs the record, as its fields are the own name, then
  // the sender, time and text of message 8, then the current time.
  const struct {
    const wchar_t* url;
    std::wstring question;
    std::string command;
    std::vector<std::string> fields;
  } cases[] = {
      {L"about:#撤回8", L"你要撤回这条消息吗？", "CEHI", {"8", kTime, "me"}},
      {L"about:#撤销12", L"你要撤回这条消息吗？", "CEHI", {"12", kTime, "me"}},
      {L"about:#禁言张三", L"你要禁言他吗？禁言2小时。\r\n张三", "JIYA", {WideToUtf8(L"张三"), kTime}},
      {L"about:#踢出bob", L"你要踢出他他吗？被踢后24小时同IP不能登录。\r\nbob", "TICU", {"bob", kTime}},
      {L"about:#举报8", L"要举报这条消息是违法违规的吗？。", "JUBA", {"me", "bob", "46007.5", "text 8", kTime}},
  };
  // Each case adds exactly one question and one frame, so one running count serves both; it is
  // raised only after the question was checked.
  std::size_t count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.url));
    EXPECT_TRUE(Click(c.url));
    ASSERT_EQ(shown_.size(), count + 1);
    EXPECT_EQ(shown_.back().text, c.question);
    EXPECT_EQ(shown_.back().type, kQuestion);
    const auto frames = Sent(++count);
    ASSERT_EQ(frames.size(), count);
    EXPECT_EQ(frames.back().command, c.command);
    EXPECT_TRUE(frames.back().decoded);
    EXPECT_EQ(frames.back().fields, c.fields);
  }
}

TEST_F(LinkActionsTest, NoAndAReportOfARemovedMessageSendNothing) {
  AddConversation({7});
  box_answer_ = IDNO;
  for (const wchar_t* url : {L"about:#撤回7", L"about:#撤销7", L"about:#禁言bob", L"about:#踢出bob", L"about:#举报7"}) {
    EXPECT_TRUE(Click(url));
  }
  // One question for each of the five links; the answer No is what stops them.
  EXPECT_EQ(shown_.size(), 5u);
  box_answer_ = IDYES;
  EXPECT_TRUE(Click(L"about:#举报99"));  // history cleared since the page was drawn
  ChatWindow.List1.SetListIndex(-1);
  EXPECT_TRUE(Click(L"about:#举报7"));  // no current conversation
  // Two more than before: a report asks first and looks for the message only after Yes, so a
  // missing record or conversation still costs a question.
  EXPECT_EQ(shown_.size(), 7u);
  // Unknown actions and bad ids ask nothing.
  for (const wchar_t* url : {L"about:#删除7", L"about:#撤回x", L"about:#举报", L"about:#"}) EXPECT_TRUE(Click(url));
  EXPECT_EQ(shown_.size(), 7u);
  ExpectOnlyTheSentinelIsSent();
}

TEST_F(LinkActionsTest, PictureOpensWhenReceivedElseIsAskedFor) {
  // The name in the link is put behind "up\td" in the data folder, so "!123.png" stands for
  // up\td123.png.
  const std::wstring received = DataFolder() + L"up\\td123.png";
  const std::wstring empty = DataFolder() + L"up\\td9.png";
  for (const auto& [path, bytes] : {std::pair{received, std::string("\x89PNG")}, std::pair{empty, std::string()}}) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }

  EXPECT_TRUE(Click(L"about:!123.png"));
  EXPECT_EQ(opened_, std::vector<std::wstring>{received});
  EXPECT_TRUE(view_.Enabled());
  EXPECT_EQ(ChatWindow.form.GetMousePointer(), 0);
  // Timer4 limits the wait for a file, so it must stay off when nothing was asked for.
  EXPECT_FALSE(ChatWindow.Timer4.GetEnabled());

  // An empty file is no picture: asked for again, and the progress time-out runs.
  EXPECT_TRUE(Click(L"about:!9.png"));
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(ChatWindow.Timer4.GetEnabled());
  const auto frames = Sent(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, "XZYM");
  // The "&" marks a picture asked for by its path below the data folder; the save link's request
  // uses "#" and a key instead.
  EXPECT_EQ(frames[0].fields, (std::vector<std::string>{"", "&up\\td9.png", kTime}));
  ASSERT_TRUE(ProgressVisible());
  EXPECT_EQ(FindWindowlessRecord(ProgressWindowHandle(), kProgressLabel1)->Caption, L"接收文件中");

  // The picture arrives as a large payload: it is opened and the wait ends.
  const std::string payload = "<im>up\\td9.png|png";
  // The number is the payload's length in bytes: 4 for the tag, 10 for the path and 4 for "|png",
  // so the frame starts with "<qm><ym>18|".
  Receive("<qm><ym>" + std::to_string(payload.size()) + "|" + payload);
  EXPECT_EQ(opened_, (std::vector<std::wstring>{received, empty}));
  EXPECT_FALSE(ProgressVisible());
}

// Neither Korean nor an emoji has a code page 936 form: the picture is still
// asked for, written and opened under the name the link gave.
TEST_F(LinkActionsTest, APictureNamedBeyondCodePage936IsWrittenAndOpened) {
  EXPECT_TRUE(Click(L"about:!사진😀.png"));
  const auto frames = Sent(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].fields[1], WideToUtf8(L"&up\\td사진😀.png"));
  const std::string payload = "<im>" + WideToUtf8(L"up\\td사진😀.png") + "|png";
  // size() counts UTF-8 bytes here, which are more than the characters of the name; the length in
  // the frame has to be the byte count.
  Receive("<qm><ym>" + std::to_string(payload.size()) + "|" + payload);
  const std::wstring path = DataFolder() + L"up\\td사진😀.png";
  EXPECT_EQ(LoadFileText(path), "png");
  EXPECT_EQ(opened_, std::vector<std::wstring>{path});
  EXPECT_FALSE(ProgressVisible());
}

TEST_F(LinkActionsTest, PictureNamesThatLeaveTheFolderDoNothing) {
  // Joined unchecked, the first link gives up\td\..\..\evil.png, which is this very file. It
  // exists and is not empty, so only a check of the name can keep it from being opened.
  const std::wstring outside = DataFolder() + L"evil.png";
  HANDLE file = CreateFileW(outside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
  for (const wchar_t* url : {L"about:!\\..\\..\\evil.png", L"about:!../../evil.png", L"about:!C:\\Windows\\notepad.exe",
                             L"about:!*.png", L"about:!"}) {
    SCOPED_TRACE(WideToUtf8(url));
    EXPECT_TRUE(Click(url));
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(ChatWindow.Timer4.GetEnabled());
  ExpectOnlyTheSentinelIsSent();
}

TEST_F(LinkActionsTest, SaveAsksForThePathThenForTheFile) {
  save_path_ = L"C:\\下载\\报告.doc";
  EXPECT_TRUE(Click(L"about:&9|报告.doc"));
  EXPECT_EQ(proposed_, std::vector<std::wstring>{L"报告.doc"});
  // The chosen path waits in the form's tag, while the request names the file only by its key,
  // "#9".
  EXPECT_EQ(ChatWindow.form.GetTag(), save_path_);
  EXPECT_TRUE(ChatWindow.Timer4.GetEnabled());
  const auto frames = Sent(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, "XZYM");
  EXPECT_EQ(frames[0].fields, (std::vector<std::string>{"", "#9", kTime}));
}

TEST_F(LinkActionsTest, CancelledSaveAndBadKeysDoNothing) {
  save_path_.clear();
  EXPECT_TRUE(Click(L"about:&9|报告.doc"));
  EXPECT_EQ(proposed_.size(), 1u);
  for (const wchar_t* url : {L"about:&9报告.doc", L"about:&|a.doc", L"about:&9;DROP|a.doc", L"about:&-9|a.doc"}) {
    SCOPED_TRACE(WideToUtf8(url));
    EXPECT_TRUE(Click(url));
  }
  // Still the one proposal from the cancelled save: a key that is missing or not all digits is
  // refused before the dialog is shown.
  EXPECT_EQ(proposed_.size(), 1u);
  EXPECT_EQ(ChatWindow.form.GetTag(), L"");
  EXPECT_FALSE(ChatWindow.Timer4.GetEnabled());
  ExpectOnlyTheSentinelIsSent();
}

TEST_F(LinkActionsTest, OnlyWebAddressesReachTheBrowser) {
  view_.WriteDocument(L"<p>page</p>", true);
  // Kept for comparison: every click is cancelled, so the page must be the same afterwards
  // whatever the link was.
  const std::wstring page = view_.Document();
  for (const wchar_t* url :
       {L"http://example.com/a?b=1", L"HTTPS://example.com/", L"javascript:alert(1)", L"file:///C:/Windows/notepad.exe",
        L"\\\\server\\share\\x.exe", L"about:blank", L"mailto:a@b.c", L""}) {
    SCOPED_TRACE(WideToUtf8(url));
    EXPECT_TRUE(Click(url));
  }
  // The scheme is matched without regard to case, and the address is handed on as it was written.
  EXPECT_EQ(urls_, (std::vector<std::string>{"http://example.com/a?b=1", "HTTPS://example.com/"}));
  EXPECT_EQ(view_.Document(), page);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace cb
