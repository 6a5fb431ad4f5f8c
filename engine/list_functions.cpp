/*
 * Computes a list's mean in decimal text, and its greatest common divisor and least common
 * multiple in 64-bit integers from a shared reader that refuses the whole list when one value is
 * out of range.
 */
#include "engine/list_functions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/decimal_arithmetic.h"
#include "engine/function_errors.h"
#include "common/core/number_text.h"

namespace cb {
namespace {

// The views point into `text`, which must outlive them. Empty fields are kept: "1,,2" gives three
// values, and an empty text gives one.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      values.push_back(text.substr(start));
      return values;
    }
    values.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// The values of MXS and MIS: each rounded half to even, all 1..2^31-1.
std::optional<std::vector<std::int64_t>> ReadPositiveIntegers(std::string_view text) {
  const std::vector<std::string_view> fields = SplitAtCommas(text);
  if (fields.size() < 2) return std::nullopt;
  std::vector<std::int64_t> values;
  values.reserve(fields.size());
  for (std::string_view field : fields) {
    const double v = RoundHalfEven(ReadNumberPrefix(field));
    // Negated so that a NaN fails too; must come before the cast, which is undefined for a double
    // out of range.
    if (!(v >= 1.0 && v <= 2147483647.0)) return std::nullopt;
    values.push_back(static_cast<std::int64_t>(v));
  }
  return values;
}

// Euclid's algorithm; if a < b the first round only swaps them: 12 and 18 become (18,12), (12,6),
// (6,0), giving 6.
std::int64_t Gcd(std::int64_t a, std::int64_t b) {
  while (b != 0) {
    const std::int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

}  // namespace

std::string FuncPjs(std::string_view arguments) {
  const std::vector<std::string_view> values = SplitAtCommas(arguments);
  if (values.size() < 2) return FunctionArgumentError("Pjs");
  std::string sum;
  for (std::string_view value : values) sum = DecimalAdd(sum, std::string(value));
  return DecimalDivide(sum, std::to_string(values.size()));
}

std::string FuncMxs(std::string_view arguments) {
  const auto values = ReadPositiveIntegers(arguments);
  if (!values) return FunctionArgumentError("Mxs");
  std::int64_t divisor = (*values)[0];
  for (std::int64_t v : *values) divisor = Gcd(divisor, v);
  return std::to_string(divisor);
}

std::string FuncMis(std::string_view arguments) {
  const auto values = ReadPositiveIntegers(arguments);
  if (!values) return FunctionArgumentError("Mis");
  std::int64_t multiple = 1;
  for (std::int64_t v : *values) {
    // Dividing out the common part first gives the least multiple: for 4,6,8 the steps 4, 3, 2
    // build 4, 12, 24.
    const std::int64_t step = v / Gcd(multiple, v);
    // Tested by division, before the product can overflow; `step` is at least 1.
    if (multiple > std::numeric_limits<std::int64_t>::max() / step) return FunctionArgumentError("Mis");
    multiple *= step;
  }
  return std::to_string(multiple);
}

}  // namespace cb
