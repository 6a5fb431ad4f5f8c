// 24-point solver: table tests of FuncRsd (exact result texts) and PermuteFour.
#include "engine/solver24.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/code_page.h"

namespace cb {
namespace {

// Expected texts are u8 literals: UTF-8 whatever the compiler's charset.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// FuncRsd answers in the ANSI code page, so its text is converted before it meets the UTF-8
// literals.
std::string Solutions(const char* arguments) { return AnsiToUtf8(FuncRsd(arguments)); }

// Builds the whole expected answer: the header with the count, then a line break before each
// solution. The text therefore ends without a line break, and an answer that adds one at the end
// fails the comparison.
std::string Expected(int count, const std::vector<const char8_t*>& lines) {
  std::string text = Utf8(u8"共有") + std::to_string(count) + Utf8(u8"种解法，如下：");
  for (const char8_t* line : lines) text += "\r\n" + Utf8(line);
  return text;
}

// The comparison covers the full text, so both the order of the lines and the absence of repeats
// count. With 2,2,2,3 the 24 orderings of the plain product fall together into four texts, one for
// each place of the 3.
TEST(FuncRsd, ListsTheSolutionsOfTheCatalogue) {
  struct Case {
    const char* arguments;
    std::vector<const char8_t*> lines;
  } cases[] = {
      {"3,3,8,8", {u8"8÷(3－8÷3)=24"}},
      {"4,4,10,10", {u8"(10×10－4)÷4=24"}},
      {"5,5,5,1", {u8"(5－1÷5)×5=24"}},
      {"6,6,6,6", {u8"6＋6＋6＋6=24"}},
      {"2,2,2,3",
       {u8"2×2×2×3=24", u8"2×2×3×2=24", u8"2×3×2×2=24", u8"3×2×2×2=24", u8"(2＋2)×2×3=24", u8"(2＋2)×3×2=24"}},
      {"2.5,2,4,1", {u8"(2.5×2＋1)×4=24", u8"(2×2.5＋1)×4=24"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Solutions(c.arguments), Expected(static_cast<int>(c.lines.size()), c.lines));
  }
}

TEST(FuncRsd, OneTwoThreeFourHas44LinesInCatalogueOrder) {
  const std::string text = Solutions("1,2,3,4");
  // A search from the back limited to position 0 is a prefix test: it succeeds when the text
  // starts with this header.
  ASSERT_EQ(text.rfind(Utf8(u8"共有44种解法，如下："), 0), 0u) << text;
  std::vector<std::string> lines;
  std::size_t start = text.find("\r\n");
  while (start != std::string::npos) {
    const std::size_t next = text.find("\r\n", start + 2);
    // The start index rests on a line break, so the line begins two characters later. For the last
    // line there is no next break, and npos as the length takes the rest of the text.
    lines.push_back(text.substr(start + 2, next == std::string::npos ? next : next - start - 2));
    start = next;
  }
  // Stops the test here on a wrong count, because front, back and index 1 need those elements to
  // exist.
  ASSERT_EQ(lines.size(), 44u);
  EXPECT_EQ(lines.front(), Utf8(u8"1×2×3×4=24"));
  EXPECT_EQ(lines[1], Utf8(u8"1×2×4×3=24"));
  EXPECT_EQ(lines.back(), Utf8(u8"(3＋2＋1)×4=24"));
  // The fifth value and beyond are ignored.
  EXPECT_EQ(Solutions("1,2,3,4,5"), text);
  EXPECT_EQ(Solutions("1,2,3,4,abc,7"), text);
}

TEST(FuncRsd, KeepsTheBlankOfTheOneTemplateThatHasIt) {
  // The leading line break and the blank before "=24" pin one complete line, while find allows
  // other solutions around it.
  EXPECT_NE(Solutions("2,20,2,4").find(Utf8(u8"\r\n(20－2×4)×2 =24")), std::string::npos);
}

TEST(FuncRsd, NoSolutionAndArgumentErrors) {
  struct Case {
    const char* arguments;
    const char8_t* result;
  } cases[] = {
      {"1,1,1,1", u8"无解"},
      {"0,0,0,0", u8"无解"},
      {"20,20,20,20", u8"无解"},
      {"21,1,1,1", u8"Rsd 第1个参数错误"},
      {"-1,1,1,1", u8"Rsd 第1个参数错误"},
      {"1,20.5,1,1", u8"Rsd 第2个参数错误"},
      {"1,1,99,1", u8"Rsd 第3个参数错误"},
      {"1,2,3,20.5", u8"Rsd 第4个参数错误"},
      {"1,2,3", u8"Rsd 参数错误"},
      {"1,2,3,", u8"Rsd 参数错误"},
      {"1,2", u8"Rsd 参数错误"},
      {"", u8"Rsd 参数错误"},
      {"21", u8"Rsd 参数错误"},  // the comma is looked for before the range
      {"1e300,1,1,1", u8"Rsd 第1个参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Solutions(c.arguments), Utf8(c.result));
  }
}

// The ordering number starts at 1. Each input value equals its own position, so an expected array
// reads as the list of positions picked: ordering 4 takes the first, fourth, second and third.
TEST(PermuteFour, FollowsTheOrderingTable) {
  const std::array<float, 4> x = {1, 2, 3, 4};
  EXPECT_EQ(PermuteFour(1, x), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(PermuteFour(4, x), (std::array<float, 4>{1, 4, 2, 3}));
  EXPECT_EQ(PermuteFour(10, x), (std::array<float, 4>{4, 1, 2, 3}));
  EXPECT_EQ(PermuteFour(17, x), (std::array<float, 4>{3, 4, 1, 2}));
  EXPECT_EQ(PermuteFour(24, x), (std::array<float, 4>{4, 3, 2, 1}));
  // Every ordering is a different permutation.
  std::vector<std::array<float, 4>> seen;
  for (int k = 1; k <= 24; ++k) {
    const auto p = PermuteFour(k, x);
    // Comparing each result with those before it makes 276 pairs over the 24 orderings, so any
    // repeat is found.
    for (const auto& q : seen) EXPECT_NE(p, q) << k;
    seen.push_back(p);
  }
}

}  // namespace
}  // namespace cb
