/*
 * Checks joining texts with a separator and cutting the file name off a path, both on raw bytes.
 */
#include "framework/careline/core/path_texts.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(JoinTexts, PutsTheSeparatorBetweenNeighbours) {
  EXPECT_EQ(JoinTexts({"a", "b"}, ","), "a,b");
  // The quote-comma-quote separator is a special case: the result also gets an outer pair of
  // quotes.
  EXPECT_EQ(JoinTexts({"a", "b", "c"}, "\",\""), "\"a\",\"b\",\"c\"");
  EXPECT_EQ(JoinTexts({"only"}, "--"), "only");
  EXPECT_EQ(JoinTexts({"", ""}, ","), ",");
  EXPECT_EQ(JoinTexts({}, ","), "");
  EXPECT_EQ(JoinTexts({"", ""}, ""), "");
  // The zero byte counts as content. The expected literal is split because "\x01b" would read as
  // one escape.
  EXPECT_EQ(JoinTexts({std::string("a\0", 2), "b"}, "\x01"), std::string("a\0\x01"
                                                                         "b",
                                                                         4));
}

// Backslash, slash and colon all separate, and a path ending in a separator has an empty name.
TEST(FileNameOfPath, TakesThePartAfterTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"D:\\dir\\name.txt", "name.txt"},
      {"name.txt", "name.txt"},
      {"a/b/c.jpg", "c.jpg"},
      {"C:file", "file"},
      {"D:\\dir\\", ""},
      {"", ""},
      {"\xbd\xd8\xcd\xbc\\\xbd\xd8\xcd\xbc.jpg", "\xbd\xd8\xcd\xbc.jpg"},  // code page 936 names
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameOfPath(c.path), c.name);
  }
}

}  // namespace
}  // namespace cb
