#include "calculator/core/pad_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cb {
namespace {

// Every pixel value of the model and the painter passes here: hostile view
// fields must end clamped, never as an overflowed int.
TEST(PadGeometry, ToPixelRoundsAndClamps) {
  struct Case {
    double value;
    int pixels;
  };
  const Case cases[] = {
      {0.4, 0},
      {0.6, 1},
      {2.5, 2},
      {-2.5, -2},
      {1e9, 1000000000},
      {3e9, 1000000000},
      {-3e9, -1000000000},
      {std::numeric_limits<double>::infinity(), 1000000000},
      {-std::numeric_limits<double>::infinity(), -1000000000},
      {std::nan(""), -1000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ToPixel(c.value), c.pixels);
  }
}

TEST(PadGeometry, LinePitchIsAtLeastOnePixel) {
  EXPECT_EQ(LinePitch(15), 18);
  EXPECT_EQ(LinePitch(16), 19);  // 19.2
  EXPECT_EQ(LinePitch(0), 1);
  EXPECT_EQ(LinePitch(-5), 1);
}

}  // namespace
}  // namespace cb
