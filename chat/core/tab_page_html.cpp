/*
 * Assembles whole HTML documents by joining strings: a head that leaves the body tag open, then
 * the content, then kTail. The chat page puts a banner and the MessageToHtml fragment of each
 * record in between, while the information tabs get fixed notices. Nothing is kept between calls,
 * so a page has to be built again to show a new record.
 */
#include "chat/core/tab_page_html.h"

#include <algorithm>

#include "chat/core/utf8_literal.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

constexpr std::string_view kMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html;\">\r\n";
constexpr std::string_view kStyle =
    "<style type=\"text/css\">body{font-size: 12px;margin: 0px 5px 10px 5px}.sf{margin-bottom:5px;margin-top:0px;}"
    ".nr{margin: 0px 5px 10px 5px}</style>\r\n";
constexpr std::string_view kTail = "</body>\r\n</html>\r\n";

// Stops inside an open body, so a page made from it must end with kTail.
std::string Head(bool with_style) {
  std::string head = "<html>\r\n<head>\r\n" + std::string(kMeta);
  if (with_style) head += kStyle;
  return head + "</head>\r\n<body >\r\n";
}

}  // namespace

std::string ChatPageHead() { return Head(true); }

std::string ChatPageBanner(std::string_view name, bool private_channel) {
  // Both texts begin by closing the b and font tags opened around the name below, so change the
  // two parts together.
  const std::u8string_view mode = private_channel
                                      ? u8"</b></font>&nbsp;&nbsp;(私聊模式)<br><font color=\"#339900\">"
                                        u8"只有你和管理员才能看到消息，别人收不到消息，不用担心消息被别人看到。</font>"
                                      : u8"</b></font>&nbsp;&nbsp;(群聊模式)<br><font color=\"#339900\">"
                                        u8"所有在线的人多能看到消息，不保存云历史记录，没在线的人不会收到消息。</font>";
  return "<div><font size=\"5\" color=\"#0000FF\"><b>" + EscapeHtml(name) +
         std::string(Utf8Literal(mode)) + "</div><hr />";
}

std::string BuildChatPage(const Conversation& conversation, bool private_channel, const RenderHost& host) {
  std::string page = ChatPageHead() + ChatPageBanner(conversation.Name, private_channel);
  // A negative count becomes 0 before the cast, since -1 would turn into a huge size_t. The loop
  // is also bounded by Records.size(), so too large a count cannot read past the records.
  const auto count = static_cast<std::size_t>(std::max<std::int32_t>(0, conversation.MessageCount));
  for (std::size_t i = 0; i < count && i < conversation.Records.size(); ++i) {
    page += MessageToHtml(conversation.Records[i], host);
  }
  return page + std::string(kTail);
}

std::string WaitingPage(int tab) {
  static constexpr std::u8string_view kWaiting[] = {
      u8"<br><p>加载公告页面中，请稍后........</p>\r\n",
      u8"<br><p>加载常见问题页面中，请稍后........</</p>\r\n",
      u8"<br><p>加载相关下载页面中，请稍后........</</p>\r\n",
      u8"<br><p>加载远程页面中，请稍后........</</p>\r\n",
  };
  // Tabs count from 1 and the array from 0: tab 4 reads entry 3, and 0 or 5 gives an empty string.
  if (tab < 1 || tab > 4) return {};
  return ChatPageHead() + std::string(Utf8Literal(kWaiting[tab - 1])) + std::string(kTail);
}

std::string EmptyInformationPage() {
  return Head(false) + std::string(Utf8Literal(u8"<br><p>暂时无内容，日后逐渐上架，更新内容........</</p>")) + "\r\n" +
         std::string(kTail);
}

}  // namespace cb
