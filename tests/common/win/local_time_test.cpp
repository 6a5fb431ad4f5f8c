/*
 * Checks the offset between local time and UTC in minutes, first with made-up zones and then with
 * the system's own. The substitute zone source applies to the whole process, which is why the
 * fixture resets it after each test.
 */
#include "common/win/local_time.h"

#include <gtest/gtest.h>

#include "common/core/date_text.h"

namespace {

// Restores the system's zone after each test.
class LocalTime : public ::testing::Test {
 protected:
  void TearDown() override { cb::SetZoneBiasSource(nullptr); }
};

TEST_F(LocalTime, BiasIsBiasPlusStandardBias) {
  struct Case {
    cb::ZoneBias zone;
    int minutes;
  };
  static const Case cases[] = {
      {{true, -480, 0}, -480},   // UTC+8
      {{true, 300, 0}, 300},     // UTC-5
      {{true, -60, -60}, -120},  // a standard bias that is not 0 counts
      {{false, -480, 0}, 0},     // the system cannot tell
  };
  // Static, because the lambda captures nothing and can still reach it; the loop points it at the
  // current row before each call.
  static const Case* current = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    current = &c;
    cb::SetZoneBiasSource([] { return current->zone; });
    EXPECT_EQ(cb::LocalTimeBiasMinutes(), c.minutes);
  }
}

TEST_F(LocalTime, UnixEpochInUtcPlusEightIsEightInTheMorning) {
  cb::SetZoneBiasSource([] { return cb::ZoneBias{true, -480, 0}; });
  // The bias is what must be added to local time to get UTC, so -480 puts local time 480 minutes
  // ahead: 8 / 24 = 0.333333 of a day after 25569, the day number of 1970-01-01.
  EXPECT_NEAR(cb::UnixTimeToDate(0, cb::LocalTimeBiasMinutes()), 25569.333333, 1e-6);
}

TEST_F(LocalTime, SystemZoneGivesAWholeNumberOfMinutesWithinADay) {
  const int bias = cb::LocalTimeBiasMinutes();
  // The real zone differs between machines, so only the range can be checked.
  EXPECT_GT(bias, -24 * 60);
  EXPECT_LT(bias, 24 * 60);
}

}  // namespace
