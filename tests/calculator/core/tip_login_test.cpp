#include "calculator/core/tip_login.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/saved_account_fixture.h"

namespace cb {
namespace {

const std::string kAccount = "\xd5\xc5\xc8\xfd";  // 张三 (code page 936)
const std::string kAccountUtf8 = "\xe5\xbc\xa0\xe4\xb8\x89";

TEST(TipLoginText, IdAccountInUtf8AndPasswordAsDecoded) {
  // An ini file with both keys stored as the maker's programs store them.
  const SavedAccount account = FindSavedAccount({L"a.ini"}, [](const std::wstring&, std::wstring_view name) {
    return test::StoreSavedAccountValue(name == kSavedAccountName ? kAccount : std::string("pa\xb5ss"));
  });
  EXPECT_EQ(TipLoginText(40, account), "40\x01" + kAccountUtf8 + "\x01pa\xb5ss");
}

TEST(TipLoginText, WithoutAnAccountBothFieldsAreEmpty) {
  EXPECT_EQ(TipLoginText(40, {}), std::string("40\x01\x01"));
  // A stored account whose decoding lacks "qmtx" sends empty fields too.
  const SavedAccount account = FindSavedAccount(
      {L"a.ini"}, [](const std::wstring&, std::wstring_view) { return test::StoreWithoutMagic("alice"); });
  EXPECT_EQ(TipLoginText(40, account), std::string("40\x01\x01"));
}

}  // namespace
}  // namespace cb
