/*
 * Decides from the caller's dates and uptime whether the updater is due, and builds its command
 * line around the mapped product code.
 */
#include "common/core/update_rule.h"

#include <cmath>

namespace cb {

bool IsUpdateDue(double stored_date, double today, std::uint32_t tick_count_ms) {
  // Each serial is floored before subtracting, so 10.9 to 13.1 counts as 3 days although only 2.2
  // have passed.
  const double days = std::floor(today) - std::floor(stored_date);
  return days >= kUpdateIntervalDays && tick_count_ms > kUpdateMinUptimeMs;
}

int UpdateProductCode(int program_id) {
  switch (program_id) {
    case 99:
    case 186:
    case 67:
    case 24:
    case 25: return 99;
    default: return program_id;
  }
}

std::string UpdaterCommandLine(int program_id, int major, int minor, int build) {
  return "zf" + std::to_string(UpdateProductCode(program_id)) + "," + std::to_string(major) + "." +
         std::to_string(minor) + "." + std::to_string(build);
}

}  // namespace cb
