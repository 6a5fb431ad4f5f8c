// The stream cipher with which the chat client keeps the user's password in
// "setup.ini". It is shaped like RC4 but reduces every index modulo 255, not
// 256: passwords already stored depend on exactly that, so a standard RC4
// cannot stand in for it. Obfuscation only, no security.
// Window-free; nothing throws.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// `data` XOR the key stream of `key` (its first 256 bytes count), as many
// bytes as `data`; the same call deciphers. "" for empty data, and "" for an
// empty key, which has no key stream.
std::string Rc4Crypt(std::string_view key, std::string_view data);

}  // namespace cb
