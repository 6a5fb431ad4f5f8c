#include "common/core/chinese_numerals.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "common/core/code_page.h"

namespace cb {

namespace {

struct NumeralSet {
  std::wstring_view digits;  // 0-9
  std::wstring_view units;   // highest place first; the last one (点) is the ones place
};

// The ordinary set has one more thousands group above 垓 than the financial one.
constexpr NumeralSet kFinancial{L"零壹贰叁肆伍陆柒捌玖", L"垓仟佰拾京仟佰拾兆仟佰拾亿仟佰拾万仟佰拾点"};
constexpr NumeralSet kOrdinary{L"零一二三四五六七八九", L"千百十垓千百十京千百十兆千百十亿千百十万千百十点"};

constexpr wchar_t kZero = L'零';
constexpr wchar_t kPoint = L'点';

bool IsGroupUnit(wchar_t c) { return std::wstring_view(L"万亿兆京垓").find(c) != std::wstring_view::npos; }

// A group unit above 万 takes back the lower group unit that was written for
// an all-zero group just below it (1 0000 0000 is 一亿, not 一亿万).
bool IsHighGroupUnit(wchar_t c) { return std::wstring_view(L"亿兆京垓").find(c) != std::wstring_view::npos; }
bool IsTakenBackUnit(wchar_t c) { return std::wstring_view(L"万亿兆京").find(c) != std::wstring_view::npos; }

// The value as "%.16g" writes it; false when that text is not plain digits
// with at most one point (a sign, an exponent, "inf" or "nan").
bool PlainDecimalText(double value, std::string& text) {
  if (value == 0) value = 0;  // -0 reads as 0
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
  if (error != std::errc()) return false;
  text.assign(buffer, end);
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  return !text.empty() && text.front() != '.';
}

}  // namespace

std::string ToChineseNumerals(double value, std::int32_t flag) {
  std::string text;
  if (!PlainDecimalText(value, text)) return "";
  const NumeralSet& set = flag == 0 ? kFinancial : kOrdinary;
  const std::size_t point = text.find('.');
  const std::string_view integer = std::string_view(text).substr(0, point);
  const std::string_view fraction =
      point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
  if (integer.size() > set.units.size()) return "";

  // Built right to left: `reversed.back()` is the leftmost character so far.
  std::wstring reversed;
  for (std::size_t place = 0; place < integer.size(); ++place) {
    const int digit = integer[integer.size() - 1 - place] - '0';
    const wchar_t unit = set.units[set.units.size() - 1 - place];
    if (digit == 0) {
      if (place != 0) {
        const wchar_t left = reversed.back();
        if (left != kZero && left != kPoint && !IsGroupUnit(left)) reversed.push_back(kZero);
      }
      if (unit == kPoint || IsGroupUnit(unit)) {
        if (!reversed.empty() && IsGroupUnit(reversed.back())) {
          reversed.back() = unit;
        } else {
          reversed.push_back(unit);
        }
      }
    } else {
      if (IsHighGroupUnit(unit) && !reversed.empty() && IsTakenBackUnit(reversed.back())) {
        reversed.pop_back();
      }
      reversed.push_back(unit);
      reversed.push_back(set.digits[digit]);
    }
  }
  std::wstring result(reversed.rbegin(), reversed.rend());
  if (result == std::wstring(1, kPoint)) result.insert(result.begin(), kZero);
  if (fraction.empty()) {
    result.pop_back();
  } else {
    for (char c : fraction) result.push_back(set.digits[c - '0']);
  }
  return WideToAnsiString(result);
}

}  // namespace cb
