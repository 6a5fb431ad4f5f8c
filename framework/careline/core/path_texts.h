// Text and path helpers of the chat client. Window-free; nothing throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// The texts in order with `separator` between neighbours. With the separator
// "\",\"" (quote, comma, quote) the result is also wrapped in double quotes,
// giving a quoted comma-separated list. A total length of 0 gives "".
std::string JoinTexts(const std::vector<std::string>& texts, std::string_view separator);

// The part of `path` after its last ":", "/" or "\"; the whole path when it
// has none.
std::string FileNameOfPath(std::string_view path);

}  // namespace cb
