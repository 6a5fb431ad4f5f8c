// The MD5 digest (RFC 1321) and the text forms of it that the chat client
// sends and stores: lower-case hex, the digit-group variants and a 64-bit
// number.
//
// Md5Init / Md5Update / Md5Final take a message in pieces of any size, so a
// file can be digested in fixed-size reads. Window-free; nothing throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

struct Md5Context {
  std::uint32_t state[4];
  std::uint32_t count[2];  // message length in bits: low word, high word
  unsigned char buffer[64];
};

using Md5Digest = std::array<unsigned char, 16>;

// The initial state and a zero count.
void Md5Init(Md5Context& context);
// Adds `length` bytes; each completed 64-byte block is transformed.
void Md5Update(Md5Context& context, const void* bytes, std::size_t length);
// Pads, appends the bit count, writes the digest, then zeroes the context.
void Md5Final(Md5Digest& digest, Md5Context& context);
// One block of the compression function.
void Md5Transform(Md5Context& context, const unsigned char block[64]);

// The 16 digest bytes as 32 lower-case hex digits.
std::string Md5DigestText(const Md5Digest& digest);

// The digest of `bytes` as 32 lower-case hex digits.
std::string Md5Text(std::string_view bytes);

// Groups of eight digits of Md5Text (G1..G4), rearranged by `variant`:
// 1 G2G3, 3 G1G3, 4 G2G4, 5 G4G1, 6 G4G3G2G1, 7 G3G2G1G4, 8 G2G4G1G3; any
// other variant (the chat client passes 2) the plain 32 digits.
std::string Md5TextVariant(std::string_view bytes, int variant);

// Digest bytes 9 to 16 as an unsigned little-endian 64-bit number.
std::uint64_t Md5Text64(std::string_view bytes);

}  // namespace cb
