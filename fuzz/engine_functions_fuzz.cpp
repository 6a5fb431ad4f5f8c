// libFuzzer target for the readers of the named functions and for user
// formulas written by the input itself. The first byte picks the reader; the
// rest is its text. Mode 7 splits the rest at "\n": every line but the last is
// a formula text ("name|expression|description"), the last is the line to
// evaluate, so self-calling, mutually calling and malformed formulas are all
// reached. Checks round trips and result kinds; crashes, hangs and unbounded
// allocations are the sanitizers' and libFuzzer's to report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/date_text.h"
#include "engine/base_conversion.h"
#include "engine/date_functions.h"
#include "engine/engine_errors.h"
#include "engine/eval_expression.h"
#include "engine/list_functions.h"
#include "engine/solver24.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Base conversion of the digits of the input must come back unchanged.
void RoundTrip(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  for (int base : {16, 8, 2}) {
    Check(cb::FromBase(cb::ToBase(digits, base), base) == digits);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 8) {
    case 0: {
      cb::DateFromText(rest);
      cb::TimeFromText(rest);
      cb::DateTimeFromText(rest);
      break;
    }
    case 1: {
      for (int base : {16, 8, 2}) {
        cb::ToBase(rest, base);
        const std::string from = cb::FromBase(rest, base);
        Check(cb::IsErrorText(from) || from.find_first_not_of("0123456789") == std::string::npos);
      }
      RoundTrip(rest);
      break;
    }
    case 2: cb::FuncRsd(rest); break;
    case 3:
      cb::FuncWda(rest);
      cb::FuncDad(rest);
      cb::FuncDdf(rest);
      break;
    case 4:
      cb::FuncMxs(rest);
      cb::FuncMis(rest);
      break;
    case 5: cb::FuncPjs(rest); break;
    default: {
      std::vector<std::string> formulas;
      std::size_t start = 0;
      std::size_t newline;
      while ((newline = rest.find('\n', start)) != std::string_view::npos && formulas.size() < 200) {
        formulas.emplace_back(rest.substr(start, newline - start));
        start = newline + 1;
      }
      const cb::EvalResult result = cb::EvalExpression(rest.substr(start), formulas);
      // Only one way round: a typed "错误" that no pass reduces comes back as text.
      Check(result.kind != cb::EvalKind::Error || cb::IsErrorText(result.text));
      break;
    }
  }
  return 0;
}
