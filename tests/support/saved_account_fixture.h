// Test fixtures of saved accounts: the stored form that the maker's programs
// write ("qmtx" + value, Base64 under the keyed alphabet), the inverse of
// DecodeSavedAccountValue.
#pragma once

#include <string>
#include <string_view>

#include "common/core/base64.h"
#include "common/core/saved_account.h"

namespace cb::test {

// Base64 of `bytes` with the digits and pad of `alphabet` (pad first).
inline std::string EncodeWithAlphabet(std::string_view bytes, const std::string& alphabet) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    unsigned group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k)
      out.push_back(k <= n ? alphabet[1 + ((group >> (18 - 6 * k)) & 63)] : alphabet[0]);
  }
  return out;
}

// What a program stores for `value` (code page 936 bytes).
inline std::string StoreSavedAccountValue(std::string_view value) {
  return EncodeWithAlphabet("qmtx" + std::string(value), Base64KeyedAlphabet(kSavedAccountKey));
}

// A stored text whose decoding does not begin with "qmtx".
inline std::string StoreWithoutMagic(std::string_view value) {
  return EncodeWithAlphabet(value, Base64KeyedAlphabet(kSavedAccountKey));
}

}  // namespace cb::test
