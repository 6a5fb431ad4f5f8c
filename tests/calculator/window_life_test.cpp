// calcboard.exe off the screen and back, under Wine: minimised to the tray
// with its one-time hint and restored by the tray icon's callback message;
// folded at the left, right and top screen edge when a window of this test
// takes the foreground once the user has clicked into it, and slid back by a
// mouse move over its frame; the first start shown whole, and never folded
// before the user has touched it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "calculator/calcboard_messages.h"
#include "calculator/core/calculator_state.h"
#include "calculator/window_life.h"
#include "common/core/code_page.h"
#include "common/win/ini_file.h"
#include "framework/app_info.h"
#include "tests/calculator/calcboard_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/test_form.h"

namespace cb::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTrayIconId = 105;

void Screenshot(const std::string& name) {
  const std::string folder = cb::test::BuildDir() + "/screenshots";
  std::error_code ignored;
  fs::create_directories(L"Z:" + Utf8ToWide(folder), ignored);
  SaveScreenshot(folder + "/" + name);
}

// Waits for a slide to reach `done`, then for the slide to end: the last
// position may come with a step before the final pumping wait, and requests
// that arrive while a slide runs are dropped. The other process gives no sign
// of the slide's end, so the tail is waited out with room for a loaded machine.
bool WaitForSlide(const std::function<bool()>& done, int ms = 10000) {
  const bool reached = WaitFor(done, ms);
  Sleep(400);
  return reached;
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

std::string Describe(HWND hwnd) {
  const RECT r = WindowRect(hwnd);
  return "window at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
         "x" + std::to_string(r.bottom - r.top);
}

// A balloon tip on screen: the shell shows it as a visible tooltip window of
// its own process.
bool BalloonShown() {
  struct Search {
    bool found = false;
  } search;
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (std::wstring(name) == L"tooltips_class32" && IsWindowVisible(hwnd) &&
            (GetWindowLongW(hwnd, GWL_STYLE) & TTS_BALLOON)) {
          reinterpret_cast<Search*>(lParam)->found = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The caption bar's minimise button, pressed and released.
void ClickMinimise(HWND main) {
  PostMessageW(main, WM_NCLBUTTONDOWN, HTMINBUTTON, 0);
  PostMessageW(main, WM_NCLBUTTONUP, HTMINBUTTON, 0);
}

// The shell reporting a left click on the tray icon.
void ClickTrayIcon(HWND main) { PostMessageW(main, cb::kTrayMessage, kTrayIconId, WM_LBUTTONDOWN); }

class WindowLife : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              (L"cb_life_" + Utf8ToWide(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/calcboard.exe", folder_ / L"calcboard.exe");
  }
  void TearDown() override {
    if (other_) DestroyWindow(other_);
    if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
    process_.WaitExit(10000);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::wstring Ini() const { return (folder_ / L"zir.ini").wstring(); }
  std::wstring Setting(const wchar_t* key) const { return IniRead(Ini(), L"设置", key, L"?"); }

  // Starts calcboard with 自动透明 (edge folding) set as given.
  void Start(bool edgeFolding, const std::wstring& arguments = L"") {
    IniWrite(Ini(), L"设置", L"自动透明", edgeFolding ? L"-1" : L"0");
    ASSERT_NO_FATAL_FAILURE(Launch(arguments));
  }

  // Starts calcboard over the folder as it is.
  void Launch(const std::wstring& arguments = L"") {
    main_ = StartCalcboard(process_, (folder_ / L"calcboard.exe").wstring(), folder_.wstring(), arguments);
    ASSERT_NE(main_, nullptr) << "calcboard's main window did not appear";
    width_ = WindowRect(main_).right - WindowRect(main_).left;
    height_ = WindowRect(main_).bottom - WindowRect(main_).top;
  }

  // Puts calcboard's window at (left, top) and makes it the foreground window.
  void PlaceAndActivate(int left, int top) {
    SetWindowPos(main_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(main_);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; })) << "calcboard did not come forward";
    ASSERT_TRUE(WaitFor([&] { return WindowRect(main_).left == left && WindowRect(main_).top == top; }));
  }

  // The user clicks into the pad (a button pressed and released there); sent,
  // so that calcboard has taken the click before the next activation change.
  void ClickPad() {
    HWND pad = GetDlgItem(main_, kCalcboardPadId);
    SendMessageW(pad, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 10));
    SendMessageW(pad, WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
  }

  // A window of this test process takes the foreground from calcboard.
  void ActivateOtherWindow() {
    if (!other_) {
      other_ = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 560, 600, 240, 120,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ASSERT_NE(other_, nullptr);
    SetForegroundWindow(other_);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other_; }));
  }

  int Screen() const { return GetSystemMetrics(SM_CXSCREEN); }

  fs::path folder_;
  Process process_;
  HWND main_ = nullptr;
  HWND other_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(WindowLife, MinimiseHidesToTheTrayWithTheHintOnce) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  EXPECT_EQ(Setting(L"最小化提示"), L"?");

  ClickMinimise(main_);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main_); })) << "the minimise button did not hide the window";
  EXPECT_FALSE(IsIconic(main_));  // hidden, not minimised
  EXPECT_TRUE(WaitFor([&] { return Setting(L"最小化提示") == L"1"; }));
  EXPECT_TRUE(WaitFor(BalloonShown)) << "no balloon";

  ClickTrayIcon(main_);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main_); })) << "the tray icon did not bring the window back";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }));

  // The second time the window hides without a hint; the key stays 1.
  IniWrite(Ini(), L"设置", L"最小化提示", L"1");
  ClickMinimise(main_);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main_); }));
  EXPECT_EQ(Setting(L"最小化提示"), L"1");
  ClickTrayIcon(main_);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main_); }));
  // A visible window hides again on a tray click.
  ClickTrayIcon(main_);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main_); }));
}

// A window near an edge folds there when another program comes to the front,
// leaving a 5-pixel strip, and a mouse move over its frame slides it back
// flush with that edge.
TEST_F(WindowLife, FoldsAtEachEdgeWhenAnotherWindowTakesTheForeground) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ClickPad();
  const int w = Screen();
  struct Case {
    const char* edge;
    int left, top;
    std::function<bool(const RECT&)> folded;
    std::function<bool(const RECT&)> back;
  } cases[] = {
      {"left", 50, 300, [&](const RECT& r) { return r.left == 5 - width_ && r.top == 300; },
       [&](const RECT& r) { return r.left == 0 && r.top == 300; }},
      {"right", w - width_ - 60, 300, [&](const RECT& r) { return r.left == w - 5 && r.top == 300; },
       [&](const RECT& r) { return r.right == w && r.top == 300; }},
      {"top", 400, 40, [&](const RECT& r) { return r.top == 5 - height_ && r.left == 400; },
       [&](const RECT& r) { return r.top == 0 && r.left == 400; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    ASSERT_NO_FATAL_FAILURE(PlaceAndActivate(c.left, c.top));
    ASSERT_NO_FATAL_FAILURE(ActivateOtherWindow());
    EXPECT_TRUE(WaitForSlide([&] { return c.folded(WindowRect(main_)); })) << Describe(main_);
    if (std::string(c.edge) == "left") {
      Screenshot("calcboard_folded_left.png");
    }
    PostMessageW(main_, WM_NCMOUSEMOVE, HTRIGHT, 0);
    EXPECT_TRUE(WaitForSlide([&] { return c.back(WindowRect(main_)); })) << Describe(main_);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }));
  }

  // Far from every edge nothing folds.
  ASSERT_NO_FATAL_FAILURE(PlaceAndActivate(300, 300));
  ASSERT_NO_FATAL_FAILURE(ActivateOtherWindow());
  Sleep(400);
  EXPECT_EQ(WindowRect(main_).left, 300);
  EXPECT_EQ(WindowRect(main_).top, 300);
}

// With folding on, the minimise button and the tray icon fold the window at
// the nearest edge (forced, wherever it stands) and the tray icon unfolds it.
TEST_F(WindowLife, MinimiseAndTrayFoldAtTheNearestEdge) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  const int w = Screen();
  ASSERT_NO_FATAL_FAILURE(PlaceAndActivate(w - width_ - 300, 350));  // nearer the right than the left
  ClickMinimise(main_);
  EXPECT_TRUE(WaitForSlide([&] { return WindowRect(main_).left == w - 5; })) << Describe(main_);
  EXPECT_TRUE(IsWindowVisible(main_));
  EXPECT_EQ(Setting(L"最小化提示"), L"?");  // no tray hint when folding

  ClickTrayIcon(main_);
  EXPECT_TRUE(WaitForSlide([&] { return WindowRect(main_).right == w; })) << Describe(main_);

  // Top nearer than half the side distance: the tray icon folds it upwards.
  ASSERT_NO_FATAL_FAILURE(PlaceAndActivate(390, 150));
  ClickTrayIcon(main_);
  EXPECT_TRUE(WaitForSlide([&] { return WindowRect(main_).top == 5 - height_; })) << Describe(main_);
  // The toolbar's strip (a mouse move over it) brings it back.
  PostMessageW(GetDlgItem(main_, 102), WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
  EXPECT_TRUE(WaitForSlide([&] { return WindowRect(main_).top == 0; })) << Describe(main_);
}

// Started at log-on (command line "1"), the window folds away by itself once
// it is shown: from its first place in the middle of the screen, to the
// nearer side (the left on a tie).
TEST_F(WindowLife, StartAtLogOnFoldsTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Start(true, L"1"));
  EXPECT_TRUE(WaitForSlide([&] { return WindowRect(main_).left == 5 - width_; })) << Describe(main_);
  PostMessageW(main_, WM_NCMOUSEMOVE, HTRIGHT, 0);
  EXPECT_TRUE(WaitForSlide([&] { return WindowRect(main_).left == 0; })) << Describe(main_);
}

// The first start (no zir.ini) shows the whole window inside the work area,
// clear of the edges the fold watches, and another program taking the
// foreground leaves it there. Near an edge, a window the user has not yet
// touched does not fold either; once clicked into, it does.
TEST_F(WindowLife, FirstStartShowsTheWholeWindowAndNothingFoldsItUntouched) {
  ASSERT_FALSE(fs::exists(folder_ / L"zir.ini"));
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_NO_FATAL_FAILURE(ActivateOtherWindow());
  Sleep(400);  // a fold would have begun
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT r = WindowRect(main_);
  const int zone = 100;  // the fold's edge zone at 96 DPI
  EXPECT_TRUE(IsWindowVisible(main_));
  EXPECT_GE(r.left, work.left + zone) << Describe(main_);
  EXPECT_LE(r.right, work.right - zone) << Describe(main_);
  EXPECT_GE(r.top, work.top + zone) << Describe(main_);
  EXPECT_LE(r.bottom, work.bottom) << Describe(main_);
  Screenshot("calcboard_first_start.png");

  // Moved near the left edge by another program, not by the user: no fold.
  ASSERT_NO_FATAL_FAILURE(PlaceAndActivate(50, 300));
  ASSERT_NO_FATAL_FAILURE(ActivateOtherWindow());
  Sleep(400);
  EXPECT_EQ(WindowRect(main_).left, 50) << "folded before the user touched it";

  ASSERT_NO_FATAL_FAILURE(PlaceAndActivate(50, 300));
  ClickPad();
  ASSERT_NO_FATAL_FAILURE(ActivateOtherWindow());
  EXPECT_TRUE(WaitForSlide([&] { return WindowRect(main_).left == 5 - width_; })) << Describe(main_);
}

// In one process: a window of calcboard's own taking the foreground (as its
// options window would) never folds the main window; repeated requests are
// ignored.
TEST(WindowLifeInProcess, OwnWindowTakingTheForegroundDoesNotFold) {
  OverrideDpiRatio(1.0f, 1.0f);
  TheCalculatorState = CalculatorState{};
  TestForm main, options;
  HWND mainWindow = reinterpret_cast<HWND>(ShowTestForm(main, nullptr, false, 0));
  HWND optionsWindow = reinterpret_cast<HWND>(ShowTestForm(options, nullptr, false, 0));
  ASSERT_TRUE(IsWindow(mainWindow) && IsWindow(optionsWindow));
  SetWindowPos(mainWindow, nullptr, 50, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(optionsWindow, nullptr, 600, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetForegroundWindow(optionsWindow);
  const int width = WindowRect(mainWindow).right - WindowRect(mainWindow).left;

  HideAtScreenEdge(main.form, false);
  EXPECT_EQ(WindowRect(mainWindow).left, 50);
  EXPECT_EQ(TheCalculatorState.EdgeHideState, 0);

  ShowFromScreenEdge(main.form);  // shown: nothing to unfold
  EXPECT_EQ(WindowRect(mainWindow).left, 50);

  HideAtScreenEdge(main.form, true);
  EXPECT_EQ(WindowRect(mainWindow).left, 5 - width);
  EXPECT_EQ(TheCalculatorState.EdgeHideState, 1);
  SetWindowPos(mainWindow, nullptr, 500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HideAtScreenEdge(main.form, true);  // already folded: ignored
  EXPECT_EQ(WindowRect(mainWindow).left, 500);
  SetWindowPos(mainWindow, nullptr, 5 - width, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  ShowFromScreenEdge(main.form);
  EXPECT_EQ(WindowRect(mainWindow).left, 0);
  EXPECT_EQ(TheCalculatorState.EdgeHideState, 0);
  EXPECT_FALSE(EdgeSlideRunning());
  DestroyWindow(optionsWindow);
  DestroyWindow(mainWindow);
  TheCalculatorState = CalculatorState{};
}

}  // namespace
}  // namespace cb::test
