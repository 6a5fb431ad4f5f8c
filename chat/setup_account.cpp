/*
 * Decodes the saved name and password, then reduces the password to a digest for the chat login.
 */
#include "chat/setup_account.h"

#include "chat/data_folder.h"
#include "common/core/code_page.h"
#include "common/win/ini_file.h"
#include "framework/careline/core/base64_standard.h"
#include "framework/careline/core/md5.h"
#include "framework/careline/core/rc4_crypt.h"

namespace cb {

SetupAccount ReadSetupAccount(const std::wstring& ini) {
  SetupAccount account;
  account.user = Base64DecodeStandard(WideToAnsiString(IniRead(ini, L"setup", L"user", L"")));
  const std::string stored = WideToAnsiString(IniRead(ini, L"setup", L"password", L""));
  // Without a full two-character key no password counts as saved, but the name is still returned.
  if (stored.size() < 2) return account;
  // "12QUJD" splits into key "12" and "QUJD", which decodes to the three enciphered bytes "ABC".
  account.password = Rc4Crypt(stored.substr(0, 2), Base64DecodeStandard(stored.substr(2)));
  account.password_saved = true;
  return account;
}

Account SavedChatAccount(std::int32_t program_id) {
  const SetupAccount saved = ReadSetupAccount(SetupIniPath());
  Account account{saved.user, "", program_id};
  if (saved.password_saved) account.password_hash = Md5TextVariant(saved.password, 2);
  return account;
}

}  // namespace cb
