// The server's large payloads: their kinds, the data-file paths that may be
// written and the ones refused, and information pages.
#include "chat/core/large_payload.h"

#include <gtest/gtest.h>

#include "common/core/code_page.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

TEST(PayloadKindOf, ByTheFirstFourBytes) {
  EXPECT_EQ(PayloadKindOf("<wz>x"), PayloadKind::kDownloadCompressed);
  EXPECT_EQ(PayloadKindOf("<wj>"), PayloadKind::kDownload);
  EXPECT_EQ(PayloadKindOf("<im>img\\a|b"), PayloadKind::kDataFile);
  EXPECT_EQ(PayloadKindOf("<im"), PayloadKind::kPage);
  EXPECT_EQ(PayloadKindOf(""), PayloadKind::kPage);
  EXPECT_EQ(PayloadBody("<wj>bytes"), "bytes");
  EXPECT_EQ(PayloadBody("<w"), "");
}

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

TEST(DataFilePath, OnlyPlainNamesDirectlyBelowTheTwoFolders) {
  const struct {
    std::string path;
    std::optional<std::string> expected;
  } cases[] = {
      {"img\\xin3.png", "img\\xin3.png"},
      {"up\\txabc.jpg", "up\\txabc.jpg"},
      {"img/guiliyu.png", "img\\guiliyu.png"},
      {U8(u8"img\\01微笑.gif"), WideToAnsiString(L"img\\01微笑.gif")},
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
      {"up\\com0.jpg", "up\\com0.jpg"},
      {"up\\console.jpg", "up\\console.jpg"},
      {U8(u8"img\\😀.png"), std::nullopt},  // code page 936 cannot write it
      {"img\\\xff\xfe.png", std::nullopt},  // not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DataFilePath(c.path), c.expected);
  }
}

TEST(ParseInformationPage, IndexTabAndPage) {
  const auto page = ParseInformationPage("2\x01" "3\x01<p>a\x01" "b</p>");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->conversation, 2);
  EXPECT_EQ(page->tab, 3);
  EXPECT_EQ(page->html, "<p>a\x01" "b</p>");
  const auto empty = ParseInformationPage("0\x01" "1\x01");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->html, "");
  for (const char* bad : {"", "2\x01" "3", "23<p>", "\x01" "3\x01" "x", "2\x01\x01" "x", "-1\x01" "3\x01" "x",
                          "2\x01" "+3\x01" "x", "1234567890\x01" "1\x01" "x", " 2\x01" "3\x01" "x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseInformationPage(bad));
  }
}

}  // namespace
}  // namespace cb
