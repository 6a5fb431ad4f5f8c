// The temporary files of saves killed before their final rename.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "common/win/file_io.h"
#include "tests/support/win/temp_folder.h"

namespace {

using cb::test::WriteRawFile;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(RemoveLeftoverTemporaries, DeletesThoseOfEndedProcessesOnly) {
  cb::test::TempFolder folder;
  const std::wstring document = folder.File(L"zir.TXT");
  ASSERT_TRUE(WriteRawFile(document, "pad"));
  // A process id that no process has: the save that wrote it was killed.
  const std::wstring killed = document + L".~fffffff0-0.tmp";
  const std::wstring killedLater = document + L".~fffffff4-1a.tmp";
  const std::wstring ours = cb::TemporaryNameFor(document);  // a save of this process, still running
  const std::wstring others[] = {
      document + L".bak.tmp",  // not names a save makes
      document + L".~fffffff0-0.tmpx",
      document + L".2024-01.tmp",
      document + L".2024-12.tmp",
      document + L".~0fffff0-0.tmp",
      document + L".~fffffff0-01.tmp",
      folder.File(L"zir.ini.~fffffff0-0.tmp"),  // another file's
  };
  for (const std::wstring& path : {killed, killedLater, ours}) ASSERT_TRUE(WriteRawFile(path, std::string(4096, 'x')));
  for (const std::wstring& path : others) ASSERT_TRUE(WriteRawFile(path, "x"));

  EXPECT_EQ(cb::RemoveLeftoverTemporaries(document), 2);
  EXPECT_FALSE(Exists(killed));
  EXPECT_FALSE(Exists(killedLater));
  EXPECT_TRUE(Exists(ours));
  for (const std::wstring& path : others) EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(Exists(document));
  EXPECT_EQ(cb::RemoveLeftoverTemporaries(folder.File(L"missing.TXT")), 0);
}

}  // namespace
