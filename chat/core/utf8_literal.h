// Internal header of the chat core: u8 literals as byte texts, so that the
// chat's UTF-8 texts do not depend on the compiler's execution charset.
#pragma once

#include <string_view>

namespace cb {

inline std::string_view Utf8Literal(std::u8string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace cb
