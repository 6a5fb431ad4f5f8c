// Date and time texts: date serials read from texts that users type in any
// notation (2016-5-3, 2016年5月3日, 2016/05/03 8:30:00), Unix times turned
// into date serials, and the current time as a text.
//
// A date serial is a double: its whole part counts days from 1899-12-30
// (serial 0; 1900-01-01 is 2) in the proleptic Gregorian calendar, its
// fraction is the time of day. Calendar dates are normalised: month 13 is
// January of the next year, day 0 the last day of the month before.
//
// Texts are 8-bit (code page 936). Window-free: nothing here touches the
// platform but the C runtime's clock in FormatNow. Nothing throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

// Years a date may have once it is normalised; a date outside them is refused
// (its calendar arithmetic would be meaningless to a user).
inline constexpr std::int64_t kMinDateYear = 1;
inline constexpr std::int64_t kMaxDateYear = 9999;

// The calendar date of a whole-day serial.
struct CalendarDate {
  std::int64_t year;
  int month;  // 1..12
  int day;    // 1..31
};

// The serial of year-month-day with month and day carried over into the
// neighbouring months and years. Any int64 fields are accepted; the caller
// checks the range with CalendarDateFromSerial when it needs to.
std::int64_t DaySerial(std::int64_t year, std::int64_t month, std::int64_t day);

// The calendar date of a whole-day serial (inverse of DaySerial).
CalendarDate CalendarDateFromSerial(std::int64_t serial);

// True when the serial's year lies in kMinDateYear..kMaxDateYear.
bool IsSerialInDateRange(std::int64_t serial);

// hours / 24 + minutes / 1440 + seconds / 86400, without wrapping.
double TimeSerial(double hours, double minutes, double seconds);

// The first three digit runs of the text as year, month and day (text before
// the first run is ignored, absent runs are 0), as a whole-day serial.
// Empty when a run's value does not fit a 32-bit signed integer or when the
// normalised date's year lies outside 1..9999.
std::optional<double> DateFromText(std::string_view text);

// The last three digit runs of the text as hours, minutes and seconds (the last
// run is the seconds: "8:30" is 0:08:30), as a fraction of days that may exceed
// 1. Empty when a run's value does not fit a 32-bit signed integer.
std::optional<double> TimeFromText(std::string_view text);

// DateFromText + TimeFromText of the same text. Empty when either is.
std::optional<double> DateTimeFromText(std::string_view text);

// The local date serial of a Unix time: 1970-01-01 plus (seconds - bias * 60)
// whole seconds. standard_bias_minutes is the system's standard time-zone bias
// (UTC = local time + bias; -480 for UTC+8), read by the caller from the
// platform, 0 when it cannot be read. Daylight saving is not applied.
double UnixTimeToDate(std::int32_t seconds, int standard_bias_minutes);

// A local date and time as its calendar fields.
struct LocalTimeFields {
  int year, month, day, hour, minute, second;
};

// mode 0: "yyyy-mm-dd hh:mm:ss"; mode 1: "yyyymmddhhmmss"; any other mode: "".
std::string FormatTimeFields(int mode, const LocalTimeFields& time);

// FormatTimeFields of the current local time (the C runtime's clock).
std::string FormatNow(int mode);

}  // namespace cb
