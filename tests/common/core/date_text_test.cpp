// Date and time texts: table tests. Chinese literals are written in UTF-8 and
// converted through the project's own code-page layer, so the tests do not
// depend on the source file's charset.
#include "common/core/date_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/core/code_page.h"

namespace cb {
namespace {

// Texts are u8 literals (UTF-8 whatever the compiler's charset), converted to
// code page 936 by the project's own layer.
std::string Ansi(const char8_t* utf8) { return Utf8ToAnsi(reinterpret_cast<const char*>(utf8)); }

struct DateCase {
  const char8_t* utf8;
  double serial;
};

TEST(DateFromText, ReadsFirstThreeDigitRunsInAnyNotation) {
  const DateCase cases[] = {
      {u8"2016年5月3日", 42493},
      {u8"2016/05/03", 42493},
      {u8"2016-5-3", 42493},
      {u8"x2016y5z3", 42493},
      {u8"--2016--5--3--", 42493},
      {u8"2016-13-1", 42736},  // month 13 is January of the next year
      {u8"2016-3-0", 42429},   // day 0 is the last day of February
      {u8"2016-1-32", 42401},  // day 32 of January is 1 February
      {u8"2016-0-1", 42339},   // month 0 is December of the year before
      {u8"1-2-3-4", 0},        // filled in below: 4 is ignored
      {u8"1899-12-30", 0},
      {u8"1900-1-1", 2},
      {u8"2024-1-1", 45292},
      {u8"2016-5-3 8:30:00", 42493},
      {u8"1-1-1", -693593},
      {u8"9999-12-31", 2958465},
  };
  for (const DateCase& c : cases) {
    const std::string text = Ansi(c.utf8);
    SCOPED_TRACE(text);
    std::optional<double> serial = DateFromText(text);
    ASSERT_TRUE(serial.has_value());
    if (text == "1-2-3-4") {
      EXPECT_EQ(*serial, DateFromText("1-2-3").value());
    } else {
      EXPECT_EQ(*serial, c.serial);
    }
  }
}

TEST(DateFromText, RefusesRunsBeyond32BitsAndYearsOutside1To9999) {
  const char* cases[] = {
      "2147483648-1-1",  // one above the 32-bit range
      "2024-99999999999-1",
      "2024-1-99999999999999999999",
      "0-1-1",       // year 0
      "9999-12-32",  // carries into year 10000
      "10000-1-1",
      "1-1-0",  // the day before 0001-01-01
      "2024-2147483647-1",
      "",  // 0-0-0: December -1
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(DateFromText(c).has_value());
  }
  // Leading zeros do not count towards the 32-bit bound.
  EXPECT_EQ(DateFromText("0000000000002016-05-03").value(), 42493);
}

TEST(TimeFromText, ReadsLastThreeDigitRunsAsHoursMinutesSeconds) {
  struct Case {
    const char* text;
    double days;
  } cases[] = {
      {"12:30:15", (12 * 3600 + 30 * 60 + 15) / 86400.0},
      {"30", 30 / 86400.0},
      {"8:30", (8 * 60 + 30) / 86400.0},  // minutes 8, seconds 30
      {"1-2-3-4", 2 / 24.0 + 3 / 1440.0 + 4 / 86400.0},
      {"25:0:0", 25 / 24.0},  // no wrapping
      {"", 0},
      {"abc", 0},
      {"000000000000000000005", 5 / 86400.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<double> days = TimeFromText(c.text);
    ASSERT_TRUE(days.has_value());
    EXPECT_NEAR(*days, c.days, 1e-12);
  }
  EXPECT_NEAR(TimeFromText("12:30:15").value(), 0.521007, 5e-7);
  EXPECT_FALSE(TimeFromText("1:2:2147483648").has_value());
  EXPECT_FALSE(TimeFromText("99999999999:0:0").has_value());
}

TEST(DateTimeFromText, AddsDateAndTimeOfTheSameText) {
  EXPECT_NEAR(DateTimeFromText("2016-05-03 08:30:00").value(), 42493.354167, 5e-7);
  // Three runs only: both readers take the same runs.
  EXPECT_NEAR(DateTimeFromText("2016-5-3").value(), 42493 + 2016 / 24.0 + 5 / 1440.0 + 3 / 86400.0, 1e-9);
  EXPECT_FALSE(DateTimeFromText("10000-1-1 0:0:0").has_value());
}

TEST(DaySerial, NormalisesAndRoundTrips) {
  EXPECT_EQ(DaySerial(2016, 5, 3), 42493);
  EXPECT_EQ(DaySerial(2016, 25, 1), DaySerial(2018, 1, 1));
  EXPECT_EQ(DaySerial(2016, -11, 1), DaySerial(2015, 1, 1));
  EXPECT_EQ(DaySerial(2016, -12, 1), DaySerial(2014, 12, 1));
  for (std::int64_t serial = -700000; serial <= 3000000; serial += 997) {
    const CalendarDate d = CalendarDateFromSerial(serial);
    ASSERT_EQ(DaySerial(d.year, d.month, d.day), serial);
  }
  const CalendarDate d = CalendarDateFromSerial(45316);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 25);
}

TEST(UnixTimeToDate, AppliesTheStandardBias) {
  EXPECT_NEAR(UnixTimeToDate(0, -480), 25569.333333, 5e-7);
  EXPECT_EQ(UnixTimeToDate(0, 0), 25569);
  EXPECT_EQ(UnixTimeToDate(86400, 0), 25570);
  EXPECT_EQ(UnixTimeToDate(-86400, 0), 25568);
  EXPECT_NEAR(UnixTimeToDate(-1, 0), 25569 - 1 / 86400.0, 1e-9);
  EXPECT_NEAR(UnixTimeToDate(2147483647, 0), 25569 + 2147483647 / 86400.0, 1e-6);
}

TEST(FormatTimeFields, WritesTheTwoPatterns) {
  const LocalTimeFields t{2026, 12, 10, 7, 5, 9};
  EXPECT_EQ(FormatTimeFields(0, t), "2026-12-10 07:05:09");
  EXPECT_EQ(FormatTimeFields(1, t), "20261210070509");
  EXPECT_EQ(FormatTimeFields(2, t), "");
  EXPECT_EQ(FormatTimeFields(-1, t), "");
}

TEST(FormatNow, GivesTheCurrentTimeInBothPatterns) {
  EXPECT_EQ(FormatNow(0).size(), 19u);
  EXPECT_EQ(FormatNow(1).size(), 14u);
  EXPECT_EQ(FormatNow(2), "");
  EXPECT_EQ(FormatNow(-1), "");
}

}  // namespace
}  // namespace cb
