// libFuzzer target for the expression engine: any bytes as one line for
// EvalExpression (with the ten default user formulas), or split in two as the
// operands of the decimal operations. Checks that the result kind agrees with
// the text, and that the fast multiplication and division give the
// schoolbook ones' limbs (with tiny thresholds too, so that short operands
// take every recursive step); crashes, hangs and unbounded allocations are
// the sanitizers' and libFuzzer's to report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/default_formulas.h"
#include "engine/decimal_arithmetic.h"
#include "engine/engine_errors.h"
#include "engine/eval_expression.h"
#include "engine/limb_math.h"

namespace {

const cb::UserFormulaTable& Formulas() {
  static const cb::UserFormulaTable table = cb::DefaultUserFormulaTable();
  return table;
}

void CheckKind(const cb::EvalResult& result) {
  const bool error = cb::IsErrorText(result.text);
  if ((result.kind == cb::EvalKind::Error) != error) std::abort();
  if (result.kind == cb::EvalKind::Number && !cb::IsNumberText(result.text)) std::abort();
  const bool overflow = !error && result.text.find("e+") != std::string::npos;
  if ((result.kind == cb::EvalKind::Overflow) != overflow) std::abort();
}

constexpr cb::digits::FastThresholds kTinyThresholds{2, 2};

cb::digits::Limbs Trimmed(cb::digits::Limbs limbs) {
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  return limbs;
}

void CheckFastMultiply(std::string_view a, std::string_view b) {
  const cb::digits::Limbs x = cb::digits::LimbsFromDigits(a);
  const cb::digits::Limbs y = cb::digits::LimbsFromDigits(b);
  const cb::digits::Limbs expected = cb::digits::MultiplyLimbsSchoolbook(x, y);
  if (cb::digits::MultiplyLimbs(x, y) != expected) std::abort();
  if (cb::digits::MultiplyLimbs(x, y, kTinyThresholds) != expected) std::abort();
}

void CheckFastDivide(std::string_view a, std::string_view b) {
  const cb::digits::Limbs x = cb::digits::LimbsFromDigits(a);
  const cb::digits::Limbs y = cb::digits::LimbsFromDigits(b);
  if (y.empty()) return;
  const cb::digits::LimbDivision expected = cb::digits::DivideLimbsSchoolbook(x, y);
  for (const cb::digits::FastThresholds& at : {cb::digits::FastThresholds{}, kTinyThresholds}) {
    const cb::digits::LimbDivision got = cb::digits::DivideLimbs(x, y, at);
    if (Trimmed(got.quotient) != Trimmed(expected.quotient) || got.exact != expected.exact) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const unsigned mode = data[0] % 8;
  if (mode >= 5) {
    CheckKind(cb::EvalExpression(rest, Formulas()));
    return 0;
  }
  const std::size_t cut = rest.find('\t');
  const std::string_view a = rest.substr(0, cut);
  const std::string_view b = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  switch (mode) {
    case 0: cb::DecimalAdd(a, b); break;
    case 1: cb::DecimalSubtract(a, b); break;
    case 2:
      cb::DecimalMultiply(a, b);
      CheckFastMultiply(a, b);
      break;
    case 3:
      cb::DecimalDivide(a, b);
      CheckFastDivide(a, b);
      break;
    default: cb::DecimalPower(a, b); break;
  }
  return 0;
}
