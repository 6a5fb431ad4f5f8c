#include "common/core/date_text.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace cb {
namespace {

// Floor division for the calendar arithmetic (negative years and months).
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1970-01-01 of a proleptic Gregorian date with month 1..12.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kSerialEpochFromUnix = -25569;

// The digit runs of a text, collected as the date and time readers need
// them: up to three groups, each a 32-bit value.
struct DigitGroups {
  std::array<std::int64_t, 3> value{0, 0, 0};
  bool overflow = false;
};

void AppendDigit(DigitGroups& groups, int group, char digit) {
  std::int64_t& v = groups.value[group];
  v = v * 10 + (digit - '0');
  if (v > 0x7FFFFFFF) {
    groups.overflow = true;
    v = 0x7FFFFFFF;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int64_t DaySerial(std::int64_t year, std::int64_t month, std::int64_t day) {
  const std::int64_t month0 = month - 1;
  year += FloorDiv(month0, 12);
  const std::int64_t m = month0 - FloorDiv(month0, 12) * 12 + 1;
  return DaysFromCivil(year, m, 1) + (day - 1) - kSerialEpochFromUnix;
}

CalendarDate CalendarDateFromSerial(std::int64_t serial) {
  const std::int64_t z = serial + kSerialEpochFromUnix + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return CalendarDate{y, m, d};
}

bool IsSerialInDateRange(std::int64_t serial) {
  // Checked on the serial first so that absurd serials never reach the
  // calendar arithmetic.
  static const std::int64_t first = DaySerial(kMinDateYear, 1, 1);
  static const std::int64_t last = DaySerial(kMaxDateYear, 12, 31);
  return serial >= first && serial <= last;
}

double TimeSerial(double hours, double minutes, double seconds) {
  return hours / 24 + minutes / 1440 + seconds / 86400;
}

std::optional<double> DateFromText(std::string_view text) {
  DigitGroups groups;
  int group = -1;  // -1: no run and no separator seen yet
  bool after_separator = false;
  for (char c : text) {
    if (IsDigit(c)) {
      if (group < 0) group = 0;
      if (group >= 3) break;
      AppendDigit(groups, group, c);
      after_separator = false;
    } else if (!after_separator) {
      after_separator = true;
      ++group;
    }
  }
  if (groups.overflow) return std::nullopt;
  const std::int64_t serial = DaySerial(groups.value[0], groups.value[1], groups.value[2]);
  if (!IsSerialInDateRange(serial)) return std::nullopt;
  return static_cast<double>(serial);
}

std::optional<double> TimeFromText(std::string_view text) {
  // Groups counted from the end: 0 seconds, 1 minutes, 2 hours. Digits are
  // met last first, so each is worth ten times the one met before it.
  std::array<std::int64_t, 3> value{0, 0, 0};
  std::array<std::int64_t, 3> place{1, 1, 1};
  int group = -1;
  bool after_separator = false;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const char c = *it;
    if (IsDigit(c)) {
      if (group < 0) group = 0;
      if (group >= 3) break;
      if (c != '0') {
        if (place[group] > 0x7FFFFFFF) return std::nullopt;
        value[group] += (c - '0') * place[group];
        if (value[group] > 0x7FFFFFFF) return std::nullopt;
      }
      // Leading zeros of a run cost nothing; the place stops growing once it
      // can no longer hold a non-zero digit within 32 bits.
      if (place[group] <= 0x7FFFFFFF) place[group] *= 10;
      after_separator = false;
    } else if (!after_separator) {
      after_separator = true;
      ++group;
    }
  }
  return TimeSerial(static_cast<double>(value[2]), static_cast<double>(value[1]), static_cast<double>(value[0]));
}

std::optional<double> DateTimeFromText(std::string_view text) {
  const std::optional<double> date = DateFromText(text);
  const std::optional<double> time = TimeFromText(text);
  if (!date || !time) return std::nullopt;
  return *date + *time;
}

double UnixTimeToDate(std::int32_t seconds, int standard_bias_minutes) {
  const std::int64_t local = static_cast<std::int64_t>(seconds) - static_cast<std::int64_t>(standard_bias_minutes) * 60;
  const std::int64_t days = FloorDiv(local, 86400);
  const std::int64_t rest = local - days * 86400;
  return static_cast<double>(DaySerial(1970, 1, 1) + days) + static_cast<double>(rest) / 86400.0;
}

std::string FormatTimeFields(int mode, const LocalTimeFields& t) {
  const char* pattern = nullptr;
  if (mode == 0) {
    pattern = "%04d-%02d-%02d %02d:%02d:%02d";
  } else if (mode == 1) {
    pattern = "%04d%02d%02d%02d%02d%02d";
  } else {
    return std::string();
  }
  char buffer[96];
  const int n = std::snprintf(buffer, sizeof buffer, pattern, t.year, t.month, t.day, t.hour, t.minute, t.second);
  if (n < 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

std::string FormatNow(int mode) {
  if (mode != 0 && mode != 1) return std::string();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &now) != 0) return std::string();
#else
  if (localtime_r(&now, &local) == nullptr) return std::string();
#endif
  return FormatTimeFields(mode, LocalTimeFields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                                local.tm_min, local.tm_sec});
}

}  // namespace cb
