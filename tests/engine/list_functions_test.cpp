// List functions PJS, MXS, MIS: table tests (argument list -> exact result).
#include "engine/list_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace cb {
namespace {

// Expected texts are u8 literals: UTF-8 whatever the compiler's charset.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct Case {
  const char* arguments;
  const char8_t* result;
};

TEST(FuncPjs, GivesTheExactMean) {
  const std::string four_thirds = "1." + std::string(202, '3') + "4";
  const Case cases[] = {
      {"1,2", u8"1.5"},        {"2,4,6", u8"4"},
      {"-1,1", u8"0"},         {"1.5,2.5", u8"2"},
      {"0.1,0.2", u8"0.15"},   {"12345678901234567890,12345678901234567890", u8"12345678901234567890"},
      {"5", u8"Pjs 参数错误"}, {"", u8"Pjs 参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(AnsiToUtf8(FuncPjs(c.arguments)), Utf8(c.result));
  }
  // The empty value counts as 0, and 4 / 3 takes the division's 203-place form.
  EXPECT_EQ(FuncPjs("1,,3"), four_thirds);
}

TEST(FuncMxs, GivesTheGreatestCommonDivisor) {
  const Case cases[] = {
      {"12,18", u8"6"},
      {"12,18,8", u8"2"},
      {"5,5", u8"5"},
      {"7,1", u8"1"},
      {"3,5", u8"1"},
      {"2.5,10", u8"2"},                 // 2.5 rounds half to even: 2
      {"3.5,14", u8"2"},                 // 3.5 rounds to 4
      {"2147483647,2147483646", u8"1"},  // large coprime values: Euclid, no scan
      {"2147483647,2147483647", u8"2147483647"},
      {"12", u8"Mxs 参数错误"},
      {"0,5", u8"Mxs 参数错误"},
      {"-4,6", u8"Mxs 参数错误"},
      {"0.4,6", u8"Mxs 参数错误"},
      {"2147483648,6", u8"Mxs 参数错误"},
      {"abc,6", u8"Mxs 参数错误"},
      {"1e999,6", u8"Mxs 参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(AnsiToUtf8(FuncMxs(c.arguments)), Utf8(c.result));
  }
}

TEST(FuncMis, GivesTheLeastCommonMultiple) {
  const Case cases[] = {
      {"4,6", u8"12"},
      {"3,5", u8"15"},
      {"1,7", u8"7"},
      {"4,6,8", u8"24"},
      {"2,4,8", u8"8"},
      {"6,9,15", u8"90"},
      {"2.5,3", u8"6"},
      // Beyond 32 bits, exactly.
      {"2147483647,2147483646", u8"4611686011984936962"},
      {"65536,65537", u8"4295032832"},
      {"12", u8"Mis 参数错误"},
      {"0,5", u8"Mis 参数错误"},
      {"-4,6", u8"Mis 参数错误"},
      {"2147483648,6", u8"Mis 参数错误"},
      // A multiple beyond 2^63 - 1 is refused, not wrapped.
      {"2147483647,2147483646,2147483645", u8"Mis 参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(AnsiToUtf8(FuncMis(c.arguments)), Utf8(c.result));
  }
}

}  // namespace
}  // namespace cb
