// Benchmarks of the expression engine: the four decimal operations on
// operands of 10 to 10000 digits, and EvalExpression on a fixed mix of
// everyday lines. bench/compare.sh sets these figures beside bc and Python's
// decimal.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/default_formulas.h"
#include "engine/decimal_arithmetic.h"
#include "engine/eval_expression.h"
#include "bench/random_digits.h"

namespace {

using cb::bench::RandomDigits;

template <std::string (*Operation)(std::string_view, std::string_view)>
void BM_Operation(benchmark::State& state) {
  const std::size_t digits = static_cast<std::size_t>(state.range(0));
  const std::string a = RandomDigits(digits, 1);
  const std::string b = RandomDigits(digits, 2);
  for (auto _ : state) benchmark::DoNotOptimize(Operation(a, b));
  state.SetLabel(std::to_string(digits) + " digits");
}

void BM_DecimalAdd(benchmark::State& state) { BM_Operation<cb::DecimalAdd>(state); }
void BM_DecimalSubtract(benchmark::State& state) { BM_Operation<cb::DecimalSubtract>(state); }
void BM_DecimalMultiply(benchmark::State& state) { BM_Operation<cb::DecimalMultiply>(state); }
void BM_DecimalDivide(benchmark::State& state) { BM_Operation<cb::DecimalDivide>(state); }

// A long dividend over a short divisor: the quotient has as many digits.
void BM_DecimalDivideByTenDigits(benchmark::State& state) {
  const std::string a = RandomDigits(static_cast<std::size_t>(state.range(0)), 1);
  const std::string b = RandomDigits(10, 2);
  for (auto _ : state) benchmark::DoNotOptimize(cb::DecimalDivide(a, b));
}

BENCHMARK(BM_DecimalAdd)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DecimalSubtract)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DecimalMultiply)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DecimalDivide)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DecimalDivideByTenDigits)->Arg(100)->Arg(1000)->Arg(10000);

// Lines as people type them into the pad.
const std::vector<std::string> kEverydayLines = {
    "1+2*3",     "12.5*4-3",    "100/7",  "(1+2)*(3+4)",  "2^10",           "1234.56+789.01", "3.1415926*2*2",
    "50%*80",    "-5-5",        "1/3",    "0.1+0.2",      "(12+8)/(5-3)",   "9999*9999",      "2^0.5",
    "7*(8+9)/3", "1,234,567*8", "PI*2^2", "365*24*60*60", "123456789/1000", "15%+0.5",
};

void BM_EvalExpressionEveryday(benchmark::State& state) {
  const cb::UserFormulaTable formulas = cb::DefaultUserFormulaTable();
  for (auto _ : state) {
    for (const std::string& line : kEverydayLines) {
      benchmark::DoNotOptimize(cb::EvalExpression(line, formulas));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEverydayLines.size()));
}
BENCHMARK(BM_EvalExpressionEveryday);

}  // namespace
