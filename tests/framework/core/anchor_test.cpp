/*
 * Checks the arithmetic that places a child rectangle in a parent from an anchor mode, and the
 * reverse step that derives the anchor distances from a designed rectangle. The table feeds one
 * parent and child size per row to ComputeAnchorRect; the second test sends a derived anchor back
 * through it, so both functions must agree on what each distance means.
 */
#include "framework/core/anchor.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

struct Case {
  const char* name;
  AnchorValues anchor;
  int pw, ph, w, h;
  Box expected;
};

// The centre offsets run from the parent's half to the child's left or top edge, not to its
// middle: mode 3 gives 300 / 2 - 40 = 110. Modes 11 and 12 instead centre the child itself, (201 -
// 30) / 2 = 85, and mode 11 ignores the 99.
TEST(ComputeAnchorRect, Table) {
  // mode, left, top, right, bottom, centreX, centreY
  const Case cases[] = {
      {"mode 0 stretches like 1", {0, 10, 20, 10, 5, 0, 0}, 300, 200, 50, 30, {10, 20, 280, 30}},
      {"mode 1 stretches width", {1, 10, 20, 10, 5, 0, 0}, 300, 200, 50, 30, {10, 20, 280, 30}},
      {"mode 2 keeps right distance", {2, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {210, 20, 80, 30}},
      {"mode 3 centred + offset", {3, 10, 20, 10, 5, -40, 0}, 300, 200, 80, 30, {110, 20, 80, 30}},
      {"mode 4 stretches height", {4, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {10, 20, 80, 175}},
      {"mode 5 stretches both", {5, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {10, 20, 280, 175}},
      {"mode 5 never negative", {5, 10, 20, 10, 5, 0, 0}, 15, 10, 80, 30, {10, 20, 0, 0}},
      {"mode 6 right + height", {6, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {210, 20, 80, 175}},
      {"mode 7 bottom-left", {7, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {10, 165, 80, 30}},
      {"mode 8 bottom, stretching", {8, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {10, 165, 280, 30}},
      {"mode 9 bottom-right", {9, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {210, 165, 80, 30}},
      {"mode 10 bottom, centred", {10, 10, 20, 10, 5, 7, 0}, 300, 200, 80, 30, {157, 165, 80, 30}},
      {"mode 11 vertical centre, no offset", {11, 10, 20, 10, 5, 0, 99}, 300, 201, 80, 30, {10, 85, 80, 30}},
      {"mode 12 right, vertical centre", {12, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {210, 85, 80, 30}},
      {"mode 13 both offsets, PW odd", {13, 10, 20, 10, 5, 3, -4}, 301, 200, 80, 30, {153, 96, 80, 30}},
      {"mode 14 gives zeros", {14, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {0, 0, 0, 0}},
      {"negative mode gives zeros", {-1, 10, 20, 10, 5, 0, 0}, 300, 200, 80, 30, {0, 0, 0, 0}},
      {"halves truncate toward zero", {3, 0, 0, 0, 0, 0, 0}, -3, 0, 1, 1, {-1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComputeAnchorRect(c.anchor, c.pw, c.ph, c.w, c.h), c.expected);
  }
}

TEST(AnchorFromDesign, DistancesFromTheDesignedRectangle) {
  // Right is 304 - 220 - 80 = 4 and bottom is 201 - 160 - 28 = 13. The odd height halves to 100,
  // as in the forward direction, otherwise centred modes would drift by a pixel.
  AnchorValues a = AnchorFromDesign(9, {220, 160, 80, 28}, 304, 201);
  EXPECT_EQ(a.right, 4);
  EXPECT_EQ(a.bottom, 13);
  EXPECT_EQ(a.centreX, 220 - 152);
  EXPECT_EQ(a.centreY, 160 - 100);
  // Unchanged parent: the rectangle comes back as designed.
  EXPECT_EQ(ComputeAnchorRect(a, 304, 201, 80, 28), (Box{220, 160, 80, 28}));
}

}  // namespace
}  // namespace cb
