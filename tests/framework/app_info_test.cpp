/*
 * Compares what the framework says about the running process with what Windows itself answers.
 * InitAppInfo fills the shared AppInfo record, so it has to run before the record is read. Module
 * paths are checked on a short, an invalid and a very long path. The DPI ratio is process-wide
 * state, which its test overrides and then leaves at 1.
 */
#include "framework/app_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb {
namespace {

TEST(InitAppInfo, DescribesTheRunningProgram) {
  InitAppInfo(kCalcboardVersion);
  EXPECT_EQ(AppInstance(), GetModuleHandleW(nullptr));
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring full(path);
  ASSERT_FALSE(AppInfo.AppPath.empty());
  // The folder keeps its trailing backslash, so folder and name join without a separator.
  EXPECT_EQ(AppInfo.AppPath.back(), L'\\');
  EXPECT_EQ(AppInfo.AppPath + AppInfo.ExeName, full);
  EXPECT_EQ(AppInfo.ProductVersion[3], 1114);
  EXPECT_EQ(AppInfo.ModalResult, 0);
}

TEST(ModuleFileName, MatchesALargeBuffer) {
  // The buffer grows: the result equals what a large buffer reads.
  std::wstring viaFramework = ModuleFileName(GetModuleHandleW(L"kernel32.dll"));
  wchar_t big[4096] = {};
  GetModuleFileNameW(GetModuleHandleW(L"kernel32.dll"), big, 4096);
  EXPECT_EQ(viaFramework, big);
  // This value is no module handle, and the failure comes back as an empty string.
  EXPECT_TRUE(ModuleFileName(reinterpret_cast<HMODULE>(0x10)).empty());
}

// A module whose path is longer than MAX_PATH: the whole path comes back.
TEST(ModuleFileName, LongPathIsNotCut) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The prefix lifts the MAX_PATH limit for the file calls below. The temp path already ends in a
  // backslash.
  std::wstring folder = std::wstring(L"\\\\?\\") + temp + L"cb-long-path";
  std::vector<std::wstring> made;
  CreateDirectoryW(folder.c_str(), nullptr);
  made.push_back(folder);
  // Each round adds 41 characters, until the folder alone exceeds MAX_PATH, which is 260.
  while (folder.size() < 300) {
    folder += L"\\" + std::wstring(40, L'd');
    CreateDirectoryW(folder.c_str(), nullptr);
    made.push_back(folder);
  }
  std::wstring copy = folder + L"\\copy-of-test.exe";
  ASSERT_TRUE(CopyFileW(ModuleFileName(nullptr).c_str(), copy.c_str(), FALSE));
  // Maps the copy without loading its imports or running its entry point.
  HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(module, nullptr);
  std::wstring path = ModuleFileName(module);
  EXPECT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
  EXPECT_EQ(SplitModulePath(path).FileName, L"copy-of-test.exe");
  // The file can be deleted once it is unmapped, and the folders go innermost first because
  // RemoveDirectoryW needs them empty.
  FreeLibrary(module);
  DeleteFileW(copy.c_str());
  for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(it->c_str());
}

TEST(DpiScaling, RatioThroughTheSeam) {
  OverrideDpiRatio(1.5f, 1.25f);
  EXPECT_EQ(ScaleX(100.0f), 150.0f);
  EXPECT_EQ(ScaleY(100.0f), 125.0f);
  EXPECT_EQ(UnscaleXi(150.0f), 100);
  EXPECT_EQ(ScaleYi(10.0f), 12);  // 12.5 -> 12, ties to even
  // Zero ratios drop the override.
  OverrideDpiRatio(0.0f, 0.0f);
  // Back to the screen's ratio: Xvfb reports 96 pixels per inch.
  HDC screen = GetDC(nullptr);
  float expected = GetDeviceCaps(screen, LOGPIXELSX) / 96.0f;
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(DpiRatioX(), expected);
  OverrideDpiRatio(1.0f, 1.0f);
}

}  // namespace
}  // namespace cb
