/*
 * Checks the conversion from a day serial with a fraction for the time of day to 32-bit Unix
 * seconds. The bias is in minutes and is added, so zones east of Greenwich have a negative one.
 */
#include "framework/careline/core/unix_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/core/date_text.h"

namespace cb {
namespace {

TEST(DateToUnixTime, AddsTheBiasToTheSecondsSince1970) {
  const double epoch = static_cast<double>(DaySerial(1970, 1, 1));
  // -480 minutes times 60 is -28800 seconds.
  EXPECT_EQ(DateToUnixTime(epoch, -480), -28800);
  EXPECT_EQ(DateToUnixTime(epoch, 0), 0);
  EXPECT_EQ(DateToUnixTime(epoch + 1.5, 60), 129600 + 3600);
  // 2026-12-12 08:30:15 local in a zone eight hours east.
  const double serial = static_cast<double>(DaySerial(2026, 12, 12)) + TimeSerial(8, 30, 15);
  // Less eight hours this is 00:30:15 UTC, 1815 seconds into the day.
  EXPECT_EQ(DateToUnixTime(serial, -480), 1797035415);
}

TEST(DateToUnixTime, IsTheInverseOfUnixTimeToDate) {
  for (const std::int32_t seconds : {0, 1, 59, 86399, 1234567890, -1, -86401, 2147483000}) {
    for (const int bias : {-480, 0, 300}) {
      SCOPED_TRACE(testing::Message() << seconds << " bias " << bias);
      // A second is an inexact fraction of a day, yet the result must match to the second.
      EXPECT_EQ(DateToUnixTime(UnixTimeToDate(seconds, bias), bias), seconds);
    }
  }
}

TEST(DateToUnixTime, HoldsResultsOutside32BitsAtTheBounds) {
  EXPECT_EQ(DateToUnixTime(1e9, 0), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(DateToUnixTime(-1e9, 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(DateToUnixTime(std::nan(""), 0), 0);
}

}  // namespace
}  // namespace cb
