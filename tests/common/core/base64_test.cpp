#include "common/core/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace cb {
namespace {

struct DecodeCase {
  std::string_view text;
  std::string expected;
};

TEST(Base64Decode, StandardAlphabetDecodesWellFormedBase64) {
  const DecodeCase cases[] = {
      {"", ""},
      {"TQ==", "M"},
      {"TWE=", "Ma"},
      {"TWFu", "Man"},
      {"YWJjZGVm", "abcdef"},
      {"AAEC/w==", std::string("\x00\x01\x02\xff", 4)},
      {"5L2g5aW9", "\xe4\xbd\xa0\xe5\xa5\xbd"},
      {"+/+/", "\xfb\xff\xbf"},
      {"TQ", "M"},  // missing pad characters count as "not a digit"
      {"TWE", "Ma"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64Decode(c.text, kStandardBase64Alphabet), c.expected);
  }
}

TEST(Base64Decode, BlanksAndLineBreaksTakeTheirPlaceInTheGroup) {
  // "TW\nFu": the group "TW\nF" has c = -2: the middle byte is suppressed and
  // the last one is d + c*64 = 5 - 128 -> 0x85; the group "u" gives nothing.
  EXPECT_EQ(Base64Decode("TW\nFu", kStandardBase64Alphabet), "M\x85");
  // "TWFu\r\nTWFu": group 2 is "\r\nTW": a = b = -2, c = 'T' (19), d = 'W' (22):
  // byte (b*16 + c/4) = -32 + 4 = -28 -> 0xE4; byte (d + c*64) = 22 + 1216 -> 0xD6;
  // the last group "Fu" gives byte 5*4 + 46/16 = 22.
  EXPECT_EQ(Base64Decode("TWFu\r\nTWFu", kStandardBase64Alphabet), "Man\xe4\xd6\x16");
  EXPECT_EQ(Base64Decode("    ", kStandardBase64Alphabet), "");
}

TEST(Base64Decode, PadCharacterIsTheAlphabetsFirst) {
  const std::string alphabet = "*" + std::string(kStandardBase64Alphabet.substr(1));
  EXPECT_EQ(Base64Decode("TQ**", alphabet), "M");
  EXPECT_EQ(Base64Decode("TQ==", alphabet), "M");  // "=" is not in this alphabet: -2
}

TEST(Base64Decode, NeverWritesMoreBytesThanCharacters) {
  for (int length = 0; length < 40; ++length) {
    const std::string text(static_cast<std::size_t>(length), 'A');
    EXPECT_LE(Base64Decode(text, kStandardBase64Alphabet).size(), text.size());
  }
}

TEST(Base64DecodeKeyed, EmptyKeyIsTheStandardAlphabet) {
  EXPECT_EQ(Base64KeyedAlphabet(""), kStandardBase64Alphabet);
  EXPECT_EQ(Base64DecodeKeyed("TWFu", ""), "Man");
}

struct KeyCase {
  std::string_view key;
  std::string_view alphabet;
};

TEST(Base64DecodeKeyed, KeyPermutesTheDigits) {
  // "A" is 65: 65 mod 64 = 1 takes "B", 65 mod 63 = 2 takes "D", and so on.
  const KeyCase cases[] = {
      {"A", "=BDFHJLNPRTVXZbdfhjlnprtvxz13579/CIOUagmsy4+GSeq2EYuAi8kQMc6Ko0wW"},
      {std::string_view("\0", 1), "=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Base64KeyedAlphabet(c.key), c.alphabet);
  }
}

TEST(Base64DecodeKeyed, EveryAsciiKeyGivesAPermutation) {
  for (const std::string_view key : {"A", "key", "0123456789", "~~~~", "\x7f\x01"}) {
    SCOPED_TRACE(key);
    std::string alphabet = Base64KeyedAlphabet(key);
    ASSERT_EQ(alphabet.size(), 65u);
    EXPECT_EQ(alphabet[0], '=');
    std::sort(alphabet.begin() + 1, alphabet.end());
    std::string standard(kStandardBase64Alphabet.substr(1));
    std::sort(standard.begin(), standard.end());
    EXPECT_EQ(alphabet.substr(1), standard);
  }
}

TEST(Base64DecodeKeyed, HighKeyBytesStayInsideTheTable) {
  // A signed byte of 0x80..0xFF gives a negative remainder; it is taken
  // non-negative, so each step still moves one digit.
  for (const std::string_view key : {"\x80", "\xff", "\xe4\xbd\xa0", "a\x90z"}) {
    std::string alphabet = Base64KeyedAlphabet(key);
    ASSERT_EQ(alphabet.size(), 65u);
    std::sort(alphabet.begin() + 1, alphabet.end());
    EXPECT_EQ(std::adjacent_find(alphabet.begin() + 1, alphabet.end()), alphabet.end());
  }
  // 0xFF is -1: -1 mod 64 taken non-negative is 63, so "/" moves first.
  EXPECT_EQ(Base64KeyedAlphabet("\xff").substr(0, 2), "=/");
}

TEST(Base64DecodeKeyed, DecodesWithThePermutedAlphabet) {
  const std::string alphabet = Base64KeyedAlphabet("key");
  // Encode "Man" (values 19, 22, 5, 46) in the keyed digits.
  std::string text;
  for (int value : {19, 22, 5, 46}) text.push_back(alphabet[static_cast<std::size_t>(value) + 1]);
  EXPECT_EQ(Base64DecodeKeyed(text, "key"), "Man");
}

}  // namespace
}  // namespace cb
