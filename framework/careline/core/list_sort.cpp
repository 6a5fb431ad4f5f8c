/*
 * Compares two cells for a sort and converts column widths to and from comma-separated text. A
 * pair is compared by value when both cells pass IsSortNumber; otherwise the caller's text
 * comparison decides. The widths text is read back by position, so a field keeps its column even
 * when an earlier one is empty.
 */
#include "framework/careline/core/list_sort.h"

#include <algorithm>

#include "common/core/number_text.h"

namespace cb {
namespace {

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f'); }

bool IsPlainNumberChar(wchar_t c) {
  return (c >= L'0' && c <= L'9') || c == L'.' || c == L',' || c == L'\'' || c == L'+' || c == L'-';
}

// A sort number is plain ASCII, so narrowing keeps every character.
double SortValue(std::wstring_view text) {
  std::string narrow(text.size(), '\0');
  std::transform(text.begin(), text.end(), narrow.begin(), [](wchar_t c) { return static_cast<char>(c); });
  return ReadNumberPrefix(narrow);
}

std::wstring_view WithoutLeadingSpaces(std::wstring_view text) {
  const std::size_t first = text.find_first_not_of(L' ');
  return first == std::wstring_view::npos ? std::wstring_view{} : text.substr(first);
}

}  // namespace

bool IsSortNumber(std::wstring_view text) {
  if (text.size() >= 2 && text[0] == L'&' && (text[1] == L'H' || text[1] == L'h')) {
    const std::wstring_view digits = text.substr(2);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), IsHexDigit);
  }
  // Tests characters, not form: "1-2" passes, while " 12" does not, because a space is not in the
  // set.
  return std::all_of(text.begin(), text.end(), IsPlainNumberChar);
}

int CompareSortCells(std::wstring_view a, std::wstring_view b, int order, SortTextCompare compareText) {
  int result;
  if (IsSortNumber(a) && IsSortNumber(b)) {
    const double x = SortValue(a), y = SortValue(b);
    result = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    // A mixed pair comes here too: "10" against "9a" is compared as text.
    result = compareText(WithoutLeadingSpaces(a), WithoutLeadingSpaces(b));
  }
  return order == 1 ? result : -result;
}

int NextSortOrder(int order) { return order == 1 ? 2 : 1; }

std::string ColumnWidthsText(const std::vector<int>& widths) {
  std::string text;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(widths[i]);
  }
  if (text.size() > 259) text.resize(259);
  return text;
}

std::vector<int> ColumnWidthsFromText(std::string_view text, int count) {
  std::vector<int> widths;
  std::size_t at = 0;
  bool more = true;
  for (int i = 0; i < count; ++i) {
    if (!more) {
      widths.push_back(0);
      continue;
    }
    const std::size_t comma = text.find(',', at);
    // "80,120" read for three columns gives 80, 120 and 0. After a trailing comma `at` equals the
    // text's size, which substr accepts, so that field is empty.
    widths.push_back(ReadIntegerPrefix(text.substr(at, comma == std::string_view::npos ? text.npos : comma - at)));
    if (comma == std::string_view::npos) more = false;
    else at = comma + 1;
  }
  return widths;
}

}  // namespace cb
