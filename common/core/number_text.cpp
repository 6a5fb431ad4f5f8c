/*
 * Reads the number at the start of a text and writes floating-point values back as text.
 * ReadNumberPrefix handles the "&" forms itself and leaves decimals to ScanDecimal, which splits
 * them into sign, digits and exponent, and DecimalValue, which makes a double of these parts.
 * IsZeroNumberPrefix walks the same notation on its own, so a change to what one accepts must be
 * made in the other too. In the other direction, DoubleToText and SingleToText deal with zero and
 * non-finite values first, because FiniteToText relies on getting neither.
 */
#include "common/core/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cb {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

int BaseOfPrefix(char letter) {
  switch (letter) {
    case 'H':
    case 'h': return 16;
    case 'O':
    case 'o': return 8;
    case 'B':
    case 'b': return 2;
    default: return 0;
  }
}

int DigitInBase(char c, int base) {
  int value = -1;
  if (IsDigit(c)) value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  // A digit too large for the base ends the number like any other character: '9' is not below 8,
  // so it gives -1 in octal.
  return value < base ? value : -1;
}

// The decimal beginning of a text, split into its parts.
struct DecimalPrefix {
  bool negative = false;
  std::string digits;      // mantissa digits without leading zeros
  long long exponent = 0;  // value = 0.digits × 10^exponent
  bool found = false;      // at least one mantissa digit
};

// Collects the mantissa as 0.digits and counts in pointShift where the point belongs. "12.50e3"
// collects "1250" with pointShift 2; the exponent raises it to 5 and the last zero is dropped, so
// the value is 0.125 × 10^5 = 12500. "0.004" keeps the digit "4" with pointShift -2.
DecimalPrefix ScanDecimal(std::string_view text, std::size_t i) {
  DecimalPrefix p;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) p.negative = text[i++] == '-';
  long long pointShift = 0;  // digits before the point, less the leading zeros dropped
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      p.found = true;
      if (p.digits.empty() && c == '0') {
        if (seenPoint) --pointShift;
        continue;
      }
      p.digits.push_back(c);
      if (!seenPoint) ++pointShift;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!p.found) return p;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
    // An exponent letter counts only when a digit follows, so "5e" and "5e+" both read as 5.
    if (j < text.size() && IsDigit(text[j])) {
      long long e = 0;
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        if (e < 100000000) e = e * 10 + (text[j] - '0');  // far past any double's range
      }
      pointShift += expNegative ? -e : e;
    }
  }
  while (!p.digits.empty() && p.digits.back() == '0') p.digits.pop_back();
  p.exponent = pointShift;
  return p;
}

double DecimalValue(const DecimalPrefix& p) {
  if (p.digits.empty()) return p.negative ? -0.0 : 0.0;
  double magnitude;
  // The first digit is not zero, so the value is at least 10^(exponent - 1). Past 400 it exceeds
  // the largest double, about 1.8e308, and below -400 it is under the smallest, about 4.9e-324;
  // neither needs parsing.
  if (p.exponent > 400) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (p.exponent < -400) {
    magnitude = 0.0;
  } else {
    std::string text = "0." + p.digits + "e" + std::to_string(p.exponent);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    (void)end;
    // from_chars leaves magnitude unset when the value is out of range, so the exponent's sign has
    // to tell too large from too small.
    if (ec == std::errc::result_out_of_range) {
      magnitude = p.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
      magnitude = 0.0;
    }
  }
  return p.negative ? -magnitude : magnitude;
}

// Writes `value` (finite, non-zero) with `digits` significant digits.
std::string FiniteToText(double value, int digits) {
  char buffer[64];
  // One digit stands before the point, so digits - 1 behind it make the wanted count: 1234.5 with
  // 16 digits gives "1.234500000000000e+03".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
  if (ec != std::errc()) return "0";
  std::string_view s(buffer, static_cast<std::size_t>(end - buffer));
  bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  std::size_t e = s.find('e');
  std::string mantissa;
  for (char c : s.substr(0, e)) {
    if (IsDigit(c)) mantissa.push_back(c);
  }
  int exponent = 0;
  std::string_view expText = s.substr(e + 1);
  bool expNegative = expText.front() == '-';
  for (char c : expText.substr(1)) exponent = exponent * 10 + (c - '0');
  if (expNegative) exponent = -exponent;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= -4 && exponent <= 15) {
    if (exponent < 0) {
      out += "0.";
      // 0.00125 has mantissa "125" and exponent -3, so 3 - 1 = 2 zeros follow the point.
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += mantissa;
    } else {
      std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      // 1500 has mantissa "15" and exponent 3, so it is filled up to 4 digits; 12.5 has "125" and
      // exponent 1, so its point comes after 2 digits.
      if (mantissa.size() <= whole) {
        out += mantissa;
        out.append(whole - mantissa.size(), '0');
      } else {
        out += mantissa.substr(0, whole);
        out += '.';
        out += mantissa.substr(whole);
      }
    }
    return out;
  }
  out += mantissa.front();
  if (mantissa.size() > 1) {
    out += '.';
    out += mantissa.substr(1);
  }
  out += exponent < 0 ? "e-" : "e+";
  std::string expDigits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (expDigits.size() < 3) out.append(3 - expDigits.size(), '0');
  out += expDigits;
  return out;
}

std::string SpecialToText(double value) {
  if (std::isnan(value)) return "-1.#IND";
  return value < 0 ? "-1.#INF" : "1.#INF";
}

}  // namespace

double ReadNumberPrefix(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  if (i + 1 < text.size() && text[i] == '&' && BaseOfPrefix(text[i + 1]) != 0) {
    int base = BaseOfPrefix(text[i + 1]);
    double value = 0;
    for (std::size_t j = i + 2; j < text.size(); ++j) {
      int d = DigitInBase(text[j], base);
      if (d < 0) break;
      // Summed in a double, so a long run of digits does not wrap at 32 bits: "&HFFFFFFFF" gives
      // 4294967295.
      value = value * base + d;
    }
    return value;
  }
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) return 0;
  return DecimalValue(ScanDecimal(text, i));
}

bool IsZeroNumberPrefix(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  if (i + 1 < text.size() && text[i] == '&' && BaseOfPrefix(text[i + 1]) != 0) {
    int base = BaseOfPrefix(text[i + 1]);
    for (std::size_t j = i + 2; j < text.size(); ++j) {
      int d = DigitInBase(text[j], base);
      if (d < 0) break;
      if (d > 0) return false;
    }
    return true;
  }
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) return true;
  // The mantissa of the decimal beginning, as ScanDecimal reads it, without
  // collecting its digits: a dividend may have tens of thousands of them.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '1' && c <= '9') return false;
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (c != '0') {
      // An exponent letter ends the scan too, since no power of ten makes a non-zero mantissa zero
      // or a zero one non-zero.
      break;
    }
  }
  return true;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  // Starting from the floor, negative values need no case of their own: -2.5 has floor -3 and rest
  // 0.5, and as -3 is odd the result is -3 + 1 = -2.
  double below = std::floor(value);
  double rest = value - below;
  if (rest > 0.5) return below + 1;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

int ReadIntegerPrefix(std::string_view text) {
  double value = RoundHalfEven(ReadNumberPrefix(text));
  if (std::isnan(value)) return 0;
  // Clamped before the cast, because converting a double outside the range of int is undefined
  // behaviour.
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

std::string DoubleToText(double value) {
  if (!std::isfinite(value)) return SpecialToText(value);
  // Negative zero compares equal to 0 and so loses its sign here.
  if (value == 0) return "0";
  return FiniteToText(value, 16);
}

std::string SingleToText(float value) {
  if (!std::isfinite(value)) return SpecialToText(value);
  if (value == 0) return "0";
  // The float widened to double is exact; rounding it to 7 digits gives the
  // same digits as rounding the float itself.
  return FiniteToText(static_cast<double>(value), 7);
}

}  // namespace cb
