/*
 * Runs Rc4Crypt against fixed cipher bytes and against itself. One call serves both directions:
 * applying it twice with the same key must give the data back, so the tests need no separate
 * decrypt function. Base64 comes in only where the stored text form is built or taken apart.
 */
#include "framework/careline/core/rc4_crypt.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/careline/core/base64_standard.h"

namespace cb {
namespace {

// The casts to unsigned char matter where char is signed: the byte 0xD8 would otherwise be
// negative and index before the digit table. As it stands, 0xD8 gives 'd' (13), then '8'.
std::string Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    text.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
    text.push_back(kHex[static_cast<unsigned char>(c) & 0x0F]);
  }
  return text;
}

// Stored passwords: the two-character key followed by the Base64 of the
// cipher. A standard RC4 gives other bytes for the same keys.
TEST(Rc4Crypt, GivesTheStoredPasswordsKnownAnswers) {
  const struct {
    const char* key;
    const char* password;
    const char* hex;
    const char* stored;
  } cases[] = {
      {"3F", "123456", "d84accccc974", "3F2ErMzMl0"},
      {"0A", "password", "c9d1cad818a6a9b8", "0AyZIDfGWg2iQ="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string cipher = Rc4Crypt(c.key, c.password);
    EXPECT_EQ(Hex(cipher), c.hex);
    EXPECT_EQ(c.key + Base64EncodeStandard(cipher), c.stored);
    const std::string stored = c.stored;
    // "3F2ErMzMl0" splits into the key "3F" and the Base64 text "2ErMzMl0".
    EXPECT_EQ(Rc4Crypt(stored.substr(0, 2), Base64DecodeStandard(stored.substr(2))), c.password);
  }
}

TEST(Rc4Crypt, RoundTripsAnyDataWithAnyKey) {
  std::string data;
  for (int i = 0; i < 700; ++i) data.push_back(static_cast<char>(i * 31));  // past 255 stream bytes
  // The explicit length 2 keeps the leading zero byte; without it the key would be empty.
  const std::string keys[] = {"k", "3F", std::string("\0\xff", 2), std::string(300, 'z')};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key.size());
    const std::string cipher = Rc4Crypt(key, data);
    EXPECT_EQ(cipher.size(), data.size());
    EXPECT_NE(cipher, data);
    EXPECT_EQ(Rc4Crypt(key, cipher), data);
  }
}

TEST(Rc4Crypt, OnlyTheFirst256KeyBytesCount) {
  const std::string key(256, 'q');
  EXPECT_EQ(Rc4Crypt(key + "tail", "secret"), Rc4Crypt(key, "secret"));
}

TEST(Rc4Crypt, EmptyDataOrKeyGivesEmpty) {
  EXPECT_EQ(Rc4Crypt("3F", ""), "");
  EXPECT_EQ(Rc4Crypt("", "data"), "");
}

}  // namespace
}  // namespace cb
