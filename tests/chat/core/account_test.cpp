#include "chat/core/account.h"

#include <gtest/gtest.h>

#include <string>

namespace cb {
namespace {

TEST(Account, OnlyAGuestsNameGoesOnTheWireInCodePage936) {
  const struct {
    Account account;
    std::string wire;
  } cases[] = {
      // "[游客登录]" in code page 936.
      {{GuestUserName("10.0.0.7"), "", 40, true}, "[\xD3\xCE\xBF\xCD\xB5\xC7\xC2\xBC]10.0.0.7"},
      // A member's name stays UTF-8, one that looks like a guest's too.
      {{"\xE5\xB0\x8F\xE6\x98\x8E", "0123456789abcdef0123456789abcdef", 40}, "\xE5\xB0\x8F\xE6\x98\x8E"},
      {{GuestUserName("10.0.0.7"), "0123456789abcdef0123456789abcdef", 40}, GuestUserName("10.0.0.7")},
      {{"alice", "", 40, true}, "alice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account.user);
    EXPECT_EQ(WireUserName(c.account), c.wire);
  }
  EXPECT_EQ(GuestUserName("10.0.0.7"), "[\xE6\xB8\xB8\xE5\xAE\xA2\xE7\x99\xBB\xE5\xBD\x95]10.0.0.7");
}

}  // namespace
}  // namespace cb
