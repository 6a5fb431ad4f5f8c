// The colour runs of one pad line: result, operators, names and selection.
#include "calculator/core/pad_paint_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/core/code_page.h"

namespace {

using cb::PadPaintRun;

constexpr int kNone = PadPaintRun::kNoBack;

std::vector<std::wstring> DefaultNames() { return cb::PaintNames(cb::BuildFunctionNameList(cb::UserFormulaTable{})); }

// Runs as "start+length:text/back", sorted, for readable failures.
std::vector<std::string> Describe(std::vector<PadPaintRun> runs) {
  std::vector<std::string> out;
  for (const PadPaintRun& r : runs) {
    out.push_back(std::to_string(r.Start) + "+" + std::to_string(r.Length) + ":" + std::to_string(r.Text) + "/" +
                  std::to_string(r.Back));
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct LineCase {
  const char* label;
  std::wstring line;
  bool caretLine;
  std::vector<std::string> runs;  // sorted Describe() form
};

TEST(PlanPadLine, RecoloursResultOperatorsAndNames) {
  const std::vector<LineCase> cases = {
      // 1+2=3 on the caret line: digits plain, + and = operators, 3 the result on the band.
      {"1+2=3 caret", L"1+2=3", true, {"0+4:4/-1", "1+1:8/3", "3+1:8/3", "4+1:7/3"}},
      {"1+2=3 other line", L"1+2=3", false, {"0+4:4/-1", "1+1:8/0", "3+1:8/0", "4+1:7/0"}},
      // SIN found in the upper-cased copy; brackets are operators; E inside "=" part never.
      {"sin(30)=0.5", L"sin(30)=0.5", false, {"0+3:9/0", "0+8:4/-1", "3+1:8/0", "6+1:8/0", "7+1:8/0", "8+3:7/0"}},
      // E and EXP both match at the start.
      {"exp2", L"exp2", false, {"0+1:9/0", "0+3:9/0", "0+4:4/-1"}},
      // After Chinese characters the name sits at its character position, not its byte position.
      {"Chinese before a name", L"中文sin", false, {"0+5:4/-1", "2+3:9/0"}},
      // The result is never searched for names or operators.
      {"result holds letters",
       L"hex(255)=FF",
       false,
       {"0+3:9/0", "0+9:4/-1", "1+1:9/0", "3+1:8/0", "7+1:8/0", "8+1:8/0", "9+2:7/0"}},
      {"empty line", L"", true, {}},
  };
  const auto names = DefaultNames();
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    cb::PadDocument d;
    d.Line(4) = c.line;
    d.CaretLine = c.caretLine ? 4 : 9;
    EXPECT_EQ(Describe(cb::PlanPadLine(d, 4, cb::kSeparatorCharacters, names)), c.runs);
  }
}

TEST(PlanPadLine, CutsLongResults) {
  cb::PadDocument d;
  d.Line(1) = L"1=" + std::wstring(500, L'7');
  const auto runs = cb::PlanPadLine(d, 1, cb::kSeparatorCharacters, {});
  const auto result =
      std::find_if(runs.begin(), runs.end(), [](const PadPaintRun& r) { return r.Text == cb::kResultColor; });
  ASSERT_NE(result, runs.end());
  EXPECT_EQ(result->Start, 2u);
  EXPECT_EQ(result->Length, cb::kPaintedResultLimit);
}

TEST(PlanPadLine, SelectionOverThreeLines) {
  cb::PadDocument d;
  d.Line(3) = L"abcd";
  d.Line(4) = L"efgh";
  d.Line(5) = L"ij+kl";
  d.SelStartLine = 3;
  d.SelStartColumn = 2;
  d.SelEndLine = 5;
  d.SelEndColumn = 4;
  d.CaretLine = 5;
  const std::vector<std::wstring> none;
  EXPECT_EQ(Describe(cb::PlanPadLine(d, 3, cb::kSeparatorCharacters, none)),
            (std::vector<std::string>{"0+1:4/-1", "1+3:6/5"}));
  EXPECT_EQ(Describe(cb::PlanPadLine(d, 4, cb::kSeparatorCharacters, none)), (std::vector<std::string>{"0+4:6/5"}));
  // Line 5: columns 1 to 3 selected (with the +), the rest recoloured normally on the band.
  EXPECT_EQ(Describe(cb::PlanPadLine(d, 5, cb::kSeparatorCharacters, none)),
            (std::vector<std::string>{"0+3:6/5", "3+2:4/-1"}));
}

TEST(PlanPadLine, SelectionWithinOneLineAndColumnsPastTheEnd) {
  cb::PadDocument d;
  d.Line(2) = L"1+2=3";
  d.SelStartLine = d.SelEndLine = 2;
  d.SelStartColumn = 2;
  d.SelEndColumn = 4;
  EXPECT_EQ(Describe(cb::PlanPadLine(d, 2, cb::kSeparatorCharacters, {})),
            (std::vector<std::string>{"0+1:4/-1", "1+2:6/5", "3+2:4/-1"}));
  // Hostile columns never reach outside the line.
  d.SelStartColumn = 900;
  d.SelEndColumn = -4;
  for (const PadPaintRun& r : cb::PlanPadLine(d, 2, cb::kSeparatorCharacters, {})) {
    EXPECT_LE(r.Start + r.Length, d.Line(2).size());
  }
}

TEST(PaintNames, SkipsTheEmptyFirstElementAndEmptyNames) {
  const auto names = cb::PaintNames({"", "SIN", "", "ssa"});
  EXPECT_EQ(names, (std::vector<std::wstring>{L"SIN", L"SSA"}));
  // An empty formula name must not stall the search.
  cb::PadDocument d;
  d.Line(1) = L"abc";
  EXPECT_FALSE(cb::PlanPadLine(d, 1, cb::kSeparatorCharacters, {L"", L"B"}).empty());
}

}  // namespace
