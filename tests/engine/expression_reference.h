// An evaluator of expression lines written from the documented meaning of a
// line, sharing no code with the engine's passes: a recursive-descent parser
// over exact decimals, used as the oracle of the differential test and of
// the signed-lines fuzz target.
//
// What a line means:
//   sum     := product (("+" | "-") product)*        left to right
//   product := percent (("*" | "/") percent)*        left to right
//   percent := power "%"*                            each "%" divides by 100
//   power   := signed ("^" signed)*                  left to right, 2^3^2 = 64
//   signed  := "-"* primary                          each sign negates the factor
//   primary := number | "(" sum ")" | call | constant | formula call
// A sign binds to the factor right after it, before the power: -2^2 = 4.
// A zero base, signed or not, gives 0 whatever the exponent (0^0 and 0^-1
// too); any other base to a zero exponent gives 1.
// + - * are exact. A quotient is exact when it ends within
// max(fa - fb, 0) + 203 fraction digits (fa, fb: the fraction digits of the
// dividend's and the divisor's texts); otherwise it is cut there and its last
// digit raised by one. A divisor of 0 makes the whole line
// "错误：除数不能为零" (0/0 too); a dividend of 0 gives 0. Each bracket
// (a call's, a formula's, a list's too) keeps 200 fraction digits of its
// value, cut without rounding, and so does the line.
//
// The domain is kept where the double steps of the engine are exact or
// reproducible: ABS, SGN, INT and FIX read their argument as the nearest
// double and write the value with 16 significant digits (std::from_chars,
// std::to_chars); PJS is the sum of its values divided by their count; a
// power takes a whole exponent from -6 to 8 and a result of at most 12
// significant digits below 10^15. A line outside the domain (any other
// function, a call or a constant as a power's operand, a constant before
// "%", a formula's missing argument) is answered as unsupported; the
// generator then makes another. Lines are ASCII but for formula names;
// letters in any case.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::reference {

// A natural number in base 10^9 limbs, lowest first, no zero limb on top.
class Natural {
 public:
  static constexpr std::uint32_t kBase = 1000000000;

  Natural() = default;
  explicit Natural(std::uint64_t value) {
    for (; value != 0; value /= kBase) limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
  }

  static Natural FromDigits(std::string_view digits) {
    Natural n;
    for (std::size_t end = digits.size(); end > 0;) {
      const std::size_t begin = end >= 9 ? end - 9 : 0;
      std::uint32_t limb = 0;
      for (std::size_t i = begin; i < end; ++i) limb = limb * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      n.limbs_.push_back(limb);
      end = begin;
    }
    n.Trim();
    return n;
  }

  std::string Digits() const {
    if (limbs_.empty()) return "0";
    std::string out = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      out.append(9 - limb.size(), '0');
      out += limb;
    }
    return out;
  }

  bool IsZero() const { return limbs_.empty(); }

  // × 10^k: whole limbs of zeros below, then a small factor.
  Natural TimesTenTo(int k) const {
    if (IsZero()) return *this;
    Natural n = *this;
    n.limbs_.insert(n.limbs_.begin(), static_cast<std::size_t>(k / 9), 0);
    return n.TimesSmall(SmallTenTo(k % 9));
  }

  // ÷ 10^k, the remainder dropped.
  Natural DividedByTenTo(int k) const {
    Natural n;
    const auto whole = static_cast<std::size_t>(k / 9);
    if (whole >= limbs_.size()) return n;
    n.limbs_.assign(limbs_.begin() + static_cast<std::ptrdiff_t>(whole), limbs_.end());
    std::uint64_t rest = 0;
    const std::uint32_t divisor = SmallTenTo(k % 9);
    for (std::size_t i = n.limbs_.size(); i-- > 0;) {
      const std::uint64_t t = rest * kBase + n.limbs_[i];
      n.limbs_[i] = static_cast<std::uint32_t>(t / divisor);
      rest = t % divisor;
    }
    n.Trim();
    return n;
  }

  // The number of zeros the digits end in (0 for zero).
  int TrailingZeros() const {
    int zeros = 0;
    for (std::uint32_t limb : limbs_) {
      if (limb == 0) {
        zeros += 9;
        continue;
      }
      for (; limb % 10 == 0; limb /= 10) ++zeros;
      return zeros;
    }
    return 0;
  }

  friend int Compare(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  friend Natural operator+(const Natural& a, const Natural& b) {
    Natural sum;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()) || carry != 0; ++i) {
      carry += static_cast<std::uint64_t>(a.Limb(i)) + b.Limb(i);
      sum.limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
    sum.Trim();
    return sum;
  }

  // a - b for a >= b.
  friend Natural operator-(const Natural& a, const Natural& b) {
    Natural difference;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::int64_t limb = static_cast<std::int64_t>(a.limbs_[i]) - b.Limb(i) - borrow;
      borrow = limb < 0 ? 1 : 0;
      difference.limbs_.push_back(static_cast<std::uint32_t>(limb + borrow * kBase));
    }
    difference.Trim();
    return difference;
  }

  friend Natural operator*(const Natural& a, const Natural& b) {
    if (a.IsZero() || b.IsZero()) return Natural();
    std::vector<std::uint64_t> columns(a.limbs_.size() + b.limbs_.size() + 1, 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        const std::uint64_t t = columns[i + j] + static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + carry;
        columns[i + j] = t % kBase;
        carry = t / kBase;
      }
      for (std::size_t k = i + b.limbs_.size(); carry != 0; ++k) {
        const std::uint64_t t = columns[k] + carry;
        columns[k] = t % kBase;
        carry = t / kBase;
      }
    }
    Natural product;
    for (std::uint64_t c : columns) product.limbs_.push_back(static_cast<std::uint32_t>(c));
    product.Trim();
    return product;
  }

  // Quotient and remainder of a / b for b > 0 (Knuth's algorithm D in base 10^9).
  static void Divide(const Natural& a, const Natural& b, Natural& quotient, Natural& remainder) {
    quotient = Natural();
    if (Compare(a, b) < 0) {
      remainder = a;
      return;
    }
    if (b.limbs_.size() == 1) {
      std::uint64_t rest = 0;
      quotient.limbs_.assign(a.limbs_.size(), 0);
      for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        const std::uint64_t t = rest * kBase + a.limbs_[i];
        quotient.limbs_[i] = static_cast<std::uint32_t>(t / b.limbs_[0]);
        rest = t % b.limbs_[0];
      }
      quotient.Trim();
      remainder = Natural(rest);
      return;
    }
    const std::uint64_t scale = kBase / (static_cast<std::uint64_t>(b.limbs_.back()) + 1);
    Natural u = a * Natural(scale);
    const Natural v = b * Natural(scale);
    const std::size_t n = v.limbs_.size();
    u.limbs_.resize(a.limbs_.size() + 1, 0);
    const std::size_t m = u.limbs_.size() - n - 1;
    quotient.limbs_.assign(m + 1, 0);
    for (std::size_t j = m + 1; j-- > 0;) {
      const std::uint64_t top = static_cast<std::uint64_t>(u.limbs_[j + n]) * kBase + u.limbs_[j + n - 1];
      std::uint64_t guess = top / v.limbs_[n - 1];
      std::uint64_t rest = top % v.limbs_[n - 1];
      while (guess >= kBase || guess * v.limbs_[n - 2] > rest * kBase + u.limbs_[j + n - 2]) {
        --guess;
        rest += v.limbs_[n - 1];
        if (rest >= kBase) break;
      }
      std::int64_t borrow = 0;
      std::uint64_t carry = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t p = guess * v.limbs_[i] + carry;
        carry = p / kBase;
        std::int64_t limb = static_cast<std::int64_t>(u.limbs_[i + j]) - static_cast<std::int64_t>(p % kBase) - borrow;
        borrow = limb < 0 ? 1 : 0;
        u.limbs_[i + j] = static_cast<std::uint32_t>(limb + borrow * kBase);
      }
      std::int64_t head = static_cast<std::int64_t>(u.limbs_[j + n]) - static_cast<std::int64_t>(carry) - borrow;
      if (head < 0) {  // the guess was one too large: add the divisor back
        --guess;
        std::uint64_t back = 0;
        for (std::size_t i = 0; i < n; ++i) {
          back += static_cast<std::uint64_t>(u.limbs_[i + j]) + v.limbs_[i];
          u.limbs_[i + j] = static_cast<std::uint32_t>(back % kBase);
          back /= kBase;
        }
        head += static_cast<std::int64_t>(back);  // the carry cancels the borrow
      }
      u.limbs_[j + n] = static_cast<std::uint32_t>(head);
      quotient.limbs_[j] = static_cast<std::uint32_t>(guess);
    }
    quotient.Trim();
    u.limbs_.resize(n);
    u.Trim();
    Natural unscaled;
    Divide(u, Natural(scale), remainder, unscaled);
  }

 private:
  static std::uint32_t SmallTenTo(int k) {
    std::uint32_t p = 1;
    while (k-- > 0) p *= 10;
    return p;
  }
  Natural TimesSmall(std::uint32_t factor) const {
    Natural n;
    std::uint64_t carry = 0;
    for (std::uint32_t limb : limbs_) {
      carry += static_cast<std::uint64_t>(limb) * factor;
      n.limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
    if (carry != 0) n.limbs_.push_back(static_cast<std::uint32_t>(carry));
    n.Trim();
    return n;
  }
  std::uint32_t Limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

inline Natural TenTo(int power) { return Natural(1).TimesTenTo(power); }

// A decimal: (-1)^negative × digits / 10^scale. `scale` is the number of
// fraction digits of the text that stands for it (a typed "2.50" keeps 2).
struct Decimal {
  bool negative = false;
  Natural digits;
  int scale = 0;

  bool IsZero() const { return digits.IsZero(); }

  // "[-]digits[.digits]", or ".5", "5.": what a number is written as.
  static Decimal Parse(std::string_view text) {
    Decimal d;
    if (!text.empty() && text.front() == '-') {
      d.negative = true;
      text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string all(text.substr(0, point));
    if (point != std::string_view::npos) {
      all += text.substr(point + 1);
      d.scale = static_cast<int>(text.size() - point - 1);
    }
    d.digits = Natural::FromDigits(all.empty() ? "0" : all);
    if (d.IsZero()) d.negative = false;
    return d;
  }

  // The text with exactly `scale` fraction digits.
  std::string Text() const {
    std::string all = digits.Digits();
    const auto places = static_cast<std::size_t>(scale);
    if (all.size() <= places) all.insert(0, places + 1 - all.size(), '0');
    std::string text = negative ? "-" : "";
    text += all.substr(0, all.size() - places);
    if (places > 0) text += "." + all.substr(all.size() - places);
    return text;
  }

  // Without trailing fraction zeros, as every operation writes its result.
  Decimal Trimmed() const {
    if (IsZero()) return Decimal{};
    const int drop = std::min(digits.TrailingZeros(), scale);
    return Decimal{negative, digits.DividedByTenTo(drop), scale - drop};
  }

  // Cut (not rounded) to `places` fraction digits, then trimmed.
  Decimal Cut(int places) const {
    if (scale <= places) return Trimmed();
    return Decimal{negative, digits.DividedByTenTo(scale - places), places}.Trimmed();
  }

  // Significant digits: from the first non-zero digit to the last.
  std::size_t Significant() const {
    std::string all = digits.Digits();
    while (all.size() > 1 && all.back() == '0') all.pop_back();
    return IsZero() ? 0 : all.size();
  }
};

inline Decimal Aligned(const Decimal& d, int scale) {
  return Decimal{d.negative, d.digits.TimesTenTo(scale - d.scale), scale};
}

inline Decimal Sum(const Decimal& a, const Decimal& b) {
  const int scale = std::max(a.scale, b.scale);
  const Decimal x = Aligned(a, scale);
  const Decimal y = Aligned(b, scale);
  Decimal r{false, Natural(), scale};
  if (x.negative == y.negative) {
    r.digits = x.digits + y.digits;
    r.negative = x.negative;
  } else if (Compare(x.digits, y.digits) >= 0) {
    r.digits = x.digits - y.digits;
    r.negative = x.negative;
  } else {
    r.digits = y.digits - x.digits;
    r.negative = y.negative;
  }
  return r.Trimmed();
}

inline Decimal Negated(Decimal d) {
  d.negative = !d.negative && !d.IsZero();
  return d;
}

inline Decimal Difference(const Decimal& a, const Decimal& b) { return Sum(a, Negated(b)); }

inline Decimal Product(const Decimal& a, const Decimal& b) {
  return Decimal{a.negative != b.negative, a.digits * b.digits, a.scale + b.scale}.Trimmed();
}

// The quotient by the cut-and-raise rule; nothing for a divisor of 0.
inline std::optional<Decimal> Quotient(const Decimal& a, const Decimal& b) {
  if (b.IsZero()) return std::nullopt;  // 0/0 has no value either
  if (a.IsZero()) return Decimal{};
  const int places = std::max(a.scale - b.scale, 0) + 203;
  Natural q, r;
  Natural::Divide(a.digits.TimesTenTo(b.scale + places - a.scale), b.digits, q, r);
  if (!r.IsZero()) q = q + Natural(1);
  return Decimal{a.negative != b.negative, q, places}.Trimmed();
}

// The value through a double: the nearest double to the text, f of it, and
// the double written with 16 significant digits.
template <typename F>
Decimal ThroughDouble(const Decimal& x, F f) {
  const std::string text = x.Text();
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, f(value), std::chars_format::scientific, 15);
  const std::string_view printed(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = printed.find('e');
  Decimal mantissa = Decimal::Parse(printed.substr(0, e));
  int exponent = 0;
  std::string_view digits = printed.substr(e + 1);
  const bool down = digits.front() == '-';
  std::from_chars(digits.data() + 1, digits.data() + digits.size(), exponent);
  if (down) {
    mantissa.scale += exponent;
  } else {
    mantissa.digits = mantissa.digits.TimesTenTo(exponent);
  }
  return mantissa.Trimmed();
}

// A user formula as the table holds it: "name|expression|description".
struct Formula {
  std::string name;        // upper-cased
  std::string expression;  // upper-cased
};

inline std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

inline std::vector<Formula> ReadFormulas(const std::vector<std::string>& table) {
  std::vector<Formula> formulas;
  for (const std::string& entry : table) {
    if (entry.empty()) break;
    const std::size_t bar = entry.find('|');
    const std::size_t end = entry.find('|', bar + 1);
    formulas.push_back({Upper(entry.substr(0, bar)), Upper(entry.substr(bar + 1, end - bar - 1))});
  }
  return formulas;
}

// The answer for one line.
struct Answer {
  bool supported = true;
  std::string text;  // the result as the engine writes it, or the error text (code page 936)
};

inline constexpr std::string_view kDivideByZero =
    "\xB4\xED\xCE\xF3\xA3\xBA\xB3\xFD\xCA\xFD\xB2\xBB\xC4\xDC\xCE\xAA\xC1\xE3";  // 错误：除数不能为零

class Evaluator {
 public:
  explicit Evaluator(const std::vector<Formula>& formulas) : formulas_(formulas) {}

  Answer Evaluate(std::string_view line) {
    const Decimal value = Whole(line);
    if (unsupported_) return {false, ""};
    if (divideByZero_) return {true, std::string(kDivideByZero)};
    return {true, value.Cut(200).Trimmed().Text()};
  }

 private:
  enum class Kind { Number, Call, Constant };
  struct Factor {
    Decimal value;
    Kind kind = Kind::Number;
  };

  Decimal Whole(std::string_view line) {
    text_ = Upper(line);
    at_ = 0;
    const Decimal value = Sum();
    if (at_ != text_.size()) unsupported_ = true;
    return value;
  }

  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  void Expect(char c) {
    if (!Take(c)) unsupported_ = true;
  }

  Decimal Sum() {
    Decimal value = Product();
    for (;;) {
      if (Take('+')) value = ::cb::reference::Sum(value, Product());
      else if (Take('-')) value = Difference(value, Product());
      else return value;
    }
  }

  Decimal Product() {
    Decimal value = Percent().value;
    for (;;) {
      if (Take('*')) {
        value = ::cb::reference::Product(value, Percent().value);
      } else if (Take('/')) {
        const Decimal divisor = Percent().value;
        const std::optional<Decimal> q = Quotient(value, divisor);
        if (!q) divideByZero_ = true;
        value = q.value_or(Decimal{});
      } else {
        return value;
      }
    }
  }

  Factor Percent() {
    Factor f = Power();
    while (Take('%')) {
      if (f.kind == Kind::Constant) unsupported_ = true;
      f = {*Quotient(f.value, Decimal::Parse("100")), Kind::Number};
    }
    return f;
  }

  Factor Power() {
    Factor base = Signed();
    while (Take('^')) {
      const Factor exponent = Signed();
      if (base.kind != Kind::Number || exponent.kind != Kind::Number) unsupported_ = true;
      base = {Raised(base.value, exponent.value), Kind::Number};
    }
    return base;
  }

  Decimal Raised(const Decimal& base, const Decimal& exponent) {
    const Decimal n = exponent.Trimmed();
    const int power = n.scale == 0 && n.digits.Digits().size() == 1 ? std::stoi(n.Text()) : 99;
    if (power < -6 || power > 8) {
      unsupported_ = true;
      return Decimal{};
    }
    if (base.IsZero()) return Decimal{};
    if (power == 0) return Decimal::Parse("1");
    if (exponent.Text() == "1") return base;  // the base's own text
    if (base.Significant() > 12) unsupported_ = true;
    Decimal result = Decimal::Parse("1");
    for (int i = 0; i < std::abs(power); ++i) result = ::cb::reference::Product(result, base);
    if (power < 0) {
      // Only a quotient that ends is a double's exact value.
      Natural q, r;
      const Decimal whole = result.Trimmed();
      Natural::Divide(TenTo(whole.scale + 40), whole.digits, q, r);
      if (!r.IsZero()) {
        unsupported_ = true;
        return Decimal{};
      }
      result = Decimal{whole.negative, q, 40}.Trimmed();
    }
    if (result.Significant() > 12 || Compare(result.Cut(0).digits, TenTo(15)) >= 0) unsupported_ = true;
    return result;
  }

  Factor Signed() {
    bool negative = false;
    while (Take('-')) negative = !negative;
    Factor f = Primary();
    if (negative) f.value = Negated(f.value);
    return f;
  }

  static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80; }

  Factor Primary() {
    const char c = Peek();
    if ((c >= '0' && c <= '9') || c == '.') return {Decimal::Parse(NumberText(false)), Kind::Number};
    if (Take('(')) {
      const Decimal inside = Sum();
      Expect(')');
      return {inside.Cut(200), Kind::Number};
    }
    std::size_t end = at_;
    while (end < text_.size() && IsLetter(text_[end])) ++end;
    const std::string name(text_.substr(at_, end - at_));
    if (name.empty()) {
      unsupported_ = true;
      at_ = text_.size();
      return {};
    }
    at_ = end;
    if (name == "PI") return {Decimal::Parse("3.1415926535897932384626433832795"), Kind::Constant};
    if (name == "E") return {Decimal::Parse("2.718282"), Kind::Constant};
    if (name == "ABS" || name == "SGN" || name == "INT" || name == "FIX") {
      Expect('(');
      const Decimal argument = Sum().Cut(200);
      Expect(')');
      return {Builtin(name, argument), Kind::Call};
    }
    if (name == "PJS") return {Mean(), Kind::Call};
    for (const Formula& formula : formulas_) {
      if (formula.name == name) return {Expanded(formula), Kind::Number};
    }
    unsupported_ = true;
    at_ = text_.size();
    return {};
  }

  // A number as written: digits with one point, signs first when `allowSign`.
  std::string NumberText(bool allowSign) {
    const std::size_t begin = at_;
    while (allowSign && Take('-')) {
    }
    bool point = false;
    while ((Peek() >= '0' && Peek() <= '9') || (Peek() == '.' && !point)) {
      if (text_[at_++] == '.') point = true;
    }
    const std::string written(text_.substr(begin, at_ - begin));
    if (written.find_first_of("0123456789") == std::string::npos) unsupported_ = true;
    return written;
  }

  static Decimal Builtin(const std::string& name, const Decimal& x) {
    if (name == "ABS") return ThroughDouble(x, [](double v) { return v < 0 ? -v : v; });
    if (name == "SGN") return ThroughDouble(x, [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; });
    if (name == "INT") return ThroughDouble(x, [](double v) { return std::floor(v); });
    return ThroughDouble(x, [](double v) { return std::trunc(v); });
  }

  // PJS(v1,v2,...): each value a signed number or a signed bracket.
  Decimal Mean() {
    Expect('(');
    Decimal total;
    int count = 0;
    do {
      bool negative = false;
      while (Take('-')) negative = !negative;
      Decimal value;
      if (Take('(')) {
        value = Sum().Cut(200);
        Expect(')');
      } else {
        value = Decimal::Parse(NumberText(false));
      }
      total = ::cb::reference::Sum(total, negative ? Negated(value) : value);
      ++count;
    } while (Take(','));
    Expect(')');
    if (count < 2) unsupported_ = true;
    return *Quotient(total, Decimal::Parse(std::to_string(count)));
  }

  // A formula's call: its arguments' texts put in for its letters, and the
  // expression read as a bracket of its own.
  Decimal Expanded(const Formula& formula) {
    Expect('(');
    std::vector<std::string> arguments;
    do {
      arguments.push_back(NumberText(true));
    } while (Take(','));
    Expect(')');
    std::string expression;
    for (std::size_t i = 0; i < formula.expression.size(); ++i) {
      const char c = formula.expression[i];
      const auto letterAt = [&formula](std::size_t k) {
        return k < formula.expression.size() && formula.expression[k] >= 'A' && formula.expression[k] <= 'Z';
      };
      const bool alone = letterAt(i) && (i == 0 || !letterAt(i - 1)) && !letterAt(i + 1);
      if (!alone) {
        expression += c;
        continue;
      }
      const auto slot = static_cast<std::size_t>(c - 'A');
      if (slot >= arguments.size()) {
        unsupported_ = true;
        return {};
      }
      expression += arguments[slot];
    }
    Evaluator inner(formulas_);
    const Decimal value = inner.Whole("(" + expression + ")");
    unsupported_ = unsupported_ || inner.unsupported_;
    divideByZero_ = divideByZero_ || inner.divideByZero_;
    return value;
  }

  const std::vector<Formula>& formulas_;
  std::string text_;
  std::size_t at_ = 0;
  bool unsupported_ = false;
  bool divideByZero_ = false;
};

}  // namespace cb::reference
