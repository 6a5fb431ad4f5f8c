// The About window's tip board without a window: the board text as the
// server sends it (after inflating, in code page 936), read into the rows the
// window draws.
//
// The text has two parts separated by byte 0x01: the recent tips, then the
// ranking. Records are separated by 0x02, fields by 0x03. A recent tip is
// time (Unix seconds), name, note, amount (hundredths); a ranking entry is
// name, total (hundredths). Only 8 recent tips and 9 ranking entries are
// used: missing parts, records and fields are empty, further ones ignored.
//
// The text comes from a server: numbers are read as bounded 64-bit integers
// and a value that does not fit draws nothing. Pure functions; nothing
// throws but allocation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

inline constexpr std::size_t kRecentTipRows = 8;
inline constexpr std::size_t kTipRankRows = 9;

struct TipRecord {
  std::string Time, Name, Note, Amount;
};

struct TipRankRecord {
  std::string Name, Total;
};

struct TipBoard {
  std::array<TipRecord, kRecentTipRows> Recent;
  std::array<TipRankRecord, kTipRankRows> Ranking;
};

TipBoard ParseTipBoard(std::string_view text);

// The integer at the start of a field: blanks skipped, an optional sign,
// then decimal digits up to the first other byte. Empty when there is no
// digit or the value does not fit 64 bits, however long the digit run.
std::optional<std::int64_t> ReadTipInteger(std::string_view field);

// Hundredths as "0.00": 1234 -> "12.34", 5 -> "0.05", -5 -> "-0.05". ""
// when the field is no integer (ReadTipInteger).
std::string FormatTipAmount(std::string_view field);

// A Unix time as the local date "yyyy-mm-dd" (UnixTimeToDate with the
// standard bias in minutes, UTC = local + bias). "" when the field is no
// integer or lies outside the 32-bit range of Unix times.
std::string FormatTipDate(std::string_view field, int biasMinutes);

// What one row of the recent tips shows. A record with an empty time is an
// empty row, whatever its other fields hold.
struct RecentTipRow {
  bool Shown = false;
  std::string Date, Name, Amount, Note;
};
RecentTipRow MakeRecentTipRow(const TipRecord& record, int biasMinutes);

// What one row of the ranking shows: the rank always, name and total only
// when the name is not empty.
struct TipRankRow {
  std::string Rank;
  bool Shown = false;
  std::string Name, Total;
};
TipRankRow MakeTipRankRow(std::size_t index, const TipRankRecord& record);

}  // namespace cb
