#include "common/win/local_time.h"

#include <windows.h>

namespace cb {

int LocalTimeBiasMinutes() {
  TIME_ZONE_INFORMATION zone{};
  if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return 0;
  return static_cast<int>(zone.Bias + zone.StandardBias);
}

}  // namespace cb
