// Helper of the chat core tests: u8 literals as byte texts.
#pragma once

#include <string>

namespace cb {

inline std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

}  // namespace cb
