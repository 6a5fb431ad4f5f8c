/*
 * Cuts, joins and shifts text in a pad with a fixed 1000 lines, so adding or removing lines moves
 * strings inside that array. Deletion orders the selection, joins its two outer pieces on the
 * start line, then closes the gap with MoveLinesUp. Undo snapshots, measuring and repainting are
 * left to the caller. The two Fits functions change nothing and must be asked beforehand, because
 * the moves drop text without reporting it.
 */
#include "calculator/core/pad_document_ops.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

namespace cb {

std::wstring_view LinePrefix(std::wstring_view line, std::int64_t count) {
  if (count <= 0) return {};
  // The cast is sound only because zero and negative counts have already returned; a negative one
  // would turn into a huge length.
  if (static_cast<std::uint64_t>(count) >= line.size()) return line;
  return line.substr(0, static_cast<std::size_t>(count));
}

std::wstring_view LineFrom(std::wstring_view line, std::int64_t column) {
  if (column <= 1) return line;
  if (static_cast<std::uint64_t>(column - 1) >= line.size()) return {};
  return line.substr(static_cast<std::size_t>(column - 1));
}

std::int32_t AddColumns(std::int32_t column, std::int64_t delta) {
  std::int64_t sum = static_cast<std::int64_t>(column) + delta;
  if (sum < 1) return 1;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(sum);
}

PadRange OrderedSelection(const PadDocument& d) {
  PadRange r;
  // Columns are only raised to 1 here; one past the line's end stays and is resolved by LinePrefix
  // and LineFrom.
  r.Start = {PadDocument::ClampLine(d.SelStartLine), std::max(d.SelStartColumn, 1)};
  r.End = {PadDocument::ClampLine(d.SelEndLine), std::max(d.SelEndColumn, 1)};
  if (PositionBefore(r.End, r.Start)) std::swap(r.Start, r.End);
  return r;
}

namespace {

// Lines `from` to 1000, to be moved.
std::span<std::wstring> LinesFrom(PadDocument& d, int from) {
  return d.Lines.Change(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(kPadLineCount - from + 1));
}

// The shared start of a move by `count` lines from line `from` (bounded
// below by 1): false when nothing moves; when the move reaches past line
// 1000, every line from `from` on is emptied here and false returned too.
bool PrepareMove(PadDocument& d, int& from, int count) {
  if (count <= 0 || from > kPadLineCount) return false;
  from = std::max(from, 1);
  if (count < kPadLineCount - from + 1) return true;
  for (std::wstring& line : LinesFrom(d, from)) line.clear();
  return false;
}

}  // namespace

void MoveLinesDown(PadDocument& d, int from, int count) {
  if (!PrepareMove(d, from, count)) return;
  const std::span<std::wstring> lines = LinesFrom(d, from);
  // Source and target overlap, so copying runs from the bottom: moving 998 down by 1 fills 1000
  // first, then 999. Moved-from strings have unspecified content, hence the clearing afterwards.
  std::move_backward(lines.begin(), lines.end() - count, lines.end());
  for (std::wstring& line : lines.first(static_cast<std::size_t>(count))) line.clear();
}

void MoveLinesUp(PadDocument& d, int from, int count) {
  if (!PrepareMove(d, from, count)) return;
  const std::span<std::wstring> lines = LinesFrom(d, from);
  std::move(lines.begin() + count, lines.end(), lines.begin());
  for (std::wstring& line : lines.last(static_cast<std::size_t>(count))) line.clear();
}

bool LinesFitBelow(const PadDocument& d, int from, int count) {
  if (count <= 0) return true;
  from = std::max(from, 1);
  int firstDropped = std::max(from, kPadLineCount - count + 1);
  for (int n = firstDropped; n <= kPadLineCount; ++n)
    if (!d.Line(n).empty()) return false;
  return true;
}

int LastNonEmptyLine(const PadDocument& d) {
  for (int n = kPadLineCount; n >= 1; --n)
    if (!d.Line(n).empty()) return n;
  return 0;
}

bool SelectionDeletionFits(const PadDocument& d) {
  if (!d.HasDeletableSelection()) return true;
  const PadRange r = OrderedSelection(d);
  return LinePrefix(d.Line(r.Start.Line), r.Start.Column - 1).size() + LineFrom(d.Line(r.End.Line), r.End.Column).size() <=
         kMaxPadLineLength;
}

bool DeleteSelectedText(PadDocument& d) {
  if (!d.HasDeletableSelection()) return false;
  PadRange r = OrderedSelection(d);
  // Built as a separate string because start and end may be the same line, and the views would not
  // survive changing it.
  std::wstring joined(LinePrefix(d.Line(r.Start.Line), r.Start.Column - 1));
  joined += LineFrom(d.Line(r.End.Line), r.End.Column);
  d.Line(r.Start.Line) = std::move(joined);
  int spanned = r.End.Line - r.Start.Line;
  if (spanned > 0) MoveLinesUp(d, r.Start.Line + 1, spanned);
  d.CaretLine = r.Start.Line;
  d.CaretColumn = r.Start.Column;
  d.ClearSelection();
  return true;
}

}  // namespace cb
