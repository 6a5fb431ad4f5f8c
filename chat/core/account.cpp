/*
 * Builds a guest's name in UTF-8 and converts it only when it is to be sent, so the stored name
 * stays UTF-8.
 */
#include "chat/core/account.h"

#include "chat/core/utf8_literal.h"
#include "common/core/code_page.h"

namespace cb {

std::string GuestUserName(std::string_view local_ip) {
  std::string name(Utf8Literal(u8"[游客登录]"));
  name.append(local_ip);
  return name;
}

std::string WireUserName(const Account& account) {
  return account.guest ? Utf8ToAnsi(account.user) : account.user;
}

}  // namespace cb
