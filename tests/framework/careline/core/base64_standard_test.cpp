#include "framework/careline/core/base64_standard.h"

#include <gtest/gtest.h>

#include <string>

namespace cb {
namespace {

TEST(Base64EncodeStandard, MatchesTheReferenceVectorsBothWays) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Base64EncodeStandard(c.bytes), c.text);
    EXPECT_EQ(Base64DecodeStandard(c.text), c.bytes);
  }
}

TEST(Base64EncodeStandard, RoundTripsEveryByteValueAndLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const std::string piece = bytes.substr(bytes.size() - length);
    const std::string text = Base64EncodeStandard(piece);
    ASSERT_EQ(text.size(), (length + 2) / 3 * 4);
    ASSERT_EQ(Base64DecodeStandard(text), piece) << length;
  }
  EXPECT_EQ(Base64EncodeStandard(std::string(3, '\0')), "AAAA");
  EXPECT_EQ(Base64EncodeStandard("\xff\xff"), "//8=");
}

TEST(Base64DecodeStandard, ToleratesTextThatIsNotBase64) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"Q", ""},            // one character: no byte
      {"Zm9v\r\n", "foo"},  // a line break gives no byte of its own
      // An outsider first with a digit second: the group still gives its
      // first byte, from the outsider's value -2 and the second digit's high
      // bits ((-2 * 4 + 16 / 16) mod 256), then the ordinary later bytes.
      {"!QQQ", std::string("\xf9\x04\x10", 3)},
      {"=QQQ", std::string("\xfd\x04\x10", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64DecodeStandard(c.text), c.bytes);
  }
}

}  // namespace
}  // namespace cb
