// Standard Base64 (RFC 4648, "=" padding, no line breaks): how the chat
// client stores the user name and the ciphered password in its settings.
// Window-free; nothing throws.
#pragma once

#include <string>
#include <string_view>

#include "common/core/base64.h"

namespace cb {

// ((n + 2) / 3) * 4 characters for n bytes; "" for no bytes.
std::string Base64EncodeStandard(std::string_view bytes);

// The decoded bytes; "" for "". Characters outside the alphabet (the pad,
// line breaks, anything else) give no byte of their own and no error: each
// group of four characters is taken by position. A group whose first
// character is outside the alphabet and whose second is inside it still
// gives its first byte, computed with the outsider's value taken as -2
// (only the low bits of the second character survive); nothing is read
// outside the text or the alphabet.
inline std::string Base64DecodeStandard(std::string_view text) { return Base64Decode(text, kStandardBase64Alphabet); }

}  // namespace cb
