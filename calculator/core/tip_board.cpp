/*
 * Turns the board text into drawable rows in two steps. ParseTipBoard splits it by three nested
 * separators and copies the pieces into records, so the board does not depend on the input's
 * lifetime. MakeRecentTipRow and MakeTipRankRow then format one record each. Numbers stay text
 * until that second step, where ReadTipInteger decides whether an amount or date is drawn at all.
 */
#include "calculator/core/tip_board.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/core/date_text.h"

namespace cb {

namespace {

// The first N pieces of `text` between separators; pieces past the text are
// empty, pieces past N are never looked at. Views into `text`. (Code page
// 936 trail bytes are 0x40 and above, so a separator byte is never half of
// a character.)
template <std::size_t N>
std::array<std::string_view, N> FirstPieces(std::string_view text, char separator) {
  std::array<std::string_view, N> pieces{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t end = text.find(separator);
    // With no separator left, `end` is npos and substr takes the whole rest, so an unterminated
    // last piece is kept: "a\x03b" with N = 4 gives "a", "b", "", "".
    pieces[i] = text.substr(0, end);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return pieces;
}

constexpr char kPartSeparator = '\x01';
constexpr char kRecordSeparator = '\x02';
constexpr char kFieldSeparator = '\x03';

}  // namespace

TipBoard ParseTipBoard(std::string_view text) {
  TipBoard board;
  const auto parts = FirstPieces<2>(text, kPartSeparator);
  const auto recent = FirstPieces<kRecentTipRows>(parts[0], kRecordSeparator);
  for (std::size_t i = 0; i < kRecentTipRows; ++i) {
    const auto fields = FirstPieces<4>(recent[i], kFieldSeparator);
    board.Recent[i] = {std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), std::string(fields[3])};
  }
  const auto ranking = FirstPieces<kTipRankRows>(parts[1], kRecordSeparator);
  for (std::size_t i = 0; i < kTipRankRows; ++i) {
    const auto fields = FirstPieces<2>(ranking[i], kFieldSeparator);
    board.Ranking[i] = {std::string(fields[0]), std::string(fields[1])};
  }
  return board;
}

std::optional<std::int64_t> ReadTipInteger(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  const bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  // Accumulated as a negative number: its range reaches INT64_MIN.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  bool digits = false;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    const int digit = field[i] - '0';
    // Tested before the multiplication, which could overflow. Division truncates toward zero, so
    // the bound is exact: at value -922337203685477580 a digit 8 still fits and gives INT64_MIN, a
    // digit 9 is refused.
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
    digits = true;
  }
  if (!digits) return std::nullopt;
  if (negative) return value;
  // INT64_MIN has no positive counterpart, so negating it below would overflow.
  if (value == kMin) return std::nullopt;
  return -value;
}

std::string FormatTipAmount(std::string_view field) {
  const std::optional<std::int64_t> hundredths = ReadTipInteger(field);
  if (!hundredths) return {};
  const bool negative = *hundredths < 0;
  // Unsigned subtraction yields the magnitude even for INT64_MIN. The sign is printed apart
  // because -5 / 100 is 0 and would lose it.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(*hundredths) : static_cast<std::uint64_t>(*hundredths);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
  return text;
}

std::string FormatTipDate(std::string_view field, int biasMinutes) {
  const std::optional<std::int64_t> seconds = ReadTipInteger(field);
  // The range must be checked before the cast to 32 bits, which would otherwise turn a large value
  // into an unrelated date.
  if (!seconds || *seconds < std::numeric_limits<std::int32_t>::min() ||
      *seconds > std::numeric_limits<std::int32_t>::max())
    return {};
  const double serial = UnixTimeToDate(static_cast<std::int32_t>(*seconds), biasMinutes);
  const CalendarDate date = CalendarDateFromSerial(static_cast<std::int64_t>(std::floor(serial)));
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(date.year), date.month, date.day);
  return text;
}

RecentTipRow MakeRecentTipRow(const TipRecord& record, int biasMinutes) {
  if (record.Time.empty()) return {};
  // Filled by position: amount comes before note here, the reverse of TipRecord, and a swap would
  // still compile.
  return {true, FormatTipDate(record.Time, biasMinutes), record.Name, FormatTipAmount(record.Amount), record.Note};
}

TipRankRow MakeTipRankRow(std::size_t index, const TipRankRecord& record) {
  TipRankRow row;
  // Set before the name check, so an unnamed entry still returns its rank; index 0 gives "1".
  row.Rank = std::to_string(index + 1);
  if (record.Name.empty()) return row;
  row.Shown = true;
  row.Name = record.Name;
  row.Total = FormatTipAmount(record.Total);
  return row;
}

}  // namespace cb
