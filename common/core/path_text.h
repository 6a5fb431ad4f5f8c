// Window-free path texts of the file helpers.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The folder part of an 8-bit path: up to and including its last ":", "\" or
// "/"; "" when it has none ("D:\a\b.txt" -> "D:\a\", "b.txt" -> "", "D:" -> "D:").
std::string FolderOfPath(std::string_view path);

// `folder` with "\" appended when it does not already end in one (so "" gives
// "\", as the special folders do when the shell knows no path).
std::string WithTrailingBackslash(std::string_view folder);

}  // namespace cb
