/*
 * Checks the conversion between 96-per-inch units and device pixels: the ratio, the scaling in
 * both directions, and the rounding applied to the result.
 */
#include "framework/core/dpi_math.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(DpiRatio, FromLogicalPixels) {
  struct Case {
    int ppi;
    float ratio;
  };
  // The ratio is ppi / 96, so 120 gives 1.25. Zero and negative resolutions fall back to 1. These
  // ratios are exact in a float, which allows comparing with plain equality.
  const Case cases[] = {{96, 1.0f}, {120, 1.25f}, {144, 1.5f}, {192, 2.0f}, {72, 0.75f}, {0, 1.0f}, {-5, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    EXPECT_EQ(DpiRatioFromLogicalPixels(c.ppi), c.ratio);
  }
}

TEST(RoundHalfEvenInt, TiesGoToEven) {
  struct Case {
    double value;
    int rounded;
  };
  // Values beyond the int range saturate at its ends. The lowest int is written as a subtraction
  // because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2},   {3.5, 4}, {-0.5, 0},     {-1.5, -2},         {-2.5, -2},
      {2.4, 2}, {2.6, 3}, {-2.6, -3}, {0.0, 0}, {99.999, 100}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundHalfEvenInt(c.value), c.rounded);
  }
}

TEST(ScaleByRatio, BothWays) {
  EXPECT_EQ(ScaleByRatio(100.0f, 1.5f), 150.0f);
  EXPECT_EQ(UnscaleByRatio(150.0f, 1.5f), 100.0f);
  // A ratio of 0 returns the value unchanged instead of dividing by it.
  EXPECT_EQ(UnscaleByRatio(150.0f, 0.0f), 150.0f);
  // 144 pixels per inch: 150 pixels store 100 units.
  EXPECT_EQ(RoundHalfEvenInt(UnscaleByRatio(150.0f, DpiRatioFromLogicalPixels(144))), 100);
  // 120 pixels per inch: 5 units are 6.25 pixels, stored as 6.
  EXPECT_EQ(RoundHalfEvenInt(ScaleByRatio(5.0f, DpiRatioFromLogicalPixels(120))), 6);
  // 10 units at 1.25 are 12.5 pixels: ties to even gives 12.
  EXPECT_EQ(RoundHalfEvenInt(ScaleByRatio(10.0f, 1.25f)), 12);
}

}  // namespace
}  // namespace cb
