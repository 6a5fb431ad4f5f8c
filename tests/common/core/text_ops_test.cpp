/*
 * Checks splitting, replacing and removing in byte strings, and a wide-character version of the
 * splitter. The splitters fill a vector of the caller and return the number of parts, while the
 * other functions return new text. Matching goes by bytes or code units and is case-sensitive,
 * with no regard for double-byte characters.
 */
#include "common/core/text_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb {
namespace {

struct SplitCase {
  std::string text;
  std::string delimiter;
  std::vector<std::string> parts;
};

// Each match adds one part, and empty parts at the ends are kept. Matches do not overlap: in "aaa"
// the first "aa" is taken and one "a" is left. An empty delimiter gives the whole text as one
// part.
TEST(SplitText, SplitsAtEveryDelimiter) {
  const SplitCase cases[] = {
      {"a||b", "|", {"a", "", "b"}},
      {"a|", "|", {"a", ""}},
      {"|a", "|", {"", "a"}},
      {"abc", "", {"abc"}},
      {"abc", "|", {"abc"}},
      {"a<>b<>c", "<>", {"a", "b", "c"}},
      {"aaa", "aa", {"", "a"}},
      {"|", "|", {"", ""}},
      // A one-byte delimiter also matches the trail byte of a double-byte
      // character: 0x7C is the trail byte of 0x83 0x7C.
      {"x\x83|y", "|", {"x\x83", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " at " + c.delimiter);
    // The old entry must be gone afterwards: a split replaces the contents and does not append.
    std::vector<std::string> parts{"old"};
    EXPECT_EQ(SplitText(c.text, c.delimiter, parts), static_cast<int>(c.parts.size()));
    EXPECT_EQ(parts, c.parts);
  }
}

// Empty text returns -1 and not 0 or 1, so a caller must look at the result before using the
// vector, which still holds its former parts.
TEST(SplitText, EmptyTextLeavesArrayUntouched) {
  std::vector<std::string> parts{"kept", "too"};
  EXPECT_EQ(SplitText("", "|", parts), -1);
  EXPECT_EQ(parts, (std::vector<std::string>{"kept", "too"}));
}

TEST(SplitText, GrowsPastHundredsOfParts) {
  std::string text = "0";
  for (int i = 1; i <= 250; ++i) text += "," + std::to_string(i);
  std::vector<std::string> parts;
  ASSERT_EQ(SplitText(text, ",", parts), 251);
  ASSERT_EQ(parts.size(), 251u);
  for (int i = 0; i <= 250; ++i) EXPECT_EQ(parts[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST(SplitText, KeepsNulBytes) {
  std::vector<std::string> parts;
  // The explicit length keeps the NUL and what follows; without it the string would end after "a".
  std::string text("a\0b|c", 5);
  ASSERT_EQ(SplitText(text, "|", parts), 2);
  EXPECT_EQ(parts[0], std::string("a\0b", 3));
}

TEST(SplitWideText, SplitsLikeSplitText) {
  std::vector<std::wstring> parts;
  ASSERT_EQ(SplitWideText(L"a||b", L"|", parts), 3);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"a", L"", L"b"}));
  EXPECT_EQ(SplitWideText(L"", L"|", parts), -1);
  // Still the three parts of the first split, since the empty text changed nothing.
  EXPECT_EQ(parts.size(), 3u);
  ASSERT_EQ(SplitWideText(L"\x4E00|\x4E8C", L"|", parts), 2);
  EXPECT_EQ(parts[1], L"\x4E8C");
}

// This differs from the byte version: the delimiter search ends at the NUL, so the second bar is
// not found. The last part still runs to the real end of the string, five characters with the NUL
// and that bar.
TEST(SplitWideText, SearchStopsAtNul) {
  std::vector<std::wstring> parts;
  std::wstring text(L"a|b\0c|d", 7);
  ASSERT_EQ(SplitWideText(text, L"|", parts), 2);
  EXPECT_EQ(parts[0], L"a");
  EXPECT_EQ(parts[1], std::wstring(L"b\0c|d", 5));
}

struct ReplaceCase {
  std::string text, search, replacement, expected;
};

// The search goes on behind the replaced piece in the source text. In "xyxyx" this lets "x" become
// "xx" without matching its own output for ever. An empty search text, or one longer than the
// text, changes nothing.
TEST(StrReplaceAll, ReplacesEveryOccurrenceWithoutOverlap) {
  const ReplaceCase cases[] = {
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"abc", "b", "", "ac"},
      {"ABC", "b", "x", "ABC"},
      {"a,b,c", ",", ", ", "a, b, c"},
      {"abc", "abcd", "x", "abc"},
      {"abc", "abc", "", ""},
      {"1,234'567 8", ",", "", "1234'567 8"},
      {"xyxyx", "x", "xx", "xxyxxyxx"},
      // A replacement that forms a new occurrence is not looked at again.
      {"aab", "ab", "b", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.search + " -> " + c.replacement);
    EXPECT_EQ(StrReplaceAll(c.text, c.search, c.replacement), c.expected);
  }
}

TEST(StrReplaceAll, LeavesArgumentsUnchangedAndHandlesManyMatches) {
  std::string text(10000, 'a');
  const std::string before = text;
  std::string result = StrReplaceAll(text, "a", "bc");
  EXPECT_EQ(text, before);
  // Each of the 10000 one-byte matches becomes two bytes.
  EXPECT_EQ(result.size(), 20000u);
  EXPECT_EQ(result.find_first_not_of("bc"), std::string::npos);
}

// The second argument is a set of single bytes, not a sequence: "[]" removes both brackets
// wherever they stand.
TEST(StrRemoveChars, RemovesEveryByteOfTheSet) {
  EXPECT_EQ(StrRemoveChars("[a]b[c]", "[]"), "abc");
  EXPECT_EQ(StrRemoveChars("[a]b[c]", ""), "[a]b[c]");
  EXPECT_EQ(StrRemoveChars("", "[]"), "");
  EXPECT_EQ(StrRemoveChars("[[]]", "[]"), "");
  EXPECT_EQ(StrRemoveChars("a-b-c", "-"), "abc");
}

}  // namespace
}  // namespace cb
