#include "common/core/path_text.h"

namespace cb {

std::string FolderOfPath(std::string_view path) {
  const std::size_t last = path.find_last_of(":\\/");
  if (last == std::string_view::npos) return "";
  return std::string(path.substr(0, last + 1));
}

std::string WithTrailingBackslash(std::string_view folder) {
  std::string result(folder);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

}  // namespace cb
