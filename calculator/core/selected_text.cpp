#include "calculator/core/selected_text.h"

#include <algorithm>
#include <cstddef>

namespace cb {

namespace {

// Characters of `line` from column `from` up to, not including, column `to`
// (columns from 1, both bounded to the line).
std::wstring ColumnRange(const std::wstring& line, long long from, long long to) {
  const long long length = static_cast<long long>(line.size());
  from = std::clamp(from, 1LL, length + 1);
  to = std::clamp(to, 1LL, length + 1);
  if (to <= from) return {};
  return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
}

}  // namespace

std::wstring SelectedText(const PadDocument& d) {
  const int startLine = PadDocument::ClampLine(d.SelStartLine);
  const int endLine = PadDocument::ClampLine(d.SelEndLine);
  if (startLine > endLine) return {};
  if (startLine == endLine) return ColumnRange(d.Line(startLine), d.SelStartColumn, d.SelEndColumn);
  std::wstring text = ColumnRange(d.Line(startLine), d.SelStartColumn, 1LL << 40);
  for (int n = startLine + 1; n < endLine; ++n) {
    text += L"\r\n";
    text += d.Line(n);
  }
  text += L"\r\n";
  text += ColumnRange(d.Line(endLine), 1, d.SelEndColumn);
  return text;
}

}  // namespace cb
