// The local time zone as the system states it.
#pragma once

namespace cb {

// The standard bias of the local time zone in minutes (UTC = local time +
// bias; -480 for UTC+8): the system's Bias + StandardBias. Daylight saving
// is not applied. 0 when the system cannot tell.
int LocalTimeBiasMinutes();

}  // namespace cb
