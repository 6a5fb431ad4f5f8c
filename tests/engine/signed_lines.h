// Lines with a sign in every place one may stand, for the differential test
// and the signed-lines fuzz target: before numbers, brackets, calls (ABS,
// SGN, INT, FIX, PJS and user formulas), constants and factors with "%";
// after every operator, "(" and ","; brackets nested a few levels; signs
// doubled and tripled now and then. Every line is made twice: in ASCII, and
// dressed in the Chinese and full-width forms a user may type instead
// (digits, operators, brackets, the point, the comma, "%", and 负 for a sign).
//
// The ASCII line is what expression_reference.h reads; the dressed one goes
// to the engine only. Both are code page 936.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace cb::test {

// The choices a line is made of: Pick(n) is one of 0 to n - 1.
class Choices {
 public:
  virtual ~Choices() = default;
  virtual unsigned Pick(unsigned n) = 0;
  bool Chance(unsigned percent) { return Pick(100) < percent; }
  template <typename T, std::size_t N>
  const T& OneOf(const T (&items)[N]) {
    return items[Pick(static_cast<unsigned>(N))];
  }
};

class RandomChoices : public Choices {
 public:
  explicit RandomChoices(std::uint32_t seed) : rng_(seed) {}
  unsigned Pick(unsigned n) override { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// Choices read from bytes (a fuzzer's input); 0 once they are used up.
class ByteChoices : public Choices {
 public:
  ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Pick(unsigned n) override { return at_ < size_ ? data_[at_++] % n : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The formulas the lines call, in code page 936: "负数" begins with the word
// for "negative", which is a name here and a sign elsewhere.
inline const std::vector<std::string>& SignedLineFormulas() {
  static const std::vector<std::string> table = {
      "Ssa|a*b/2|", "Stx|(a+b)*c/2|", "Neg|-a|", "Sq|a^2|", "Dif|a-b|", "Dbl|Ssa(a,2)*2|",
      "\xB8\xBA\xCA\xFD|-a|",  // 负数|-a|
      ""};
  return table;
}

class SignedLineMaker {
 public:
  explicit SignedLineMaker(Choices& choices) : c_(choices) {}

  std::string Line() { return Sum(3); }

 private:
  std::string Signs() {
    const unsigned roll = c_.Pick(100);
    return roll < 55 ? "" : roll < 88 ? "-" : roll < 97 ? "--" : "---";
  }

  std::string Number() {
    std::string digits = std::to_string(c_.Pick(c_.Chance(70) ? 20 : 100000));
    switch (c_.Pick(10)) {
      case 0: return digits + "." + std::to_string(c_.Pick(100));
      case 1: return "." + std::to_string(1 + c_.Pick(999));
      case 2: return digits + ".";
      case 3: return digits + "." + std::to_string(1 + c_.Pick(9)) + "0";  // a trailing zero
      case 4: return c_.Chance(50) ? ".0" : "0.00";
      default: return digits;
    }
  }

  std::string Sum(int depth) {
    std::string text = Product(depth);
    for (unsigned n = c_.Pick(3); n > 0; --n) text += (c_.Chance(50) ? "+" : "-") + Product(depth);
    return text;
  }

  std::string Product(int depth) {
    std::string text = Percent(depth);
    for (unsigned n = c_.Pick(3); n > 0; --n) text += (c_.Chance(60) ? "*" : "/") + Percent(depth);
    return text;
  }

  std::string Percent(int depth) {
    if (c_.Chance(12)) return Power(depth) + (c_.Chance(85) ? "%" : "%%");
    if (c_.Chance(6) && depth > 0) {
      // A constant: never before "%" or "^", where it is no stand-alone name.
      return Signs() + (c_.Chance(50) ? (c_.Chance(50) ? "PI" : "pi") : (c_.Chance(50) ? "E" : "e"));
    }
    return Power(depth);
  }

  // A factor, or a power of small operands: a whole number, a bracket of a
  // short sum, a formula's value, a zero in its typed and computed forms
  // (signed too, by the signs in front); exponents -3 to 4.
  std::string Power(int depth) {
    if (!c_.Chance(12)) return Signs() + Primary(depth);
    static const char* const bases[] = {"2",      "3",      "0.5",    "1.5",    "10",  "(1-3)", "(0-2)",
                                        "(2-5)",  "Neg(2)", "Sq(-2)", "0",      ".0",  "0.00",  "(1-1)",
                                        "Neg(0)", "(2-2)"};
    static const char* const exponents[] = {"0", "1", "2", "3", "4", "(1-3)", "(0-1)", "(4-2)"};
    std::string text = Signs() + c_.OneOf(bases) + "^" + Signs() + c_.OneOf(exponents);
    if (c_.Chance(20)) text += "^" + std::string(c_.Chance(50) ? "2" : "-1");
    return text;
  }

  std::string Primary(int depth) {
    const unsigned roll = c_.Pick(100);
    if (roll < 45 || depth == 0) return Number();
    if (roll < 70) return "(" + Signs() + Sum(depth - 1) + ")";
    if (roll < 82) {
      static const char* const names[] = {"ABS", "SGN", "INT", "FIX", "abs", "Sgn"};
      return c_.OneOf(names) + ("(" + Sum(depth - 1) + ")");
    }
    if (roll < 87) {
      std::string text = c_.Chance(50) ? "PJS(" : "pjs(";
      for (unsigned n = 2 + c_.Pick(3); n > 0; --n) {
        text += Signs() + (c_.Chance(60) ? Number() : "(" + Sum(depth - 1) + ")");
        text += n > 1 ? "," : ")";
      }
      return text;
    }
    return Formula();
  }

  // A formula's call: each argument a number, perhaps with signs.
  std::string Formula() {
    struct Call {
      const char* name;
      int arguments;
    };
    static const Call calls[] = {{"Ssa", 2}, {"Stx", 3}, {"Neg", 1}, {"Sq", 1},          {"Dif", 2},
                                 {"Dbl", 1}, {"ssa", 2}, {"neg", 1}, {"\xB8\xBA\xCA\xFD", 1}};
    const Call& call = c_.OneOf(calls);
    std::string text = std::string(call.name) + "(";
    for (int i = 0; i < call.arguments; ++i) {
      const unsigned roll = c_.Pick(100);
      text += (roll < 35 ? "-" : roll < 42 ? "--" : roll < 45 ? "---" : "") + Number();
      text += i + 1 < call.arguments ? "," : ")";
    }
    return text;
  }

  Choices& c_;
};

inline std::string MakeSignedLine(Choices& choices) { return SignedLineMaker(choices).Line(); }

// The same line in the forms a user may type instead, chosen character by
// character (code page 936 escapes; the characters in the comments).
inline std::string DressLine(std::string_view line, Choices& c) {
  static const char* const digits[10][4] = {
      {"0", "\xA3\xB0", "\xC1\xE3", "0"},              // ０ 零
      {"1", "\xA3\xB1", "\xD2\xBB", "\xD2\xBC"},       // １ 一 壹
      {"2", "\xA3\xB2", "\xB6\xFE", "\xB7\xA1"},       // ２ 二 贰
      {"3", "\xA3\xB3", "\xC8\xFD", "\xC8\xFE"},       // ３ 三 叁
      {"4", "\xA3\xB4", "\xCB\xC4", "\xCB\xC1"},       // ４ 四 肆
      {"5", "\xA3\xB5", "\xCE\xE5", "\xCE\xE9"},       // ５ 五 伍
      {"6", "\xA3\xB6", "\xC1\xF9", "\xC2\xBD"},       // ６ 六 陆
      {"7", "\xA3\xB7", "\xC6\xDF", "\xC6\xE2"},       // ７ 七 柒
      {"8", "\xA3\xB8", "\xB0\xCB", "\xB0\xC6"},       // ８ 八 捌
      {"9", "\xA3\xB9", "\xBE\xC5", "\xBE\xC1"},       // ９ 九 玖
  };
  static const char* const plus[] = {"+", "\xBC\xD3", "\xA3\xAB"};                               // 加 ＋
  static const char* const minus[] = {"-", "\xBC\xF5", "\xA3\xAD", "_"};                         // 减 －
  static const char* const sign[] = {"-", "\xB8\xBA", "\xA3\xAD", "\xBC\xF5"};                   // 负 － 减
  static const char* const times[] = {"*", "\xB3\xCB", "\xA3\xAA", "\xA1\xC1"};                  // 乘 ＊ ×
  static const char* const divide[] = {"/", "\xB3\xFD", "\xA3\xAF", "\\", "\xA1\xC2"};           // 除 ／ ÷
  static const char* const open[] = {"(", "\xA3\xA8", "\xA3\xDB", "\xA3\xFB", "[", "{"};         // （ ［ ｛
  static const char* const close[] = {")", "\xA3\xA9", "\xA3\xDD", "\xA3\xFD", "]", "}"};        // ） ］ ｝
  static const char* const point[] = {".", "\xB5\xE3", "\xA1\xA2", "\xA1\xA3", "\xA3\xAE"};      // 点 、 。 ．
  static const char* const comma[] = {",", "\xA3\xAC"};                                          // ，
  static const char* const percent[] = {"%", "\xA3\xA5"};                                        // ％
  static const char* const power[] = {"^", "\xA3\xDE"};                                          // ＾
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    // A "-" is a sign where no operand ends before it.
    const bool isSign = ch == '-' && (i == 0 || std::string_view("+-*/^(,").find(line[i - 1]) != std::string_view::npos);
    // Blanks go between single-byte characters, never inside a formula's name.
    const bool betweenSingleBytes =
        static_cast<unsigned char>(ch) < 0x80 && (i == 0 || static_cast<unsigned char>(line[i - 1]) < 0x80);
    if (betweenSingleBytes && c.Chance(3)) out += ' ';
    if (ch >= '0' && ch <= '9') out += digits[ch - '0'][c.Pick(4)];
    else if (ch == '+') out += c.OneOf(plus);
    else if (isSign) out += c.OneOf(sign);
    else if (ch == '-') out += c.OneOf(minus);
    else if (ch == '*') out += c.OneOf(times);
    else if (ch == '/') out += c.OneOf(divide);
    else if (ch == '(') out += c.OneOf(open);
    else if (ch == ')') out += c.OneOf(close);
    else if (ch == '.') out += c.OneOf(point);
    else if (ch == ',') out += c.OneOf(comma);
    else if (ch == '%') out += c.OneOf(percent);
    else if (ch == '^') out += c.OneOf(power);
    else out += ch;
  }
  return out;
}

}  // namespace cb::test
