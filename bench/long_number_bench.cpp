// Benchmarks of long operands: the whole evaluator on "A*B", "C/B" and "A+B"
// (text in, text out, as bench/compare.sh times GMP and Python's decimal),
// and the limb routines themselves, fast and schoolbook side by side, at the
// sizes where the fast ones take over. Like every benchmark here they run
// with the allocator as the program has it: bench/compare.sh runs them a
// second time, in a process of their own, with glibc's trimming off, to show
// what the allocator costs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>

#include "engine/decimal_arithmetic.h"
#include "engine/default_formulas.h"
#include "engine/eval_expression.h"
#include "bench/random_digits.h"
#include "engine/limb_math.h"

namespace {

using cb::bench::RandomDigits;

// "A*B", both operands n digits.
void BM_EvalLongMultiply(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string line = RandomDigits(n, 1) + "*" + RandomDigits(n, 2);
  const cb::UserFormulaTable formulas = cb::DefaultUserFormulaTable();
  for (auto _ : state) benchmark::DoNotOptimize(cb::EvalExpression(line, formulas));
}
BENCHMARK(BM_EvalLongMultiply)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// "A+B", both operands n digits: no limb arithmetic at all, so what it costs
// beyond reading and writing the texts is the evaluator's own memory.
void BM_EvalLongAdd(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string line = RandomDigits(n, 1) + "+" + RandomDigits(n, 2);
  const cb::UserFormulaTable formulas = cb::DefaultUserFormulaTable();
  for (auto _ : state) benchmark::DoNotOptimize(cb::EvalExpression(line, formulas));
}
BENCHMARK(BM_EvalLongAdd)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// "C/B", C of 2n digits and B of n.
void BM_EvalLongDivide(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string line = RandomDigits(2 * n, 3) + "/" + RandomDigits(n, 4);
  const cb::UserFormulaTable formulas = cb::DefaultUserFormulaTable();
  for (auto _ : state) benchmark::DoNotOptimize(cb::EvalExpression(line, formulas));
}
BENCHMARK(BM_EvalLongDivide)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The resident memory of this process in KiB (Linux), 0 when unknown.
double ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string row; std::getline(status, row);) {
    if (row.rfind("VmRSS:", 0) == 0) return std::stod(row.substr(6));
  }
  return 0;
}

// 199 brackets around "A*B" of 32,000 digits each: every level holds a text
// of the whole inside at once, some 13 MB in all. Its counters are what the
// process holds before the first evaluation and after the last, with the
// caller's result still alive: the peak is not kept.
void BM_DeepBracketsAroundLongProduct(benchmark::State& state) {
  const std::string line =
      std::string(199, '(') + RandomDigits(32000, 1) + "*" + RandomDigits(32000, 2) + std::string(199, ')');
  const double before = ResidentKiB();
  cb::EvalResult result;
  for (auto _ : state) {
    result = cb::EvalExpression(line);
    benchmark::DoNotOptimize(result);
  }
  state.counters["rss_before_KiB"] = before;
  state.counters["rss_after_KiB"] = ResidentKiB();
}
BENCHMARK(BM_DeepBracketsAroundLongProduct)->Unit(benchmark::kMillisecond);

// DecimalDivide alone on the same shape, up to the 30000-digit divisor that
// no line can hold.
void BM_DecimalDivideTwoByOne(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string c = RandomDigits(2 * n, 3);
  const std::string b = RandomDigits(n, 4);
  for (auto _ : state) benchmark::DoNotOptimize(cb::DecimalDivide(c, b));
}
BENCHMARK(BM_DecimalDivideTwoByOne)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(30000)->Unit(benchmark::kMicrosecond);

cb::digits::Limbs RandomLimbs(std::size_t n, unsigned seed) {
  return cb::digits::LimbsFromDigits(RandomDigits(n * cb::digits::kLimbDigits, seed));
}

// Multiplication of two n-limb numbers with the Karatsuba threshold at t
// (args n, t): the threshold is where the curve over t is lowest.
void BM_MultiplyLimbs(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  cb::digits::FastThresholds at;
  at.karatsuba = static_cast<std::size_t>(state.range(1));
  const cb::digits::Limbs a = RandomLimbs(n, 5), b = RandomLimbs(n, 6);
  for (auto _ : state) benchmark::DoNotOptimize(cb::digits::MultiplyLimbs(a, b, at));
}
BENCHMARK(BM_MultiplyLimbs)
    ->ArgsProduct({{32, 48, 64, 96, 128, 256, 1024, 3750}, {16, 32, 48, 64, 80, 96, 128, 1 << 20}})
    ->Unit(benchmark::kMicrosecond);

void BM_MultiplyLimbsSchoolbook(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const cb::digits::Limbs a = RandomLimbs(n, 5), b = RandomLimbs(n, 6);
  for (auto _ : state) benchmark::DoNotOptimize(cb::digits::MultiplyLimbsSchoolbook(a, b));
}
BENCHMARK(BM_MultiplyLimbsSchoolbook)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// A 2n-limb number by an n-limb one with the division threshold at t (args
// n, t).
void BM_DivideLimbs(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  cb::digits::FastThresholds at;
  at.division = static_cast<std::size_t>(state.range(1));
  const cb::digits::Limbs u = RandomLimbs(2 * n + 26, 7), v = RandomLimbs(n, 8);
  for (auto _ : state) benchmark::DoNotOptimize(cb::digits::DivideLimbs(u, v, at));
}
BENCHMARK(BM_DivideLimbs)
    ->ArgsProduct({{32, 64, 128, 256, 1250, 2500}, {12, 16, 24, 32, 48, 64, 1 << 20}})
    ->Unit(benchmark::kMicrosecond);

// Text to limbs and back: the evaluator's whole share of a 30000-digit product.
void BM_DigitsToLimbsAndBack(benchmark::State& state) {
  const std::string text = RandomDigits(static_cast<std::size_t>(state.range(0)), 9);
  for (auto _ : state) {
    benchmark::DoNotOptimize(cb::digits::DigitsFromLimbs(cb::digits::LimbsFromDigits(text), text.size()));
  }
}
BENCHMARK(BM_DigitsToLimbsAndBack)->Arg(60000)->Unit(benchmark::kMicrosecond);

}  // namespace
