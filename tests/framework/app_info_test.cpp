#include "framework/app_info.h"

#include <gtest/gtest.h>

#include <string>

namespace cb {
namespace {

TEST(InitAppInfo, DescribesTheRunningProgram) {
  InitAppInfo(kCalcboardVersion);
  EXPECT_EQ(AppInstance(), GetModuleHandleW(nullptr));
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring full(path);
  ASSERT_FALSE(AppInfo.AppPath.empty());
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
  EXPECT_TRUE(ModuleFileName(reinterpret_cast<HMODULE>(0x10)).empty());
}

TEST(DpiScaling, RatioThroughTheSeam) {
  OverrideDpiRatio(1.5f, 1.25f);
  EXPECT_EQ(ScaleX(100.0f), 150.0f);
  EXPECT_EQ(ScaleY(100.0f), 125.0f);
  EXPECT_EQ(UnscaleXi(150.0f), 100);
  EXPECT_EQ(ScaleYi(10.0f), 12);  // 12.5 -> 12, ties to even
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
