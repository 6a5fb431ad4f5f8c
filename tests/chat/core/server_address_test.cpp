/*
 * Checks that the stored server texts unscramble to the expected host names, and that an override
 * is accepted only as a host, one colon and a port, with no value returned otherwise.
 */
#include "chat/core/server_address.h"

#include <gtest/gtest.h>

#include "common/core/scrambled_text.h"

namespace cb {
namespace {

TEST(ServerAddress, StoredAddressesAreTheProjectsOwnInvalidNames) {
  EXPECT_EQ(UnscrambleText(StoredChatServerTexts()[1]), "chat1.careline.invalid");
  EXPECT_EQ(UnscrambleText(StoredChatServerTexts()[2]), "chat2.careline.invalid");
}

TEST(ServerAddress, OverrideReadsHostAndPort) {
  struct Case {
    std::string_view value;
    bool valid;
    std::string host;
    std::uint16_t port;
  };
  // Ports run from 1 to 65535 in digits alone, so "+18" and "18x8" fail. An empty host, a space in
  // the host or a further colon, as in "::1:1818", is refused too.
  const Case cases[] = {
      {"127.0.0.1:1818", true, "127.0.0.1", 1818},
      {"127.0.0.1:65535", true, "127.0.0.1", 65535},
      {"localhost:1", true, "localhost", 1},
      {"127.0.0.1:0", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {":1818", false, "", 0},
      {"127.0.0.1", false, "", 0},
      {"127.0.0.1:18x8", false, "", 0},
      {"127.0.0.1:+18", false, "", 0},
      {"a b:1818", false, "", 0},
      {"::1:1818", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseServerOverride(c.value);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.value;
    if (!parsed) continue;
    EXPECT_EQ(parsed->host, c.host) << c.value;
    EXPECT_EQ(parsed->port, c.port) << c.value;
  }
}

}  // namespace
}  // namespace cb
