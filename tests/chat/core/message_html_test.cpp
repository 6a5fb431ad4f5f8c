// MessageToHtml and TextToHtml over a host whose files and resource requests
// are recorded: heads, links, notices, text conversion and hostile input.
#include "chat/core/message_html.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "chat/core/chat_time.h"
#include "common/core/code_page.h"
#include "common/core/date_text.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

constexpr const char* kFolder = "C:\\Users\\ann\\AppData\\Roaming\\ChengHe\\CustomerService\\";
constexpr const char* kAddress = "C:/Users/ann/AppData/Roaming/ChengHe/CustomerService/";

// A RenderHost with no disk or network behind it: files says which paths exist, and requests
// collects in order what the renderer asks for. The two callbacks capture this, so a rig must stay
// where it was built: a copy would still use the first rig's files and requests.
struct HostRig {
  std::set<std::string> files;  // UTF-8 paths that exist
  std::vector<std::string> requests;
  RenderHost host;

  explicit HostRig(int own_admin_level = 0) {
    host.data_folder = kFolder;
    host.server = "chat.example.invalid";
    host.own_name = "me";
    host.own_admin_level = own_admin_level;
    // Paths are compared byte by byte, so a wrong slash or encoding makes the file count as
    // missing and shows up as a request.
    host.file_exists = [this](const std::string& path) { return files.count(path) != 0; };
    host.request_resource = [this](const std::string& path) { requests.push_back(path); };
  }
  void AddImages(std::initializer_list<const char*> names) {
    for (const char* name : names) files.insert(std::string(kFolder) + "img\\" + name);
  }
  std::string Text(std::string_view text) { return TextToHtml(text, kAddress, host); }
};

// The tag expected for a picture that exists on disk; a missing one gets a server address instead.
std::string Icon(const std::string& name) {
  return "<img style=\"vertical-align: middle;\" src=\"file:///" + std::string(kAddress) + "img/" + name + "\">";
}

// The whole part is the day and the fraction the time of day: 15.5 / 24 is half past three in the
// afternoon.
const double kTime = static_cast<double>(DaySerial(2026, 12, 12)) + 15.5 / 24;  // 15:30:00

// The id is above 2147483647, so it would print as negative if it were held in a signed 32-bit
// integer. Program 999 gives no product tag, unlike the 40 that one case sets.
MessageRecord Message(std::string sender, int admin_level, int level, std::string text) {
  MessageRecord m;
  m.MessageId = 4000000000u;
  m.Time = kTime;
  m.Sender = std::move(sender);
  m.AdminLevel = admin_level;
  m.Level = level;
  m.ProgramId = 999;
  m.Text = std::move(text);
  return m;
}

const std::string kId = "4000000000";
// Ends the href value and the opening tag of a link; the two spaces are part of the exact output.
const std::string kTarget = "\"  target=\"_blank\">";

// Opens two divs, the message's own and its "sf" head, and closes neither: Body does that after
// the links. With an empty tag, "&nbsp; &nbsp;" remains between the name and the time.
std::string OtherHead(const std::string& icons, const std::string& name, const std::string& tag) {
  return "<div id=\"" + kId + "\"><div class=\"sf\">" + icons + "&nbsp;<font color=\"#0000FF\"><a href=\"about:@" +
         name + kTarget + name + "</a>&nbsp;" + tag + " &nbsp;2026-12-12 15:30:00</font>\r\n";
}

// The first </div> closes the head opened by OtherHead; the last two close the text and the whole
// message.
std::string Body(const std::string& html) { return "</div><div class=\"nr\">" + html + "</div></div>\r\n"; }

std::string ReportLink() { return U8(u8"&nbsp;(<a href=\"about:#举报") + kId + kTarget + U8(u8"举报</a>)"); }

// Recalling names the message by its id, while the other two links act on a person and carry the
// sender's name.
std::string AdminLinks(const std::string& name) {
  return U8(u8"&nbsp;(<a href=\"about:#撤回") + kId + kTarget + U8(u8"撤回</a>)&nbsp;(<a href=\"about:#禁言") + name +
         kTarget + U8(u8"禁言</a>)&nbsp;(<a href=\"about:#踢出") + name + kTarget + U8(u8"踢出</a>)");
}

struct FragmentCase {
  const char* what;
  MessageRecord message;
  int own_admin_level;
  std::string expected;
};

// The links depend on both sides. A reader of level 0 may report a sender of level 0 but not one
// of level 10, a reader of level 11 gets the three administrator links for that same sender, and
// an own message has only the recall link and a name that is no link.
TEST(MessageToHtml, HeadsAndLinksByWhoWritesAndWhoReads) {
  // Level 5 is set on purpose: the guest still gets youke.png alone, with no level icon.
  MessageRecord guest = Message("visitor", 0, 5, "hi");
  guest.Guest = 1;
  MessageRecord from_calcboard = Message("bob", 0, 3, "hi");
  from_calcboard.ProgramId = 40;
  const std::string plain_icons = Icon("huiyun.png") + Icon("xin3.png");
  const FragmentCase cases[] = {
      {"another user, read by an ordinary user", Message("bob", 0, 3, "hi"), 0,
       OtherHead(plain_icons, "bob", "") + ReportLink() + Body("hi")},
      {"the same, read by an administrator", Message("bob", 0, 3, "hi"), 1,
       OtherHead(plain_icons, "bob", "") + AdminLinks("bob") + Body("hi")},
      {"an administrator of level 10 is not reportable", Message("boss", 10, 3, "hi"), 0,
       OtherHead(Icon("guiliyu.png") + Icon("xin3.png"), "boss", "") + Body("hi")},
      {"a lower administrator, read by a higher one", Message("boss", 10, 3, "hi"), 11,
       OtherHead(Icon("guiliyu.png") + Icon("xin3.png"), "boss", "") + AdminLinks("boss") + Body("hi")},
      {"a guest has no level icon", guest, 0, OtherHead(Icon("youke.png"), "visitor", "") + ReportLink() + Body("hi")},
      {"the product tag of calcboard", from_calcboard, 0,
       OtherHead(plain_icons, "bob", U8(u8"(计算器)")) + ReportLink() + Body("hi")},
      {"an own message", Message("me", 0, 3, "hi"), 0,
       "<div id=\"" + kId + "\"><div class=\"sf\">" + plain_icons +
           "&nbsp;<font color=\"#0000FF\">me&nbsp; &nbsp;2026-12-12 15:30:00</font>\r\n" +
           U8(u8"&nbsp;(<a href=\"about:#撤销") + kId + kTarget + U8(u8"撤回</a>)") + Body("hi")},
  };
  for (const FragmentCase& c : cases) {
    SCOPED_TRACE(c.what);
    HostRig rig(c.own_admin_level);
    rig.AddImages({"huiyun.png", "guiliyu.png", "youke.png", "xin3.png"});
    EXPECT_EQ(MessageToHtml(c.message, rig.host), c.expected);
    // All four icons exist in the rig, so nothing may be asked for.
    EXPECT_TRUE(rig.requests.empty());
  }
}

TEST(MessageToHtml, MissingIconsComeFromTheServerAndAreRequestedEvenForANotice) {
  for (const char8_t* text : {u8"hi", u8"##[撤回]##"}) {
    SCOPED_TRACE(U8(text));
    HostRig rig;
    const std::string html = MessageToHtml(Message("bob", 0, 3, U8(text)), rig.host);
    // A request is "&" and the path below the data folder with backslashes, while the page uses an
    // http address with forward slashes. The notice text asks for the same two icons although its
    // line shows neither.
    EXPECT_EQ(rig.requests, (std::vector<std::string>{"&img\\huiyun.png", "&img\\xin3.png"}));
    if (U8(text) == "hi") {
      EXPECT_NE(
          html.find("<img style=\"vertical-align: middle;\" src=\"http://chat.example.invalid:1818/img/xin3.png\">"),
          std::string::npos);
    }
  }
}

// Such a text replaces head, links and body by one line. The sender's name appears in three of the
// five; the administrator's recall and the offline notice leave it out.
TEST(MessageToHtml, NoticeLinesReplaceTheWholeFragment) {
  const std::string open = "<div class=\"sf\"><font color=\"#4682B4\">";
  const std::string close = "</font></div></div>\r\n";
  struct Case {
    std::string text, sender, expected;
  } cases[] = {
      {U8(u8"##[撤销]##"), U8(u8"小明"), open + U8(u8"## 小明 撤回了一条消息 ##") + close},
      {U8(u8"##[撤回]##"), "bob", open + U8(u8"## 本消息已经被管理员撤回 ##") + close},
      {U8(u8"##[不在]##"), "bob",
       open + U8(u8"## 澄禾不在线，消息已保存，澄禾上线后就能看你的消息，需要回复你，请留下电子邮件。 ##") + close},
      {U8(u8"##[禁言]##"), U8(u8"小明"), open + U8(u8"##&nbsp;小明&nbsp;被管理员禁言2小时 ##") + close},
      {U8(u8"##[踢出]##"), U8(u8"小明"),
       open + U8(u8"##&nbsp;小明&nbsp;被管理员踢出客服，并且24小时内同账号和IP无法登录 ##") + close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HostRig rig;
    EXPECT_EQ(MessageToHtml(Message(c.sender, 0, 3, c.text), rig.host), c.expected);
  }
}

// Written as it is, this name would end the href value at its quote and start a script element. It
// must be escaped in each place it appears: the visible name, the address and the administrator
// links.
TEST(MessageToHtml, HostileSenderIsEscapedInHeadAddressLinksAndNotices) {
  const std::string hostile = "x\"><script>a&b</script>";
  const std::string escaped = "x&quot;&gt;&lt;script&gt;a&amp;b&lt;/script&gt;";
  HostRig admin(1);
  admin.AddImages({"huiyun.png", "xin3.png"});
  EXPECT_EQ(MessageToHtml(Message(hostile, 0, 3, "hi"), admin.host),
            OtherHead(Icon("huiyun.png") + Icon("xin3.png"), escaped, "") + AdminLinks(escaped) + Body("hi"));
  // These are the three notices that show the sender's name.
  for (const char8_t* notice : {u8"##[撤销]##", u8"##[禁言]##", u8"##[踢出]##"}) {
    SCOPED_TRACE(U8(notice));
    const std::string html = MessageToHtml(Message(hostile, 0, 3, U8(notice)), admin.host);
    EXPECT_NE(html.find(escaped), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
  }
}

TEST(RecallLineHtml, GreyLinesWithTheRecallersNameEscaped) {
  EXPECT_EQ(SenderRecallLineHtml(U8(u8"小明")), U8(u8"<font color=\"#C0C0C0\">## 小明 撤回了一条消息 ##</font>"));
  EXPECT_EQ(SenderRecallLineHtml("<b>\""), U8(u8"<font color=\"#C0C0C0\">## &lt;b&gt;&quot; 撤回了一条消息 ##</font>"));
  EXPECT_EQ(AdminRecallLineHtml(), U8(u8"<font color=\"#C0C0C0\">## 本消息已经被管理员撤回 ##</font>"));
}

// Not a number, infinity and 1e308 cannot be turned into a day count, and 3e6 days lies beyond the
// year 9999. The message is still rendered, with nothing where the time would be.
TEST(MessageToHtml, UnusableTimesGiveAnEmptyTimeText) {
  for (const double time :
       {std::numeric_limits<double>::quiet_NaN(), 1e308, -1e308, std::numeric_limits<double>::infinity(), 3e6}) {
    SCOPED_TRACE(time);
    HostRig rig;
    // An own name is no link, so the text searched for can run straight from the name to the place
    // of the time.
    MessageRecord m = Message("me", 0, 3, "hi");
    m.Time = time;
    EXPECT_NE(MessageToHtml(m, rig.host).find("me&nbsp; &nbsp;</font>"), std::string::npos);
  }
}

struct TextCase {
  std::string text, expected;
};

// The rig is taken by reference so that requests made by the cases stay in it, and the caller can
// check afterwards that there were none.
void ExpectTexts(HostRig& rig, const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rig.Text(c.text), c.expected);
  }
}

// Each space becomes &nbsp; and the pair "\r\n" a single <br>. A mention runs from "@" to the next
// space or the end of the text, and its name is escaped in the address as well as in the visible
// text.
TEST(TextToHtml, EscapesBreaksAndMentions) {
  HostRig rig;
  ExpectTexts(rig, {
                       {"", ""},
                       {"a<b & c", "a&lt;b&nbsp;&amp;&nbsp;c"},
                       {"say \"hi\"\r\nbye", "say&nbsp;&quot;hi&quot;<br>bye"},
                       {"@bob hello", "<a href=\"about:@bob" + kTarget + "@bob</a>&nbsp;hello"},
                       {"to @bob", "to&nbsp;<a href=\"about:@bob" + kTarget + "@bob</a>"},
                       {"@bo\nb x", "<a href=\"about:@bo<br>b" + kTarget + "@bob</a>&nbsp;x"},
                       {"@a&\"b x", "<a href=\"about:@a&amp;&quot;b" + kTarget + "@a&amp;&quot;b</a>&nbsp;x"},
                   });
}

TEST(TextToHtml, AMentionNeverOpensASecondTagInsideItsAddress) {
  HostRig rig;
  ExpectTexts(rig, {
                       {"@a@x/onmouseover=alert(1)// y", "<a href=\"about:@a@x/onmouseover=alert(1)//" + kTarget +
                                                             "@a@x/onmouseover=alert(1)//</a>&nbsp;y"},
                       {"@http://x", "<a href=\"about:@http://x" + kTarget + "@http://x</a>"},
                       {"@[i=05a]", "<a href=\"about:@[i=05a]" + kTarget + "@[i=05a]</a>"},
                   });
  // The "[i=05a]" inside the mention was not taken for a picture.
  EXPECT_TRUE(rig.requests.empty());
}

TEST(TextToHtml, WebLinksAndTheirEnds) {
  HostRig rig;
  // The &nbsp; comes after each link, whichever character ended it and even at the end of the
  // text.
  const auto link = [](const std::string& address) {
    return "<a href=\"" + address + kTarget + address + "</a>&nbsp;";
  };
  ExpectTexts(rig, {
                       {"www.example.com", link("http://www.example.com")},
                       {"see HTTP://Example.com/A ok", "see&nbsp;" + link("HTTP://Example.com/A") + "ok"},
                       {"https://a.b<c", link("https://a.b") + "c"},
                       {"http://a.b>c", link("http://a.b") + "c"},
                       {"http://a.b\rc", link("http://a.b") + "c"},
                       {"http://a.b\fc", link("http://a.b") + "c"},
                       {"http://a.b\nc d", link("http://a.b\nc") + "d"},
                       {"http://a\"onclick=x&y z", link("http://a&quot;onclick=x&amp;y") + "z"},
                   });
}

// Hangul is outside code page 936: a folder or picture named with it still
// finds its own files.
TEST(TextToHtml, AFolderOutsideTheEightBitCodePageFindsItsPictures) {
  HostRig rig;
  const std::string folder = U8(u8"D:\\한글\\");
  rig.host.data_folder = folder;
  // A picture message names the full picture, but the page shows a small one: "tx", the name
  // without its extension, and ".jpg". The link around it keeps the name as sent.
  rig.files.insert(folder + "up\\tx" + U8(u8"사진") + ".jpg");
  const std::string address = FolderAddress(folder);
  EXPECT_EQ(address, U8(u8"D:/한글/"));
  EXPECT_EQ(TextToHtml("[i=p" + U8(u8"사진") + ".png]", address, rig.host),
            "<a href=\"about:!" + U8(u8"사진") + ".png" + kTarget + "<img  border=\"0\" src=\"file:///" + address +
                "up/tx" + U8(u8"사진") + ".jpg\"></a>");
  EXPECT_TRUE(rig.requests.empty());
}

TEST(TextToHtml, EmojiPicturesAndFiles) {
  HostRig rig;
  // The temporary string lives until the end of this statement, and AddImages has copied the name
  // by then.
  rig.AddImages({U8(u8"05得意.gif").c_str()});
  rig.files.insert(std::string(kFolder) + "up\\tx123.jpg");
  // Without a closing bracket the text stays as it is. A file reference is split at its first dot,
  // so "f9.报告.doc" gives "9" and the name "报告.doc"; with no dot the first part is empty and the
  // rest is the name.
  ExpectTexts(rig, {
                       {U8(u8"a[i=05得意]b"), "a" + Icon(U8(u8"05得意.gif")) + "b"},
                       {U8(u8"[i=05得意"), U8(u8"[i=05得意")},
                       {"[i=p123.png]", "<a href=\"about:!123.png" + kTarget + "<img  border=\"0\" src=\"file:///" +
                                            std::string(kAddress) + "up/tx123.jpg\"></a>"},
                       {U8(u8"[i=f9.报告.doc]"),
                        "<a href=\"about:&9|" + U8(u8"报告.doc") + kTarget + U8(u8"文件：报告.doc</a>")},
                       {U8(u8"[i=f报告]"), "<a href=\"about:&|" + U8(u8"报告") + kTarget + U8(u8"文件：报告</a>")},
                       {"[i=fk\"<.a&\"<>.doc]", "<a href=\"about:&k&quot;&lt;|a&amp;&quot;&lt;&gt;.doc" + kTarget +
                                                    U8(u8"文件：") + "a&amp;&quot;&lt;&gt;.doc</a>"},
                   });
  // The two pictures exist, and a file reference asks for nothing by itself.
  EXPECT_TRUE(rig.requests.empty());
}

TEST(TextToHtml, MissingImagesComeFromTheServerAndAreRequested) {
  HostRig rig;
  EXPECT_EQ(rig.Text("[i=p77.png]"),
            "<a href=\"about:!77.png" + kTarget +
                "<img  border=\"0\" src=\"http://chat.example.invalid:1818/up/tx77.jpg\"></a>");
  EXPECT_EQ(rig.Text("[i=12&]"),
            "<img style=\"vertical-align: middle;\" src=\"http://chat.example.invalid:1818/img/12&amp;.gif\">");
  // With no dot in the name the part before the extension is empty, which leaves "tx.jpg"; the
  // link still carries "nodot".
  EXPECT_EQ(rig.Text("[i=pnodot]"), "<a href=\"about:!nodot" + kTarget +
                                        "<img  border=\"0\" src=\"http://chat.example.invalid:1818/up/tx.jpg\"></a>");
  // Requests carry the raw name, "12&.gif", where the page has "12&amp;.gif".
  EXPECT_EQ(rig.requests, (std::vector<std::string>{"&up\\tx77.jpg", "&img\\12&.gif", "&up\\tx.jpg"}));
}

// A name with a slash, backslash, colon, quote or angle bracket could point outside the picture
// folder or end the src value. The whole reference is then shown as escaped text, and no file is
// asked for.
TEST(TextToHtml, ImageNamesThatLeaveTheFolderOrTheTagAreShownAsText) {
  HostRig rig;
  ExpectTexts(rig, {
                       {"[i=p..\\..\\x.png]", "[i=p..\\..\\x.png]"},
                       {"[i=pC:/x.png]", "[i=pC:/x.png]"},
                       {"[i=05\"onerror=\"x]", "[i=05&quot;onerror=&quot;x]"},
                       {"[i=05<b>]", "[i=05&lt;b&gt;]"},
                       {"[i=05../a]", "[i=05../a]"},
                       {"[i=05a:b]", "[i=05a:b]"},
                       {"[i=05a\\b]", "[i=05a\\b]"},
                       {"[i=p>x.png]", "[i=p&gt;x.png]"},
                   });
  EXPECT_TRUE(rig.requests.empty());
}

// Each "&" becomes the five bytes "&amp;", so 1000 bytes of input need 5000 of output, and the
// loop checks them all in case growing the buffer loses or repeats some.
TEST(TextToHtml, GrowsPastItsFirstGuess) {
  HostRig rig;
  const std::string html = rig.Text(std::string(1000, '&'));
  ASSERT_EQ(html.size(), 5000u);
  for (std::size_t i = 0; i < html.size(); i += 5) EXPECT_EQ(html.substr(i, 5), "&amp;");
}

TEST(FolderAddress, ForwardSlashesInUtf8) {
  EXPECT_EQ(FolderAddress(kFolder), kAddress);
  // In UTF-8 no byte of a multi-byte character equals a backslash, so replacing the separators
  // leaves the folder's name intact.
  EXPECT_EQ(FolderAddress(U8(u8"D:\\数据\\")), U8(u8"D:/数据/"));
}

TEST(FormatDateSerial, FormatsUsableSerialsOnly) {
  struct Case {
    double serial;
    const char* text;
  } cases[] = {
      {kTime, "2026-12-12 15:30:00"},
      {0, "1899-12-30 00:00:00"},
      {-1.25, "1899-12-29 06:00:00"},
      {static_cast<double>(DaySerial(2026, 12, 31)) + 0.9999999, "2027-01-01 00:00:00"},
      {static_cast<double>(DaySerial(9999, 12, 31)), "9999-12-31 00:00:00"},
      {static_cast<double>(DaySerial(10000, 1, 1)), ""},
      {std::nan(""), ""},
      {1e308, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(FormatDateSerial(c.serial), c.text);
  }
}

}  // namespace
}  // namespace cb
