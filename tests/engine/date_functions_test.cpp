// Date functions WDA, DAD, DDF: table tests (argument list -> exact result).
#include "engine/date_functions.h"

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

TEST(FuncWda, GivesTheWeekdayMondayOneToSundaySeven) {
  const Case cases[] = {
      {"2024,1,1", u8"1"},
      {"2024,1,7", u8"7"},
      {"2000,1,1", u8"6"},
      {"2040,1,1", u8"7"},
      {"1900,1,1", u8"1"},
      {"1899,12,30", u8"6"},
      {"1,1,1", u8"1"},        // 0001-01-01 was a Monday (proleptic Gregorian)
      {"2024,1,7,99", u8"7"},  // the day field is the rest; only its first run counts
      {"2024,13,1", u8"3"},    // month 13: 2025-01-01, a Wednesday
      {"2024,1", u8"Wda 参数错误"},
      {"2024,1,", u8"Wda 参数错误"},
      {"2024", u8"Wda 参数错误"},
      {"", u8"Wda 参数错误"},
      {"10000,1,1", u8"Wda 参数错误"},
      {"0,1,1", u8"Wda 参数错误"},
      {"2024,1,99999999999", u8"Wda 参数错误"},  // a run past 32 bits
      {"99999999999,1,1", u8"Wda 参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(AnsiToUtf8(FuncWda(c.arguments)), Utf8(c.result));
  }
}

TEST(FuncDad, MovesTheDateByWholeDays) {
  const Case cases[] = {
      {"2024,1,15,10", u8"2024年01月25日"},   {"2024,10,5,10", u8"2024年10月15日"},
      {"2024,2,28,2", u8"2024年03月01日"},    {"2024,1,1,-1", u8"2023年12月31日"},
      {"2024,1,1,1.9", u8"2024年01月02日"},   {"2024,1,1,-1.9", u8"2023年12月31日"},
      {"2024,1,1,", u8"2024年01月01日"},  // an empty days field counts as 0
      {"2024,1,1,abc", u8"2024年01月01日"},   {"5,1,1,0", u8"0005年01月01日"},
      {"9999,12,31,0", u8"9999年12月31日"},   {"2024,1,15", u8"Dad 参数错误"},
      {"9999,12,31,1", u8"Dad 参数错误"},  // past year 9999
      {"1,1,1,-1", u8"Dad 参数错误"},      // before year 1
      {"2024,1,1,1e300", u8"Dad 参数错误"},   {"2024,1,1,-1e300", u8"Dad 参数错误"},
      {"2024,1,1,1e999", u8"Dad 参数错误"},  // an infinity
      {"2024,1,1,3000000", u8"Dad 参数错误"}, {"2024,1,1,2900000", u8"9963年12月07日"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(AnsiToUtf8(FuncDad(c.arguments)), Utf8(c.result));
  }
}

TEST(FuncDdf, CountsDaysFromTheFirstDateToTheSecond) {
  const Case cases[] = {
      {"2024,1,1,2024,12,31", u8"365"},         {"2015,1,1,2016,1,1", u8"365"},
      {"2024,3,1,2024,2,1", u8"-29"},           {"2024,1,1,2024,1,1", u8"0"},
      {"1,1,1,9999,12,31", u8"3652058"},        {"2024,1,1,2024,12", u8"Ddf 参数错误"},  // five fields
      {"2024,1,1,2024,12,", u8"Ddf 参数错误"},                                           // an empty sixth field
      {"2024,1,1,10000,1,1", u8"Ddf 参数错误"}, {"2024,1,1,2024,1,4294967296", u8"Ddf 参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(AnsiToUtf8(FuncDdf(c.arguments)), Utf8(c.result));
  }
}

}  // namespace
}  // namespace cb
