/*
 * Checks typed accounts, converts saved password forms, steps the reconnect timer and counts down
 * a ban. Each function works only from its arguments, so the caller keeps the reconnect counter
 * and stores the value each step returns. For a saved hash, IsSavedHashForm comes first; the
 * length and digit helpers rely on its answer and do not check the characters again.
 */
#include "chat/core/login_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chat/core/chat_time.h"

namespace cb {
namespace {

constexpr std::string_view kSpecialCharacters = "`~@#$%^&*()+={[}]|\\:;'<>,.?/ \"";
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";

bool AllOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

}  // namespace

LoginInputProblem CheckLoginInput(std::string_view name, std::string_view password) {
  if (name.empty()) return LoginInputProblem::kEmptyName;
  if (name.size() > kMaxLoginNameBytes) return LoginInputProblem::kNameTooLong;
  if (password.empty()) return LoginInputProblem::kEmptyPassword;
  // The search goes byte by byte, which suits UTF-8: the listed characters are all ASCII, and the
  // bytes of a Chinese character are all 0x80 or above, so none can match.
  if (name.find_first_of(kSpecialCharacters) != std::string_view::npos) return LoginInputProblem::kSpecialCharacter;
  return LoginInputProblem::kNone;
}

std::wstring LoginInputMessage(LoginInputProblem problem) {
  switch (problem) {
    case LoginInputProblem::kEmptyName:
      return L"你还没有输入的帐号名\r\n\r\n请输入你的帐号名....."
             L"\r\n\r\n如果你没有澄禾帐号名，请在澄禾网会员帐号中心注册。"
             L"\r\n\r\n           ---  感谢你使用澄禾软件。";
    case LoginInputProblem::kNameTooLong:
      return L"帐号名字太长了\r\n\r\n请重新输入账号。\r\n\r\n           ---  感谢你使用澄禾软件。";
    case LoginInputProblem::kEmptyPassword:
      return L"你还没有输入的密码\r\n\r\n请输入登入密码......\r\n\r\n如果你没有澄禾帐号名，请在澄禾网会员帐号中心注册。"
             L"\r\n\r\n           ---  感谢你使用澄禾软件。";
    case LoginInputProblem::kSpecialCharacter: return L"会员名中不可以有特殊符号，请检查后重新输入";
    case LoginInputProblem::kNone: break;
  }
  return L"";
}

// The two length digits must be decimal and the rest hex: a plain password
// of 34 bytes (17 Chinese characters) is no hash form.
bool IsSavedHashForm(std::string_view password) {
  // The size test must stay first, since substr(2) throws on a text shorter than two bytes.
  return password.size() == 34 && AllOf(password.substr(0, 2), "0123456789") && AllOf(password.substr(2), kHexDigits);
}

int SavedHashLength(std::string_view hash_form) {
  if (hash_form.size() < 2) return 0;
  return (hash_form[0] - '0') * 10 + (hash_form[1] - '0');
}

std::string_view SavedHashDigits(std::string_view hash_form) {
  return hash_form.substr(std::min<std::size_t>(2, hash_form.size()));
}

std::string PlainOrderHash(std::string_view saved_digits) {
  if (saved_digits.size() != 32) return std::string(saved_digits);
  std::string plain;
  plain.reserve(32);
  // The groups lie at G2=0, G4=8, G1=16 and G3=24, so reading from 16, 0, 24, 8 gives G1 G2 G3 G4.
  for (std::size_t start : {16u, 0u, 24u, 8u}) plain.append(saved_digits.substr(start, 8));
  return plain;
}

std::string StoredPasswordKey(double random) {
  // Written as a negated comparison so that NaN also becomes 0. The largest result is then 100, or
  // "64", which fits the buffer; 0.5 gives 50, or "32".
  if (!(random >= 0.0) || random >= 1.0) random = 0.0;
  char key[8];
  std::snprintf(key, sizeof key, "%02X", static_cast<unsigned>(std::lround(random * 100.0)));
  return key;
}

ReconnectStep NextReconnectStep(std::int32_t counter, bool no_reconnect, bool connected) {
  if (no_reconnect || connected) return {};
  if (counter >= kReconnectTicks) return {ReconnectStep::kLogin, 0, 0};
  // A negative counter restarts at 1. From the preset 177, three ticks store 178, 179 and 180 with
  // 2, 1 and 0 seconds left, and the fourth logs in.
  const std::int32_t next = counter < 0 ? 1 : counter + 1;
  return {ReconnectStep::kCountdown, next, kReconnectTicks - next};
}

long long BanSecondsLeft(std::string_view end_text, double now) {
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  const std::string text(end_text);
  char* end = nullptr;
  double serial = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !IsUsableDateSerial(serial)) serial = 0;
  const auto until = DateSerialSeconds(serial);
  const auto from = DateSerialSeconds(now);
  if (!until || !from) return 0;
  return *until - *from;
}

}  // namespace cb
