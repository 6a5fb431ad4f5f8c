// DecimalAdd, DecimalSubtract, DecimalMultiply and DecimalDivide against an
// independent model: decimal_fixture.txt, written by
// tools/make_decimal_fixture.py with Python's fractions (long operands,
// leading and trailing zeros, ".5" and "5." forms, signs and blanks).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "engine/decimal_arithmetic.h"
#include "tests/support/build_paths.h"

namespace cb {
namespace {

struct FixtureCase {
  std::string operation, a, b, expected;
};

std::vector<FixtureCase> ReadFixture() {
  std::vector<FixtureCase> cases;
  std::ifstream in(cb::test::SourceDir() + "/tests/engine/decimal_fixture.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() != 4) continue;
    // The division-by-zero text is written in UTF-8; the engine speaks 936.
    cases.push_back({fields[0], fields[1], fields[2], Utf8ToAnsi(fields[3])});
  }
  return cases;
}

TEST(DecimalDifferential, MatchesTheFractionsModel) {
  const std::vector<FixtureCase> cases = ReadFixture();
  ASSERT_GT(cases.size(), 4000u);
  int failures = 0;
  for (const FixtureCase& c : cases) {
    std::string got;
    if (c.operation == "add") got = DecimalAdd(c.a, c.b);
    else if (c.operation == "subtract") got = DecimalSubtract(c.a, c.b);
    else if (c.operation == "multiply") got = DecimalMultiply(c.a, c.b);
    else if (c.operation == "divide") got = DecimalDivide(c.a, c.b);
    else ADD_FAILURE() << "unknown operation " << c.operation;
    if (got != c.expected && ++failures <= 10) {
      ADD_FAILURE() << c.operation << " [" << c.a << "] [" << c.b << "]\n  got      " << got << "\n  expected "
                    << c.expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace cb
