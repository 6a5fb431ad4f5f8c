// What the session tests and the chat window's tests both feed in: accepted
// logins as the server sends them and the refusals of the sending rules.
#pragma once

#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "common/core/compressed_text.h"

namespace cb::test {

inline std::string Joined(const std::vector<std::string>& items, char separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += separator;
    text += items[i];
  }
  return text;
}

// "<qm><dr>" + the compressed items, as the server accepts a login.
inline std::string Accepted(const std::vector<std::string>& items) {
  return "<qm><dr>" + CompressText(Joined(items, '\x01'));
}

inline std::string UserItem(const std::string& admin, const std::string& name, const std::string& points,
                            const std::string& program, const std::string& mute, const std::string& guest,
                            const std::string& background) {
  return "<yh>" + Joined({admin, name, points, program, mute, guest, background}, '\x02');
}

// Own account "me" (1500 points, 7 credits, admin 0, not muted, no guest),
// the private channel, bob in the background, the group, carol.
inline std::vector<std::string> StandardLogin(const std::string& mute_until = "0") {
  return {"me",
          "1500",
          "7",
          "0",
          mute_until,
          "0",
          WideToAnsiString(L"澄禾软件客服"),
          UserItem("1", "bob", "20000", "40", "0", "0", "1"),
          WideToAnsiString(L"计算器用户群"),
          UserItem("0", "carol", "5", "41", "0", "0", "0")};
}

// A text the sending rules refuse, and the error box that says why.
struct SendRefusalCase {
  const char* label;
  int admin_level;
  int guest;
  double mute_seconds;  // from now; 0 none
  int conversation;
  std::wstring text;
  std::wstring message;
  bool owned_by_chat_window;  // else the box goes over whoever asked
};

inline std::vector<SendRefusalCase> SendRefusalCases() {
  return {
      {"muted", 0, 0, 3600, 1, L"hi", L"你被禁言中，请解禁后再发消息。", false},
      {"guest in a group", 0, 1, 0, 1, L"hi",
       L"游客只能和澄禾客服对话。\r\n请选择【澄禾软件客服】然后发消息。\r\n其它任何人都无法收到你的消息。\r\n"
       L"需要和大家对话，请先登录。",
       true},
      {"301 characters", 0, 0, 0, 1, std::wstring(301, L'x'), L"输入的文字太多，请减少点文字后再发消息。", false},
      {"administrator addressing nobody", 1, 0, 0, 0, L"hi", L"先在右边选择一个客户，再发消息。", false},
  };
}

}  // namespace cb::test
