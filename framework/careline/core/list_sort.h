// How the list view compares two cells when a column header is clicked, and
// how its column widths are kept in an ini value. Window-free: the
// locale-aware text comparison is the caller's (lstrcmpiW on Windows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Whether a cell sorts by value: every character is a digit or one of
// . , ' + - (the empty text too); or the text is "&H"/"&h" followed by one or
// more hexadecimal digits (0-9, A-F, a-f) and nothing else.
bool IsSortNumber(std::wstring_view text);

// Compares two texts without regard to case: negative, 0 or positive.
using SortTextCompare = int (*)(std::wstring_view a, std::wstring_view b);

// One comparison of the sort: both cells numbers -> their values (the
// system's numeric-prefix reading, "&H" hexadecimal) as -1, 0 or 1; otherwise
// `compareText` of both texts without their leading spaces. Order 1 returns
// that result, any other order its negation. Never throws.
int CompareSortCells(std::wstring_view a, std::wstring_view b, int order, SortTextCompare compareText);

// The order after a header click: 1 (ascending) becomes 2, anything else 1.
int NextSortOrder(int order);

// The "ColumnsWidth" value: the widths as decimal numbers joined by ",",
// cut to at most 259 characters.
std::string ColumnWidthsText(const std::vector<int>& widths);

// The widths of `count` columns from a "ColumnsWidth" value: field i + 1's
// numeric value for column i, 0 for a missing field.
std::vector<int> ColumnWidthsFromText(std::string_view text, int count);

}  // namespace cb
