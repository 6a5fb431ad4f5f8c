#include "common/core/scrambled_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb {
namespace {

using namespace std::string_literals;

TEST(UnscrambleText, DecodesGroupsReducedByTheKey) {
  // Key '0' (48): "M6U`" are 29 6 37 48 -> "tip"; a 2-byte tail needs 3 codes.
  EXPECT_EQ(UnscrambleText("0M6U`"), "tip");
  EXPECT_EQ(UnscrambleText(""), "");
  EXPECT_EQ(UnscrambleText("0"), "");
  EXPECT_EQ(UnscrambleText("0M"), "");  // one code makes no byte
}

TEST(UnscrambleText, PositionsPastTheEndSuppressTheirBytes) {
  EXPECT_EQ(UnscrambleText("0M6"), "t");
  EXPECT_EQ(UnscrambleText("0M6U"), "ti");
}

TEST(UnscrambleText, KeyZeroReadsCodesAsValues) {
  // With key 0 a position past the end counts as value 0, which is a digit:
  // the group is completed with zero bits: 29*4 = 't', 6*16 = '`', then 0.
  EXPECT_EQ(UnscrambleText("\x00\x1d\x06"s), "t`\x00"s);
}

TEST(ScrambleText, RoundTripsEveryLengthAndKey) {
  for (unsigned char key : {1, 32, 48, 100, 192}) {
    for (std::size_t length = 0; length < 12; ++length) {
      std::string plain;
      for (std::size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>(i * 37 + key));
      SCOPED_TRACE(testing::Message() << "key " << int(key) << " length " << length);
      EXPECT_EQ(UnscrambleText(ScrambleText(plain, key)), plain);
    }
  }
}

TEST(StoredServerTexts, AreTheProjectsInvalidAddresses) {
  const std::vector<std::string> expected = {"tips1.calcboard.invalid", "tips2.calcboard.invalid",
                                             "tips3.calcboard.invalid"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(UnscrambleText(StoredServerTexts()[i]), expected[i]);
    EXPECT_EQ(ScrambleText(expected[i]), StoredServerTexts()[i]);
  }
}

TEST(UnscrambleLiteral, ReadsLengthKeyAndGroups) {
  // n = 5 (word 5 ^ 10 = 15): key '0', then n - 1 = 4 group bytes "M6U`".
  const unsigned char stored[] = {15, 0, '0', 'M', '6', 'U', '`', 'X', 'X'};
  EXPECT_EQ(UnscrambleLiteral(stored), "tip");
  EXPECT_EQ(UnscrambleLiteral(std::span<const unsigned char>(stored)), "tip");
}

TEST(UnscrambleLiteral, WordTenIsEmpty) {
  const unsigned char stored[] = {10, 0, '0', 'M', '6', 'U', '`'};
  EXPECT_EQ(UnscrambleLiteral(stored), "");
  const unsigned char key_only[] = {11, 0, '0'};  // n = 1: the key and no groups
  EXPECT_EQ(UnscrambleLiteral(key_only), "");
  EXPECT_EQ(UnscrambleLiteral(static_cast<const unsigned char*>(nullptr)), "");
}

TEST(UnscrambleLiteral, ShortSpanStopsAtItsEnd) {
  // The length word claims 0x7FF5 bytes; the span holds 5.
  const unsigned char stored[] = {0xFF, 0x7F, '0', 'M', '6'};
  EXPECT_EQ(UnscrambleLiteral(std::span<const unsigned char>(stored)), "t");
  EXPECT_EQ(UnscrambleLiteral(std::span<const unsigned char>(stored, 2)), "");
}

TEST(ScrambleLiteral, RoundTrips) {
  for (const std::string plain : {"", "a", "ab", "abc", "\xe5\x85\xb3\xe4\xba\x8e", "http://x.invalid/"}) {
    SCOPED_TRACE(plain);
    const std::string stored = ScrambleLiteral(plain);
    EXPECT_EQ(UnscrambleLiteral(reinterpret_cast<const unsigned char*>(stored.data())), plain);
  }
}

}  // namespace
}  // namespace cb
