/*
 * Turns a transfer's position and elapsed tenths of a second into the progress window's texts and
 * bar value. Measure brings the position into range first, so the divisions by the total need no
 * check of their own.
 */
#include "chat/core/progress_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chat/core/chat_time.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

// The time left, in seconds, is bounded so that the expected end stays a date.
constexpr double kMaxSecondsLeft = 1e11;

std::wstring Fixed2(double value) {
  wchar_t text[64] = {};
  std::swprintf(text, 64, L"%.2f", value);
  return text;
}

// Done and total as doubles: the range at least 1 wide, the position inside it.
struct DoneOfTotal {
  double done;
  double total;
};

DoneOfTotal Measure(const TransferPosition& at) {
  // Widened to 64 bits before subtracting, since the distance between two 32-bit ends can overflow
  // 32 bits.
  const double total = std::max(1.0, static_cast<double>(static_cast<std::int64_t>(at.maximum) - at.minimum));
  const double done = static_cast<double>(static_cast<std::int64_t>(at.position) - at.minimum);
  return {std::clamp(done, 0.0, total), total};
}

}  // namespace

std::wstring ElapsedTimeLine(std::uint32_t tenths) {
  // The tenths within the current minute: 1234 gives 2 minutes and 34, shown as 3.4.
  const std::uint32_t seconds = tenths % 600;
  return L"用时: " + std::to_wstring(tenths / 600) + L" 分 " + std::to_wstring(seconds / 10) + L"." +
         std::to_wstring(seconds % 10) + L" 秒";
}

std::wstring TransferSizeText(double bytes) {
  if (bytes > 1000000) return Fixed2(bytes / 1000000) + L"M";
  if (bytes > 1000) return Fixed2(bytes / 1000) + L"K";
  wchar_t text[64] = {};
  std::swprintf(text, 64, L"%.0f", std::floor(bytes));
  return text;
}

int ProgressBarValue(const TransferPosition& at) {
  const DoneOfTotal m = Measure(at);
  return static_cast<int>(std::lround(m.done / m.total * 10000));
}

std::wstring ProgressStatistics(std::uint32_t tenths, const TransferPosition& at, double now) {
  const DoneOfTotal m = Measure(at);
  const double t = tenths;
  double left = 0;
  // Assumes the rest runs at the pace so far: 25 of 100 done in 50 tenths gives 50 / 25 * 100 - 50
  // = 150 tenths, so 15 seconds. With nothing done it stays 0, which avoids a division by zero.
  if (m.done > 0) left = std::min(kMaxSecondsLeft, std::round((t / m.done * m.total - t) / 10));
  const double speed = tenths == 0 ? 0 : std::floor(m.done / (t / 10));
  const auto seconds = static_cast<long long>(left);
  // A date serial counts days, hence the division by 86400 seconds.
  const std::string end = FormatDateSerial(now + left / 86400);
  return ElapsedTimeLine(tenths) + L",完成: " + Fixed2(m.done / m.total * 100) + L"% |总计:" +
         TransferSizeText(m.total) + L",完成:" + TransferSizeText(m.done) + L",速度:" + TransferSizeText(speed) +
         L"\r\n剩余: " + std::to_wstring(seconds / 60) + L" 分 " + std::to_wstring(seconds % 60) + L" 秒，完成: " +
         AnsiToWide(end);
}

}  // namespace cb
