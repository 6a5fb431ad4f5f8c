#include "common/core/text_ops.h"

#include <algorithm>
#include <cstring>

namespace cb {
namespace {

// Both split operations: grows `parts` in steps of 100 entries (never one at
// a time) and cuts it to the parts found at the end.
// `searchable` is how far delimiters may be found (the wide split's search
// stops at a NUL unit); the rest of the text still ends up in the last part.
template <typename Char>
int SplitAny(std::basic_string_view<Char> text, std::basic_string_view<Char> delimiter, std::size_t searchable,
             std::vector<std::basic_string<Char>>& parts) {
  if (text.empty()) return -1;
  parts.clear();
  parts.resize(101);
  std::size_t count = 0;
  std::size_t start = 0;
  if (!delimiter.empty()) {
    for (;;) {
      std::size_t found = text.find(delimiter, start);
      if (found == std::basic_string_view<Char>::npos || found + delimiter.size() > searchable) break;
      if (count == parts.size()) parts.resize(parts.size() + 100);
      parts[count++].assign(text.substr(start, found - start));
      start = found + delimiter.size();
    }
  }
  if (count == parts.size()) parts.resize(parts.size() + 100);
  parts[count++].assign(text.substr(start));
  parts.resize(count);
  return static_cast<int>(count);
}

}  // namespace

int SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& parts) {
  return SplitAny(text, delimiter, text.size(), parts);
}

int SplitWideText(std::wstring_view text, std::wstring_view delimiter, std::vector<std::wstring>& parts) {
  return SplitAny(text, delimiter, std::min(text.find(L'\0'), text.size()), parts);
}

std::string StrReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
  if (text.empty() || search.empty() || search.size() > text.size()) return std::string(text);
  std::vector<std::size_t> matches;
  matches.reserve(101);
  const std::size_t last = text.size() - search.size();
  const char first = search.front();
  std::size_t pos = 0;
  while (pos <= last) {
    const void* hit = std::memchr(text.data() + pos, first, last - pos + 1);
    if (hit == nullptr) break;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (std::memcmp(text.data() + pos, search.data(), search.size()) == 0) {
      if (matches.size() == matches.capacity()) matches.reserve(matches.capacity() + 100);
      matches.push_back(pos);
      pos += search.size();
    } else {
      ++pos;
    }
  }
  if (matches.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size() - matches.size() * search.size() + matches.size() * replacement.size());
  std::size_t from = 0;
  for (std::size_t at : matches) {
    result.append(text.substr(from, at - from));
    result.append(replacement);
    from = at + search.size();
  }
  result.append(text.substr(from));
  return result;
}

std::string StrRemoveChars(std::string_view text, std::string_view set) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (set.find(c) == std::string_view::npos) result.push_back(c);
  }
  return result;
}

}  // namespace cb
