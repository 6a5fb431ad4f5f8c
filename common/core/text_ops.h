// Text operations on 8-bit texts (code page 936) and wide texts: splitting at
// a delimiter, replacing every occurrence of a text, removing a set of bytes.
//
// Every search and comparison is byte-wise (wide: unit-wise) and
// case-sensitive. A double-byte character is never treated as a unit: a
// one-byte pattern such as "|" also matches the trail byte of a double-byte
// character that happens to equal it. None of these functions throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Splits `text` at every `delimiter` (left to right, occurrences never
// overlap) into `parts`, replacing its contents and leaving it sized to
// exactly the number of parts. Returns that number, or -1 for an empty text,
// in which case `parts` is left untouched. An empty delimiter gives one part,
// the whole text; two delimiters in a row give an empty part between them; a
// delimiter at the end gives a trailing empty part.
int SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& parts);

// SplitText on wide texts. The search for delimiters stops at the first NUL
// unit of `text`; the rest of the text, NUL included, is the last part.
int SplitWideText(std::wstring_view text, std::wstring_view delimiter, std::vector<std::wstring>& parts);

// `text` with every occurrence of `search` replaced by `replacement`, found
// left to right without overlaps ("aaa" with "aa" matches once, at the start).
// An empty text or search text gives the text unchanged. One pass finds the
// matches; the result is allocated once at its final length.
std::string StrReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);

// `text` without any byte that occurs in `set` ("[a]b[c]" with "[]" gives
// "abc"). An empty set leaves the text unchanged.
std::string StrRemoveChars(std::string_view text, std::string_view set);

}  // namespace cb
