#include "common/win/folders.h"

#include <shlobj.h>

#include <cwchar>

#include "common/core/path_text.h"

namespace cb {

namespace {

bool IsDotEntry(const WIN32_FIND_DATAW& entry) {
  return std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0;
}

}  // namespace

int FindFiles(const std::wstring& pattern, std::vector<WIN32_FIND_DATAW>& found) {
  found.clear();
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  // "." and ".." are skipped wherever the platform lists them, not only first
  // and second: some file systems return them later or not at all.
  do {
    if (IsDotEntry(entry)) continue;
    if (found.size() == found.capacity()) found.reserve(found.size() + 100);
    found.push_back(entry);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return static_cast<int>(found.size());
}

std::string GetSpecialFolder(int csidl) {
  char path[MAX_PATH + 1] = {};
  // "" rather than "\": a caller would otherwise build a path at the drive's root.
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == '\0') return "";
  return WithTrailingBackslash(path);
}

}  // namespace cb
