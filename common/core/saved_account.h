// Accounts that the maker's programs save in their settings files, read back
// by calcboard's member login: section "登入", key "帐号1" the account and
// "密码1" its password, each stored as "qmtx" + the value in the keyed Base64
// form (Base64DecodeKeyed under kSavedAccountKey).
//
// Window-free: the files are read through the caller's reader. Nothing
// throws but allocation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

inline constexpr std::wstring_view kSavedAccountSection = L"登入";
inline constexpr std::wstring_view kSavedAccountName = L"帐号1";
inline constexpr std::wstring_view kSavedPasswordName = L"密码1";
// The key text of the keyed Base64 alphabet of saved accounts.
inline constexpr std::string_view kSavedAccountKey = "calcboard.members";

// A stored value decoded: the text after "qmtx" when the decoding begins with
// it, otherwise "" (also for an empty stored value).
std::string DecodeSavedAccountValue(std::string_view stored);

struct SavedAccount {
  std::string Account;   // code page 936, as decoded
  std::string Password;  // the bytes as decoded
};

// The stored (still encoded) value of `name` in section "登入" of `file`,
// as 8-bit text; "" when absent.
using SavedAccountReader = std::function<std::string(const std::wstring& file, std::wstring_view name)>;

// The account of the first file, in the given order, whose "帐号1" is not
// empty; the search ends there whatever it decodes to. The password is read
// only when the account decodes to a value. Both empty when no file has one.
SavedAccount FindSavedAccount(const std::vector<std::wstring>& files, const SavedAccountReader& read);

}  // namespace cb
