// The account saved in a "setup.ini": section "setup", key "user" the
// Base64 of the UTF-8 name, key "password" a two-digit cipher key followed
// by the Base64 of the RC4-enciphered password.
#pragma once

#include <cstdint>
#include <string>

#include "chat/core/shared_state.h"

namespace cb {

struct SetupAccount {
  std::string user;      // UTF-8
  std::string password;  // as it was saved (code page 936, or a saved hash form); "" when none
  bool password_saved = false;  // the key holds a cipher key and a password, maybe empty
};

// Reads the account of the settings file `ini`; "" for what is not saved.
SetupAccount ReadSetupAccount(const std::wstring& ini);

// The account saved in the data folder's "setup.ini" (the saved password's
// digest) with `program_id`; name and hash "" when none is saved.
Account SavedChatAccount(std::int32_t program_id);

}  // namespace cb
