#include "common/core/path_text.h"

#include "common/core/code_page.h"

namespace cb {

std::string FolderOfPath(std::string_view path) {
  // Searched in the wide text: the second byte of a GBK character may be 0x5C.
  const std::wstring wide = AnsiToWide(path);
  const std::size_t last = wide.find_last_of(L":\\/");
  if (last == std::wstring::npos) return "";
  return WideToAnsiString(std::wstring_view(wide).substr(0, last + 1));
}

std::string WithTrailingBackslash(std::string_view folder) {
  std::string result(folder);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

}  // namespace cb
