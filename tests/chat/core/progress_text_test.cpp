// The progress window's texts: elapsed time, sizes, bar value and statistics,
// including a range that is empty or a position outside it.
#include "chat/core/progress_text.h"

#include <gtest/gtest.h>

#include "common/core/date_text.h"

namespace cb {
namespace {

TEST(ElapsedTimeLine, MinutesAndTenthsOfSeconds) {
  const struct {
    std::uint32_t tenths;
    const wchar_t* expected;
  } cases[] = {
      {0, L"用时: 0 分 0.0 秒"},
      {653, L"用时: 1 分 5.3 秒"},
      {599, L"用时: 0 分 59.9 秒"},
      {600, L"用时: 1 分 0.0 秒"},
      {0xFFFFFFFFu, L"用时: 7158278 分 49.5 秒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenths);
    EXPECT_EQ(ElapsedTimeLine(c.tenths), c.expected);
  }
}

TEST(TransferSizeText, MillionsThousandsAndBytes) {
  const struct {
    double bytes;
    const wchar_t* expected;
  } cases[] = {
      {1500000, L"1.50M"}, {1500, L"1.50K"},       {999, L"999"}, {1000, L"1000"},
      {1001, L"1.00K"},    {1000000, L"1000.00K"}, {0, L"0"},     {4294967295.0, L"4294.97M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(TransferSizeText(c.bytes), c.expected);
  }
}

TEST(ProgressBarValue, ScalesToTenThousandAndNeverDividesByAnEmptyRange) {
  const struct {
    TransferPosition at;
    int expected;
  } cases[] = {
      {{50, 0, 100}, 5000},
      {{1, 1, 100}, 0},
      {{100, 1, 100}, 10000},
      {{2, 1, 4}, 3333},
      {{7, 7, 7}, 0},                      // empty range: counted as 1 wide
      {{8, 7, 7}, 10000},                  // past the end of an empty range
      {{-5, 0, 100}, 0},                   // before the start
      {{INT32_MAX, INT32_MIN, 0}, 10000},  // far past the end
      {{0, 100, 0}, 0},                    // maximum below minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.position) + " in " + std::to_string(c.at.minimum) + ".." +
                 std::to_string(c.at.maximum));
    EXPECT_EQ(ProgressBarValue(c.at), c.expected);
  }
}

TEST(ProgressStatistics, PercentSizesSpeedTimeLeftAndEnd) {
  const double now = static_cast<double>(DaySerial(2026, 12, 12)) + 12.0 / 24;  // 12:00:00
  // 1.5 MB of 6 MB in 20 s: 75 KB/s, 60 s to go.
  EXPECT_EQ(ProgressStatistics(200, {1500000, 0, 6000000}, now),
            L"用时: 0 分 20.0 秒,完成: 25.00% |总计:6.00M,完成:1.50M,速度:75.00K\r\n"
            L"剩余: 1 分 0 秒，完成: 2026-12-12 12:01:00");
  // Nothing done yet, no time passed: no speed, nothing left to estimate.
  EXPECT_EQ(ProgressStatistics(0, {1, 1, 100}, now),
            L"用时: 0 分 0.0 秒,完成: 0.00% |总计:99,完成:0,速度:0\r\n剩余: 0 分 0 秒，完成: 2026-12-12 12:00:00");
  // An empty range is one byte wide and the position is at its end.
  EXPECT_EQ(ProgressStatistics(10, {5, 5, 5}, now).find(L"用时: 0 分 1.0 秒,完成: 0.00% |总计:1,完成:0,速度:0\r\n"),
            0u);
  EXPECT_EQ(ProgressStatistics(10, {6, 5, 5}, now),
            L"用时: 0 分 1.0 秒,完成: 100.00% |总计:1,完成:1,速度:1\r\n剩余: 0 分 0 秒，完成: 2026-12-12 12:00:00");
}

TEST(ProgressStatistics, AHopelessEstimateIsBounded) {
  // One byte of two billion after 13 years: the time left is capped at 1e11 s.
  const std::wstring text = ProgressStatistics(0xFFFFFFFFu, {1, 0, INT32_MAX}, 46000);
  EXPECT_NE(text.find(L"完成: 0.00% |总计:2147.48M,完成:1,速度:0\r\n剩余: 1666666666 分 40 秒，完成: 5"),
            std::wstring::npos)
      << text;
}

}  // namespace
}  // namespace cb
