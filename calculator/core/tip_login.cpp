/*
 * Joins the login fields; only the account is converted, the password's bytes pass unchanged.
 */
#include "calculator/core/tip_login.h"

#include "common/core/code_page.h"

namespace cb {

std::string TipLoginText(std::int32_t programId, const SavedAccount& account) {
  return std::to_string(programId) + '\x01' + AnsiToUtf8(account.Account) + '\x01' + account.Password;
}

}  // namespace cb
