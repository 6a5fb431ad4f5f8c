/*
 * Checks the rules behind sorting a list by a clicked column: which cells count as numbers, how
 * two cells compare, how the order changes from click to click, and how column widths turn into
 * text and back. CompareSortCells takes the text comparison as a parameter, so FoldCompare stands
 * in here for the Windows function. Sorted runs whole columns through it.
 */
#include "framework/careline/core/list_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace cb {
namespace {

// Case-blind ASCII comparison: the Windows build passes lstrcmpiW.
int FoldCompare(std::wstring_view a, std::wstring_view b) {
  // When the shared part is equal the shorter text comes first: "ab" before "abc".
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Cells that compare equal keep their given order, as the sort is stable.
std::vector<std::wstring> Sorted(std::vector<std::wstring> cells, int order) {
  std::stable_sort(cells.begin(), cells.end(), [order](const std::wstring& a, const std::wstring& b) {
    return CompareSortCells(a, b, order, FoldCompare) < 0;
  });
  return cells;
}

// An empty cell is a number, while "1e5" and a leading space make a text. After &H at least one
// digit is needed and each must be an ASCII hex digit; the "&Hа" case ends in a Cyrillic letter.
TEST(IsSortNumber, DigitsPunctuationAndStrictHex) {
  const struct {
    const wchar_t* text;
    bool number;
  } cases[] = {
      {L"", true},     {L"10", true},   {L"-1.5", true},   {L"1,000", true}, {L"'+", true},
      {L"1e5", false}, {L" 1", false},  {L"x", false},     {L"&H1F", true},  {L"&hff", true},
      {L"&HFF", true}, {L"&H", false},  {L"&h", false},    {L"&HG", false},  {L"&H1Z", false},
      {L"&H&", false}, {L"&Hа", false}, {L"&HAbC9", true}, {L"H1F", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::wcslen(c.text)));
    EXPECT_EQ(IsSortNumber(c.text), c.number);
  }
}

TEST(CompareSortCells, NumbersByValueTextsWithoutCase) {
  // Order 1 rises and order 2 falls.
  EXPECT_EQ(Sorted({L"10", L"9", L"100"}, 1), (std::vector<std::wstring>{L"9", L"10", L"100"}));
  EXPECT_EQ(Sorted({L"10", L"9", L"100"}, 2), (std::vector<std::wstring>{L"100", L"10", L"9"}));
  EXPECT_EQ(Sorted({L"b", L"A", L"c"}, 1), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  // 10 and x: not both numbers, so "10" < "x" as texts.
  EXPECT_LT(CompareSortCells(L"10", L"x", 1, FoldCompare), 0);
  EXPECT_GT(CompareSortCells(L"9", L"10x", 1, FoldCompare), 0);  // "9" > "10x" as texts
  // Hexadecimal cells compare by value, lower-case digits included.
  EXPECT_LT(CompareSortCells(L"&H1F", L"&Hff", 1, FoldCompare), 0);
  // 0xFF is 255, above 200: hexadecimal and decimal cells share one scale.
  EXPECT_GT(CompareSortCells(L"&hff", L"200", 1, FoldCompare), 0);
  // The bare prefix is a text.
  EXPECT_GT(CompareSortCells(L"&H", L"&G", 1, FoldCompare), 0);
  // Leading spaces do not count in a text comparison.
  EXPECT_EQ(CompareSortCells(L"   abc", L"ABC", 1, FoldCompare), 0);
  EXPECT_EQ(CompareSortCells(L"2", L"2.0", 1, FoldCompare), 0);
  // The empty cell has the value 0.
  EXPECT_EQ(CompareSortCells(L"", L"0", 2, FoldCompare), 0);
}

// Order 1 alone leads to 2; the other starts tried lead to 1.
TEST(NextSortOrder, TogglesFromAnyStart) {
  EXPECT_EQ(NextSortOrder(0), 1);
  EXPECT_EQ(NextSortOrder(1), 2);
  EXPECT_EQ(NextSortOrder(2), 1);
  EXPECT_EQ(NextSortOrder(7), 1);
}

TEST(ColumnWidths, TextAndBack) {
  EXPECT_EQ(ColumnWidthsText({80, 120, 0}), "80,120,0");
  EXPECT_EQ(ColumnWidthsText({}), "");
  // The full text would take 100 * 5 + 99 = 599 characters; it is cut at 259.
  EXPECT_EQ(ColumnWidthsText(std::vector<int>(100, 12345)).size(), 259u);
  EXPECT_EQ(ColumnWidthsFromText("80,120", 3), (std::vector<int>{80, 120, 0}));
  // An empty entry reads as 0, and entries past the asked count are dropped. Missing ones, as in
  // the line above, are filled with 0.
  EXPECT_EQ(ColumnWidthsFromText("80,,7,9", 3), (std::vector<int>{80, 0, 7}));
  EXPECT_EQ(ColumnWidthsFromText(" 50px,x", 2), (std::vector<int>{50, 0}));
  EXPECT_EQ(ColumnWidthsFromText("1,2", 0), (std::vector<int>{}));
}

}  // namespace
}  // namespace cb
