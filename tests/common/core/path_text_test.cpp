/*
 * Checks two path helpers, one that returns the folder part of a path and one that makes text end
 * in a backslash.
 */
#include "common/core/path_text.h"

#include <gtest/gtest.h>

namespace {

// The last backslash, slash or drive colon ends the folder and stays in the result; without one
// the folder is empty.
TEST(FolderOfPath, Table) {
  struct Case {
    const char* path;
    const char* folder;
  } const cases[] = {
      {"D:\\a\\b.txt", "D:\\a\\"},
      {"b.txt", ""},
      {"D:", "D:"},
      {"D:b.txt", "D:"},
      {"/x/y.exe", "/x/"},
      {"a/b\\c", "a/b\\"},
      {"", ""},
      // 0x5C as the second byte of a GBK character is no separator.
      {"C:\\a\x81\x5C"
       "b.txt",
       "C:\\"},
      {"C:\\\xD5\x5C\\x.lnk", "C:\\\xD5\x5C\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(cb::FolderOfPath(c.path), c.folder);
  }
}

TEST(WithTrailingBackslash, AddsOnlyWhenMissing) {
  EXPECT_EQ(cb::WithTrailingBackslash("C:\\x"), "C:\\x\\");
  EXPECT_EQ(cb::WithTrailingBackslash("C:\\x\\"), "C:\\x\\");
  EXPECT_EQ(cb::WithTrailingBackslash(""), "\\");
}

}  // namespace
