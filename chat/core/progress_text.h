// The texts of the transfer progress window: the elapsed time, byte sizes
// and the statistics line of a transfer that reports its position.
// Window-free; nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

// "用时: 1 分 5.3 秒" for 653 tenths of a second.
std::wstring ElapsedTimeLine(std::uint32_t tenths);

// Above 1000000: millions with two decimals and "M" ("1.50M"); above 1000:
// thousands and "K" ("1.50K"); else the whole number ("999").
std::wstring TransferSizeText(double bytes);

// Where a transfer stands: the reported position in its range.
struct TransferPosition {
  std::int32_t position = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};

// The bar's value 0..10000 for the position. The range is taken as at least
// 1 wide before anything is divided by it, and a position past either end
// counts as that end.
int ProgressBarValue(const TransferPosition& at);

// The statistics under the bar after `tenths` of a second: the elapsed line,
// percent, total, done and speed, then on a second line the time left and
// the expected end (`now` plus the time left, a date serial, "" when it
// cannot be written).
std::wstring ProgressStatistics(std::uint32_t tenths, const TransferPosition& at, double now);

}  // namespace cb
