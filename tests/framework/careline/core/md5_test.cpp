/*
 * Checks the MD5 code against known digests, then the variants built on it. Md5Text digests a
 * whole string in one call, while Md5Init, Md5Update and Md5Final do it in steps on a shared
 * context and must agree with it. Md5TextVariant and Md5Text64 present the same digest in other
 * forms.
 */
#include "framework/careline/core/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace cb {
namespace {

struct DigestCase {
  std::string input;
  const char* hex;
};

TEST(Md5Text, MatchesTheReferenceVectors) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const DigestCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Md5Text(c.input), c.hex);
  }
}

TEST(Md5Text, ZeroBytesAreOrdinaryBytes) {
  // The explicit length keeps the zero byte in the input; a plain literal would end at "a".
  EXPECT_NE(Md5Text(std::string("a\0b", 3)), Md5Text("ab"));
  EXPECT_EQ(Md5Text(std::string(1, '\0')), "93b885adfe0da089cdf634904fd59f71");
}

// Every split of a message that crosses the 56- and 64-byte padding edges
// gives the same digest as one call: what a file read in pieces relies on.
TEST(Md5Update, PiecesOfAnySizeGiveTheSameDigest) {
  std::string message;
  // Multiplying by 7 modulo 256 gives 200 different bytes, so a lost or swapped byte changes the
  // input.
  for (int i = 0; i < 200; ++i) message.push_back(static_cast<char>(i * 7));
  // Padding needs one marker byte and eight length bytes: 55 + 1 + 8 = 64 just fills a block, and
  // 56 spills into a second. 119 and 120 are the same edge one block later.
  for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
    const std::string whole = Md5Text(message.substr(0, length));
    // The first and last cut pass an empty piece, which must not disturb the context.
    for (std::size_t cut = 0; cut <= length; ++cut) {
      SCOPED_TRACE(testing::Message() << length << " cut " << cut);
      Md5Context context;
      Md5Init(context);
      Md5Update(context, message.data(), cut);
      Md5Update(context, message.data() + cut, length - cut);
      Md5Digest digest;
      Md5Final(digest, context);
      ASSERT_EQ(Md5DigestText(digest), whole);
    }
  }
}

// After Md5Final the context holds no state to continue from; another message needs Md5Init again.
TEST(Md5Final, ZeroesTheContext) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, "abc", 3);
  Md5Digest digest;
  Md5Final(digest, context);
  const Md5Context zero{};
  EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

// With the digest of "abc" split into eight-digit groups A B C D, variant 1 gives BC, 3 AC, 4 BD,
// 5 DA, 6 DCBA, 7 CBAD and 8 BDAC. The remaining numbers tried give the plain digest.
TEST(Md5TextVariant, RearrangesTheDigitGroups) {
  const struct {
    int variant;
    const char* text;
  } cases[] = {
      {1, "3cd24fb0d6963f7d"},
      {3, "90015098d6963f7d"},
      {4, "3cd24fb028e17f72"},
      {5, "28e17f7290015098"},
      {6, "28e17f72d6963f7d3cd24fb090015098"},
      {7, "d6963f7d3cd24fb09001509828e17f72"},
      {8, "3cd24fb028e17f7290015098d6963f7d"},
      {0, "900150983cd24fb0d6963f7d28e17f72"},
      {2, "900150983cd24fb0d6963f7d28e17f72"},
      {9, "900150983cd24fb0d6963f7d28e17f72"},
      {-1, "900150983cd24fb0d6963f7d28e17f72"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    EXPECT_EQ(Md5TextVariant("abc", c.variant), c.text);
  }
}

// The digest of "abc" ends in d6 96 3f 7d 28 e1 7f 72; read from the last byte back, that is
// 0x727fe1287d3f96d6.
TEST(Md5Text64, ReadsTheLastEightDigestBytesLittleEndian) {
  EXPECT_EQ(Md5Text64("abc"), 0x727fe1287d3f96d6u);
  EXPECT_EQ(Md5Text64(""), 0x7e42f8ec980980e9u);
}

}  // namespace
}  // namespace cb
