// Window-free path texts of the file helpers.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The folder part of an 8-bit path: up to and including its last ":", "\" or
// "/" character (never the second byte of a GBK character); "" when it has
// none ("D:\a\b.txt" -> "D:\a\", "b.txt" -> "", "D:" -> "D:").
std::string FolderOfPath(std::string_view path);

// `folder` with "\" appended when it does not already end in one ("" gives "\").
std::string WithTrailingBackslash(std::string_view folder);

}  // namespace cb
