/*
 * Scales the days since 1970-01-01 to seconds, adds the bias and clamps before narrowing.
 */
#include "framework/careline/core/unix_time.h"

#include <cmath>
#include <limits>

#include "common/core/date_text.h"

namespace cb {

std::int32_t DateToUnixTime(double date, int bias_minutes) {
  if (std::isnan(date)) return 0;
  const double epoch = static_cast<double>(DaySerial(1970, 1, 1));
  const double seconds = std::round((date - epoch) * 86400.0) + static_cast<double>(bias_minutes) * 60.0;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  // The bounds are tested while the value is still a double, because casting one outside the
  // integer's range is undefined; infinities end at a bound too.
  if (!(seconds > kLow)) return std::numeric_limits<std::int32_t>::min();
  if (!(seconds < kHigh)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(seconds);
}

}  // namespace cb
