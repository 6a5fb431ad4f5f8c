/*
 * Checks when an update is due, which product code an id maps to and the command line made from
 * code and version. Time and tick count are passed in, so the results do not depend on the clock.
 */
#include "common/core/update_rule.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

constexpr double kToday = 46366.0;  // any date serial; the rule only subtracts

// Whole days are compared: day -3 at 0.99 and today at 0.01 are only 2.02 days apart but count as
// three. The tick count must also exceed 180000 ms, and it is unsigned, as 0xFFFFFFF0 would be -16
// if signed.
TEST(IsUpdateDue, ThreeCalendarDaysAndThreeMinutesUp) {
  const struct {
    const char* label;
    double stored;
    double now;
    std::uint32_t tick;
    bool due;
  } cases[] = {
      {"same day", kToday, kToday + 0.9, 999999, false},
      {"two days ago", kToday - 2, kToday, 999999, false},
      {"two days ago late evening, now early morning", kToday - 2 + 0.99, kToday + 0.01, 999999, false},
      {"three days ago", kToday - 3, kToday, 999999, true},
      {"three days ago, late in the day, now early", kToday - 3 + 0.99, kToday + 0.01, 999999, true},
      {"three days, up exactly 3 minutes", kToday - 3, kToday, 180000, false},
      {"three days, up 2 minutes", kToday - 3, kToday, 120000, false},
      {"three days, up just over 3 minutes", kToday - 3, kToday, 180001, true},
      {"tick count wrapped high (unsigned)", kToday - 3, kToday, 0xFFFFFFF0u, true},
      {"no readable date (year 0)", -693959.0, kToday, 999999, true},
      {"date in the future", kToday + 5, kToday, 999999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(IsUpdateDue(c.stored, c.now, c.tick), c.due);
  }
}

TEST(UpdateProductCode, GroupsTheSharedIds) {
  // Five ids share code 99; the neighbours below keep their own.
  for (int id : {99, 186, 67, 24, 25}) EXPECT_EQ(UpdateProductCode(id), 99) << id;
  for (int id : {40, 0, 98, 100, 26, -1}) EXPECT_EQ(UpdateProductCode(id), id) << id;
}

TEST(UpdaterCommandLine, ProductCodeAndVersion) {
  EXPECT_EQ(UpdaterCommandLine(40, 4, 2, 2), "zf40,4.2.2");
  // The id passes through the same grouping, so 24 becomes 99.
  EXPECT_EQ(UpdaterCommandLine(24, 4, 2, 2), "zf99,4.2.2");
  EXPECT_EQ(UpdaterCommandLine(25, 1, 0, 17), "zf99,1.0.17");
}

}  // namespace
}  // namespace cb
