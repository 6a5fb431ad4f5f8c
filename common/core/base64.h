// Base64-style decoding with the alphabet as a parameter, and the keyed
// variant whose alphabet is a permutation chosen by a key. Also the group
// assembly that the scrambled-text decoders share.
//
// The decoders never throw, never read outside their input and never write
// more bytes than the text has characters.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The pad character "=" followed by the 64 standard digits.
inline constexpr std::string_view kStandardBase64Alphabet =
    "=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends the bytes of one group of four values, each a digit value 0..63 or
// negative (-1 pad, -2 not a digit): byte (a*4 + b/16) when b >= 0, byte
// (b*16 + c/4) when c >= 0, byte (d + c*64) when d >= 0, each cut to 8 bits.
// A negative value only suppresses the byte its sign decides.
void AppendBase64Group(int a, int b, int c, int d, std::string& out);

// Decodes `text` in groups of four characters taken as they stand (a blank or
// a line break is not skipped: it takes its place in the group as "not a
// digit"). `alphabet` holds the pad character, then the digits of value 0..63;
// a character's value is its 1-based position in `alphabet` minus 2 (its first
// occurrence), -2 when it is absent. With kStandardBase64Alphabet this is
// ordinary Base64 decoding of well-formed text.
std::string Base64Decode(std::string_view text, std::string_view alphabet);

// The alphabet that Base64DecodeKeyed uses for `key`: "=" and the standard
// digits for an empty key; otherwise "=" and a permutation of the digits: for
// n = 64 down to 1 the next key byte (cycling), read as a signed 8-bit value,
// picks index (value mod n), taken non-negative so that key bytes of 0x80 and
// above stay inside the remaining digits.
std::string Base64KeyedAlphabet(std::string_view key);

// Base64Decode with Base64KeyedAlphabet(key).
std::string Base64DecodeKeyed(std::string_view text, std::string_view key);

}  // namespace cb
