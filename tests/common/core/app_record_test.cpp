/*
 * Checks how a module's path and version data become its application record, and how that record
 * keeps the result of a modal loop. FillAppInfo takes a version constant, a module handle and a
 * full path, which it stores split into folder and file name as SplitModulePath does. The modal
 * result is kept per thread, and VersionText turns the stored numbers into dotted text.
 */
#include "common/core/app_record.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace cb {
namespace {

TEST(SplitModulePath, AtTheLastSeparator) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* file;
  };
  // A backslash, a slash or a colon ends the folder, whichever comes last, and stays part of it,
  // so folder and file name joined give the path back.
  const Case cases[] = {
      {L"C:\\Program Files\\calcboard\\calcboard.exe", L"C:\\Program Files\\calcboard\\", L"calcboard.exe"},
      {L"C:\\dir\\a:stream.exe", L"C:\\dir\\a:", L"stream.exe"},
      {L"/home/user/calcboard.exe", L"/home/user/", L"calcboard.exe"},
      {L"C:\\dir/sub\\x.dll", L"C:\\dir/sub\\", L"x.dll"},
      {L"C:calcboard.exe", L"C:", L"calcboard.exe"},
      {L"calcboard.exe", L"", L"calcboard.exe"},
      {L"C:\\dir\\", L"C:\\dir\\", L""},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::wstring(c.path).size()));
    ModulePathParts parts = SplitModulePath(c.path);
    EXPECT_EQ(parts.Folder, c.folder);
    EXPECT_EQ(parts.FileName, c.file);
  }
}

TEST(FillAppInfo, TakesVersionDataAndPath) {
  AppInfoRecord record;
  // A leftover result that filling the record has to reset to 0.
  record.ModalResult = 7;
  int module = 0;
  FillAppInfo(record, kCalcboardVersion, &module, L"D:\\tools\\calc\\calcboard.exe");
  EXPECT_EQ(record.hInstance, &module);
  EXPECT_EQ(record.AppPath, L"D:\\tools\\calc\\");
  EXPECT_EQ(record.ExeName, L"calcboard.exe");
  EXPECT_EQ(record.ProductName, kCalcboardVersion.ProductName);
  EXPECT_EQ(record.CompanyName, kCalcboardVersion.CompanyName);
  EXPECT_EQ(record.FileVersion, (std::array<int, 4>{4, 2, 2, 1114}));
  EXPECT_EQ(record.ProductVersion, (std::array<int, 4>{4, 2, 2, 1114}));
  EXPECT_EQ(record.ModalResult, 0);
}

TEST(FillAppInfo, CarelineDescribesTheLibrary) {
  AppInfoRecord record;
  FillAppInfo(record, kCarelineVersion, nullptr, L"C:\\calc\\Careline.dll");
  EXPECT_EQ(record.ProductName, L"澄禾软件客服聊天室");
  EXPECT_EQ(record.ProductVersion, (std::array<int, 4>{1, 5, 10, 755}));
  EXPECT_EQ(record.FileVersion, (std::array<int, 4>{1, 5, 10, 755}));
  EXPECT_EQ(record.ExeName, L"Careline.dll");
  EXPECT_EQ(record.AppPath, L"C:\\calc\\");
}

// The keyboard's modal loop ends on its own thread: its result must not be
// the answer of the GUI thread's loop, nor the other way round.
TEST(ModalResult, EachThreadHasItsOwn) {
  AppInfoRecord record;
  record.ModalResult = 7;
  int seenByWorker = -1;
  std::thread worker([&] {
    seenByWorker = record.ModalResult;
    record.ModalResult = 3;
  });
  // The join also makes the worker's write to seenByWorker visible here, so it can be read without
  // a lock.
  worker.join();
  EXPECT_EQ(seenByWorker, 0);
  EXPECT_EQ(static_cast<int>(record.ModalResult), 7);
  record.ModalResult = 0;
}

TEST(VersionText, FirstNumbersJoined) {
  EXPECT_EQ(VersionText(kCalcboardVersion.ProductVersion, 3), L"4.2.2");
  EXPECT_EQ(VersionText(kCalcboardVersion.ProductVersion, 4), L"4.2.2.1114");
  EXPECT_EQ(VersionText(kCarelineVersion.ProductVersion, 3), L"1.5.10");
  // The count is held between 1 and 4: 0 still gives the first number, 9 gives all four.
  EXPECT_EQ(VersionText(kCarelineVersion.ProductVersion, 0), L"1");
  EXPECT_EQ(VersionText(kCarelineVersion.ProductVersion, 9), L"1.5.10.755");
}

}  // namespace
}  // namespace cb
