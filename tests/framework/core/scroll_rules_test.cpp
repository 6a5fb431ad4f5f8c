/*
 * Checks the arithmetic of a scroll bar whose window range can differ from the range its user
 * sees. With a page size of 0 the page is derived from the range and added to the window maximum,
 * so that the logical maximum can still be reached. Setters for the bounds and the page take the
 * current range and return a new one. ScrollStep then works purely on logical values, turning a
 * scroll code into a new position.
 */
#include "framework/core/scroll_rules.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(AutoScrollPage, NearestHalfEvenAtLeastOne) {
  // The page is a fifth of the distance from minimum to maximum, so 100 / 5 = 20.
  EXPECT_EQ(AutoScrollPage(0, 100), 20);
  EXPECT_EQ(AutoScrollPage(0, 2), 1);   // rint(0.4) = 0, raised to 1
  EXPECT_EQ(AutoScrollPage(0, 12), 2);  // 2.4
  EXPECT_EQ(AutoScrollPage(0, 13), 3);  // 2.6
  EXPECT_EQ(AutoScrollPage(0, 25), 5);
  EXPECT_EQ(AutoScrollPage(0, 2 * 5 + 5 / 2), 2);  // 12 / 5 = 2.4
  EXPECT_EQ(AutoScrollPage(0, 7), 1);              // 1.4
  EXPECT_EQ(AutoScrollPage(1, 13), 2);             // 2.4
}

TEST(ScrollSetMax, AutomaticPageExtendsTheWindowMaximum) {
  ScrollWindowRange w{0, 0, 0};
  w = ScrollSetMax(w, 0, 100);
  EXPECT_EQ(w.Page, 20);
  // The window maximum is 100 + 20; LogicalScrollMax takes the page off again.
  EXPECT_EQ(w.Max, 120);
  EXPECT_EQ(LogicalScrollMax(w, 0), 100);
  w = ScrollSetMax(w, 0, 2);
  EXPECT_EQ(w.Page, 1);
  EXPECT_EQ(w.Max, 3);
  // A fixed page of 10 is not added to the maximum, which ends at the minimum of 5.
  w = ScrollSetMax({5, 50, 10}, 10, 3);  // raised to the minimum
  EXPECT_EQ(w.Max, 5);
  EXPECT_EQ(w.Page, 10);
}

TEST(ScrollSetMin, LoweredToTheLogicalMaximum) {
  ScrollWindowRange w = ScrollWindowFor(0, 100, 0);
  w = ScrollSetMin(w, 0, 150);
  // The limit is the logical maximum of 100, not the window's 120, so 150 becomes 100.
  EXPECT_EQ(w.Min, 100);
  EXPECT_EQ(LogicalScrollMax(w, 0), 100);
  w = ScrollSetMin(ScrollWindowFor(0, 100, 10), 10, 1);
  EXPECT_EQ(w.Min, 1);
  EXPECT_EQ(w.Max, 100);
  EXPECT_EQ(w.Page, 10);
}

TEST(ScrollSetPageSize, LoweredToTheRange) {
  int stored = 0;
  // From 1 to 100 there are 100 positions, so a page of 500 is stored as 100.
  ScrollWindowRange w = ScrollSetPageSize(ScrollWindowFor(1, 100, 10), 10, 500, stored);
  EXPECT_EQ(stored, 100);
  EXPECT_EQ(w.Page, 100);
  EXPECT_EQ(w.Max, 100);
  w = ScrollSetPageSize(ScrollWindowFor(0, 100, 10), 10, 0, stored);  // back to automatic
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(w.Page, 20);
  EXPECT_EQ(w.Max, 120);
}

TEST(ScrollBoundValue, ClampsToTheLogicalRange) {
  const ScrollWindowRange w = ScrollWindowFor(0, 100, 0);
  EXPECT_EQ(ScrollBoundValue(w, 0, 150), 100);
  EXPECT_EQ(ScrollBoundValue(w, 0, -3), 0);
  EXPECT_EQ(ScrollBoundValue(w, 0, 42), 42);
}

TEST(ScrollStep, TableOfCodes) {
  // Arrow steps that would overshoot leave the position alone (2 - 3 is below 0, so 2 stays),
  // whereas page steps stop at the bound (95 + 10 becomes 100). Codes that set nothing still
  // report the current position.
  struct Case {
    int code, pos, track;
    bool sets;
    int expected;
  };
  // Minimum 0, logical maximum 100, small change 3, large change 10.
  const Case cases[] = {
      {0, 2, 0, true, 2},  // an arrow step past the minimum is ignored
      {0, 3, 0, true, 0},    {0, 50, 0, true, 47},
      {1, 98, 0, true, 98},                       // past the maximum: ignored
      {1, 97, 0, true, 100}, {2, 5, 0, true, 0},  // a page step stops at the end
      {2, 11, 0, true, 1},   {2, 10, 0, true, 0},
      {3, 95, 0, true, 100}, {3, 89, 0, true, 99},
      {3, 90, 0, true, 100}, {5, 50, 70000, true, 100},  // 32-bit track position, lowered to the maximum
      {5, 50, 65, true, 65}, {4, 50, 10, false, 50},
      {6, 50, 0, false, 50}, {7, 50, 0, false, 50},
      {8, 50, 0, false, 50}, {0x10000 + 1, 50, 0, true, 53},  // compared as a 16-bit value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " pos " << c.pos);
    // No row expects -1, so a position that was never written is noticed even where the result is
    // false.
    int out = -1;
    EXPECT_EQ(ScrollStep(c.code, c.pos, 0, 100, 3, 10, c.track, out), c.sets);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace cb
