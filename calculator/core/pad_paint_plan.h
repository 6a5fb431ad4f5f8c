// What the pad paints on one line, as runs of characters with their colours:
// the selection, the result after "=", operators and brackets, and function
// names. Window-free: the painter measures the runs in the pad font and draws
// them in order, later runs over earlier ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/calculator_state.h"

namespace cb {

// A result after "=" is painted up to this many characters.
inline constexpr std::size_t kPaintedResultLimit = 299;

// Characters [Start, Start + Length) of the line in palette colour Text; when
// Back is not kNoBack, the run's cell is filled with palette colour Back first.
struct PadPaintRun {
  static constexpr int kNoBack = -1;
  std::size_t Start = 0;
  std::size_t Length = 0;
  int Text = kPadTextColor;
  int Back = kNoBack;
  bool operator==(const PadPaintRun&) const = default;
};

// The names to colour, upper-cased wide texts (element 0 of FunctionNameList,
// the empty one, is left out by the caller or skipped here; empty names never match).
std::vector<std::wstring> PaintNames(const std::vector<std::string>& functionNameList);

// The runs of line `lineNumber` (1 to 1000) of `document`, in drawing order.
// The recoloured part is matched on an upper-cased wide copy of the same
// length, so colours never shift after a Chinese character. Never reads
// outside the line; a result longer than kPaintedResultLimit is cut.
std::vector<PadPaintRun> PlanPadLine(const PadDocument& document, int lineNumber, std::wstring_view separators,
                                     const std::vector<std::wstring>& names);

}  // namespace cb
