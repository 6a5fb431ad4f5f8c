// The server's large payloads: their kinds, the data-file paths that may be
// written and the ones refused, and information pages.
#include "chat/core/large_payload.h"

#include <gtest/gtest.h>

#include "common/core/code_page.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

// The tag must be complete: "<im" is one byte short, so it counts as a page and not as a data
// file. PayloadBody drops four bytes and yields an empty body when there are fewer, as with "<w".
TEST(PayloadKindOf, ByTheFirstFourBytes) {
  EXPECT_EQ(PayloadKindOf("<wz>x"), PayloadKind::kDownloadCompressed);
  EXPECT_EQ(PayloadKindOf("<wj>"), PayloadKind::kDownload);
  EXPECT_EQ(PayloadKindOf("<im>img\\a|b"), PayloadKind::kDataFile);
  EXPECT_EQ(PayloadKindOf("<im"), PayloadKind::kPage);
  EXPECT_EQ(PayloadKindOf(""), PayloadKind::kPage);
  EXPECT_EQ(PayloadBody("<wj>bytes"), "bytes");
  EXPECT_EQ(PayloadBody("<w"), "");
}

// Only the first bar separates, so the file's bytes may contain bars themselves: "a.png|b|c"
// leaves "b|c". A bar with nothing after it means an empty file, while a payload with no bar at
// all gives no result.
TEST(SplitDataFilePayload, PathThenBytesAfterTheFirstBar) {
  const auto split = SplitDataFilePayload("<im>img\\a.png|b|c");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->path, "img\\a.png");
  EXPECT_EQ(split->bytes, "b|c");
  const auto empty = SplitDataFilePayload("<im>up\\x.jpg|");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->bytes, "");
  EXPECT_FALSE(SplitDataFilePayload("<im>img\\a.png"));
}

// A path passes when it is img or up in lower case, one slash of either kind and one plain name.
// The result is spelt with a backslash, so "img/guiliyu.png" becomes "img\guiliyu.png". Everything
// else gives nullopt, including drive letters, deeper folders, streams and trailing dots or
// blanks.
TEST(DataFilePath, OnlyPlainNamesDirectlyBelowTheTwoFolders) {
  const struct {
    // A std::string rather than a char pointer, so that one case can carry a NUL inside the name.
    // That case passes its length of 7 explicitly, since the literal would otherwise end at the
    // NUL.
    std::string path;
    std::optional<std::wstring> expected;
  } cases[] = {
      {"img\\xin3.png", L"img\\xin3.png"},
      {"up\\txabc.jpg", L"up\\txabc.jpg"},
      {"img/guiliyu.png", L"img\\guiliyu.png"},
      {U8(u8"img\\01微笑.gif"), L"img\\01微笑.gif"},
      // Written under exactly the name sent, whatever code page 936 holds.
      {U8(u8"up\\td사진.png"), L"up\\td사진.png"},
      {U8(u8"img\\😀.png"), L"img\\😀.png"},
      {"img\\a..b.png", std::nullopt},
      {"img\\..\\setup.ini", std::nullopt},
      {"..\\img\\a.png", std::nullopt},
      {"up\\..", std::nullopt},
      {"img\\sub\\a.png", std::nullopt},
      {"C:\\Windows\\a.png", std::nullopt},
      {"C:img\\a.png", std::nullopt},
      {"\\img\\a.png", std::nullopt},
      {"\\\\host\\share\\a", std::nullopt},
      {"img\\a.png:stream", std::nullopt},
      {"img\\", std::nullopt},
      {"img", std::nullopt},
      {"", std::nullopt},
      {"xiaoxi.ls", std::nullopt},
      {"other\\a.png", std::nullopt},
      {"IMG\\a.png", std::nullopt},
      {"img\\a.png.", std::nullopt},
      {"img\\a.png ", std::nullopt},
      {"img\\a?.png", std::nullopt},
      {"img\\a*.png", std::nullopt},
      {"img\\a|b", std::nullopt},
      {std::string("img\\a\0b", 7), std::nullopt},
      {"img\\CON", std::nullopt},
      {"img\\nul.png", std::nullopt},
      {"up\\com1.jpg", std::nullopt},
      {"up\\com0.jpg", L"up\\com0.jpg"},
      {"up\\console.jpg", L"up\\console.jpg"},
      {"img\\\xff\xfe.png", std::nullopt},     // not UTF-8
      {"img\\\xed\xa0\x80.png", std::nullopt},  // a lone surrogate, not UTF-8 either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DataFilePath(c.path), c.expected);
  }
}

// A name Windows resolves to a device opens the device, and a write to it
// "succeeds": every spelling Windows reads as one is refused.
TEST(DataFilePath, RefusesEveryNameWindowsTakesForADevice) {
  // "\xC2\xB9", "\xC2\xB2", "\xC2\xB3": the superscript digits one to three.
  const std::string devices[] = {"CON .png",    "NUL  .txt",       "COM5 .jpg",   "nul . .txt",
                                 "CONIN$",      "conout$.log",     "CONIN$ .txt", "COM\xC2\xB9",
                                 "LPT\xC2\xB2", "lpt\xC2\xB3.png", "PRN .a.b"};
  // The folder is valid in each case, so the refusal can only come from the name. What counts is
  // the part before the first dot with its trailing blanks removed: "PRN .a.b" is still PRN.
  for (const std::string& name : devices) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DataFilePath("img\\" + name), std::nullopt);
  }
  // "\xC2\xB4" is an accent, no digit.
  const std::string files[] = {" CON.png",  "CON_.png", "CONIN.png",       "COM\xC2\xB4.png",
                               "COM10.png", "a.CON",    "LPT\xC2\xB9x.png"};
  // These names come close to a device without being one: a leading blank, a tenth port, or CON
  // standing as the extension. The expected value goes through Utf8ToWide because two of the names
  // hold characters outside ASCII.
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DataFilePath("img\\" + name), L"img\\" + Utf8ToWide(name));
  }
}

// The parts joined by the separator 0x01.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  // The loop compares positions, not contents, to decide where a separator goes. An empty first
  // part therefore still gets one after it: {"", "3", "x"} becomes 0x01, 3, 0x01, x.
  for (const std::string_view* part = parts.begin(); part != parts.end(); ++part) {
    if (part != parts.begin()) text += '\x01';
    text += *part;
  }
  return text;
}

// Only the first two separators divide the fields. A 0x01 further on belongs to the page and is
// kept, and an empty page is still valid as long as its separator is present.
TEST(ParseInformationPage, IndexTabAndPage) {
  const auto page = ParseInformationPage(Joined({"2", "3", "<p>a", "b</p>"}));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->conversation, 2);
  EXPECT_EQ(page->tab, 3);
  EXPECT_EQ(page->html, Joined({"<p>a", "b</p>"}));
  const auto empty = ParseInformationPage(Joined({"0", "1", ""}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->html, "");
  // Both numbers must consist of digits alone, so a sign, a leading blank or an empty field
  // refuses the whole page. The ten digits of 1234567890 are refused although the value would fit
  // in 32 bits.
  const std::string bad[] = {"",
                             Joined({"2", "3"}),
                             "23<p>",
                             Joined({"", "3", "x"}),
                             Joined({"2", "", "x"}),
                             Joined({"-1", "3", "x"}),
                             Joined({"2", "+3", "x"}),
                             Joined({"1234567890", "1", "x"}),
                             Joined({" 2", "3", "x"})};
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseInformationPage(text));
  }
}

}  // namespace
}  // namespace cb
