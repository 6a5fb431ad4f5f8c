#include "common/core/window_centring.h"

#include <gtest/gtest.h>

namespace {

TEST(CentredStart, Table) {
  struct Case {
    int areaStart, areaEnd, windowStart, windowEnd, expected;
  } const cases[] = {
      {0, 1280, 10, 410, 440},  // a 400-wide dialog on a 1280-wide screen
      {0, 1024, 0, 301, 362},   // 723 / 2 = 361.5 rounds to the even 362
      {0, 1024, 0, 303, 360},   // 360.5 rounds to 360
      {-100, 100, 0, 50, -25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(cb::CentredStart(c.areaStart, c.areaEnd, c.windowStart, c.windowEnd), c.expected);
  }
}

TEST(CentredStartInWorkArea, StaysInsideTheWorkArea) {
  EXPECT_EQ(cb::CentredStartInWorkArea(100, 500, 200, 0, 1280), 200);    // centred
  EXPECT_EQ(cb::CentredStartInWorkArea(1100, 1280, 400, 0, 1280), 880);  // pushed back left
  EXPECT_EQ(cb::CentredStartInWorkArea(-300, 0, 400, 0, 1280), 0);       // pushed back right
  EXPECT_EQ(cb::CentredStartInWorkArea(0, 100, 2000, 0, 1280), 0);       // too big: start edge wins
}

}  // namespace
