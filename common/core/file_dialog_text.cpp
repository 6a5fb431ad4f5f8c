/*
 * Prepares the NUL-separated filter and the zero-filled name buffer that go into a file dialog,
 * then turns the buffer it hands back into one text joined by "|".
 */
#include "common/core/file_dialog_text.h"

#include <algorithm>

namespace cb {

std::wstring DialogFilterUnits(std::wstring_view filter) {
  if (filter.empty()) return L"";
  std::wstring units(filter);
  for (wchar_t& c : units) {
    if (c == L'|') c = L'\0';
  }
  units.append(2, L'\0');
  return units;
}

std::wstring DialogFileBuffer(std::wstring_view initialName, bool multiSelect) {
  std::wstring buffer(multiSelect ? kMultiFileBufferUnits : kSingleFileBufferUnits, L'\0');
  // Cut to fit: a longer name would run past the buffer.
  const std::size_t room = buffer.size() - 2;
  // As many units are replaced as are inserted, so the buffer keeps its size; a single-file name
  // gets at most 263 - 2 = 261 units.
  buffer.replace(0, std::min(initialName.size(), room), initialName.substr(0, room));
  return buffer;
}

std::size_t DialogFileCapacity(const std::wstring& buffer) { return buffer.empty() ? 0 : buffer.size() - 1; }

std::wstring DialogResultText(std::wstring_view buffer) {
  std::wstring text(buffer);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'\0') continue;
    if (text[i + 1] == L'\0') break;
    text[i] = L'|';
  }
  // Without any NUL, find gives npos and the whole text is returned.
  return text.substr(0, text.find(L'\0'));
}

std::wstring WithoutTrailingBackslash(std::wstring_view folder) {
  if (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
  return std::wstring(folder);
}

}  // namespace cb
