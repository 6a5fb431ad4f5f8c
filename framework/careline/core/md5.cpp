/*
 * Computes MD5 digests and renders them as hex text, as reordered parts of that text, or as a
 * 64-bit number. A context goes through Md5Init, any number of Md5Update calls, then Md5Final.
 * Between calls it holds the chaining state, the total length in bits and up to 63 bytes that do
 * not yet fill a block; how many are pending is derived from the bit count, not stored.
 */
#include "framework/careline/core/md5.h"

#include <algorithm>
#include <cstring>

namespace cb {

namespace {

constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShifts[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// `bits` must be 1 to 31, since a shift by 32 is undefined; the shifts in kShifts run from 4 to
// 23.
std::uint32_t RotateLeft(std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

Md5Digest DigestOf(std::string_view bytes) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, bytes.data(), bytes.size());
  Md5Digest digest;
  Md5Final(digest, context);
  return digest;
}

}  // namespace

void Md5Init(Md5Context& context) {
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
  context.count[0] = context.count[1] = 0;
  std::memset(context.buffer, 0, sizeof context.buffer);
}

void Md5Transform(Md5Context& context, const unsigned char block[64]) {
  std::uint32_t words[16];
  for (int i = 0; i < 16; ++i) {
    // Builds words low byte first whatever the machine's byte order. The casts come before the
    // shifts so that a byte of 0x80 or more does not shift into the sign of an int.
    words[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
  }
  std::uint32_t a = context.state[0], b = context.state[1], c = context.state[2], d = context.state[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    const int round = i / 16;
    if (round == 0) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (round == 1) {
      f = (d & b) | (~d & c);
      // The multipliers 5, 3 and 7 are odd, so a round visits each of the 16 words once; this one
      // starts with words 1, 6, 11.
      g = (5 * i + 1) % 16;
    } else if (round == 2) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // The sums wrap modulo 2^32, as MD5 requires. Step 17 is in round 1 with 17 % 4 = 1, so it
    // rotates by kShifts[5], which is 9.
    const std::uint32_t next = b + RotateLeft(a + f + kSines[i] + words[g], kShifts[round * 4 + i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // Adding to the old state, rather than replacing it, chains this block to those before it.
  context.state[0] += a;
  context.state[1] += b;
  context.state[2] += c;
  context.state[3] += d;
}

void Md5Update(Md5Context& context, const void* bytes, std::size_t length) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  // Must be read before the count is advanced below, because it tells where the pending bytes end.
  std::size_t held = (context.count[0] >> 3) & 0x3F;
  // The bit count is kept modulo 2^64, as RFC 1321 defines it.
  const std::uint64_t bits = (static_cast<std::uint64_t>(context.count[1]) << 32 | context.count[0]) +
                             (static_cast<std::uint64_t>(length) << 3);
  context.count[0] = static_cast<std::uint32_t>(bits);
  context.count[1] = static_cast<std::uint32_t>(bits >> 32);
  // Tops up the pending block first. With 60 bytes held and 10 arriving, 4 complete the block and
  // the other 6 end up at the start of the buffer.
  if (held > 0) {
    const std::size_t take = std::min<std::size_t>(64 - held, length);
    std::memcpy(context.buffer + held, in, take);
    held += take;
    in += take;
    length -= take;
    if (held < 64) return;
    Md5Transform(context, context.buffer);
  }
  for (; length >= 64; in += 64, length -= 64) Md5Transform(context, in);
  if (length > 0) std::memcpy(context.buffer, in, length);
}

void Md5Final(Md5Digest& digest, Md5Context& context) {
  unsigned char length_bytes[8];
  // The length is saved before padding, since the Md5Update calls below advance the count too.
  for (int i = 0; i < 8; ++i) length_bytes[i] = static_cast<unsigned char>(context.count[i / 4] >> (8 * (i % 4)));
  const std::size_t held = (context.count[0] >> 3) & 0x3F;
  static const unsigned char kPadding[64] = {0x80};
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With 3 held it adds 53; with
  // 56 held it adds 64, the largest case and the full size of kPadding.
  Md5Update(context, kPadding, held < 56 ? 56 - held : 120 - held);
  Md5Update(context, length_bytes, 8);
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<unsigned char>(context.state[i / 4] >> (8 * (i % 4)));
  // This also clears the chaining state, so the context needs Md5Init before it is used again.
  std::memset(&context, 0, sizeof context);
}

std::string Md5DigestText(const Md5Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(32);
  for (const unsigned char byte : digest) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

std::string Md5Text(std::string_view bytes) { return Md5DigestText(DigestOf(bytes)); }

// Cuts the 32 hex characters into four groups of 8 and joins those the variant lists. For "abc",
// variant 1 takes groups 2 and 3: "3cd24fb0d6963f7d". Variant 2 and numbers outside 1 to 8 give
// the whole text.
std::string Md5TextVariant(std::string_view bytes, int variant) {
  // Group orders, 1-based; 0 ends a shorter order.
  static constexpr int kOrders[9][4] = {{},     {2, 3},       {},           {1, 3},      {2, 4},
                                        {4, 1}, {4, 3, 2, 1}, {3, 2, 1, 4}, {2, 4, 1, 3}};
  const std::string hex = Md5Text(bytes);
  if (variant < 1 || variant > 8 || kOrders[variant][0] == 0) return hex;
  std::string text;
  for (const int group : kOrders[variant]) {
    // Stops before an unused entry, whose group - 1 would become a huge position and make append
    // throw.
    if (group == 0) break;
    text.append(hex, static_cast<std::size_t>(group - 1) * 8, 8);
  }
  return text;
}

std::uint64_t Md5Text64(std::string_view bytes) {
  const Md5Digest digest = DigestOf(bytes);
  std::uint64_t value = 0;
  // Reads digest bytes 8 to 15 as a little-endian number, byte 15 highest: "abc" gives
  // 0x727fe1287d3f96d6.
  for (int i = 15; i >= 8; --i) value = value << 8 | digest[static_cast<std::size_t>(i)];
  return value;
}

}  // namespace cb
