// Local date serials to Unix seconds, the inverse of UnixTimeToDate
// (common/core/date_text.h). Window-free: the caller reads the bias from the
// platform. Nothing throws.
#pragma once

#include <cstdint>

namespace cb {

// The whole seconds from 1970-01-01 00:00:00 to the local date serial `date`
// (rounded to the nearest second, as a serial carries rounding noise), plus
// `bias_minutes` * 60 (the time-zone bias: UTC minus local time, -480 for a
// zone eight hours east; 0 when the platform gives none; daylight saving is
// not applied). Results outside 32 bits are held at the nearest bound; a
// date that is not a number gives 0.
std::int32_t DateToUnixTime(double date, int bias_minutes);

}  // namespace cb
