// When calcboard starts its external updater, and with which command line.
// Window-free: the caller supplies the stored date, today and the tick count.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

// The updater is started at most once in this many calendar days...
inline constexpr int kUpdateIntervalDays = 3;
// ...and only when the system has been up longer than this (milliseconds).
inline constexpr std::uint32_t kUpdateMinUptimeMs = 180000;

// Due when today's date minus the stored date (whole days; the time of day
// plays no part) is at least 3 and the tick count since system start is above
// 180000 ms. Both arguments are date serials (days since 1899-12-30).
bool IsUpdateDue(double stored_date, double today, std::uint32_t tick_count_ms);

// The product code the updater is told: the program id, except that 99, 186,
// 67, 24 and 25 are all passed as 99.
int UpdateProductCode(int program_id);

// "zf" + product code + "," + major.minor.build, e.g. "zf40,4.2.2".
std::string UpdaterCommandLine(int program_id, int major, int minor, int build);

}  // namespace cb
