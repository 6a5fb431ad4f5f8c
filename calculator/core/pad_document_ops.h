// Line and column arithmetic over a PadDocument that every pad operation
// shares. Columns count from 1; a column past a line's end reads as the end,
// a selection whose end lies before its start is put in order first, and no
// function here reads outside a line or outside lines 1 to 1000.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"

namespace cb {

struct PadPosition {
  int Line = 0;
  int Column = 0;
};

// Line first, then column.
inline bool PositionBefore(PadPosition a, PadPosition b) {
  return a.Line < b.Line || (a.Line == b.Line && a.Column < b.Column);
}
inline bool operator==(PadPosition a, PadPosition b) { return a.Line == b.Line && a.Column == b.Column; }

// The first `count` characters of `line` (all of it when count passes the end,
// none when count is 0 or below).
std::wstring_view LinePrefix(std::wstring_view line, std::int64_t count);

// `line` from column `column` on (all of it for column 1 or below, nothing
// past the end).
std::wstring_view LineFrom(std::wstring_view line, std::int64_t column);

// `column` + `delta`, held within 1 .. INT32_MAX so that a caret column read
// from the settings can never overflow.
std::int32_t AddColumns(std::int32_t column, std::int64_t delta);

// The column just after a line's last character (its length + 1).
inline std::int32_t EndColumnOf(std::wstring_view line) {
  return AddColumns(1, static_cast<std::int64_t>(line.size()));
}

// The selection as a range that is safe to cut: lines within 1..1000,
// columns at least 1, start not after end (swapped when it was).
struct PadRange {
  PadPosition Start;
  PadPosition End;
};
PadRange OrderedSelection(const PadDocument& document);

// Lines `from` to 1000 move `count` lines down; lines pushed past 1000 are
// dropped; lines `from` to from + count - 1 become empty.
void MoveLinesDown(PadDocument& document, int from, int count);

// Lines from + count to 1000 move up to `from`; the last `count` lines become empty.
void MoveLinesUp(PadDocument& document, int from, int count);

// True when MoveLinesDown(document, from, count) would drop no text.
bool LinesFitBelow(const PadDocument& document, int from, int count);

// The last line (from 1000 down) that is not empty; 0 when every line is empty.
int LastNonEmptyLine(const PadDocument& document);

// Whether the line that DeleteSelectedText would leave stays within
// kMaxPadLineLength (true without a selection).
bool SelectionDeletionFits(const PadDocument& document);

// Removes the selected text (when SelStartColumn > 0 and SelStartLine > 0):
// the start line keeps what stands before the start and takes the end line
// from the end column on; the lines in between and the end line are removed.
// The caret goes to the start and the selection is cleared. Returns whether
// anything was done (a selection existed).
bool DeleteSelectedText(PadDocument& document);

}  // namespace cb
