// The pad's cost per keystroke and per Enter in a full 1000-line document.
// Every keystroke pays one undo snapshot, which reads and stores only the
// lines the document marks as changed since the one before; nothing else may
// grow with the document.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "calculator/core/pad_engine.h"
#include "calculator/core/pad_model.h"

namespace {

struct BenchHost : cb::PadHost {
  int TextWidth(std::wstring_view text) override { return 8 * static_cast<int>(text.size()); }
  int TextHeight(std::wstring_view) override { return 16; }
  int ClientWidth() override { return 600; }
  int ClientHeight() override { return 400; }
  int PadWidth() override { return 584; }
  int PadHeight() override { return 384; }
  cb::PadScrollBar& VScroll() override { return vertical; }
  cb::PadScrollBar& HScroll() override { return horizontal; }
  cb::MemoryScrollBar vertical{1, 1000};
  cb::MemoryScrollBar horizontal{0, 1000};
};

struct FullPad {
  // `padding` characters in front of every line make a large document
  // (4000 give 4 million characters, 8 MB in UTF-16).
  explicit FullPad(std::size_t padding = 0) {
    state->DecimalPlaces = 24;
    state->ReplaceOperators = -1;
    state->GroupThousands = -1;
    state->UserFormulaTable = cb::DefaultUserFormulaTable();
    for (int n = 1; n <= cb::kPadLineCount; ++n)
      state->Document.Line(n) = std::wstring(padding, L' ') + L"12345.678×(9－3)÷7＋Ssa(3,4)=" + std::to_wstring(n);
    state->Document.FirstLine = 1;
    state->Document.CaretLine = 500;
    state->Document.CaretColumn = 1;
  }
  std::unique_ptr<cb::CalculatorState> state = std::make_unique<cb::CalculatorState>();
  std::unique_ptr<cb::UndoRing> ring = std::make_unique<cb::UndoRing>();
  BenchHost host;
  std::wstring separators{cb::kSeparatorCharacters};
  cb::PadModel pad{*state, *ring, host, separators, cb::EngineEvaluator(state->UserFormulaTable)};
};

void BM_PadKeystrokeInFullDocument(benchmark::State& s) {
  FullPad p(static_cast<std::size_t>(s.range(0)));
  std::wstring& line = p.state->Document.Line(500);
  const std::size_t start = line.size();
  for (auto _ : s) {
    if (line.size() > start + 400) {
      line.resize(start);
      p.state->Document.CaretColumn = static_cast<int>(start) + 1;
    }
    p.pad.PadChar('7');
  }
}
BENCHMARK(BM_PadKeystrokeInFullDocument)->Arg(0)->Arg(4000);

// A typed character at the end of line 1000: 30 thousand characters in the
// document (Arg 0) against 4 million (Arg 4000). The cost must follow the
// changed line, not the document.
void BM_PadKeystrokeOnLine1000(benchmark::State& s) {
  FullPad p(static_cast<std::size_t>(s.range(0)));
  cb::PadDocument& d = p.state->Document;
  const std::size_t start = d.Line(1000).size();
  d.CaretLine = 1000;
  d.CaretColumn = static_cast<int>(start) + 1;
  for (auto _ : s) {
    if (d.Line(1000).size() > start + 400) {
      d.Line(1000).resize(start);
      d.CaretColumn = static_cast<int>(start) + 1;
    }
    p.pad.PadChar('7');
  }
}
BENCHMARK(BM_PadKeystrokeOnLine1000)->Arg(0)->Arg(4000);

void BM_PadArrowKeyInFullDocument(benchmark::State& s) {
  FullPad p;
  int key = cb::kKeyRight;
  for (auto _ : s) {
    p.pad.PadKeyDown(key);
    key = key == cb::kKeyRight ? cb::kKeyLeft : cb::kKeyRight;
  }
}
BENCHMARK(BM_PadArrowKeyInFullDocument);

void BM_PadEnterOnLine1000(benchmark::State& s) {
  FullPad p(static_cast<std::size_t>(s.range(0)));
  cb::PadDocument& d = p.state->Document;
  for (auto _ : s) {
    d.Line(1000) = L"12345.678×(9－3)÷7＋Ssa(3,4)";
    d.CaretLine = 1000;
    d.CaretColumn = static_cast<int>(d.Line(1000).size()) + 1;
    p.pad.PadChar(13);
  }
}
BENCHMARK(BM_PadEnterOnLine1000)->Arg(0)->Arg(4000);

// The engine alone on the same line, to show what the pad adds around it.
void BM_PadLineEvaluationOnly(benchmark::State& s) {
  FullPad p;
  cb::PadEvaluator evaluate = cb::EngineEvaluator(p.state->UserFormulaTable);
  const std::string line = "12345.678*(9-3)/7+Ssa(3,4)";
  for (auto _ : s) benchmark::DoNotOptimize(evaluate(line));
}
BENCHMARK(BM_PadLineEvaluationOnly);

}  // namespace
