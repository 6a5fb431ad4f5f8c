// The tip board as a server sends it, fed hostile bytes: the board parser,
// the row texts (dates under any bias, amounts of any length) and the saved
// account decoder of the member login.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/tip_board.h"
#include "calculator/core/tip_login.h"
#include "common/core/saved_account.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The bias the platform could report: anything within a day either way.
  const int bias = size >= 2 ? static_cast<int>((data[0] << 8 | data[1]) % 2881) - 1440 : 0;

  const cb::TipBoard board = cb::ParseTipBoard(bytes);
  for (const cb::TipRecord& record : board.Recent) {
    const cb::RecentTipRow row = cb::MakeRecentTipRow(record, bias);
    if (!row.Date.empty() && row.Date.size() != 10) __builtin_trap();
    if (!row.Amount.empty() && row.Amount[row.Amount.size() - 3] != '.') __builtin_trap();
  }
  for (std::size_t i = 0; i < board.Ranking.size(); ++i) {
    const cb::TipRankRow row = cb::MakeTipRankRow(i, board.Ranking[i]);
    if (row.Rank != std::to_string(i + 1)) __builtin_trap();
  }

  if (const auto value = cb::ReadTipInteger(bytes)) {
    // A value that was read is written back as its own digits.
    const std::string amount = cb::FormatTipAmount(bytes);
    if (amount.empty() || (*value < 0) != (amount[0] == '-')) __builtin_trap();
  }

  const std::string account = cb::DecodeSavedAccountValue(bytes);
  if (account.size() > size) __builtin_trap();
  const std::vector<std::wstring> files = {L"a.ini", L"b.ini"};
  const cb::SavedAccount found = cb::FindSavedAccount(
      files, [&](const std::wstring& file, std::wstring_view) { return std::string(file == L"a.ini" ? "" : bytes); });
  cb::TipLoginText(40, found);
  return 0;
}
