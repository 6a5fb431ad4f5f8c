/*
 * Turns one message record into the HTML fragment the chat view shows. MessageToHtml is the hub: a
 * record with an OwnSendKey is wrapped through OwnSendInnerHtml, which calls back with the key
 * cleared; a record whose text is one of the fixed notices becomes a single notice line; any other
 * gets a head with icons, sender, time and action links, then a body from TextToHtml. TextToHtml
 * walks the text once and hands "[i=...]" markup to MarkupHtml. Nothing is kept between calls: the
 * reader's name and level, the server and the file lookup all come from RenderHost.
 */
#include "chat/core/message_html.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "chat/core/chat_time.h"
#include "chat/core/product_tags.h"
#include "chat/core/utf8_literal.h"
#include "common/core/code_page.h"
#include "common/core/text_ops.h"

namespace cb {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// Begins with the quote that closes an href and ends by closing the tag, so a caller writes the
// open href, the address, then this. The address must be escaped before that, or a quote in it
// would end the attribute early.
constexpr std::string_view kLinkTarget = "\"  target=\"_blank\">";

// An unset callback counts as "file missing", so the image is then addressed on the server;
// calling an empty std::function would throw.
bool FileExists(const RenderHost& host, const std::string& path) { return host.file_exists && host.file_exists(path); }

void RequestResource(const RenderHost& host, const std::string& path) {
  if (host.request_resource) host.request_resource(path);
}

// The image tag of a UTF-8 file name in the data folder's "img" folder, or on
// the server (then asking for the file).
std::string ImageTag(std::string_view name, std::string_view folder_address, const RenderHost& host) {
  // The raw name goes into the disk path and the request, the escaped one into the HTML: a name
  // holding an ampersand must reach the file system unchanged. data_folder already ends in a
  // backslash, so "img" is appended directly.
  std::string tag = "<img style=\"vertical-align: middle;\" src=\"";
  if (FileExists(host, host.data_folder + "img\\" + std::string(name))) {
    tag += "file:///" + EscapeHtml(folder_address) + "img/";
  } else {
    RequestResource(host, "&img\\" + std::string(name));
    tag += "http://" + EscapeHtml(host.server) + ":1818/img/";
  }
  tag += EscapeHtml(name) + "\">";
  return tag;
}

// Names that stay inside the image folders and inside their attribute.
bool IsSafeImageName(std::string_view name) {
  return name.find_first_of("\"<>\\/:") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// The link address carries the full picture name, while the image shown is its thumbnail: "tx",
// the name up to its last dot, and ".jpg". So "a.b.png" is looked up as "txa.b.jpg", and only the
// thumbnail is requested when missing.
std::string PictureHtml(std::string_view name, std::string_view folder_address, const RenderHost& host) {
  const std::size_t dot = name.rfind('.');
  const std::string thumbnail =
      "tx" + std::string(dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot)) + ".jpg";
  std::string html = "<a href=\"about:!" + EscapeHtml(name) + std::string(kLinkTarget) + "<img  border=\"0\" src=\"";
  if (FileExists(host, host.data_folder + "up\\" + thumbnail)) {
    html += "file:///" + EscapeHtml(folder_address) + "up/";
  } else {
    RequestResource(host, "&up\\" + thumbnail);
    html += "http://" + EscapeHtml(host.server) + ":1818/up/";
  }
  html += EscapeHtml(thumbnail) + "\"></a>";
  return html;
}

// Splits at the first dot, not the last: "12.report.pdf" gives the key "12" and the name
// "report.pdf", and the address joins them again with a bar. Without a dot the key is empty and
// the whole rest is the name.
std::string FileHtml(std::string_view rest) {
  const std::size_t dot = rest.find('.');
  const std::string_view key = dot == std::string_view::npos ? std::string_view{} : rest.substr(0, dot);
  const std::string name = EscapeHtml(dot == std::string_view::npos ? rest : rest.substr(dot + 1));
  return "<a href=\"about:&" + EscapeHtml(key) + "|" + name + std::string(kLinkTarget) +
         std::string(Utf8Literal(u8"文件：")) + name + "</a>";
}

// The HTML of the inner text of "[i=...]", or "" when the markup is to be
// shown as text.
std::string MarkupHtml(std::string_view inner, std::string_view folder_address, const RenderHost& host) {
  // The first letter decides, so an emoji name cannot begin with "f" or "p". A file needs no name
  // check because its key and name go only into escaped HTML, never into a path; pictures and
  // emoji do reach a path and are checked. "[i=12]" has the inner text "12" and shows 12.gif.
  if (!inner.empty() && inner[0] == 'f') return FileHtml(inner.substr(1));
  if (!inner.empty() && inner[0] == 'p') {
    const std::string_view name = inner.substr(1);
    return IsSafeImageName(name) ? PictureHtml(name, folder_address, host) : std::string{};
  }
  if (!IsSafeImageName(inner)) return {};
  return ImageTag(std::string(inner) + ".gif", folder_address, host);
}

// Only the text is lowered, so the prefix must be given in lower case. `at` must not exceed
// text.size(), or the unsigned subtraction wraps. The cast matters because std::tolower is
// undefined for the negative values a UTF-8 byte may have as a plain char.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(text[at + k])) != prefix[k]) return false;
  }
  return true;
}

bool StartsWebLink(std::string_view text, std::size_t at) {
  return StartsWithNoCase(text, at, "http://") || StartsWithNoCase(text, at, "https://") ||
         StartsWithNoCase(text, at, "www.");
}

// An empty result means the byte needs no entity. UTF-8 lead and continuation bytes are all 0x80
// or above, so escaping byte by byte never splits a character.
std::string_view EscapeOf(char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return {};
  }
}

std::string NoticeLine(std::string_view body) {
  return "<div class=\"sf\">" + std::string(body) + "</div></div>" + std::string(kCrLf);
}

// The notice fragment for one of the five notice texts, or "" for any other text.
std::string NoticeHtml(const MessageRecord& message) {
  // The whole text must equal a notice; a message that merely contains one is rendered as ordinary
  // text. The first two are the texts ApplyRecall stores for an ordinary user, so both places must
  // keep the same bytes.
  const std::string_view t = message.Text;
  if (t == Utf8Literal(u8"##[撤销]##")) {
    return NoticeLine("<font color=\"#4682B4\">## " + EscapeHtml(message.Sender) +
                      std::string(Utf8Literal(u8" 撤回了一条消息")) + " ##</font>");
  }
  if (t == Utf8Literal(u8"##[撤回]##")) {
    return NoticeLine(std::string(Utf8Literal(u8"<font color=\"#4682B4\">## 本消息已经被管理员撤回 ##</font>")));
  }
  if (t == Utf8Literal(u8"##[不在]##")) {
    return NoticeLine(std::string(
        Utf8Literal(u8"<font color=\"#4682B4\">## "
                    u8"澄禾不在线，消息已保存，澄禾上线后就能看你的消息，需要回复你，请留下电子邮件。 ##</font>")));
  }
  const std::string name = EscapeHtml(message.Sender);
  if (t == Utf8Literal(u8"##[禁言]##")) {
    return NoticeLine("<font color=\"#4682B4\">##&nbsp;" + name +
                      std::string(Utf8Literal(u8"&nbsp;被管理员禁言2小时 ##</font>")));
  }
  if (t == Utf8Literal(u8"##[踢出]##")) {
    return NoticeLine("<font color=\"#4682B4\">##&nbsp;" + name +
                      std::string(Utf8Literal(u8"&nbsp;被管理员踢出客服，并且24小时内同账号和IP无法登录 ##</font>")));
  }
  return {};
}

// `sender` must arrive escaped, as it goes straight into the addresses. A reader of level 5
// looking at a level 0 message gets the three administrator links; at a level 5 message from
// someone else, the report link instead.
std::string ActionLinks(const MessageRecord& message, const RenderHost& host, std::string_view id,
                        std::string_view sender) {
  const std::string target(kLinkTarget);
  std::string links;
  const bool own = message.Sender == host.own_name;
  if (host.own_admin_level > message.AdminLevel) {
    links += std::string(Utf8Literal(u8"&nbsp;(<a href=\"about:#撤回")) + std::string(id) + target +
             std::string(Utf8Literal(u8"撤回</a>)&nbsp;(<a href=\"about:#禁言")) + std::string(sender) + target +
             std::string(Utf8Literal(u8"禁言</a>)&nbsp;(<a href=\"about:#踢出")) + std::string(sender) + target +
             std::string(Utf8Literal(u8"踢出</a>)"));
  } else if (message.AdminLevel < 10 && !own) {
    links += std::string(Utf8Literal(u8"&nbsp;(<a href=\"about:#举报")) + std::string(id) + target +
             std::string(Utf8Literal(u8"举报</a>)"));
  }
  // A test of its own, not another else: an own message can carry this link besides the
  // administrator links. Both recall links show the same label, and only the word after "#" in the
  // address tells them apart.
  if (own) {
    links += std::string(Utf8Literal(u8"&nbsp;(<a href=\"about:#撤销")) + std::string(id) + target +
             std::string(Utf8Literal(u8"撤回</a>)"));
  }
  return links;
}

}  // namespace

std::string FolderAddress(std::string_view data_folder) {
  return StrReplaceAll(std::string(data_folder), "\\", "/");
}

// Escape a text exactly once: a second pass would turn the ampersand of each entity into an entity
// of its own.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const std::string_view entity = EscapeOf(c);
    if (entity.empty()) {
      out += c;
    } else {
      out += entity;
    }
  }
  return out;
}

std::string SenderRecallLineHtml(std::string_view sender) {
  return "<font color=\"#C0C0C0\">## " + EscapeHtml(sender) + std::string(Utf8Literal(u8" 撤回了一条消息 ##</font>"));
}

std::string AdminRecallLineHtml() {
  return std::string(Utf8Literal(u8"<font color=\"#C0C0C0\">## 本消息已经被管理员撤回 ##</font>"));
}

// The "s" keeps these ids apart from those of ordinary messages, which are bare numbers: key 7
// gives "s7", message 7 gives "7".
std::string OwnSendElementId(std::uint32_t key) {
  std::string id = "s";
  id += std::to_string(key);
  return id;
}

std::string OwnSendInnerHtml(const MessageRecord& message, const RenderHost& host) {
  // Works on a copy with the key cleared, because MessageToHtml would otherwise come back here
  // without end.
  MessageRecord shown = message;
  shown.OwnSendKey = 0;
  std::string html = MessageToHtml(shown, host);
  if (message.SendState == OwnSendState::kAwaited) {
    html += Utf8Literal(u8"<div class=\"dq\"><font color=\"#808080\">发送中，等待服务器确认……</font></div>");
  } else {
    // Every state but kAwaited ends here. Both links carry the same key; the "%" or "^" before it
    // tells sending again from no longer showing the message.
    const std::string key = std::to_string(message.OwnSendKey);
    html += Utf8Literal(u8"<div class=\"dq\"><font color=\"#C00000\">服务器没有确认这条消息："
                        u8"它可能没有送达，也可能已经送达。");
    if (message.LastShowing) html += Utf8Literal(u8"关闭聊天窗口后不再保留它。");
    html += Utf8Literal(u8"</font>&nbsp;<a href=\"about:%");
    html += key;
    html += kLinkTarget;
    html += Utf8Literal(u8"重新发送</a>&nbsp;<a href=\"about:^");
    html += key;
    html += kLinkTarget;
    html += Utf8Literal(u8"不再显示</a></div>");
  }
  html += kCrLf;
  return html;
}

std::string MessageToHtml(const MessageRecord& message, const RenderHost& host) {
  if (message.OwnSendKey != 0) {
    std::string html = "<div id=\"";
    html += OwnSendElementId(message.OwnSendKey);
    html += "\">";
    html += OwnSendInnerHtml(message, host);
    html += "</div>";
    html += kCrLf;
    return html;
  }
  const std::string folder_address = FolderAddress(host.data_folder);
  // An administrator's icon wins over a guest's. The level icon below depends on Guest alone, so
  // an administrator who is no guest gets both.
  const char* role = message.AdminLevel != 0 ? "guiliyu.png" : message.Guest != 0 ? "youke.png" : "huiyun.png";
  std::string icons = ImageTag(role, folder_address, host);
  if (message.Guest == 0) {
    icons += ImageTag("xin" + std::to_string(message.Level) + ".png", folder_address, host);
  }
  // Checked only after the icons are built, since building them is what requests missing icon
  // files; returning earlier would drop those requests.
  const std::string notice = NoticeHtml(message);
  if (!notice.empty()) return notice;

  const std::string id = std::to_string(message.MessageId);
  const std::string sender = EscapeHtml(message.Sender);
  const std::string time = FormatDateSerial(message.Time);
  std::string html = "<div id=\"" + id + "\"><div class=\"sf\">" + icons + "&nbsp;<font color=\"#0000FF\">";
  // An own message shows the plain name. Another sender's name is a link that carries the name
  // after "about:@", followed by the tag for the program id.
  if (message.Sender == host.own_name) {
    html += sender + "&nbsp; &nbsp;" + time + "</font>";
  } else {
    html += "<a href=\"about:@" + sender + std::string(kLinkTarget) + sender + "</a>&nbsp;" +
            std::string(FindProductTag(message.ProgramId)) + " &nbsp;" + time + "</font>";
  }
  html += kCrLf;
  html += ActionLinks(message, host, id, sender);
  html +=
      "</div><div class=\"nr\">" + TextToHtml(message.Text, folder_address, host) + "</div></div>" + std::string(kCrLf);
  return html;
}

std::string TextToHtml(std::string_view text, std::string_view folder_address, const RenderHost& host) {
  if (text.empty()) return {};
  std::string out;
  out.reserve(3 * text.size() + 100);
  // While a mention is open, its name is written twice: at once into the open address in `out`,
  // and into `mention` for the visible label. "@Ann hi" thus links to "about:@Ann", shows "@Ann",
  // then a blank and "hi". Links and "[i=" markup are not recognised meanwhile, and a further "@"
  // counts as part of the name.
  bool in_mention = false;
  std::string mention;
  const auto close_mention = [&] {
    out += kLinkTarget;
    out += '@';
    out += mention;
    out += "</a>";
    in_mention = false;
    mention.clear();
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const std::string_view entity = EscapeOf(c);
    if (c == '\n') {
      out += "<br>";
    } else if (c == '\r') {
      // dropped: the line feed of a CR LF writes the break
    } else if (c == '@' && !in_mention) {
      in_mention = true;
      out += "<a href=\"about:@";
    } else if (c == ' ') {
      if (in_mention) close_mention();
      out += "&nbsp;";
    } else if (!entity.empty()) {
      out += entity;
      // The label needs the entity too, as close_mention writes `mention` without escaping it.
      if (in_mention) mention += entity;
    } else if (!in_mention && StartsWebLink(text, i)) {
      const std::size_t end = text.find_first_of(" <>\r\f", std::min(i + 7, text.size()));
      const std::string_view link = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
      // A link typed without a scheme gets one, as the browser would otherwise take it for a
      // relative address. The completed address is also the visible text.
      const std::string address =
          EscapeHtml(StartsWithNoCase(link, 0, "www") ? "http://" + std::string(link) : std::string(link));
      out += "<a href=\"" + address + std::string(kLinkTarget) + address + "</a>&nbsp;";
      if (end == std::string_view::npos) break;
      i = end + 1;  // the byte that ended the link is not written
      continue;
    } else if (!in_mention && text.substr(i, 3) == "[i=") {
      const std::size_t close = text.find(']', i + 3);
      const std::string markup = close == std::string_view::npos
                                     ? std::string{}
                                     : MarkupHtml(text.substr(i + 3, close - i - 3), folder_address, host);
      // Unclosed or refused markup writes only its "[" here; the walk goes on at the next byte, so
      // the rest is escaped like any other text.
      if (markup.empty()) {
        out += c;
      } else {
        out += markup;
        i = close + 1;
        continue;
      }
    } else {
      out += c;
      if (in_mention) mention += c;
    }
    ++i;
  }
  // A mention that runs to the end of the text still has an open href, which would swallow the
  // HTML that follows.
  if (in_mention) close_mention();
  return out;
}

}  // namespace cb
