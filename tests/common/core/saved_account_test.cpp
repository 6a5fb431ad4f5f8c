/*
 * Checks the search for a stored account through a list of ini files and the decoding of a single
 * stored value. The search reads through a callback, so an in-memory map stands in for the files
 * and logs what was asked. Comparing that log shows where the search stopped, which the returned
 * account alone would not tell.
 */
#include "common/core/saved_account.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/saved_account_fixture.h"

namespace cb {
namespace {

// Ini files in memory: (file, key) -> stored value, section "登入" only.
struct IniFiles {
  std::map<std::pair<std::wstring, std::wstring>, std::string> values;
  std::vector<std::wstring> reads;
  // The lambda holds a pointer to this object, so the IniFiles must outlive the reader. A missing
  // key reads as an empty string.
  SavedAccountReader Reader() {
    return [this](const std::wstring& file, std::wstring_view name) {
      // Logged before the lookup, so that reads that find nothing show up too.
      reads.push_back(file + L":" + std::wstring(name));
      const auto it = values.find({file, std::wstring(name)});
      return it == values.end() ? std::string() : it->second;
    };
  }
};

const std::string kAccount = "\xd5\xc5\xc8\xfd";  // 张三 (code page 936)

// An empty stored value sends the search on to the next file; a non-empty one ends it, even if it
// decodes to nothing. The password is read from the file that gave the account, after the account.
TEST(FindSavedAccount, FirstFileWithAnAccountEndsTheSearch) {
  const struct {
    const char* label;
    std::vector<std::pair<std::wstring, std::string>> accounts;  // file -> stored "帐号1"
    std::string account, password;
    std::vector<std::wstring> reads;
  } cases[] = {
      {"the first file with an account",
       {{L"b.ini", test::StoreSavedAccountValue("bob")}, {L"c.ini", test::StoreSavedAccountValue("carol")}},
       "bob",
       "pw-b.ini",
       {L"a.ini:帐号1", L"b.ini:帐号1", L"b.ini:密码1"}},
      {"a decoding without qmtx ends the search with empty fields",
       {{L"a.ini", test::StoreWithoutMagic("alice")}, {L"b.ini", test::StoreSavedAccountValue("bob")}},
       "",
       "",
       {L"a.ini:帐号1"}},
      {"qmtx alone is no account", {{L"a.ini", test::StoreSavedAccountValue("")}}, "", "", {L"a.ini:帐号1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    IniFiles ini;
    for (const auto& [file, stored] : c.accounts) {
      ini.values[{file, L"帐号1"}] = stored;
      // The password carries the name of its file, which shows that both values came from the same
      // one. Copying wide characters to bytes works here because the names are ASCII.
      ini.values[{file, L"密码1"}] = test::StoreSavedAccountValue("pw-" + std::string(file.begin(), file.end()));
    }
    const SavedAccount found = FindSavedAccount({L"a.ini", L"b.ini", L"c.ini"}, ini.Reader());
    EXPECT_EQ(found.Account, c.account);
    EXPECT_EQ(found.Password, c.password);
    EXPECT_EQ(ini.reads, c.reads);
  }
}

// An unreadable password does not discard the account found with it.
TEST(FindSavedAccount, PasswordWithoutQmtxIsEmpty) {
  IniFiles ini;
  ini.values[{L"a.ini", L"帐号1"}] = test::StoreSavedAccountValue("alice");
  ini.values[{L"a.ini", L"密码1"}] = test::StoreWithoutMagic("secret");
  const SavedAccount found = FindSavedAccount({L"a.ini"}, ini.Reader());
  EXPECT_EQ(found.Account, "alice");
  EXPECT_EQ(found.Password, "");
}

// The decoded text must begin with qmtx, which is then cut off; anything else gives an empty
// string. "qmt" is one character short of it.
TEST(DecodeSavedAccountValue, KeyedBase64WithTheMagic) {
  EXPECT_EQ(DecodeSavedAccountValue(test::StoreSavedAccountValue("alice")), "alice");
  EXPECT_EQ(DecodeSavedAccountValue(test::StoreSavedAccountValue(kAccount)), kAccount);
  EXPECT_EQ(DecodeSavedAccountValue(""), "");
  EXPECT_EQ(DecodeSavedAccountValue(test::StoreWithoutMagic("qmt")), "");
  // The standard alphabet is not the stored one.
  EXPECT_EQ(DecodeSavedAccountValue("cW10eGFsaWNl"), "");  // "qmtxalice" in standard Base64
}

}  // namespace
}  // namespace cb
