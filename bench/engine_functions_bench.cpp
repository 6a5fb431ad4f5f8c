// Benchmarks of the engine's functions: one sweep of the function pass, a
// user-formula call through EvalExpression, the 24-point solver, and the base
// conversions of 30-digit numbers.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/default_formulas.h"
#include "engine/base_conversion.h"
#include "engine/eval_expression.h"
#include "engine/function_pass.h"
#include "engine/normalize_expression.h"
#include "engine/solver24.h"
#include "engine/user_formula.h"

namespace {

const cb::UserFormulaTable& Formulas() {
  static const cb::UserFormulaTable table = cb::DefaultUserFormulaTable();
  return table;
}

// A working text as the pass receives it: upper-cased, brackets resolved.
void BM_FunctionPass(benchmark::State& state) {
  const std::string line = "SIN30+COS60*TAN45-ATN1+SQR2+LOG10+EXP1+ABS-5+INT2.5+WDA2024,1,1+HEX255";
  const std::string names = cb::BuildNameList(Formulas());
  for (auto _ : state) {
    std::string text = line;
    bool holds_text = false;
    benchmark::DoNotOptimize(cb::EvaluateFunctions(text, names, holds_text));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FunctionPass);

void BM_NormalizeChineseLine(benchmark::State& state) {
  // （一二三＋四五六）×七点五 in code page 936.
  const std::string line =
      "\xA3\xA8\xD2\xBB\xB6\xFE\xC8\xFD\xA3\xAB\xCB\xC4\xCE\xE5\xC1\xF9\xA3\xA9\xA1\xC1"
      "\xC6\xDF\xB5\xE3\xCE\xE5";
  for (auto _ : state) {
    std::string text = line;
    cb::NormalizeExpression(text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NormalizeChineseLine);

void BM_UserFormulaCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cb::EvalExpression("Stx(1.5,2.5,3)+Ssa(3,4)", Formulas()));
}
BENCHMARK(BM_UserFormulaCall);

// Lines that call functions inside brackets, through the whole evaluation:
// every bracket level runs the formula and function passes again.
void BM_FunctionLines(benchmark::State& state) {
  const std::string lines[] = {"SIN(30)+COS(60)*(TAN(45)-ATN(1))", "SQR(ABS(-16))*(2+INT(2.5))",
                               "DDF(2024,1,1,2024,12,31)/(7*(1+1))", "HEX(255)", "Ssa(3,(4))*2"};
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(cb::EvalExpression(line, Formulas()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(lines)));
}
BENCHMARK(BM_FunctionLines);

void BM_Rsd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cb::FuncRsd("1,2,3,4"));
}
BENCHMARK(BM_Rsd);

void BM_RsdNoSolution(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cb::FuncRsd("1,1,1,1"));
}
BENCHMARK(BM_RsdNoSolution);

void BM_ToBase30Digits(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(cb::ToBase("123456789012345678901234567890", base));
}
BENCHMARK(BM_ToBase30Digits)->Arg(16)->Arg(8)->Arg(2);

void BM_FromBase30Digits(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0));
  const std::string digits = cb::ToBase("123456789012345678901234567890", base);
  for (auto _ : state) benchmark::DoNotOptimize(cb::FromBase(digits, base));
}
BENCHMARK(BM_FromBase30Digits)->Arg(16)->Arg(8)->Arg(2);

}  // namespace
