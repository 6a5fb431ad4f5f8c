// The local time zone as the system states it.
#pragma once

namespace cb {

// The standard bias of the local time zone in minutes (UTC = local time +
// bias; -480 for UTC+8): the system's Bias + StandardBias. Daylight saving
// is not applied. 0 when the system cannot tell.
int LocalTimeBiasMinutes();

// What the system states about the zone, in minutes.
struct ZoneBias {
  bool Known = false;  // false: the system could not tell
  long Bias = 0;
  long StandardBias = 0;
};

// Test seam: where LocalTimeBiasMinutes reads the zone (the system's
// GetTimeZoneInformation by default); nullptr restores it. Returns the
// previous source.
using ZoneBiasSource = ZoneBias (*)();
ZoneBiasSource SetZoneBiasSource(ZoneBiasSource source);

}  // namespace cb
