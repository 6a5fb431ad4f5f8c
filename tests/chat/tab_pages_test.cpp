// The chat window's tab pages with the stand-in server and the in-memory
// view: an information tab clicked, asked for and answered, throttled
// resource requests, and the large payloads that bring files, downloads and
// pages (also split over several reads). The pages' rules are the session's
// (tests/chat/core/chat_session_pages_test.cpp).
#include "chat/message_render_host.h"
#include "chat/payload_files.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/core/tab_page_html.h"
#include "chat/progress_form.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/win/file_io.h"
#include "common/win/shell_ops.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/common/win/test_window.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

struct ShellCall {
  std::wstring file, parameters, verb;
};

std::string Sized(const std::string& payload) { return "<qm><ym>" + std::to_string(payload.size()) + "|" + payload; }

// A page as the server sends it, UTF-8.
std::string Html(const wchar_t* body) { return WideToUtf8(std::wstring(L"<html><body>") + body + L"</body></html>"); }

std::string PagePayload(int conversation, int tab, const std::string& html) {
  return CompressText(std::to_string(conversation) + "\x01" + std::to_string(tab) + "\x01" + html);
}

class TabPagesTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    // Far from the last request of an earlier test in the same process.
    static std::uint32_t start = 0;
    tick_ = start += 1000000;
    SetChatTickSource([this] { return tick_; });
    SetExecuteFileFunctionForTesting(
        [this](const std::wstring& file, const std::wstring& parameters, const std::wstring& verb) -> INT_PTR {
          shell_.push_back({file, parameters, verb});
          return 42;
        });
    ChatState.CurrentServer.Set("127.0.0.1");
  }
  void TearDown() override {
    CloseProgress();
    SetExecuteFileFunctionForTesting(nullptr);
    ChatState.CurrentServer.Set("");
    ChatWindowFixture::TearDown();
  }

  // The chat window with the private channel and a group, `row` selected.
  HWND OpenWithConversations(int row) {
    HWND hwnd = Open();
    SeededConversations().resize(2);
    SeededConversations()[0].Name = WideToUtf8(L"澄禾软件客服");
    SeededConversations()[1].Name = WideToUtf8(L"<i>计算器群</i>");
    for (const Conversation& c : Chat.ConversationTable()) ChatWindow.List1.AddItem(Utf8ToWide(c.Name));
    ChatWindow.List1.SetListIndex(row);
    data_ = DataFolder();
    return hwnd;
  }
  static MessageRecord Record(std::uint32_t id, const char* sender, const char* text) {
    MessageRecord record;
    record.MessageId = id;
    record.Sender = sender;
    record.Text = text;
    return record;
  }
  // Makes every icon present, so that rendering asks the server for nothing.
  void AddIcons() {
    for (const wchar_t* name : {L"huiyun.png", L"guiliyu.png", L"youke.png", L"xin0.png", L"xin1.png"}) {
      ASSERT_EQ(SaveFileBytes(data_ + L"img\\" + name, std::string_view("png")), kSaveOk);
    }
  }
  std::vector<testing::ChatFrameSeen> Requests() {
    std::vector<testing::ChatFrameSeen> requests;
    for (auto& frame : server_.Frames(Connection())) {
      if (frame.command == "XZYM") requests.push_back(frame);
    }
    return requests;
  }
  // Waits until the stand-in has `count` frames and gives the XZYM ones.
  std::vector<testing::ChatFrameSeen> WaitForRequests(std::size_t count) {
    EXPECT_TRUE(server_.WaitForFrames(Connection(), count)) << count;
    return Requests();
  }
  std::wstring Document() const { return view_.Document(); }
  static std::wstring Wide(const std::string& utf8) { return Utf8ToWide(utf8); }

  std::uint32_t tick_ = 0;
  std::vector<ShellCall> shell_;
  std::wstring data_;
};

TEST_F(TabPagesTest, AnInformationTabWaitsAsksAndShowsTheAnswerForTheTabOnScreen) {
  OpenWithConversations(1);
  const std::string notice = Html(L"<p>公告</p>");
  server_.Answer("XZYM", {Sized(PagePayload(1, 3, notice)), {}});
  // A click on the tab, as the user makes it.
  HWND tabs = ChatWindow.TabControl1.GetHwnd();
  RECT item{};
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item)));
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tabs, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(ChatWindow.TabControl1.GetSelectedTab(), 3);
  EXPECT_EQ(Chat.ConversationTable()[1].CurrentTab, 3);
  EXPECT_EQ(Document(), Wide(WaitingPage(3)));
  const auto requests = WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].fields.size(), 3u);
  EXPECT_EQ(requests[0].fields[0], "1");
  EXPECT_EQ(requests[0].fields[1], "3");
  // The waiting page was written first; the answer replaces it.
  EXPECT_TRUE(test::WaitFor([&] { return Document() == Wide(notice); }, 10000, ChatWindowHandle()))
      << WideToUtf8(Document());
  EXPECT_EQ(Chat.ConversationTable()[1].CachedPages[3], notice);

  // An answer for a tab not on screen (asked for on an earlier visit) is
  // only cached, and shown from the cache without asking again.
  const std::string faq = Html(L"<p>问题</p>");
  Chat.Awaited.AwaitPage(1, 2);
  Receive(Sized(PagePayload(1, 2, faq)));
  EXPECT_EQ(Chat.ConversationTable()[1].CachedPages[2], faq);
  EXPECT_EQ(Document(), Wide(notice));
  ChatWindow.TabControl1.SelectTab(2);
  Chat.OnTabChanged(host_);
  EXPECT_EQ(Document(), Wide(faq));
  test::PumpFor(200, ChatWindowHandle());
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(TabPagesTest, PagesForNoConversationOrTabAreDropped) {
  OpenWithConversations(0);
  const std::string reads[] = {
      Sized(PagePayload(2, 1, "x")),  // no such conversation
      Sized(PagePayload(0, 5, "x")),  // no such tab
      Sized(CompressText("0\x01"
                         "1")),               // one separator
      Sized("not compressed"),                // does not inflate
      "<qm><ym>5|" + PagePayload(0, 1, "x"),  // longer than declared: cut, then no page
  };
  for (const std::string& read : reads) Receive(read);
  for (const Conversation& c : Chat.ConversationTable()) {
    for (const std::string& page : c.CachedPages) EXPECT_EQ(page, "");
  }
}

TEST_F(TabPagesTest, TwoMissingIconsWithinHalfASecondAskOnce) {
  OpenWithConversations(0);
  // The chat page's missing role and level icons are asked for as it is drawn.
  Chat.ShowTabPage(host_, 0);
  AppendRecordToView(host_, Record(7, "ann", "hi"));
  tick_ += 499;
  AppendRecordToView(host_, Record(8, "ann", "hi"));
  tick_ += 1;
  AppendRecordToView(host_, Record(9, "ann", "hi"));
  // Frames arrive in order: when the second is in, any throttled one would be too.
  const auto requests = WaitForRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    ASSERT_EQ(request.fields.size(), 3u);
    EXPECT_EQ(request.fields[0], "");
    EXPECT_EQ(request.fields[1], "&img\\huiyun.png");
  }
  test::PumpFor(200, ChatWindowHandle());
  EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(TabPagesTest, AFileOfTenThousandBytesArrivesInThreeReads) {
  OpenWithConversations(0);
  std::string payload = "<im>img\\huiyun.png|";
  std::string bytes;
  for (std::size_t i = 0; bytes.size() + payload.size() < 10000; ++i) bytes += static_cast<char>(i * 7);
  payload += bytes;
  ASSERT_EQ(payload.size(), 10000u);
  server_.Answer("XZYM", {Sized(payload), {4096, 4096}});
  AppendRecordToView(host_, Record(7, "ann", "hi"));
  const std::wstring path = data_ + L"img\\huiyun.png";
  EXPECT_TRUE(test::WaitFor([&] { return LoadFileText(path) == bytes; }, 10000, ChatWindowHandle()));
  EXPECT_TRUE(shell_.empty());
}

// Each file is one the client asked for: what the server names is checked all the same.
TEST_F(TabPagesTest, DataFilesAreWrittenOnlyBelowImgAndUp) {
  OpenWithConversations(0);
  Chat.Awaited.AwaitResource("&up\\txa.jpg");
  Receive(Sized("<im>up\\txa.jpg|jpeg"));
  EXPECT_EQ(LoadFileText(data_ + L"up\\txa.jpg"), "jpeg");
  Chat.Awaited.AwaitResource("&" + WideToUtf8(L"img\\01微笑.gif"));
  Receive(Sized("<im>" + WideToUtf8(L"img\\01微笑.gif") + "|gif"));
  EXPECT_EQ(LoadFileText(data_ + L"img\\01微笑.gif"), "gif");

  const std::string refused[] = {"..\\evil.txt",
                                 "img\\..\\..\\evil.txt",
                                 "img\\..\\setup.ini",
                                 "C:\\evil.txt",
                                 "\\evil.txt",
                                 "img\\a:b",
                                 "img\\",
                                 "evil.txt",
                                 "",
                                 "img\\sub\\evil.txt"};
  const std::string ini_before = LoadFileText(data_ + L"setup.ini");
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    Chat.Awaited.AwaitResource("&" + path);
    Receive(Sized("<im>" + path + "|evil"));
  }
  EXPECT_EQ(LoadFileText(data_ + L"setup.ini"), ini_before);
  EXPECT_EQ(GetFileAttributesW((data_ + L"..\\evil.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW((data_ + L"evil.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW((data_ + L"img\\sub").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(shell_.empty());
}

TEST_F(TabPagesTest, APictureTheUserWaitsForIsOpenedAndTheWaitEnds) {
  HWND chat = OpenWithConversations(0);
  ShowProgress(chat, L"", 1, 100, true);
  ChatWindow.AwaitedDataFile = L"up\\tdpic.png";
  // Another file arriving meanwhile is only stored: an icon, or anything
  // else asked for, is never opened.
  for (const char* path : {"&img\\xin3.png", "&up\\tdother.exe", "&up\\tdpic.png"}) Chat.Awaited.AwaitResource(path);
  Receive(Sized("<im>img\\xin3.png|icon"));
  Receive(Sized("<im>up\\tdother.exe|MZ"));
  EXPECT_EQ(LoadFileText(data_ + L"img\\xin3.png"), "icon");
  EXPECT_TRUE(shell_.empty());
  EXPECT_TRUE(ProgressVisible());
  Receive(Sized("<im>up\\tdpic.png|png"));
  const std::wstring path = data_ + L"up\\tdpic.png";
  EXPECT_EQ(LoadFileText(path), "png");
  ASSERT_EQ(shell_.size(), 1u);
  EXPECT_EQ(shell_[0].file, path);
  EXPECT_EQ(shell_[0].parameters, L"");
  EXPECT_EQ(shell_[0].verb, L"open");
  EXPECT_FALSE(ProgressVisible());
  EXPECT_TRUE(IsWindowEnabled(chat));
}

// What a closed window asked for ends with it: a new window asks at once,
// and the picture the old one waited for is only stored when it comes late.
TEST_F(TabPagesTest, AReopenedWindowStartsWithoutTheLastWindowsRequests) {
  HWND chat = OpenWithConversations(0);
  AppendRecordToView(host_, Record(7, "ann", "hi"));  // role and level icons missing
  ASSERT_EQ(WaitForRequests(1).size(), 1u);
  ShowProgress(chat, L"", 1, 100, true);
  ChatWindow.AwaitedDataFile = L"up\\tdpic.png";
  DestroyWindow(chat);

  chat = OpenWithConversations(0);  // at the same tick
  AppendRecordToView(host_, Record(7, "ann", "hi"));
  const auto requests = WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].fields[1], "&img\\huiyun.png");
  ShowProgress(chat, L"", 1, 100, true);         // the new window waits for something else
  Chat.Awaited.AwaitResource("&up\\tdpic.png");  // its page asks for the picture too
  Receive(Sized("<im>up\\tdpic.png|png"));
  EXPECT_EQ(LoadFileText(data_ + L"up\\tdpic.png"), "png");
  EXPECT_TRUE(shell_.empty());
  EXPECT_TRUE(ProgressVisible());
}

TEST_F(TabPagesTest, DownloadsAreSavedAtTheChosenPathAndShownInTheirFolder) {
  HWND chat = OpenWithConversations(0);
  const std::wstring path = appdata_.Path() + L"\\下载.bin";
  const std::string file(3000, 'z');
  const struct { std::string payload; } cases[] = {{"<wz>" + CompressText(file)}, {"<wj>" + file}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.substr(0, 4));
    DeleteFileW(path.c_str());
    shell_.clear();
    ChatWindow.form.SetTag(path);
    ShowProgress(chat, L"", 1, 100, true);
    Chat.Awaited.AwaitResource("#key");
    Receive(Sized(c.payload));
    EXPECT_EQ(LoadFileText(path), file);
    ASSERT_EQ(shell_.size(), 1u);
    EXPECT_EQ(shell_[0].file, L"Explorer.exe");
    EXPECT_EQ(shell_[0].parameters, L"/select," + path);
    EXPECT_EQ(shell_[0].verb, L"open");
    EXPECT_FALSE(ProgressVisible());
  }
  // The chosen path served its download: another one, unasked for, is dropped.
  const std::string before = LoadFileText(path);
  shell_.clear();
  Receive(Sized("<wj>overwritten"));
  EXPECT_EQ(LoadFileText(path), before);
  EXPECT_TRUE(shell_.empty());
  // An empty file inflates to nothing and is still a file.
  DeleteFileW(path.c_str());
  ChatWindow.form.SetTag(path);
  ShowProgress(chat, L"", 1, 100, true);
  Chat.Awaited.AwaitResource("#key");
  Receive(Sized("<wz>" + std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)));
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(TabPagesTest, ADownloadThatDoesNotInflateWritesAndOpensNothingAndSaysSo) {
  HWND chat = OpenWithConversations(0);
  const std::wstring path = appdata_.Path() + L"\\broken.bin";
  ChatWindow.form.SetTag(path);
  ShowProgress(chat, L"", 1, 100, true);
  Chat.Awaited.AwaitResource("#key");
  Receive(Sized("<wz>this is not zlib"));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(shell_.empty());
  EXPECT_FALSE(ProgressVisible());
  // The box comes once the read is handled.
  ASSERT_TRUE(test::WaitFor([&] { return !shown_.empty(); }, 10000, chat));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, kDamagedDownloadText);
  EXPECT_EQ(shown_[0].type, kChatErrorBox);
}

TEST_F(TabPagesTest, ADownloadNobodyWaitsForIsDropped) {
  HWND chat = OpenWithConversations(0);
  // No path chosen (the request went out all the same).
  Chat.Awaited.AwaitResource("#key");
  Receive(Sized("<wj>data"));
  EXPECT_TRUE(shell_.empty());

  // The user stopped the wait.
  const std::wstring path = appdata_.Path() + L"\\stopped.bin";
  ChatWindow.form.SetTag(path);
  ShowProgress(chat, L"", 1, 100, true);
  {
    test::DialogWatcher watcher([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDYES, 0); });
    SendMessageW(GetDlgItem(ProgressWindowHandle(), kProgressCommand1), BM_CLICK, 0, 0);
    ASSERT_TRUE(watcher.Answered());
  }
  ASSERT_TRUE(ProgressCancelled());
  Chat.Awaited.AwaitResource("#key");
  Receive(Sized("<wz>" + CompressText("late")));
  Chat.Awaited.AwaitResource("#key");
  Receive(Sized("<wj>late"));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(shell_.empty());
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace cb
