#include "engine/date_functions.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/core/date_text.h"
#include "engine/function_errors.h"
#include "common/core/number_text.h"

namespace cb {
namespace {

// The first `count - 1` fields each end at their own comma; the last field is
// the whole rest. Empty when a comma is missing.
std::optional<std::vector<std::string_view>> SplitFields(std::string_view text, int count) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) return std::nullopt;
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// The date of three fields joined by "-" as DateFromText reads it.
std::optional<std::int64_t> DateOfFields(std::string_view year, std::string_view month, std::string_view day) {
  std::string text(year);
  text += '-';
  text += month;
  text += '-';
  text += day;
  const std::optional<double> serial = DateFromText(text);
  if (!serial) return std::nullopt;
  return static_cast<std::int64_t>(*serial);
}

std::string TwoDigits(int v) {
  std::string text = std::to_string(v);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

}  // namespace

std::string FuncWda(std::string_view arguments) {
  const auto fields = SplitFields(arguments, 3);
  if (!fields || (*fields)[2].empty()) return FunctionArgumentError("Wda");
  const auto serial = DateOfFields((*fields)[0], (*fields)[1], (*fields)[2]);
  if (!serial) return FunctionArgumentError("Wda");
  // Serial 2 (1900-01-01) was a Monday.
  const std::int64_t weekday = (((*serial - 2) % 7) + 7) % 7 + 1;
  return std::to_string(weekday);
}

std::string FuncDad(std::string_view arguments) {
  const auto fields = SplitFields(arguments, 4);
  if (!fields) return FunctionArgumentError("Dad");
  const auto serial = DateOfFields((*fields)[0], (*fields)[1], (*fields)[2]);
  if (!serial) return FunctionArgumentError("Dad");
  const double days = std::trunc(ReadNumberPrefix((*fields)[3]));
  // A shift that leaves the years 1..9999 is refused before it is converted
  // to an integer (which would be undefined for huge values).
  if (!(std::fabs(days) <= 4.0e6)) return FunctionArgumentError("Dad");
  const std::int64_t moved = *serial + static_cast<std::int64_t>(days);
  if (!IsSerialInDateRange(moved)) return FunctionArgumentError("Dad");
  const CalendarDate date = CalendarDateFromSerial(moved);
  std::string year = std::to_string(date.year);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return year + "\xC4\xEA" + TwoDigits(date.month) + "\xD4\xC2" + TwoDigits(date.day) + "\xC8\xD5";  // 年 月 日
}

std::string FuncDdf(std::string_view arguments) {
  const auto fields = SplitFields(arguments, 6);
  if (!fields || (*fields)[5].empty()) return FunctionArgumentError("Ddf");
  const auto first = DateOfFields((*fields)[0], (*fields)[1], (*fields)[2]);
  const auto second = DateOfFields((*fields)[3], (*fields)[4], (*fields)[5]);
  if (!first || !second) return FunctionArgumentError("Ddf");
  return std::to_string(*second - *first);
}

}  // namespace cb
