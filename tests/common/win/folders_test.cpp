/*
 * Checks the listing of folder entries and the lookup of the shell's special folders. The listing
 * tests fill a temporary folder and compare both the returned count and the entries, reusing one
 * vector across calls to show that each call replaces the earlier result. The special folder test
 * relies on the folders of the running system, so it checks the form of a path and not its value.
 */
#include "common/win/folders.h"

#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/win/temp_folder.h"

namespace {

// Sorted, because the order in which a file system lists entries is not fixed. The comparison is
// by character code, so Chinese names come after the ASCII ones.
std::vector<std::wstring> Names(const std::vector<WIN32_FIND_DATAW>& found) {
  std::vector<std::wstring> names;
  for (const WIN32_FIND_DATAW& entry : found) names.push_back(entry.cFileName);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FindFiles, ListsEntriesWithoutDotEntries) {
  cb::test::TempFolder folder;
  ASSERT_TRUE(cb::test::WriteRawFile(folder.File(L"a.ini"), "1"));
  ASSERT_TRUE(cb::test::WriteRawFile(folder.File(L"声音.ini"), "22"));
  ASSERT_TRUE(CreateDirectoryW(folder.File(L"sub").c_str(), nullptr));
  // Three blank entries to begin with: if the call appended, the names below would include empty
  // ones.
  std::vector<WIN32_FIND_DATAW> found(3);
  EXPECT_EQ(cb::FindFiles(folder.File(L"*"), found), 3);
  EXPECT_EQ(Names(found), (std::vector<std::wstring>{L"a.ini", L"sub", L"声音.ini"}));
  EXPECT_EQ(cb::FindFiles(folder.File(L"*.ini"), found), 2);
  EXPECT_EQ(Names(found), (std::vector<std::wstring>{L"a.ini", L"声音.ini"}));
  // "." and ".." are skipped wherever they come, also from a pattern that
  // matches only them.
  EXPECT_EQ(cb::FindFiles(folder.File(L"sub\\*"), found), 0);
  EXPECT_TRUE(found.empty());
}

TEST(FindFiles, ManyEntriesAndNoMatch) {
  cb::test::TempFolder folder;
  for (int i = 0; i < 250; ++i) {
    ASSERT_TRUE(cb::test::WriteRawFile(folder.File(L"f" + std::to_wstring(i) + L".txt"), ""));
  }
  std::vector<WIN32_FIND_DATAW> found;
  EXPECT_EQ(cb::FindFiles(folder.File(L"*.txt"), found), 250);
  EXPECT_EQ(found.size(), 250u);
  EXPECT_EQ(cb::FindFiles(folder.File(L"*.none"), found), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(cb::FindFiles(folder.File(L"missing\\*"), found), 0);
}

TEST(GetSpecialFolder, EndsInBackslash) {
  for (int csidl : {CSIDL_STARTUP, CSIDL_APPDATA, CSIDL_WINDOWS, CSIDL_PERSONAL}) {
    SCOPED_TRACE(csidl);
    const std::string folder = cb::GetSpecialFolder(csidl);
    // Stops the test on a short result, since the substr below needs at least two characters. The
    // shortest full path, a drive root, has three.
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_NE(folder.substr(folder.size() - 2), "\\\\");
  }
  EXPECT_EQ(cb::GetSpecialFolder(0x7FFF), "");  // unknown to the shell: no root path
}

}  // namespace
