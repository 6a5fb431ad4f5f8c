// The tab pages: the chat page's head, banner and fragments, the waiting and
// empty information pages, and a conversation name that tries to break out.
#include "chat/core/tab_page_html.h"

#include <gtest/gtest.h>

#include "common/core/code_page.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

// Expected opening of the chat page and of the four waiting pages. The comparison is byte for
// byte, so the CRLF pairs and the space inside the body tag count, and a change to the page head
// must be repeated here.
const std::string kHead =
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html;\">\r\n"
    "<style type=\"text/css\">body{font-size: 12px;margin: 0px 5px 10px 5px}.sf{margin-bottom:5px;margin-top:0px;}"
    ".nr{margin: 0px 5px 10px 5px}</style>\r\n</head>\r\n<body >\r\n";
const std::string kTail = "</body>\r\n</html>\r\n";

// The file_exists stub says yes to every path, so its answer does not depend on the disk of the
// machine running the tests.
RenderHost Host() {
  RenderHost host;
  host.data_folder = "C:\\data\\";
  host.server = "chat.example.invalid";
  host.own_name = "me";
  host.file_exists = [](const std::string&) { return true; };
  return host;
}

// The flag passed as second argument selects the expected wording: true for the private channel,
// false for a group, each with its own notice under the name.
TEST(ChatPageBanner, NamesTheModeOfThePrivateChannelAndOfAGroup) {
  EXPECT_EQ(ChatPageBanner(WideToUtf8(L"澄禾软件客服"), true),
            U8(u8"<div><font size=\"5\" color=\"#0000FF\"><b>澄禾软件客服</b></font>&nbsp;&nbsp;(私聊模式)<br>"
               u8"<font color=\"#339900\">只有你和管理员才能看到消息，别人收不到消息，不用担心消息被别人看到。</font>"
               u8"</div><hr />"));
  EXPECT_EQ(ChatPageBanner(WideToUtf8(L"计算器群"), false),
            U8(u8"<div><font size=\"5\" color=\"#0000FF\"><b>计算器群</b></font>&nbsp;&nbsp;(群聊模式)<br>"
               u8"<font color=\"#339900\">所有在线的人多能看到消息，不保存云历史记录，没在线的人不会收到消息。</font>"
               u8"</div><hr />"));
}

TEST(ChatPageBanner, EscapesTheConversationName) {
  // One name holds angle brackets, quotes and an ampersand. An escaper that replaced the ampersand
  // last would escape its own entities a second time and miss the exact text expected below.
  const std::string banner = ChatPageBanner("<script>alert(\"x&y\")</script>", false);
  EXPECT_EQ(banner.find("<script>"), std::string::npos);
  EXPECT_NE(banner.find("<b>&lt;script&gt;alert(&quot;x&amp;y&quot;)&lt;/script&gt;</b>"), std::string::npos);
}

TEST(BuildChatPage, HeadBannerEveryRecordInUseAndTail) {
  Conversation group;
  group.Name = "g";
  MessageRecord a;
  a.MessageId = 1;
  a.Sender = "ann";
  a.Text = "first";
  MessageRecord b = a;
  b.MessageId = 2;
  b.Text = "second";
  AppendRecord(group, a);
  AppendRecord(group, b);
  const RenderHost host = Host();
  // The fragments come from ChatPageBanner and MessageToHtml themselves, so this checks their
  // order and the joins between them, not the markup of a single message.
  const std::string expected =
      kHead + ChatPageBanner("g", false) + MessageToHtml(a, host) + MessageToHtml(b, host) + kTail;
  EXPECT_EQ(BuildChatPage(group, false, host), expected);

  // A record taken back stays allocated but is no longer shown.
  group.MessageCount = 1;
  EXPECT_EQ(BuildChatPage(group, false, host).find("second"), std::string::npos);
  group.MessageCount = 0;
  // With no record in use the page is still complete: head, banner and tail.
  EXPECT_EQ(BuildChatPage(group, false, host), kHead + ChatPageBanner("g", false) + kTail);
}

TEST(WaitingPage, EachInformationTabHasItsText) {
  const struct {
    int tab;
    const char8_t* text;
  } cases[] = {
      {1, u8"<br><p>加载公告页面中，请稍后........</p>\r\n"},
      {2, u8"<br><p>加载常见问题页面中，请稍后........</</p>\r\n"},
      {3, u8"<br><p>加载相关下载页面中，请稍后........</</p>\r\n"},
      {4, u8"<br><p>加载远程页面中，请稍后........</</p>\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    EXPECT_EQ(WaitingPage(c.tab), kHead + U8(c.text) + kTail);
  }
  // Numbers just outside 1 to 4 give an empty string, not a head and tail around nothing.
  EXPECT_EQ(WaitingPage(0), "");
  EXPECT_EQ(WaitingPage(5), "");
}

TEST(EmptyInformationPage, HasNoStyleLine) {
  // Spelled out in full because kHead contains the style line that this page must lack.
  EXPECT_EQ(EmptyInformationPage(),
            U8(u8"<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html;\">\r\n</head>\r\n"
               u8"<body >\r\n<br><p>暂时无内容，日后逐渐上架，更新内容........</</p>\r\n</body>\r\n</html>\r\n"));
}

}  // namespace
}  // namespace cb
