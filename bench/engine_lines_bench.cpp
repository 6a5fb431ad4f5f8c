// Long lines through EvalExpression: each pass takes its operators from left
// to right, and a line of n operators must cost about n operations, not n
// copies of the line. The 10,000-term line against the 1,000-term one shows
// how the cost grows; everyday lines stay in engine_bench.cpp.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/eval_expression.h"

namespace {

// `first` followed by `terms` - 1 more terms, taken in turn from `cycle`
// (each entry an operator and its operand).
std::string LongLine(std::string_view first, std::initializer_list<std::string_view> cycle, std::int64_t terms) {
  std::string line(first);
  auto next = cycle.begin();
  for (std::int64_t i = 1; i < terms; ++i) {
    line += *next;
    if (++next == cycle.end()) next = cycle.begin();
  }
  return line;
}

void RunLine(benchmark::State& state, const std::string& line, std::string_view expected) {
  if (cb::EvalExpression(line).text != expected) {
    state.SkipWithError("wrong result");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(cb::EvalExpression(line));
  state.SetLabel(std::to_string(line.size()) + " bytes");
}

// "1+1.5-1.5+1.5-…": the sums pass on terms of mixed length.
void BM_LongLineSums(benchmark::State& state) {
  RunLine(state, LongLine("1", {"+1.5", "-1.5"}, state.range(0)), state.range(0) % 2 == 0 ? "2.5" : "1");
}
BENCHMARK(BM_LongLineSums)->Arg(1000)->Arg(10000);

// "1*2/2*2/…": the products pass.
void BM_LongLineProducts(benchmark::State& state) {
  RunLine(state, LongLine("1", {"*2", "/2"}, state.range(0)), state.range(0) % 2 == 0 ? "2" : "1");
}
BENCHMARK(BM_LongLineProducts)->Arg(1000)->Arg(10000);

// "1^1^1…": the powers pass.
void BM_LongLinePowers(benchmark::State& state) { RunLine(state, LongLine("1", {"^1"}, state.range(0)), "1"); }
BENCHMARK(BM_LongLinePowers)->Arg(1000)->Arg(10000);

// "1%+1%+…" (terms of "1%"): the percent pass, then the sums pass.
void BM_LongLinePercent(benchmark::State& state) {
  const std::int64_t terms = state.range(0);
  RunLine(state, LongLine("1%", {"+1%"}, terms), terms == 1000 ? "10" : "100");
}
BENCHMARK(BM_LongLinePercent)->Arg(1000)->Arg(10000);

// "PI-PI+PI-…": the constants pass splices 33 bytes for every 2.
void BM_LongLineConstants(benchmark::State& state) {
  const std::int64_t terms = state.range(0);
  RunLine(state, LongLine("PI", {"-PI", "+PI"}, terms), terms % 2 == 0 ? "0" : "3.1415926535897932384626433832795");
}
BENCHMARK(BM_LongLineConstants)->Arg(100)->Arg(1000);

// "SGN1+SGN1+…": the function sweep splices each call's value.
void BM_LongLineFunctions(benchmark::State& state) {
  RunLine(state, LongLine("SGN1", {"+SGN1"}, state.range(0)), std::to_string(state.range(0)));
}
BENCHMARK(BM_LongLineFunctions)->Arg(1000)->Arg(10000);

}  // namespace
