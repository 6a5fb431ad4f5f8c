/*
 * Checks whole-file loading and saving against real files on disk. Raw helpers prepare and inspect
 * the files, so a mistake shared by loading and saving cannot cancel itself out. The load tests
 * separate a missing file from one that exists but cannot be opened, by holding handles with
 * chosen share modes. The save tests look at the bytes, the result code and the number of files in
 * the folder. To make a write fail on demand, a substitute write function is installed for the
 * whole process, so it has to be taken out again after each such test.
 */
#include "common/win/file_io.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win/folders.h"
#include "tests/support/win/temp_folder.h"

namespace {

using cb::test::ReadRawFile;
using cb::test::WriteRawFile;

// The test framework builds a new fixture for each test, so each starts with its own folder object
// and a count of files is not disturbed by another test.
class FileIo : public ::testing::Test {
 protected:
  // Counts through the wildcard, so a temporary file that a save left behind raises the number
  // just as a document does.
  int FilesInFolder() {
    std::vector<WIN32_FIND_DATAW> found;
    return cb::FindFiles(folder_.File(L"*"), found);
  }
  cb::test::TempFolder folder_;
};

TEST_F(FileIo, LoadReadsTheWholeFile) {
  // The explicit length is needed because the content starts with a zero byte, at which a plain C
  // string would end.
  const std::string content("\x00\x01zir\xFF\xFE\r\n", 9);
  ASSERT_TRUE(WriteRawFile(folder_.File(L"a.bin"), content));
  // Starts with two stale bytes: the load has to replace the array, not append to it.
  cb::ByteArray bytes{9, 9};
  EXPECT_EQ(cb::LoadFileBytes(folder_.File(L"a.bin"), bytes), content.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
  EXPECT_EQ(cb::LoadFileText(folder_.File(L"a.bin")), content);
}

TEST_F(FileIo, MissingEmptyOrUnreadableFilesLeaveTheArray) {
  ASSERT_TRUE(WriteRawFile(folder_.File(L"empty.txt"), ""));
  const cb::ByteArray before{1, 2, 3};
  // Four ways to get no bytes: no such file, an empty file, a folder instead of a file, and a path
  // through folders that do not exist. In each the caller's earlier bytes must stay, so the array
  // alone does not tell whether a load succeeded.
  for (const std::wstring& path : {folder_.File(L"missing.txt"), folder_.File(L"empty.txt"), folder_.Path(),
                                   folder_.File(L"no\\such\\folder.txt")}) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    cb::ByteArray bytes = before;
    EXPECT_EQ(cb::LoadFileBytes(path, bytes), 0u);
    EXPECT_EQ(bytes, before);
    EXPECT_EQ(cb::LoadFileText(path), "");
  }
}

TEST_F(FileIo, LoadTellsAbsentFromUnreadable) {
  ASSERT_TRUE(WriteRawFile(folder_.File(L"empty.txt"), ""));
  ASSERT_TRUE(WriteRawFile(folder_.File(L"held.txt"), "abc"));
  // Shares writing but not reading, so another open for reading is refused while this handle
  // lives. It must stay open until the loop below has run.
  HANDLE writer = CreateFileW(folder_.File(L"held.txt").c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const std::pair<std::wstring, cb::FileReadStatus> cases[] = {
      {folder_.File(L"missing.txt"), cb::FileReadStatus::Absent},
      {folder_.File(L"no\\such\\folder.txt"), cb::FileReadStatus::Absent},
      {folder_.File(L"empty.txt"), cb::FileReadStatus::Read},
      {folder_.File(L"held.txt"), cb::FileReadStatus::Unreadable},
      {folder_.Path(), cb::FileReadStatus::Unreadable},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    cb::ByteArray bytes;
    // Preset to Read, so the Absent and Unreadable rows pass only if the call really sets the
    // status. The empty file shows why a status is needed: it also returns 0 bytes, yet counts as
    // Read.
    cb::FileReadStatus status = cb::FileReadStatus::Read;
    EXPECT_EQ(cb::LoadFileBytes(path, bytes, &status), 0u);
    EXPECT_EQ(status, expected);
  }
  CloseHandle(writer);
}

TEST_F(FileIo, LoadSharesReadsButNotWrites) {
  ASSERT_TRUE(WriteRawFile(folder_.File(L"open.txt"), "abc"));
  // This handle lets others read only, so the load succeeds only if it asks for no write access
  // and itself tolerates another reader.
  HANDLE reader =
      CreateFileW(folder_.File(L"open.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(cb::LoadFileText(folder_.File(L"open.txt")), "abc");
  CloseHandle(reader);
  // This handle shares both reading and writing, so the refusal below can come only from the share
  // mode the load itself uses.
  HANDLE writer = CreateFileW(folder_.File(L"open.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(cb::LoadFileText(folder_.File(L"open.txt")), "");  // a writer holds it: unreadable
  CloseHandle(writer);
}

TEST_F(FileIo, SaveWritesExactlyTheBytesAndReplacesTheOldFile) {
  // The old content is far longer than the new 8 bytes, so a save that overwrote without cutting
  // the file would leave a visible tail.
  ASSERT_TRUE(WriteRawFile(folder_.File(L"zir.TXT"), std::string(5000, 'o')));
  const cb::ByteArray bytes{0xFF, 0xFE, '1', 0, '\r', 0, '\n', 0};
  EXPECT_EQ(cb::SaveFileBytes(folder_.File(L"zir.TXT"), bytes), cb::kSaveOk);
  // The literal is split after \xFE because a hex escape takes in all hex digits that follow, and
  // the '1' would become part of it. The length 8 keeps the zero bytes.
  EXPECT_EQ(ReadRawFile(folder_.File(L"zir.TXT")), std::string("\xFF\xFE"
                                                               "1\0\r\0\n\0",
                                                               8));
  EXPECT_EQ(cb::SaveFileBytes(folder_.File(L"new.txt"), std::string_view("text")), cb::kSaveOk);
  EXPECT_EQ(ReadRawFile(folder_.File(L"new.txt")), "text");
  EXPECT_EQ(cb::SaveFileBytes(folder_.File(L"zir.TXT"), cb::ByteArray{}), cb::kSaveOk);
  EXPECT_EQ(ReadRawFile(folder_.File(L"zir.TXT")), "");
  EXPECT_EQ(FilesInFolder(), 2);  // no temporary file left behind
}

TEST_F(FileIo, SaveThatCannotCreateReturnsOne) {
  EXPECT_EQ(cb::SaveFileBytes(folder_.File(L"no such folder\\x.txt"), std::string_view("x")), cb::kSaveNotCreated);
  ASSERT_TRUE(WriteRawFile(folder_.File(L"ro.txt"), "old"));
  // The target exists but may not be replaced; the save must report this as not created and leave
  // the old text.
  ASSERT_TRUE(SetFileAttributesW(folder_.File(L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(cb::SaveFileBytes(folder_.File(L"ro.txt"), std::string_view("new")), cb::kSaveNotCreated);
  EXPECT_EQ(ReadRawFile(folder_.File(L"ro.txt")), "old");
  EXPECT_EQ(cb::SaveFileBytes(folder_.Path(), std::string_view("x")), cb::kSaveNotCreated);  // a folder
}

// A failed or short write used to leave the target truncated: the old
// document must survive it.
class FailingWrite : public FileIo {
 protected:
  // Reports success but writes half: of the 20 bytes saved below, 10. The save can notice this
  // only by comparing the written count with the size it asked for.
  static BOOL Short(HANDLE file, const void* data, DWORD size, DWORD* written) {
    return WriteFile(file, data, size / 2, written, nullptr);
  }
  // The other kind of failure: the call itself returns FALSE and nothing is written.
  static BOOL Fail(HANDLE, const void*, DWORD, DWORD* written) {
    *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  // Runs also when an assertion ended the test early, so the substitute cannot reach later tests.
  // Passing nullptr brings normal writing back.
  void TearDown() override { cb::SetFileWriteFunction(nullptr); }
};

TEST_F(FailingWrite, KeepsTheOldFileAndReturnsTwo) {
  ASSERT_TRUE(WriteRawFile(folder_.File(L"zir.TXT"), "old document"));
  for (cb::FileWriteFunction writer : {&Short, &Fail}) {
    cb::SetFileWriteFunction(writer);
    EXPECT_EQ(cb::SaveFileBytes(folder_.File(L"zir.TXT"), std::string_view("new document, longer")),
              cb::kSaveWriteFailed);
    EXPECT_EQ(ReadRawFile(folder_.File(L"zir.TXT")), "old document");
    // Only the document is left: the temporary file is removed after a failed write too.
    EXPECT_EQ(FilesInFolder(), 1);
  }
  cb::SetFileWriteFunction(nullptr);
  EXPECT_EQ(cb::SaveFileBytes(folder_.File(L"zir.TXT"), std::string_view("new")), cb::kSaveOk);
  EXPECT_EQ(ReadRawFile(folder_.File(L"zir.TXT")), "new");
}

}  // namespace
