#include "engine/decimal_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/digit_math.h"
#include "engine/engine_errors.h"
#include "engine/scratch_buffers.h"
#include "common/core/number_text.h"

namespace cb {
namespace {

// A quotient that does not end stops this many places after the dividend's
// last digit.
constexpr std::size_t kQuotientExtraPlaces = 203;
// A power's base and exponent may be at most this long.
constexpr std::size_t kMaxPowerBase = 100;
constexpr std::size_t kMaxPowerExponentDigits = 5;
// A whole exponent in this range gives the exact product while that has at
// most as many digits as a double shows, and at most as many fraction digits
// as a double's plain form can reach.
constexpr double kMinExactExponent = 2;
constexpr double kMaxExactExponent = 9999;
constexpr std::size_t kMaxExactDigits = 16;
constexpr std::size_t kMaxExactFraction = 400;

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Step 1 of the four operations: blanks trimmed, an empty operand read as "0".
std::string_view Operand(std::string_view text) {
  std::string_view trimmed = TrimBlanks(text);
  return trimmed.empty() ? std::string_view("0") : trimmed;
}

bool HasNonZeroDigit(std::string_view text) {
  for (char c : text) {
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

bool IsNegative(std::string_view operand) { return !operand.empty() && operand.front() == '-'; }

// "-" put in front of a magnitude; a magnitude of value zero gets no sign
// (it becomes "0"), so a result never reads "-0".
void Negate(std::string& magnitude) {
  if (!HasNonZeroDigit(magnitude)) {
    magnitude.assign(1, '0');
  } else {
    magnitude.insert(0, 1, '-');
  }
}

std::size_t FractionDigits(std::string_view text) {
  std::size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : text.size() - point - 1;
}

// The two magnitudes of an addition or subtraction brought to one shape,
// read in place: a point in each (a text without one reads as if ".0"
// followed it), as many fraction digits and as many characters, zeros
// standing in at the ends. Columns count from the first character of that
// shape with the point left out: first the whole columns, then the fraction.
class AlignedPair {
 public:
  AlignedPair(std::string_view a, std::string_view b) : x_(Split(a)), y_(Split(b)) {
    whole_ = std::max(x_.whole.size(), y_.whole.size());
    fraction_ = std::max(x_.fraction.size(), y_.fraction.size());
  }
  std::size_t Whole() const { return whole_; }
  std::size_t Fraction() const { return fraction_; }
  std::size_t Columns() const { return whole_ + fraction_; }
  char X(std::size_t column) const { return At(x_, column); }
  char Y(std::size_t column) const { return At(y_, column); }

 private:
  struct Parts {
    std::string_view whole;
    std::string_view fraction;
  };
  static Parts Split(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return {text, "0"};
    return {text.substr(0, point), text.substr(point + 1)};
  }
  char At(const Parts& parts, std::size_t column) const {
    if (column < whole_) {
      const std::size_t pad = whole_ - parts.whole.size();
      return column < pad ? '0' : parts.whole[column - pad];
    }
    column -= whole_;
    return column < parts.fraction.size() ? parts.fraction[column] : '0';
  }

  Parts x_;
  Parts y_;
  std::size_t whole_ = 0;
  std::size_t fraction_ = 0;
};

// The sum of the aligned digits, the point placed before the common fraction
// columns, normalised. `out` holds a carry digit in front, the whole
// columns, the point and the fraction columns.
void AddMagnitudes(std::string_view a, std::string_view b, std::string& out) {
  const AlignedPair pair(a, b);
  const std::size_t whole = pair.Whole();
  out.assign(pair.Columns() + 2, '0');
  int carry = 0;
  for (std::size_t i = pair.Columns(); i-- > 0;) {
    const int s = DigitValue(pair.X(i)) + DigitValue(pair.Y(i)) + carry;
    carry = s >= 10 ? 1 : 0;
    out[i < whole ? i + 1 : i + 2] = static_cast<char>('0' + s % 10);
  }
  out[whole + 1] = '.';
  if (carry != 0) {
    out[0] = '1';
  } else {
    out.erase(0, 1);
  }
  TrimNumber(out);
}

// Steps 5 to 9 of the subtraction: the aligned texts are compared character
// by character (numeric order at equal shape); the smaller is taken from the
// larger and the sign says which was which.
void SubtractMagnitudes(std::string_view a, std::string_view b, std::string& out) {
  const AlignedPair pair(a, b);
  const std::size_t columns = pair.Columns();
  int order = 0;
  for (std::size_t i = 0; i < columns && order == 0; ++i) {
    const auto x = static_cast<unsigned char>(pair.X(i));
    const auto y = static_cast<unsigned char>(pair.Y(i));
    if (x != y) order = x < y ? -1 : 1;
  }
  if (order == 0) {
    out.assign(1, '0');
    return;
  }
  const bool negative = order < 0;
  const std::size_t whole = pair.Whole();
  out.assign(columns + 1, '0');
  int borrow = 0;
  for (std::size_t i = columns; i-- > 0;) {
    int minuend = DigitValue(negative ? pair.Y(i) : pair.X(i));
    const int subtrahend = DigitValue(negative ? pair.X(i) : pair.Y(i)) + borrow;
    if (minuend < subtrahend) {
      minuend += 10;
      borrow = 1;
    } else {
      borrow = 0;
    }
    out[i < whole ? i : i + 1] = static_cast<char>('0' + minuend - subtrahend);
  }
  out[whole] = '.';
  TrimNumber(out);
  if (negative) Negate(out);
}

// Addition and subtraction hand a signed operand on to each other with one
// "-" removed ("only a negative" in either), which a loop does here so that
// a text of many signs cannot deepen the stack. `minusSigns` counts the "-"
// that a negative first operand of a subtraction puts in front of the result.
void AddOrSubtract(bool subtract, std::string_view a, std::string_view b, std::string& out) {
  int minusSigns = 0;
  for (;;) {
    a = Operand(a);
    b = Operand(b);
    const bool aNegative = IsNegative(a);
    const bool bNegative = IsNegative(b);
    if (!subtract) {
      if (aNegative && bNegative) {
        AddMagnitudes(a.substr(1), b.substr(1), out);
        Negate(out);
        break;
      }
      if (aNegative) {  // b - |a|
        subtract = true;
        std::string_view magnitude = a.substr(1);
        a = b;
        b = magnitude;
        continue;
      }
      if (bNegative) {  // a - |b|
        subtract = true;
        b = b.substr(1);
        continue;
      }
      AddMagnitudes(a, b, out);
      break;
    }
    if (aNegative && bNegative) {  // |b| - |a|
      SubtractMagnitudes(b.substr(1), a.substr(1), out);
      break;
    }
    if (aNegative) {  // -(|a| + b)
      ++minusSigns;
      subtract = false;
      a = a.substr(1);
      continue;
    }
    if (bNegative) {  // a + |b|
      subtract = false;
      b = b.substr(1);
      continue;
    }
    SubtractMagnitudes(a, b, out);
    break;
  }
  for (int i = 0; i < minusSigns; ++i) Negate(out);
}

// A multiplication operand without its point: the text itself when it has
// none, else its digits copied into `store`. Adds the fraction digits it had
// to `fraction`.
std::string_view WithoutPoint(std::string_view text, std::string& store, std::size_t& fraction) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return text;
  fraction += text.size() - point - 1;
  store.assign(text.substr(0, point));
  store.append(text.substr(point + 1));
  return store;
}

// Removes the point of a division operand and returns the number of
// fraction digits it had.
std::size_t TakePoint(std::string& text) {
  std::size_t point = text.find('.');
  if (point == std::string::npos) return 0;
  std::size_t fraction = text.size() - point - 1;
  text.erase(point, 1);
  return fraction;
}

// Signs of a product or quotient: the "-" of each operand is removed, and
// the result is negative when exactly one had one.
bool TakeSigns(std::string_view& a, std::string_view& b) {
  bool negative = false;
  for (std::string_view* operand : {&a, &b}) {
    if (IsNegative(*operand)) {
      negative = !negative;
      operand->remove_prefix(1);
    }
  }
  return negative;
}

// The quotient's last digit raised by one, the carry moving left over the
// point; a carry past the first digit puts "1" in front.
void AddUnitInLastPlace(std::string& quotient) {
  for (std::size_t i = quotient.size(); i-- > 0;) {
    if (quotient[i] == '.') continue;
    if (quotient[i] != '9') {
      ++quotient[i];
      return;
    }
    quotient[i] = '0';
  }
  quotient.insert(0, 1, '1');
}

// The digits of an exponent's whole part, sign and leading zeros aside: a
// root's exponent ("0.333…" with 200 threes) has none.
std::size_t WholeExponentDigits(std::string_view exponent) {
  if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) exponent.remove_prefix(1);
  exponent = exponent.substr(0, exponent.find('.'));
  const std::size_t first = exponent.find_first_not_of('0');
  return first == std::string_view::npos ? 0 : exponent.size() - first;
}

// Digits from the first non-zero one to the last, the point aside
// ("0.008" has 1, "1000" has 4).
std::size_t SignificantDigits(std::string_view number) {
  const std::size_t first = number.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  std::size_t count = number.size() - first;
  if (number.find('.', first) != std::string_view::npos) --count;
  return count;
}

// base ^ n multiplied out, when every step stays within kMaxExactDigits: the
// digit count never shrinks from one step to the next, so the first step
// past it ends the attempt (a base of 2 or more does so within 54 steps, a
// fraction within kMaxExactFraction steps).
std::optional<std::string> ExactPower(std::string_view base, std::string_view exponent) {
  if (!IsNumberText(base) || !IsNumberText(exponent) || exponent.front() == '-') return std::nullopt;
  const double n = ReadNumberPrefix(exponent);
  if (n < kMinExactExponent || n > kMaxExactExponent || n != std::floor(n)) return std::nullopt;
  // The magnitude is trimmed and the sign put back: TrimNumber stops at a
  // sign, and would make "-.0" a lone "-".
  const bool negative = base.front() == '-';
  std::string factor(base.substr(negative ? 1 : 0));
  TrimNumber(factor);
  if (factor == "0") return factor;
  if (negative) factor.insert(0, 1, '-');
  if (FractionDigits(factor) * static_cast<std::size_t>(n) > kMaxExactFraction) return std::nullopt;
  // The one base whose product neither gains digits nor fraction places.
  if (factor == "1" || factor == "-1") return factor == "-1" && std::fmod(n, 2) == 1 ? "-1" : "1";
  std::string product = factor;
  for (int step = 1; step < static_cast<int>(n); ++step) {
    product = DecimalMultiply(product, factor);
    if (SignificantDigits(product) > kMaxExactDigits) return std::nullopt;
  }
  return product;
}

// The power in extended precision, rounded once to a double: the C
// runtimes' double pow differ in the last places (1.1^100, 10^-5), and the
// builds must give the same text.
double PowerOfDoubles(double base, double exponent) {
  const long double power = std::pow(static_cast<long double>(base), static_cast<long double>(exponent));
  constexpr long double kLargest = std::numeric_limits<double>::max();
  if (power > kLargest) return std::numeric_limits<double>::infinity();
  if (power < -kLargest) return -std::numeric_limits<double>::infinity();
  return static_cast<double>(power);
}

}  // namespace

namespace {

// The value forms: one operation into a text of the caller's own.
template <void (*Operation)(std::string_view, std::string_view, std::string&)>
std::string Returned(std::string_view a, std::string_view b) {
  std::string out;
  Operation(a, b, out);
  return out;
}

}  // namespace

std::string DecimalAdd(std::string_view a, std::string_view b) { return Returned<DecimalAdd>(a, b); }
std::string DecimalSubtract(std::string_view a, std::string_view b) { return Returned<DecimalSubtract>(a, b); }
std::string DecimalMultiply(std::string_view a, std::string_view b) { return Returned<DecimalMultiply>(a, b); }
std::string DecimalDivide(std::string_view a, std::string_view b) { return Returned<DecimalDivide>(a, b); }

void DecimalAdd(std::string_view a, std::string_view b, std::string& out) { AddOrSubtract(false, a, b, out); }

void DecimalSubtract(std::string_view a, std::string_view b, std::string& out) { AddOrSubtract(true, a, b, out); }

void DecimalMultiply(std::string_view a, std::string_view b, std::string& out) {
  a = Operand(a);
  b = Operand(b);
  const bool negative = TakeSigns(a, b);
  scratch::Text xStore, yStore;
  std::size_t fraction = 0;
  const std::string_view x = WithoutPoint(a, *xStore, fraction);
  const std::string_view y = WithoutPoint(b, *yStore, fraction);
  // An empty multiplier (a lone "-") forms no partial product at all.
  if (x.empty() || y.empty()) {
    out.clear();
  } else {
    digits::MultiplyDigits(x, y, out);
  }
  if (fraction > 0) {
    if (out.size() <= fraction) out.insert(0, fraction - out.size() + 2, '0');
    out.insert(out.size() - fraction, 1, '.');
  }
  TrimNumber(out);
  if (negative) Negate(out);
}

void DecimalDivide(std::string_view a, std::string_view b, std::string& out) {
  // The divisor first: 0/0 has no value either.
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (IsZeroNumberPrefix(b)) {
    out.assign(EngineErrorText(EngineError::DivideByZero));
    return;
  }
  if (IsZeroNumberPrefix(a)) {
    out.assign(1, '0');
    return;
  }
  const bool negative = TakeSigns(a, b);
  // Scaling: the divisor loses its point and the dividend's point moves as
  // many places to the right.
  scratch::Text dividendStore, divisorStore;
  std::string& dividend = *dividendStore;
  std::string& divisor = *divisorStore;
  dividend.assign(a);
  divisor.assign(b);
  if (divisor.find('.') != std::string::npos) {
    std::size_t fb = TakePoint(divisor);
    std::size_t fa = FractionDigits(dividend);
    if (fa < fb) {
      TakePoint(dividend);
      dividend.append(fb - fa, '0');
    } else if (fa > fb) {
      TakePoint(dividend);
      dividend.insert(dividend.size() - (fa - fb), 1, '.');
    } else {
      TakePoint(dividend);
    }
  }
  // A divisor whose digits are all zero although its numeric prefix is not
  // ("&HF") would make the long division subtract for ever: it is zero too.
  if (!HasNonZeroDigit(divisor)) {
    out.assign(EngineErrorText(EngineError::DivideByZero));
    return;
  }

  // The long division yields one quotient digit per dividend digit and one per
  // zero brought down after it, at most 203, and stops early when the
  // remainder is zero. Dividing the dividend followed by 203 zeros at once
  // gives the same digits: an early stop leaves only zeros behind it, and a
  // non-zero remainder at the end is exactly the case that gains a unit.
  std::size_t point = dividend.find('.');
  std::size_t wholeDigits = point == std::string::npos ? dividend.size() : point;
  if (point != std::string::npos) dividend.erase(point, 1);
  const std::size_t width = dividend.size() + kQuotientExtraPlaces;
  dividend.append(kQuotientExtraPlaces, '0');
  const bool exact = digits::DivideDigits(dividend, divisor, width, out);
  out.insert(wholeDigits, 1, '.');
  if (!exact) AddUnitInLastPlace(out);
  TrimNumber(out);
  if (negative) Negate(out);
}

std::string DecimalPower(std::string_view base, std::string_view exponent) {
  // Zero by value, not by text: a sign binds to the base, so "-0^0" and
  // "3*-(1-1)^0" bring "-0" here, which must not read as a base of 1.
  if (IsZeroNumberPrefix(base)) return "0";
  if (IsZeroNumberPrefix(exponent)) return "1";
  if (exponent == "1") return std::string(base);
  if (base.size() > kMaxPowerBase) return std::string(EngineErrorText(EngineError::PowerBaseTooLong));
  if (WholeExponentDigits(exponent) > kMaxPowerExponentDigits) {
    return std::string(EngineErrorText(EngineError::PowerExponentTooLong));
  }
  // The double's binary rounding would show (0.2^3 as 0.008000000000000002)
  // and differ between C runtimes.
  if (std::optional<std::string> exact = ExactPower(base, exponent)) return std::move(*exact);
  return DoubleToText(PowerOfDoubles(ReadNumberPrefix(base), ReadNumberPrefix(exponent)));
}

std::string& TrimNumber(std::string& text) {
  if (text.find('.') != std::string::npos) {
    const bool heldDigit = text.size() > 1;
    std::size_t end = text.find_last_not_of('0');
    // A "." is always found before the loop runs past the text's start.
    text.erase(end + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    // Only "." and zeros after it trim to nothing: with a zero that is 0.
    if (text.empty() && heldDigit) text.assign(1, '0');
  }
  std::size_t leading = 0;
  while (leading + 1 < text.size() && text[leading] == '0' && text[leading + 1] != '.') ++leading;
  text.erase(0, leading);
  if (!text.empty() && text.front() == '.') text.insert(0, 1, '0');
  return text;
}

std::string& CleanNumber(std::string& text) {
  // One pass does what removing each of the three in turn does; operands
  // rarely hold any, and then nothing is copied.
  std::size_t kept = 0;
  for (char c : text) {
    if (c != ',' && c != '\'' && c != ' ') text[kept++] = c;
  }
  text.resize(kept);
  return text;
}

void ExpandExponent(std::string& text) {
  std::size_t e = text.find('e');
  if (e == std::string::npos) return;
  std::string_view rest = std::string_view(text).substr(e + 1);
  const bool negativeExponent = !rest.empty() && rest.front() == '-';
  double n = RoundHalfEven(ReadNumberPrefix(rest.empty() ? rest : rest.substr(1)));
  if (!(n >= 0 && n <= 400)) return;
  const std::size_t places = static_cast<std::size_t>(n);
  std::string_view mantissa = std::string_view(text).substr(0, e);
  const bool negative = !mantissa.empty() && mantissa.front() == '-';
  if (negative) mantissa.remove_prefix(1);
  std::string digits;
  std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos) {
    digits.assign(mantissa);
  } else {
    if (point > 0) digits.push_back(mantissa.front());
    digits.append(mantissa.substr(point + 1));
  }
  std::string out = negative ? "-" : "";
  if (!negativeExponent) {
    if (digits.size() < places + 1) {
      digits.append(places + 1 - digits.size(), '0');
    } else {
      digits.insert(places + 1, 1, '.');
    }
    out += digits;
  } else {
    out += "0.";
    if (places > 0) out.append(places - 1, '0');
    out += digits;
  }
  text = std::move(out);
}

bool IsNumberText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  std::size_t point = text.find('.');
  auto allDigits = [](std::string_view s) {
    for (char c : s) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (point == std::string_view::npos) return !text.empty() && allDigits(text);
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = text.substr(point + 1);
  return !fraction.empty() && allDigits(fraction) && allDigits(whole);
}

}  // namespace cb
