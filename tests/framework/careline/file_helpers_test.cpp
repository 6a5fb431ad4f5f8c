/*
 * Checks the file helpers on real files in a temporary folder made by each test. Contents are
 * written and read back raw, apart from the helpers, so that line ends and zero bytes are compared
 * exactly. The sharing tests hold the file open themselves to see whether an append waits or gives
 * up.
 */
#include "framework/careline/file_helpers.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "framework/careline/core/md5.h"
#include "tests/support/win/temp_folder.h"

namespace cb {
namespace {

using test::ReadRawFile;
using test::TempFolder;
using test::WriteRawFile;

TEST(AppendTextFile, CreatesTheFileAndAppendsWithOrWithoutLineEnds) {
  TempFolder folder;
  const std::wstring path = folder.File(L"xiaoxi.ls");
  EXPECT_EQ(AppendTextFile(path, "first", true), kAppendOk);
  EXPECT_EQ(AppendTextFile(path, std::string("a\0b", 3), false), kAppendOk);
  EXPECT_EQ(AppendTextFile(path, "", true), kAppendOk);
  EXPECT_EQ(AppendTextFile(path, "last", true), kAppendOk);
  // 18 bytes are 7 for the first line, 3 for the text with its zero byte, 2 for the line end that
  // the empty append adds, and 6 for the last line.
  EXPECT_EQ(ReadRawFile(path), std::string("first\r\na\0b\r\nlast\r\n", 18));
}

TEST(AppendTextFile, WaitsOutABriefSharingViolationInsteadOfLosingTheAppend) {
  TempFolder folder;
  const std::wstring path = folder.File(L"store.ls");
  ASSERT_TRUE(WriteRawFile(path, "old\r\n"));
  // Share mode 0 keeps every other open of the file out until this handle is closed.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Another thread of the process holds the file for a moment, as the poll thread does.
  std::thread release([held] {
    Sleep(200);
    CloseHandle(held);
  });
  EXPECT_EQ(AppendTextFile(path, "new", true), kAppendOk);
  release.join();
  EXPECT_EQ(ReadRawFile(path), "old\r\nnew\r\n");
}

TEST(AppendTextFile, GivesUpOnAFileHeldTooLongOrAMissingFolder) {
  TempFolder folder;
  const std::wstring path = folder.File(L"store.ls");
  HANDLE held = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The handle is held by this very thread, so it can't be released during the call; the append
  // has to stop waiting by itself.
  EXPECT_EQ(AppendTextFile(path, "new", true), kAppendNotOpened);
  CloseHandle(held);
  EXPECT_EQ(ReadRawFile(path), "");
  EXPECT_EQ(AppendTextFile(folder.File(L"missing\\store.ls"), "x", false), kAppendNotOpened);
}

TEST(GetFileSize64, SizesOfFilesAndPatterns) {
  TempFolder folder;
  ASSERT_TRUE(WriteRawFile(folder.File(L"a.bin"), std::string(1234, 'a')));
  ASSERT_TRUE(WriteRawFile(folder.File(L"empty.bin"), ""));
  EXPECT_EQ(GetFileSize64(folder.File(L"a.bin")), 1234u);
  EXPECT_EQ(GetFileSize64(folder.File(L"a.*")), 1234u);
  EXPECT_EQ(GetFileSize64(folder.File(L"empty.bin")), 0u);
  // A missing file and an empty one both give 0, so the size alone can't tell them apart.
  EXPECT_EQ(GetFileSize64(folder.File(L"missing.bin")), 0u);
  EXPECT_EQ(GetFileSize64(L""), 0u);
}

TEST(Md5File, DigestsAFileAboveOneReadAsItsBytes) {
  TempFolder folder;
  std::string bytes(512 * 1024 + 4321, '\0');
  // The i / 977 term shifts the pattern along, so a block read twice or out of order changes the
  // digest.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + i / 977) & 0xFF);
  ASSERT_TRUE(WriteRawFile(folder.File(L"big.bin"), bytes));
  ASSERT_TRUE(WriteRawFile(folder.File(L"empty.bin"), ""));
  EXPECT_EQ(Md5File(folder.File(L"big.bin")), Md5Text(bytes));
  EXPECT_EQ(Md5File(folder.File(L"empty.bin")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5File(folder.File(L"missing.bin")), "");
}

}  // namespace
}  // namespace cb
