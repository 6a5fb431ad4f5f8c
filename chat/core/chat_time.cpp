/*
 * Turns a day serial into one count of whole seconds and cuts that count into calendar fields for
 * display. Both conversions begin with the same range check. The text is built from the rounded
 * seconds, so a carry into the next minute or day is settled before any field is taken.
 */
#include "chat/core/chat_time.h"

#include <cmath>

#include "common/core/date_text.h"

namespace cb {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Beyond any year 9999 date: keeps the cast to int64 defined.
constexpr double kSerialBound = 4.0e6;

}  // namespace

bool IsUsableDateSerial(double serial) {
  if (!std::isfinite(serial) || std::fabs(serial) > kSerialBound) return false;
  return IsSerialInDateRange(static_cast<std::int64_t>(std::trunc(serial)));
}

std::optional<std::int64_t> DateSerialSeconds(double serial) {
  if (!IsUsableDateSerial(serial)) return std::nullopt;
  const double day = std::trunc(serial);
  // The fraction counts forward even below zero: -1.25 gives day -1 and time 0.25, so -86400 +
  // 21600 = -64800.
  const double time = std::fabs(serial - day);
  return static_cast<std::int64_t>(day) * kSecondsPerDay +
         static_cast<std::int64_t>(std::llround(time * kSecondsPerDay));
}

std::string FormatDateSerial(double serial) {
  const std::optional<std::int64_t> seconds = DateSerialSeconds(serial);
  if (!seconds) return {};
  // Division truncates toward zero: -64800 gives day 0 and remainder -64800, corrected below to
  // day -1, second 21600.
  std::int64_t day = *seconds / kSecondsPerDay;
  std::int64_t second_of_day = *seconds % kSecondsPerDay;
  if (second_of_day < 0) {  // a negative day whose time rounded past midnight
    second_of_day += kSecondsPerDay;
    day -= 1;
  }
  // Rounding may have carried the last usable day past the range.
  if (!IsSerialInDateRange(day)) return {};
  const CalendarDate date = CalendarDateFromSerial(day);
  const LocalTimeFields fields{static_cast<int>(date.year),
                               date.month,
                               date.day,
                               static_cast<int>(second_of_day / 3600),
                               static_cast<int>(second_of_day / 60 % 60),
                               static_cast<int>(second_of_day % 60)};
  return FormatTimeFields(0, fields);
}

}  // namespace cb
