// Test helper: the real Form1 in the test process over a program folder of
// its own (ProgramFolder: stand-in components can be installed before it is
// shown), with pixel samples of its pad and toolbar and real mouse clicks.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "calculator/app_startup.h"
#include "calculator/core/calculator_state.h"
#include "calculator/core/colour_schemes.h"
#include "calculator/core/main_commands.h"
#include "calculator/main_form.h"
#include "calculator/main_settings.h"
#include "calculator/pad_window.h"
#include "common/core/code_page.h"
#include "common/win/component_loader.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "tests/common/win/component_test_folder.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/window_pixels.h"

namespace cb::test {

class Form1Rig : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCalcboardVersion);
    OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(StartGdiplus());
    // calcboard.exe registers its icon font from its resources; the test program has none.
    static const int iconFont = AddFontResourceExW(
        (L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/resources/iconfont.ttf").c_str(), FR_PRIVATE, nullptr);
    (void)iconFont;
    UnloadComponentsForTesting();
    folder_ = std::make_unique<testing::ProgramFolder>();
    TheCalculatorState = CalculatorState{};
    TheSchemeColors = SchemeColors{};
    TheUndoRing() = UndoRing{};
    FunctionNameList.clear();
    SeparatorSet.clear();
    SetCursorPos(5, 5);
  }

  void TearDown() override {
    SetDocumentDialog({});
    if (IsWindow(main_)) {
      PostMessageW(main_, WM_CLOSE, 0, 0);
      WaitFor([this] { return !IsWindow(main_); });
    }
    UnloadComponentsForTesting();
    folder_.reset();
    StopGdiplus();
    SetCursorPos(5, 760);  // out of the way of the next test's windows
  }

  // Shows Form1 at a fixed place, in front, with an empty pad.
  void ShowForm1() {
    main_ = reinterpret_cast<HWND>(ShowMainForm(Form1, nullptr, false, 0));
    ASSERT_TRUE(IsWindow(main_));
    SetWindowPos(main_, HWND_TOP, 40, 40, 500, 310, SWP_SHOWWINDOW);
    SetForegroundWindow(main_);
    PumpFor(300);
    pad_ = GetDlgItem(main_, kPicture1);
    SendMessageW(main_, WM_COMMAND, kCommandClearPad, 0);
    PumpFor(50);
  }

  std::wstring Ini(std::wstring_view section, std::wstring_view key) { return SettingsFileReader()(section, key, L""); }

  // Far from the caret line and the text: the pad's back colour; its left
  // edge at the same height: the line-number column.
  COLORREF PadBackPixel() {
    const WindowPixels p = CaptureClient(pad_);
    return p.At(p.width - 30, p.height - 30);
  }
  COLORREF LineNumberPixel() {
    const WindowPixels p = CaptureClient(pad_);
    return p.At(2, p.height - 30);
  }
  // A toolbar pixel outside every item: its back colour.
  COLORREF ToolbarBackPixel() {
    HWND bar = Form1.QMbunGroup1.GetHwnd();
    const WindowPixels p = CaptureClient(bar);
    for (int x = p.width / 2; x < p.width; ++x) {
      if (Form1.QMbunGroup1.HitTest(x, p.height / 2) == 0) return p.At(x, p.height / 2);
    }
    ADD_FAILURE() << "no free spot on the toolbar";
    return 0;
  }
  // The centre of the toolbar's 0-based item, in screen pixels.
  POINT ToolbarItemCentre(int item) {
    HWND bar = Form1.QMbunGroup1.GetHwnd();
    RECT client{};
    GetClientRect(bar, &client);
    const int y = client.bottom / 2;
    int first = -1, last = -1;
    for (int x = 0; x < client.right; ++x) {
      if (Form1.QMbunGroup1.HitTest(x, y) != item + 1) continue;
      if (first < 0) first = x;
      last = x;
    }
    EXPECT_GE(first, 0) << "item " << item << " is on the toolbar";
    POINT at{(first + last) / 2, y};
    ClientToScreen(bar, &at);
    return at;
  }

  static void Shot(const char* name) {
    const std::string folder = cb::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
    EXPECT_TRUE(SaveScreenshot(path));
  }

  std::unique_ptr<testing::ProgramFolder> folder_;
  HWND main_ = nullptr;
  HWND pad_ = nullptr;
};

// The top-level windows of a class.
inline int WindowsOfClass(const wchar_t* name) {
  int count = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, name, nullptr); w; w = FindWindowExW(nullptr, w, name, nullptr))
    ++count;
  return count;
}

// A real click of the left button at a screen point (through the X server).
inline void RealClick(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof(INPUT));
}

// A real click at a client point of `window`.
inline void RealClick(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  RealClick(at);
}

}  // namespace cb::test
