/*
 * Goes through the settings files until one holds a non-empty account entry, then decodes that
 * entry and, if it gives a value, the password from the same file.
 */
#include "common/core/saved_account.h"

#include "common/core/base64.h"

namespace cb {

namespace {

constexpr std::string_view kSavedValueMagic = "qmtx";

}  // namespace

std::string DecodeSavedAccountValue(std::string_view stored) {
  if (stored.empty()) return {};
  std::string decoded = Base64DecodeKeyed(stored, kSavedAccountKey);
  // A decoded text shorter than four bytes compares unequal too, so the substr below cannot start
  // past the end.
  if (decoded.compare(0, kSavedValueMagic.size(), kSavedValueMagic) != 0) return {};
  return decoded.substr(kSavedValueMagic.size());
}

SavedAccount FindSavedAccount(const std::vector<std::wstring>& files, const SavedAccountReader& read) {
  for (const std::wstring& file : files) {
    const std::string stored = read(file, kSavedAccountName);
    if (stored.empty()) continue;
    SavedAccount found;
    found.Account = DecodeSavedAccountValue(stored);
    if (!found.Account.empty()) found.Password = DecodeSavedAccountValue(read(file, kSavedPasswordName));
    return found;
  }
  return {};
}

}  // namespace cb
