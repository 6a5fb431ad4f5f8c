/*
 * Checks how text is cut at a separator byte and how the pieces are read as numbers, where text
 * without a usable number counts as 0 instead of being an error.
 */
#include "chat/core/field_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb {
namespace {

TEST(SplitFields, KeepsEmptyFieldsAtBothEnds) {
  using Fields = std::vector<std::string_view>;
  EXPECT_EQ(SplitFields("", '\x01'), (Fields{""}));
  EXPECT_EQ(SplitFields("a", '\x01'), (Fields{"a"}));
  // The literal is broken before b because b is a hex digit and would otherwise become part of the
  // \x01 escape.
  EXPECT_EQ(SplitFields("a\x01\x01"
                        "b",
                        '\x01'),
            (Fields{"a", "", "b"}));
  EXPECT_EQ(SplitFields("\x01"
                        "a\x01",
                        '\x01'),
            (Fields{"", "a", ""}));
}

// Integer readers stop at the first character that is no digit and clamp on overflow, so "4.5e1x"
// gives 4. The double reader takes the exponent too and gives 45, but turns an overflow such as
// 1e999 into 0.
TEST(FieldNumbers, ReadTheLeadingDecimalNumber) {
  struct Case {
    std::string field;
    std::int32_t signed_value;
    std::uint32_t unsigned_value;
    double real;
  } cases[] = {
      {"12", 12, 12u, 12},
      {"12ab", 12, 12u, 12},
      {" -7", -7, 4294967289u, -7},
      {"+3", 3, 3u, 3},
      {"", 0, 0u, 0},
      {"x1", 0, 0u, 0},
      {"-", 0, 0u, 0},
      {"4294967295", 2147483647, 4294967295u, 4294967295.0},
      {"99999999999999", 2147483647, 4294967295u, 99999999999999.0},
      {"-99999999999999", -2147483647 - 1, 4294967295u, -99999999999999.0},
      {"46366.295138888891", 46366, 46366u, 46366.295138888891},
      {"4.5e1x", 4, 4u, 45},
      {"1e999", 1, 1u, 0},
      {"inf", 0, 0u, 0},
      {"nan", 0, 0u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(FieldInt(c.field), c.signed_value);
    EXPECT_EQ(FieldUint(c.field), c.unsigned_value);
    EXPECT_EQ(FieldDouble(c.field), c.real);
  }
}

}  // namespace
}  // namespace cb
