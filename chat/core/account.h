// The account the chat logs in and polls with. Window-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// Its parts belong together: a name sent with another account's hash is a
// wrong login.
struct Account {
  std::string user;           // UTF-8
  std::string password_hash;  // 32 lower-case hex digits; "" for a guest
  std::int32_t program_id = 0;
  bool guest = false;  // `user` is a GuestUserName

  bool operator==(const Account&) const = default;
};

// "[游客登录]" followed by the local IP address text.
std::string GuestUserName(std::string_view local_ip);

// The name as the login, logout, recall and report frames and the poll
// request carry it: UTF-8, but a guest's name in code page 936, the one name
// the server reads so.
std::string WireUserName(const Account& account);

}  // namespace cb
