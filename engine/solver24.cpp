/*
 * Searches for ways to join four numbers into an expression worth 24 and returns them as a code
 * page 936 text. FuncRsd cuts its argument text into four values, ending with an error text when
 * one is missing or out of range, then tries the shapes of the catalogue on the orderings
 * PermuteFour gives. For each trial the shape's skip test runs before its value function, and
 * BuildLine spells out a hit. The order of the two tables is therefore the order of the listed
 * solutions. The tables are constant and the search keeps its results in locals, so calls share no
 * state.
 */
#include "engine/solver24.h"

#include <cstddef>

#include "engine/function_errors.h"
#include "common/core/number_text.h"

namespace cb {
namespace {

// One expression shape: its line template over a, b, c, d (with ASCII + - * /
// standing for the full-width signs of the line), its value, and whether an
// ordering must be skipped because a divisor is 0.
struct Shape {
  // Printed for a hit but never evaluated, so it must spell the same formula as `value`; nothing
  // checks that the two agree.
  const char* line;
  double (*value)(double a, double b, double c, double d);
  // Asked first, with the same four numbers; when it returns true, `value` is not called for that
  // ordering.
  bool (*skip)(double a, double b, double c, double d);
};

// Stands in for shapes without a division, so that the search can call `skip` without a null
// check.
bool NoTest(double, double, double, double) { return false; }
bool TestB(double, double b, double, double) { return b == 0; }
bool TestC(double, double, double c, double) { return c == 0; }
bool TestD(double, double, double, double d) { return d == 0; }
bool TestCD(double, double, double c, double d) { return c == 0 || d == 0; }
bool TestBD(double, double b, double, double d) { return b == 0 || d == 0; }
// For a/(b-c/d): d is tested first, and the || keeps c / d from being computed when d is 0. With
// b=2, c=6, d=3 the inner divisor is 2 - 2 = 0, so the ordering is skipped.
bool TestDThenBMinusCOverD(double, double b, double c, double d) { return d == 0 || b - c / d == 0; }
// Since FuncRsd admits no negative number, the sum is 0 only when b and c are both 0.
bool TestDThenBPlusCOverD(double, double b, double c, double d) { return d == 0 || b + c / d == 0; }

// The catalogue, in the order its solutions are listed. Shape 1 is tried
// with the first ordering only.
const Shape kShapes[] = {
    {"a+b+c+d=24", [](double a, double b, double c, double d) { return a + b + c + d; }, NoTest},
    {"a+b+c-d=24", [](double a, double b, double c, double d) { return a + b + c - d; }, NoTest},
    {"a*b+c+d=24", [](double a, double b, double c, double d) { return a * b + c + d; }, NoTest},
    {"a*b+c-d=24", [](double a, double b, double c, double d) { return a * b + c - d; }, NoTest},
    {"a*b*c+d=24", [](double a, double b, double c, double d) { return a * b * c + d; }, NoTest},
    {"a*b*c-d=24", [](double a, double b, double c, double d) { return a * b * c - d; }, NoTest},
    {"a*b*c*d=24", [](double a, double b, double c, double d) { return a * b * c * d; }, NoTest},
    {"a*b+c*d=24", [](double a, double b, double c, double d) { return a * b + c * d; }, NoTest},
    {"a*b-c*d=24", [](double a, double b, double c, double d) { return a * b - c * d; }, NoTest},
    {"a/b+c+d=24", [](double a, double b, double c, double d) { return a / b + c + d; }, TestB},
    {"a*b/c+d=24", [](double a, double b, double c, double d) { return a * b / c + d; }, TestC},
    {"a*b/c-d=24", [](double a, double b, double c, double d) { return a * b / c - d; }, TestC},
    {"a*b*c/d=24", [](double a, double b, double c, double d) { return a * b * c / d; }, TestD},
    {"a*b/c/d=24", [](double a, double b, double c, double d) { return a * b / c / d; }, TestCD},
    {"(a+b)*c/d=24", [](double a, double b, double c, double d) { return (a + b) * c / d; }, TestD},
    {"(a+b)*c*d=24", [](double a, double b, double c, double d) { return (a + b) * c * d; }, NoTest},
    {"(a+b)*(c+d)=24", [](double a, double b, double c, double d) { return (a + b) * (c + d); }, NoTest},
    {"(a+b)*(c-d)=24", [](double a, double b, double c, double d) { return (a + b) * (c - d); }, NoTest},
    {"(a-b)*(c-d)=24", [](double a, double b, double c, double d) { return (a - b) * (c - d); }, NoTest},
    {"(a-b)*c/d=24", [](double a, double b, double c, double d) { return (a - b) * c / d; }, TestD},
    {"(a-b)*c*d=24", [](double a, double b, double c, double d) { return (a - b) * c * d; }, NoTest},
    {"(a+b+c)*d=24", [](double a, double b, double c, double d) { return (a + b + c) * d; }, NoTest},
    {"(a+b+c)/d=24", [](double a, double b, double c, double d) { return (a + b + c) / d; }, TestD},
    {"(a+b-c)*d=24", [](double a, double b, double c, double d) { return (a + b - c) * d; }, NoTest},
    {"(b+c)*a+d=24", [](double a, double b, double c, double d) { return (b + c) * a + d; }, NoTest},
    {"(b-c)*a+d=24", [](double a, double b, double c, double d) { return (b - c) * a + d; }, NoTest},
    {"(b+c)*a-d=24", [](double a, double b, double c, double d) { return (b + c) * a - d; }, NoTest},
    {"(b-c)*a-d=24", [](double a, double b, double c, double d) { return (b - c) * a - d; }, NoTest},
    {"a+(b+c)/d=24", [](double a, double b, double c, double d) { return a + (b + c) / d; }, TestD},
    {"(b-c/d)*a=24", [](double a, double b, double c, double d) { return (b - c / d) * a; }, TestD},
    {"a+b-(c/d)=24", [](double a, double b, double c, double d) { return a + b - (c / d); }, TestD},
    {"(b-c-d)*a=24", [](double a, double b, double c, double d) { return (b - c - d) * a; }, NoTest},
    // The only template with a blank before "=24"; kept, since users may
    // compare lines by text.
    {"(b-c*d)*a =24", [](double a, double b, double c, double d) { return (b - c * d) * a; }, NoTest},
    {"(c*d+b)*a=24", [](double a, double b, double c, double d) { return (c * d + b) * a; }, NoTest},
    {"(c/d+b)*a=24", [](double a, double b, double c, double d) { return (c / d + b) * a; }, TestD},
    {"(a*b-c)*d=24", [](double a, double b, double c, double d) { return (a * b - c) * d; }, NoTest},
    {"(a*b+c)*d=24", [](double a, double b, double c, double d) { return (a * b + c) * d; }, NoTest},
    {"(a*b-c)/d=24", [](double a, double b, double c, double d) { return (a * b - c) / d; }, TestD},
    {"(a*b+c)/d=24", [](double a, double b, double c, double d) { return (a * b + c) / d; }, TestD},
    {"a/(b-c/d)=24", [](double a, double b, double c, double d) { return a / (b - c / d); }, TestDThenBMinusCOverD},
    {"a/(b+c/d)=24", [](double a, double b, double c, double d) { return a / (b + c / d); }, TestDThenBPlusCOverD},
    {"(a/b-c)/d=24", [](double a, double b, double c, double d) { return (a / b - c) / d; }, TestBD},
    {"(a/b-c)*d=24", [](double a, double b, double c, double d) { return (a / b - c) * d; }, TestB},
    {"(a/b+c)*d=24", [](double a, double b, double c, double d) { return (a / b + c) * d; }, TestB},
    {"(a/b+c)/d=24", [](double a, double b, double c, double d) { return (a / b + c) / d; }, TestBD},
};
// Adding or removing a shape means changing this count too. The search takes its bound from the
// table itself, but it treats the first entry specially, so the plain sum must stay in front.
static_assert(sizeof kShapes / sizeof kShapes[0] == 45, "the catalogue has 45 shapes");

// Ordering k (1..24): the argument index (0..3) placed at a, b, c, d.
constexpr unsigned char kOrderings[24][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 3, 1, 2}, {0, 2, 3, 1}, {0, 3, 2, 1}, {1, 0, 2, 3}, {1, 0, 3, 2},
    {2, 0, 1, 3}, {3, 0, 1, 2}, {2, 0, 3, 1}, {3, 0, 2, 1}, {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 1, 0, 3}, {3, 1, 0, 2},
    {2, 3, 0, 1}, {3, 2, 0, 1}, {1, 2, 3, 0}, {1, 3, 2, 0}, {2, 1, 3, 0}, {3, 1, 2, 0}, {2, 3, 1, 0}, {3, 2, 1, 0},
};

// Code page 936 texts of the result.
constexpr std::string_view kPlus = "\xA3\xAB";                                                       // ＋
constexpr std::string_view kMinus = "\xA3\xAD";                                                      // －
constexpr std::string_view kTimes = "\xA1\xC1";                                                      // ×
constexpr std::string_view kDivide = "\xA1\xC2";                                                     // ÷
constexpr std::string_view kNoSolution = "\xCE\xDE\xBD\xE2";                                         // 无解
constexpr std::string_view kCountHead = "\xB9\xB2\xD3\xD0";                                          // 共有
constexpr std::string_view kCountTail = "\xD6\xD6\xBD\xE2\xB7\xA8\xA3\xAC\xC8\xE7\xCF\xC2\xA3\xBA";  // 种解法，如下：

// "Rsd 第n个参数错误"
std::string FieldError(int n) {
  // The text is put together from pieces because the digit varies; a single character is enough,
  // as the caller passes 1 to 4.
  std::string text = "Rsd \xB5\xDA";  // Rsd 第
  text += static_cast<char>('0' + n);
  text += "\xB8\xF6\xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3";  // 个参数错误
  return text;
}

// Reads the template once and appends to a separate text, so inserted numbers are never scanned
// for letters or signs. Brackets, "=24" and the blank are copied as they stand: "(a+b)*c/d=24"
// with 1, 2, 8, 1 becomes "(1＋2)×8÷1=24".
std::string BuildLine(const char* pattern, const std::array<std::string, 4>& numbers) {
  std::string line;
  for (const char* p = pattern; *p != '\0'; ++p) {
    switch (*p) {
      case 'a': line += numbers[0]; break;
      case 'b': line += numbers[1]; break;
      case 'c': line += numbers[2]; break;
      case 'd': line += numbers[3]; break;
      case '+': line += kPlus; break;
      case '-': line += kMinus; break;
      case '*': line += kTimes; break;
      case '/': line += kDivide; break;
      default: line += *p; break;
    }
  }
  return line;
}

}  // namespace

// `k` counts from 1. Ordering 4 is {0, 3, 1, 2}, so 1, 2, 3, 4 becomes 1, 4, 2, 3; a `k` outside
// the table returns the numbers unchanged.
std::array<float, 4> PermuteFour(int k, const std::array<float, 4>& x) {
  if (k < 1 || k > 24) return x;
  const unsigned char* order = kOrderings[k - 1];
  return {x[order[0]], x[order[1]], x[order[2]], x[order[3]]};
}

// Fields are checked from left to right and the first problem ends the call: "30,2" reports
// parameter 1 as out of range before the missing fields are noticed.
std::string FuncRsd(std::string_view arguments) {
  std::array<float, 4> x{};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = arguments.find(',', start);
    std::string_view field;
    if (i < 3) {
      // The first three fields must each end with a comma, so "1,2,3" stops here at the third.
      if (comma == std::string_view::npos) return FunctionArgumentError("Rsd");
      field = arguments.substr(start, comma - start);
      start = comma + 1;
    } else {
      // `start` is at most the text's length, so substr cannot throw even for "1,2,3,"; the empty
      // rest is refused by the next test. Whatever follows a fourth comma is ignored.
      field = comma == std::string_view::npos ? arguments.substr(start) : arguments.substr(start, comma - start);
      if (start >= arguments.size()) return FunctionArgumentError("Rsd");
    }
    x[i] = static_cast<float>(ReadNumberPrefix(field));
    // Written so that a not-a-number is refused too.
    if (!(x[i] >= 0.0f && x[i] <= 20.0f)) return FieldError(i + 1);
  }

  std::string collected;
  int count = 0;
  for (std::size_t s = 0; s < sizeof kShapes / sizeof kShapes[0]; ++s) {
    const Shape& shape = kShapes[s];
    // A plain sum has the same value in every ordering, and the text comparison below would not
    // recognise its reordered spellings as repeats. With 24 orderings for each of the other 44
    // shapes, this makes 1057 trials at most.
    const int last_ordering = s == 0 ? 1 : 24;
    for (int k = 1; k <= last_ordering; ++k) {
      const std::array<float, 4> p = PermuteFour(k, x);
      const double a = p[0], b = p[1], c = p[2], d = p[3];
      // Zero is an accepted input, so this must come before the value is computed.
      if (shape.skip(a, b, c, d)) continue;
      // One rounding to single precision: exact double steps, then the
      // comparison that 8÷(3－8÷3) passes.
      const volatile float value = static_cast<float>(shape.value(a, b, c, d));
      // Near 24, neighbouring floats are about 0.0000019 apart, so exact equality here accepts a
      // double result within roughly half of that.
      if (value != 24.0f) continue;
      // Taken from the permuted numbers, so that the printed line matches the ordering that was
      // evaluated.
      const std::array<std::string, 4> numbers = {SingleToText(p[0]), SingleToText(p[1]), SingleToText(p[2]),
                                                  SingleToText(p[3])};
      const std::string line = BuildLine(shape.line, numbers);
      // Equal inputs make different orderings spell the same line. For 2, 2, 2, 3 all 24 orderings
      // of a*b*c*d hit, but they give only four spellings, one for each place of the 3.
      if (collected.find(line) != std::string::npos) continue;
      // The break goes in front of each line, which also parts the first solution from the heading
      // and leaves none at the end.
      collected += "\r\n";
      collected += line;
      ++count;
    }
  }
  if (count == 0) return std::string(kNoSolution);
  // The heading can only be built now, because it carries the final count.
  std::string result(kCountHead);
  result += std::to_string(count);
  result += kCountTail;
  result += collected;
  return result;
}

}  // namespace cb
