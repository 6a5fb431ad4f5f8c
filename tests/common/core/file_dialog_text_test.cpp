/*
 * Checks the text conversions around a file dialog: a bar-separated filter becomes NUL-separated
 * units, a name is placed in a buffer sized for the selection mode, and the buffer is read back as
 * bar-separated text. The expected strings use the s suffix because a plain wide literal would be
 * cut at its first NUL.
 */
#include "common/core/file_dialog_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(DialogFilterUnits, BarsBecomeNulsAndTwoNulsEnd) {
  EXPECT_EQ(cb::DialogFilterUnits(L"文本文件 (*.TXT)|*.TXT|所有的文件 (*.*)|*.*"),
            L"文本文件 (*.TXT)\0*.TXT\0所有的文件 (*.*)\0*.*\0\0"s);
  EXPECT_EQ(cb::DialogFilterUnits(L""), L"");
}

// Reading stops at two NULs in a row or at the buffer's end, so "garbage" is dropped but "old
// tail" after a single NUL is kept.
TEST(DialogResultText, Table) {
  struct Case {
    std::wstring buffer;
    std::wstring expected;
  } const cases[] = {
      {L"D:\\x\0a.txt\0b.txt\0\0garbage"s, L"D:\\x|a.txt|b.txt"},  // multiple selection
      {L"D:\\x\\a.txt\0\0\0"s, L"D:\\x\\a.txt"},                   // single selection
      {L"D:\\x\\a.txt\0old tail\0"s, L"D:\\x\\a.txt|old tail"},    // not cleared by the dialog
      {L"\0\0"s, L""},
      {L"no terminator"s, L"no terminator"},
      {L""s, L""},
  };
  for (const Case& c : cases) {
    // Narrowing one character at a time is enough here because the expected texts are all ASCII.
    SCOPED_TRACE(std::string(c.expected.begin(), c.expected.end()));
    EXPECT_EQ(cb::DialogResultText(c.buffer), c.expected);
  }
}

TEST(DialogFileBuffer, SizedBySelectionModeAndHoldsTheName) {
  const std::wstring single = cb::DialogFileBuffer(L"zir.TXT", false);
  EXPECT_EQ(single.size(), 263u);
  EXPECT_EQ(cb::DialogFileCapacity(single), 262u);
  EXPECT_EQ(std::wstring(single.c_str()), L"zir.TXT");
  EXPECT_EQ(cb::DialogFileBuffer(L"", true).size(), 32769u);
}

// A long initial name used to be copied without a bound.
TEST(DialogFileBuffer, LongNameIsCutToFit) {
  // The told capacity of 262 includes the NUL, which leaves 261 characters of the 1000.
  const std::wstring name(1000, L'n');
  const std::wstring buffer = cb::DialogFileBuffer(name, false);
  EXPECT_EQ(buffer.size(), 263u);
  EXPECT_EQ(std::wstring(buffer.c_str()).size(), 261u);  // NUL within the told capacity
  EXPECT_EQ(buffer[261], L'\0');
}

TEST(WithoutTrailingBackslash, RemovesOne) {
  EXPECT_EQ(cb::WithoutTrailingBackslash(L"C:\\x\\"), L"C:\\x");
  EXPECT_EQ(cb::WithoutTrailingBackslash(L"C:\\x"), L"C:\\x");
  EXPECT_EQ(cb::WithoutTrailingBackslash(L""), L"");
}

}  // namespace
