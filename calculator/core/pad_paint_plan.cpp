/*
 * Splits one pad line into coloured runs for a painter that draws them in order. PlanPadLine cuts
 * the line at the selection's edges and passes the parts to be coloured to Recolour, which appends
 * plain text first and then the result, separators and names over it, so the order of appending is
 * part of the output. Names must come through PaintNames, because Recolour searches an upper-cased
 * copy of the text.
 */
#include "calculator/core/pad_paint_plan.h"

#include <algorithm>

#include "common/core/code_page.h"

namespace cb {
namespace {

wchar_t UpperAsciiUnit(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Turns a 1-based column into an index from 0 to length, so slices built from it stay inside the
// line: with 5 characters, column 0 gives 0 and column 9 gives 5.
std::size_t ColumnIndex(std::int32_t column, std::size_t length) {
  if (column <= 1) return 0;
  return std::min(static_cast<std::size_t>(column - 1), length);
}

void AddRun(std::vector<PadPaintRun>& runs, std::size_t start, std::size_t length, int text, int back) {
  if (length > 0) runs.push_back({start, length, text, back});
}

// The recolouring of `line`[offset, offset + length): plain text, the result
// after the first "=", then separators and names within the part up to and
// including that "=".
void Recolour(std::vector<PadPaintRun>& runs, std::wstring_view line, std::size_t offset, std::size_t length,
              int lineBack, std::wstring_view separators, const std::vector<std::wstring>& names) {
  if (length == 0) return;
  std::wstring_view r = line.substr(offset, length);
  std::size_t matched = r.size();
  // With offset 0, "1+2=3" has its "=" at 3: characters 0 to 3 form the plain run, character 4 the
  // result, and separators and names are sought only in "1+2=".
  const std::size_t equals = r.find(L'=');
  if (equals == std::wstring_view::npos) {
    AddRun(runs, offset, r.size(), kPadTextColor, PadPaintRun::kNoBack);
  } else {
    matched = equals + 1;
    AddRun(runs, offset, matched, kPadTextColor, PadPaintRun::kNoBack);
    AddRun(runs, offset + matched, std::min(r.size() - matched, kPaintedResultLimit), kResultColor, lineBack);
  }
  std::wstring_view head = r.substr(0, matched);
  for (wchar_t separator : separators) {
    for (std::size_t at = head.find(separator); at != std::wstring_view::npos; at = head.find(separator, at + 1)) {
      AddRun(runs, offset + at, 1, kOperatorColor, lineBack);
    }
  }
  // Same length as the line's part, so a match's position is its position in the line.
  std::wstring upper(head);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAsciiUnit);
  // A name matches inside longer words too, and a later name's run covers an earlier one's where
  // they overlap.
  for (const std::wstring& name : names) {
    if (name.empty()) continue;
    for (std::size_t at = upper.find(name); at != std::wstring::npos; at = upper.find(name, at + 1)) {
      AddRun(runs, offset + at, name.size(), kNameColor, lineBack);
    }
  }
}

}  // namespace

std::vector<std::wstring> PaintNames(const std::vector<std::string>& functionNameList) {
  std::vector<std::wstring> names;
  for (std::size_t i = 1; i < functionNameList.size(); ++i) {
    std::wstring name = AnsiToWide(functionNameList[i]);
    std::transform(name.begin(), name.end(), name.begin(), UpperAsciiUnit);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::vector<PadPaintRun> PlanPadLine(const PadDocument& document, int lineNumber, std::wstring_view separators,
                                     const std::vector<std::wstring>& names) {
  std::vector<PadPaintRun> runs;
  const int i = PadDocument::ClampLine(lineNumber);
  std::wstring_view line = document.Line(i);
  const std::size_t n = line.size();
  const int back = i == document.CaretLine ? kCurrentLineColor : kPadBackColor;
  const int startLine = document.SelStartLine, endLine = document.SelEndLine;
  const std::size_t s = ColumnIndex(document.SelStartColumn, n);
  const std::size_t e = ColumnIndex(document.SelEndColumn, n);

  if (startLine == i && endLine == i) {
    // An end column before the start counts as an empty selection: with s = 4 and e = 2, end is 4
    // and AddRun drops the selected run.
    const std::size_t end = std::max(s, e);
    Recolour(runs, line, 0, s, back, separators, names);
    AddRun(runs, s, end - s, kSelectionTextColor, kSelectionBackColor);
    AddRun(runs, end, n - end, kPadTextColor, PadPaintRun::kNoBack);
  } else if (startLine == i && endLine > i) {
    Recolour(runs, line, 0, s, back, separators, names);
    AddRun(runs, s, n - s, kSelectionTextColor, kSelectionBackColor);
  } else if (startLine < i && endLine > i && startLine > 0) {
    // A start line of 0 fails this test and the next, so such a document is painted as if nothing
    // were selected.
    AddRun(runs, 0, n, kSelectionTextColor, kSelectionBackColor);
  } else if (endLine == i && startLine < i && startLine > 0) {
    AddRun(runs, 0, e, kSelectionTextColor, kSelectionBackColor);
    Recolour(runs, line, e, n - e, back, separators, names);
  } else {
    Recolour(runs, line, 0, n, back, separators, names);
  }
  return runs;
}

}  // namespace cb
