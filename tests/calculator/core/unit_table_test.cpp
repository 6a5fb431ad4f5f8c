/*
 * Compares the built-in unit table with a UTF-8 text file of the same lines, then pins some
 * irregular lines and checks that the table survives code page 936. The table holds wide strings,
 * so they are converted to UTF-8 before they are compared with the file.
 */
#include "calculator/core/unit_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "tests/support/build_paths.h"

namespace cb {
namespace {

// The published lines, one a line, UTF-8.
std::vector<std::string> FixtureLines() {
  // Binary mode keeps the bytes as stored. A file that cannot be opened gives no lines, which the
  // size check in the test reports.
  std::ifstream in(cb::test::SourceDir() + "/tests/calculator/core/unit_table_lines.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(UnitTable, HoldsThePublishedLinesInOrder) {
  const std::vector<std::string> expected = FixtureLines();
  // Both sizes must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(expected.size(), 109u);
  ASSERT_EQ(UnitTable().size(), 109u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(WideToUtf8(UnitTable()[i]), expected[i]);
  }
}

TEST(UnitTable, BlanksAndSlipsAreKept) {
  const auto table = UnitTable();
  EXPECT_EQ(table[6], L"１分米＝    １０毫米");
  EXPECT_EQ(table[5], L"１毫米＝１０００微");
  EXPECT_EQ(table[9], L"---------面\u3000\u3000积----------");
  EXPECT_EQ(table[21], L"１厘克＝\u3000\u3000１０毫克");
  EXPECT_EQ(table.front(), L"一、法定计量单位表");
  EXPECT_EQ(table.back(), L"\u3000\u3000\u3000\u3000\u3000＝４．５４６市升");
}

TEST(UnitTable, EveryLineIsRepresentableInCodePage936) {
  for (std::wstring_view line : UnitTable()) {
    SCOPED_TRACE(WideToUtf8(line));
    // A character the code page lacks would not survive the way there and back, so the line would
    // differ.
    EXPECT_EQ(AnsiToWide(WideToAnsiString(line)), line);
  }
}

}  // namespace
}  // namespace cb
