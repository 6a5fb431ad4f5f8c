// The on-screen keyboard Form3 under Wine, with the real Form1 in the test
// process (this thread is its GUI thread): the keyboard's own thread, keys
// clicked by mouse messages at their centres, what reaches the pad, the
// toolbar's button and status cell, placement and every closing trigger,
// a creation past the opener's wait, and the four pages as pixels.
#include "calculator/keyboard_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calculator/core/calculator_state.h"
#include "calculator/core/formula_table_rules.h"
#include "calculator/core/keyboard_keys.h"
#include "calculator/core/keyboard_layout.h"
#include "calculator/core/main_commands.h"
#include "calculator/core/unit_table.h"
#include "calculator/main_form.h"
#include "calculator/main_settings.h"
#include "calculator/pad_window.h"
#include "calculator/param_prompt_form.h"
#include "calculator/window_life.h"
#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "tests/calculator/calcboard_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/window_pixels.h"

namespace cb::test {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kViolet = RGB(148, 0, 211);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

void Pump(int ms) {
  WaitFor([] { return false; }, ms);
}

void Shot(const std::string& name) {
  const std::string folder = cb::test::BuildDir() + "/screenshots";
  std::error_code ignored;
  fs::create_directories(L"Z:" + Utf8ToWide(folder), ignored);
  const std::string path = folder + "/" + name + ".png";
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  SaveScreenshot(path);
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

LPARAM CentreOf(const Box& b) { return MAKELPARAM(b.left + b.width / 2, b.top + b.height / 2); }
// Puts the real pointer on the centre of `box` in `window`'s client area; the
// screen point it went to.
POINT PointerTo(HWND window, const Box& box) {
  POINT at{box.left + box.width / 2, box.top + box.height / 2};
  ClientToScreen(window, &at);
  SetCursorPos(at.x, at.y);
  return at;
}
LPARAM KeyPoint(int key) { return CentreOf(KeyboardKeyBox(key)); }

// The work area of a 1280 x 800 desktop while it lives; the old one comes back.
class WorkArea1280x800 {
 public:
  WorkArea1280x800() {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &old_, 0);
    RECT area{0, 0, 1280, 800};
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0);
  }
  ~WorkArea1280x800() { SystemParametersInfoW(SPI_SETWORKAREA, 0, &old_, 0); }
  WorkArea1280x800(const WorkArea1280x800&) = delete;
  WorkArea1280x800& operator=(const WorkArea1280x800&) = delete;

 private:
  RECT old_{};
};

// A wheel turn as the system sends it, at a point in screen coordinates.
void Wheel(HWND target, int delta, POINT at) {
  SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
               MAKELPARAM(at.x, at.y));
}

int CountKeyboardWindows() {
  int n = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"calcboard_Form3", nullptr); w;
       w = FindWindowExW(nullptr, w, L"calcboard_Form3", nullptr))
    ++n;
  return n;
}

class KeyboardFormTest : public testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCalcboardVersion);
    OverrideDpiRatio(1.0f, 1.0f);
    SetKeyboardPageForTesting(0);  // as at program start
    ASSERT_TRUE(StartGdiplus());
    folder_ = fs::temp_directory_path() /
              (L"cb_form3_" + Utf8ToWide(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    AppInfo.AppPath = folder_.wstring() + L"\\";
    TheCalculatorState = CalculatorState{};
    SetCursorPos(5, 760);  // the real pointer stays off the keyboard
    main_ = reinterpret_cast<HWND>(ShowMainForm(Form1, nullptr, false, 0));
    ASSERT_TRUE(IsWindow(main_));
    SetForegroundWindow(main_);
    Pump(200);
    pad_ = GetDlgItem(main_, kPicture1);
    SendMessageW(main_, WM_COMMAND, kCommandClearPad, 0);
    Pump(50);
  }
  void TearDown() override {
    DelayKeyboardCreation(0);
    SetArgumentPrompt({});
    CloseKeyboard();
    EXPECT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); })) << "the keyboard's thread did not end";
    SetKeyboardPageForTesting(0);  // the page outlives the keyboard, not the test
    if (IsWindow(main_)) {
      PostMessageW(main_, WM_CLOSE, 0, 0);
      Pump(200);
    }
    StopGdiplus();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  PadDocument& Doc() { return TheCalculatorState.Document; }

  // Command 120 as the toolbar posts it; the keyboard shows its button pressed once it is up.
  HWND Open() {
    SendMessageW(main_, WM_COMMAND, kCommandKeyboard, 0);
    HWND keyboard = KeyboardWindow();
    EXPECT_TRUE(keyboard);
    EXPECT_TRUE(WaitFor([] { return Form1.QMbunGroup1.GetItemState(3) == 10; }));
    return keyboard;
  }
  void CloseAndWait() {
    CloseKeyboard();
    ASSERT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); }));
  }

  // A press and a release where the keyboard's thread handles them at once.
  static void Click(HWND keyboard, LPARAM down, LPARAM up) {
    SendMessageW(keyboard, WM_LBUTTONDOWN, MK_LBUTTON, down);
    SendMessageW(keyboard, WM_LBUTTONUP, 0, up);
  }
  static void ClickKey(HWND keyboard, int key) { Click(keyboard, KeyPoint(key), KeyPoint(key)); }

  void TypeIntoPad(std::wstring_view text) {
    for (wchar_t c : text) SendMessageW(pad_, WM_CHAR, c, 1);
  }

  // The keyboard's top-left corner at the caret (键盘位置 3), as this thread sees the caret.
  POINT CaretPlace() {
    POINT caret{};
    GetCaretPos(&caret);
    const RECT m = WindowRect(main_);
    return {6 + caret.x + m.left, 24 + caret.y + m.top + ThePad().LineHeight()};
  }

  fs::path folder_;
  HWND main_ = nullptr;
  HWND pad_ = nullptr;
};

TEST_F(KeyboardFormTest, OpensOnItsOwnThreadBesideTheMainWindowAndTogglesShut) {
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  wchar_t text[32] = {}, cls[64] = {};
  GetWindowTextW(keyboard, text, 32);
  GetClassNameW(keyboard, cls, 64);
  EXPECT_STREQ(text, L"输入");
  EXPECT_STREQ(cls, L"calcboard_Form3");
  const LONG_PTR ex = GetWindowLongPtrW(keyboard, GWL_EXSTYLE);
  EXPECT_EQ(ex & (WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_CONTROLPARENT),
            WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_CONTROLPARENT);
  EXPECT_EQ(GetWindow(keyboard, GW_OWNER), nullptr);
  EXPECT_NE(GetWindowThreadProcessId(keyboard, nullptr), GetCurrentThreadId());
  EXPECT_TRUE(GetPropW(keyboard, L"FCP_SHADOW_HWND"));

  const RECT m = WindowRect(main_), k = WindowRect(keyboard);
  EXPECT_EQ(k.left, m.right);
  EXPECT_EQ(k.top, m.top);
  EXPECT_EQ(k.right - k.left, kKeyboardWidth);
  EXPECT_EQ(k.bottom - k.top, kKeyboardHeight);
  EXPECT_EQ(SendMessageW(GetDlgItem(keyboard, kKeyboardList1Id), LB_GETCOUNT, 0, 0), kUnitTableLineCount);
  EXPECT_EQ(SendMessageW(keyboard, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(keyboard),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);

  // Hover help reaches the status cell on every move.
  SendMessageW(keyboard, WM_MOUSEMOVE, 0, KeyPoint(6));
  EXPECT_EQ(Form1.QMbunGroup1.GetItemText(kStatusItem), KeyboardHelpText(6, {}));
  SendMessageW(keyboard, WM_MOUSEMOVE, 0, KeyPoint(2));
  EXPECT_EQ(Form1.QMbunGroup1.GetItemText(kStatusItem), L"常用数学函数");

  SendMessageW(main_, WM_COMMAND, kCommandKeyboard, 0);  // the same command closes it
  EXPECT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); }));
  EXPECT_FALSE(IsWindow(keyboard));
  EXPECT_EQ(Form1.QMbunGroup1.GetItemState(3), 0);
}

TEST_F(KeyboardFormTest, KeysTypeIntoThePadOnTheGuiThread) {
  TheCalculatorState.SpeakResults = -1;
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  for (int key : {16, 24, 17, 25}) ClickKey(keyboard, key);  // 1 + 2 ＝
  EXPECT_EQ(Doc().Line(1), L"1＋2=3");                       // typed like keys: 替换 applies
  EXPECT_EQ(Doc().CaretLine, 2);
  EXPECT_EQ(TheCalculatorState.SpeakResults, -1);

  ClickKey(keyboard, 2);  // the function page
  EXPECT_EQ(KeyboardPage(), 1);
  ClickKey(keyboard, 26);
  EXPECT_EQ(Doc().Line(2), L"Sin()");
  EXPECT_EQ(Doc().CaretColumn, 5);
  ClickKey(keyboard, 40);  // an empty cell types nothing
  ClickKey(keyboard, 52);
  EXPECT_EQ(Doc().Line(2), L"Sin(OCf())");

  ClickKey(keyboard, 1);
  Click(keyboard, KeyPoint(16), KeyPoint(17));  // pressed on one key, released on another
  EXPECT_EQ(Doc().Line(2), L"Sin(OCf())");

  // A press between the keys drags the window and types nothing.
  const RECT before = WindowRect(keyboard);
  SendMessageW(keyboard, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 12));
  SendMessageW(keyboard, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(33, 32));
  SendMessageW(keyboard, WM_LBUTTONUP, 0, MAKELPARAM(3, 12));
  const RECT after = WindowRect(keyboard);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(Doc().Line(2), L"Sin(OCf())");
}

TEST_F(KeyboardFormTest, ARealClickLeavesForegroundAndCaretWithTheMainWindow) {
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  const Box seven = KeyboardKeyBox(6);
  const RECT k = WindowRect(keyboard);
  POINT at{seven.left + seven.width / 2, seven.top + seven.height / 2};
  ClientToScreen(keyboard, &at);
  SetCursorPos(at.x, at.y);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof(INPUT));
  EXPECT_TRUE(WaitFor([&] { return Doc().Line(1) == L"7"; })) << "keyboard at " << k.left << "," << k.top;
  Pump(100);
  wchar_t foreground[64] = {};
  GetClassNameW(GetForegroundWindow(), foreground, 64);
  EXPECT_EQ(GetForegroundWindow(), main_) << WideToUtf8(foreground);
  EXPECT_EQ(GetFocus(), pad_);
  POINT caret{};
  EXPECT_TRUE(GetCaretPos(&caret));
  EXPECT_GT(caret.x, 0) << "the caret shows behind the typed 7";
  EXPECT_EQ(KeyboardWindow(), keyboard);
  SetCursorPos(5, 760);
}

DWORD promptThread = 0;

// Runs in the prompt's modal loop: notes its thread and answers "30".
void CALLBACK AnswerPrompt(HWND, UINT, UINT_PTR, DWORD) {
  HWND prompt = Form2.form.GetHwnd();
  if (promptThread || !prompt || !IsWindowVisible(prompt)) return;
  promptThread = GetWindowThreadProcessId(prompt, nullptr);
  SetWindowTextW(GetDlgItem(prompt, kParamText1Id), L"30");
  SendMessageW(GetDlgItem(prompt, kParamCommand1Id), BM_CLICK, 0, 0);
}

// The argument prompt opens on the GUI thread from inside the keyboard's key;
// Form1 loses the activation to it, which closes the keyboard once the key is done.
TEST_F(KeyboardFormTest, EqualsAfterAFunctionNameAsksForItsArgumentsOnTheGuiThread) {
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  TypeIntoPad(L"Sin");
  promptThread = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 40, AnswerPrompt);
  PostMessageW(keyboard, WM_LBUTTONDOWN, MK_LBUTTON, KeyPoint(25));
  PostMessageW(keyboard, WM_LBUTTONUP, 0, KeyPoint(25));
  EXPECT_TRUE(WaitFor([] { return promptThread != 0 && !KeyboardThreadRunning(); }));
  KillTimer(nullptr, timer);
  EXPECT_EQ(promptThread, GetCurrentThreadId());
  EXPECT_EQ(Doc().Line(1), L"Sin(30)");
  EXPECT_EQ(Form1.QMbunGroup1.GetItemState(3), 0);
}

TEST_F(KeyboardFormTest, ReopensOnTheLastPageWithTheUnitTableOnce) {
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  ClickKey(keyboard, 4);
  EXPECT_EQ(KeyboardPage(), 3);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(keyboard, kKeyboardList1Id)));
  ClickKey(keyboard, 5);  // 关闭
  ASSERT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); }));
  EXPECT_EQ(Form1.QMbunGroup1.GetItemState(3), 0);

  keyboard = Open();
  ASSERT_TRUE(keyboard);
  EXPECT_EQ(KeyboardPage(), 3);
  HWND list = GetDlgItem(keyboard, kKeyboardList1Id);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), kUnitTableLineCount);
  wchar_t first[64] = {}, last[64] = {};
  SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
  SendMessageW(list, LB_GETTEXT, kUnitTableLineCount - 1, reinterpret_cast<LPARAM>(last));
  EXPECT_STREQ(first, L"一、法定计量单位表");
  EXPECT_STREQ(last, L"　　　　　＝４．５４６市升");
  ClickKey(keyboard, 1);
  EXPECT_FALSE(IsWindowVisible(list));
}

// Page 2 reads the formulas as the GUI thread has them at each click.
TEST_F(KeyboardFormTest, FormulaPageFollowsTheTableOfTheGuiThread) {
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  ClickKey(keyboard, 3);
  const int ten = static_cast<int>(CountUserFormulas(TheCalculatorState.UserFormulaTable));
  ASSERT_EQ(ten, 10);
  EXPECT_EQ(WindowRect(keyboard).bottom - WindowRect(keyboard).top, 83);
  TheCalculatorState.UserFormulaTable[10] = "Abc|a+1|x";
  TheCalculatorState.UserFormulaTable[11] = "Two|2|y";
  ClickKey(keyboard, kFirstFormulaCell + 10);
  EXPECT_EQ(WindowRect(keyboard).bottom - WindowRect(keyboard).top, 108);
  EXPECT_EQ(Doc().Line(1), L"Abc()");
  ClickKey(keyboard, kFirstFormulaCell + 11);
  EXPECT_EQ(Doc().Line(1), L"Abc(Two)");
}

// 200 formulas from y 310 would make page 2 1033 pixels tall on an 800-line
// work area: it ends inside it instead, and the wheel scrolls it to the
// 200th formula, which the mouse then hits and types.
TEST_F(KeyboardFormTest, TwoHundredFormulasScrollInsideTheWorkAreaToTheLast) {
  WorkArea1280x800 desktop;
  auto& table = TheCalculatorState.UserFormulaTable;
  for (int i = 0; i < 199; ++i)
    table[static_cast<std::size_t>(i)] = "F" + std::to_string(i) + "|a+" + std::to_string(i) + "|";
  table[199] = WideToAnsiString(L"Last|a*2|末");
  SetWindowPos(main_, nullptr, 40, 310, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  ClickKey(keyboard, 3);
  const RECT k = WindowRect(keyboard);
  EXPECT_EQ(k.top, 310);
  EXPECT_LE(k.bottom, 800) << "the keyboard's bottom is inside the work area";
  EXPECT_GT(k.bottom, 800 - 25) << "with no room left for another row";
  const int shown = (k.bottom - k.top - 33) / 25;
  ASSERT_EQ(k.bottom - k.top, 25 * shown + 33) << "whole rows";
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  WindowPixels p = CaptureClient(keyboard);
  const int trackBottom = 30 + 25 * shown - 6;
  EXPECT_EQ(p.At(192, 31), kViolet) << "the thumb at the top of its track";
  EXPECT_NE(p.At(192, trackBottom - 4), kViolet);
  EXPECT_NE(p.At(192, trackBottom - 4), face) << "the track shows more rows below";

  // A real notch over the keyboard: the pad has the focus and hands it on.
  const POINT first = PointerTo(keyboard, KeyboardKeyBox(kFirstFormulaCell));
  INPUT wheel{};
  wheel.type = INPUT_MOUSE;
  wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
  wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
  SendInput(1, &wheel, sizeof wheel);
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const std::wstring helpAfterANotch = KeyboardHelpText(kFirstFormulaCell + 5 * static_cast<int>(lines), table);
  EXPECT_TRUE(WaitFor([&] { return Form1.QMbunGroup1.GetItemText(kStatusItem) == helpAfterANotch; }))
      << WideToUtf8(Form1.QMbunGroup1.GetItemText(kStatusItem));
  SetCursorPos(5, 760);

  // To the end by a turn over the keyboard that reaches the pad, which hands
  // it on; a turn over the pad away from the keyboard leaves it there.
  Wheel(pad_, -WHEEL_DELTA * 20, first);
  const std::wstring helpAtTheEnd = KeyboardHelpText(kFirstFormulaCell + 5 * (40 - shown), table);
  EXPECT_TRUE(WaitFor([&] { return Form1.QMbunGroup1.GetItemText(kStatusItem) == helpAtTheEnd; }))
      << WideToUtf8(Form1.QMbunGroup1.GetItemText(kStatusItem));
  Wheel(pad_, WHEEL_DELTA, {k.left - 50, k.top + 50});
  Pump(50);
  const Box last = KeyboardKeyBox(kLastKeyboardKey, 40 - shown);
  EXPECT_LT(last.top + last.height, k.bottom - k.top) << "the 200th formula's cell is in the window";
  // The real pointer rests on the cell as well: off the keyboard, the hover's
  // leave notice could reach the keyboard's thread between press and release.
  PointerTo(keyboard, last);
  SendMessageW(keyboard, WM_MOUSEMOVE, 0, CentreOf(last));
  EXPECT_EQ(Form1.QMbunGroup1.GetItemText(kStatusItem), L"公式：a*2\r\n末");
  Click(keyboard, CentreOf(last), CentreOf(last));
  EXPECT_EQ(Doc().Line(1), L"Last()");
  p = CaptureClient(keyboard);
  Shot("keyboard_page2_scrolled");
  EXPECT_EQ(p.At(192, trackBottom - 4), kViolet) << "the thumb at the bottom";
  EXPECT_NE(p.At(192, 31), kViolet);
  EXPECT_EQ(p.At(last.left, last.top + 5), kBlack) << "the 200th formula's cell is drawn";
}

// A name wider than its cell is cut with "…" inside the cell: it reaches
// neither the cell's borders nor the gaps beside them.
TEST_F(KeyboardFormTest, ALongFormulaNameStaysInsideItsCell) {
  auto& table = TheCalculatorState.UserFormulaTable;
  for (auto& entry : table) entry.clear();
  table[0] = WideToAnsiString(L"一二三四五六七八九十一二三四五六七八九十|a+1|");
  table[1] = WideToAnsiString(L"億表x|a+2|");
  table[2] = "Ab|a+3|";
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  ClickKey(keyboard, 3);
  SendMessageW(keyboard, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  const WindowPixels p = CaptureClient(keyboard);
  Shot("keyboard_long_names");
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(p.Count(0, 31, 5, 49, face), 5 * 18) << "left of the first cell";
  EXPECT_EQ(p.Count(37, 31, 43, 49, face), 6 * 18) << "between the long name and its neighbour";
  EXPECT_EQ(p.Count(75, 31, 81, 49, face), 6 * 18) << "after 億表x";
  for (int cell = 0; cell < 3; ++cell) {
    SCOPED_TRACE(cell);
    const Box b = KeyboardKeyBox(kFirstFormulaCell + cell);
    const int inside = b.height - 2;
    EXPECT_EQ(p.Count(b.left + 1, b.top + 1, b.left + 2, b.top + b.height - 1, face), inside)
        << "inside the left border";
    EXPECT_EQ(p.Count(b.left + b.width - 2, b.top + 1, b.left + b.width - 1, b.top + b.height - 1, face), inside)
        << "inside the right border";
  }
  EXPECT_LT(p.Count(7, 32, 35, 48, face), 28 * 16) << "the long name shows inside its cell";
  EXPECT_LT(p.Count(45, 32, 73, 48, face), 28 * 16);
}

TEST_F(KeyboardFormTest, FollowsTheMainWindowAndTheCaret) {
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  SetWindowPos(main_, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT m = WindowRect(main_);
  EXPECT_EQ(WindowRect(keyboard).left, m.right);
  EXPECT_EQ(WindowRect(keyboard).top, 50);
  SetWindowPos(main_, nullptr, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER);
  m = WindowRect(main_);
  EXPECT_EQ(WindowRect(keyboard).left, m.right);

  TheCalculatorState.KeyboardPosition = 3;
  auto atCaret = [&] {
    const RECT k = WindowRect(keyboard);
    const POINT p = CaretPlace();
    return k.left == p.x && k.top == p.y;
  };
  TypeIntoPad(L"12345");
  EXPECT_TRUE(atCaret());
  SendMessageW(pad_, WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_TRUE(atCaret());
  SendMessageW(pad_, WM_CHAR, 13, 1);
  EXPECT_EQ(Doc().CaretLine, 2);
  EXPECT_TRUE(atCaret());
  SendMessageW(pad_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 5));
  SendMessageW(pad_, WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
  EXPECT_EQ(Doc().CaretLine, 1);
  EXPECT_TRUE(atCaret());

  // Room on the left (EveryPageStaysInsideTheWorkArea docks where there is none).
  SetWindowPos(main_, nullptr, 300, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  TheCalculatorState.KeyboardPosition = 1;
  SendMessageW(main_, WM_MOVE, 0, 0);
  EXPECT_EQ(WindowRect(keyboard).left, WindowRect(main_).left - kKeyboardWidth);
  TheCalculatorState.KeyboardPosition = 2;
  SendMessageW(main_, WM_MOVE, 0, 0);
  EXPECT_EQ(WindowRect(keyboard).left, WindowRect(main_).left);
  EXPECT_EQ(WindowRect(keyboard).top, WindowRect(main_).bottom);
}

// Every page on both sides stays inside the work area: docked on the other
// side of the main window when its own side has no room, shifted inside when
// neither has; a page of another height is placed again.
TEST_F(KeyboardFormTest, EveryPageStaysInsideTheWorkArea) {
  WorkArea1280x800 desktop;
  auto placed = [&](HWND keyboard, int left, int top) {
    return WaitFor([&] {
      const RECT k = WindowRect(keyboard);
      return k.left == left && k.top == top;
    });
  };
  SetWindowPos(main_, nullptr, 780, 100, 500, 310, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  EXPECT_TRUE(placed(keyboard, 780 - kKeyboardWidth, 100)) << "left of a main window at the screen's right edge";
  // The standard page's last column ("＝") and the "关闭" tab on the screen,
  // beside the main window, not under it.
  HDC screen = GetDC(nullptr);
  const RECT k = WindowRect(keyboard);
  EXPECT_LE(k.right, WindowRect(main_).left);
  EXPECT_NE(GetWindowLongW(keyboard, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "above the main window and its shadow";
  const Box equals = KeyboardKeyBox(kFirstFunctionCell - 1), closeTab = KeyboardKeyBox(kKeyboardTabCount);
  // Xvfb draws the main window's shadow opaque, and Wine's X stacking may lay
  // it over the keyboard's right edge (on Windows it is translucent and
  // below the topmost keyboard): the key is read where no shadow reaches.
  // The keyboard paints on its own thread: read once it has.
  POINT inside{equals.left + 4, equals.top + 4};
  ClientToScreen(keyboard, &inside);
  EXPECT_TRUE(WaitFor([&] { return GetPixel(screen, inside.x, inside.y) == GetSysColor(COLOR_BTNFACE); }))
      << "inside the \"＝\" key: " << std::hex << GetPixel(screen, inside.x, inside.y);
  Shot("keyboard_docked_left_of_main");
  POINT tab{closeTab.left, closeTab.top};
  ClientToScreen(keyboard, &tab);
  int ink = 0;
  for (int y = tab.y; y < tab.y + 20; ++y)
    for (int x = tab.x; x < tab.x + closeTab.width; ++x) {
      const COLORREF c = GetPixel(screen, x, y);
      ink += GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128 ? 1 : 0;
    }
  EXPECT_GT(ink, 10) << "the \"关闭\" tab's text";
  ReleaseDC(nullptr, screen);
  EXPECT_LE(k.right, 1280);

  TheCalculatorState.KeyboardPosition = 1;
  SetWindowPos(main_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(placed(keyboard, 500, 0)) << "right of a main window at (0, 0) when set to the left";

  // Below a main window near the bottom: above it, for each page's height.
  TheCalculatorState.KeyboardPosition = 2;
  SetWindowPos(main_, nullptr, 100, 480, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(placed(keyboard, 100, 480 - kKeyboardHeight)) << "the standard page above the main window";
  ClickKey(keyboard, 3);  // the ten default formulas: two rows
  const int formulaHeight = 25 * 2 + 33;
  EXPECT_TRUE(placed(keyboard, 100, 480 - formulaHeight)) << "the formula page above the main window";
  EXPECT_EQ(WindowRect(keyboard).bottom, 480);
  ClickKey(keyboard, 1);
  EXPECT_TRUE(placed(keyboard, 100, 480 - kKeyboardHeight)) << "back to the standard page";
  EXPECT_EQ(WindowRect(keyboard).bottom, 480);

  // 200 formulas below a main window at the work area's bottom edge: the
  // rows that fit above it (18 rows, 483 pixels), none over it.
  auto& table = TheCalculatorState.UserFormulaTable;
  for (int i = 0; i < 200; ++i) table[static_cast<std::size_t>(i)] = "F" + std::to_string(i) + "|a|";
  SetWindowPos(main_, nullptr, 100, 490, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ClickKey(keyboard, 3);
  EXPECT_TRUE(WaitFor([&] {
    const RECT k = WindowRect(keyboard);
    return k.left == 100 && k.top == 490 - (25 * 18 + 33) && k.bottom == 490;
  })) << "the formula page ends on the main window's top edge: " << WindowRect(keyboard).top << ".."
      << WindowRect(keyboard).bottom;
  Shot("keyboard_200_formulas_above_main");
}

TEST_F(KeyboardFormTest, ClosesWhenTheMainWindowIsDeactivatedPinnedOrFolded) {
  ASSERT_TRUE(Open());
  SendMessageW(main_, WM_NCACTIVATE, TRUE, 0);
  Pump(50);
  EXPECT_TRUE(KeyboardWindow()) << "activation keeps it";
  SendMessageW(main_, WM_NCACTIVATE, FALSE, 0);
  EXPECT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); }));
  SetForegroundWindow(main_);

  ASSERT_TRUE(Open());
  NMHDR pin{main_, kMyDrawWin1, 101};
  SendMessageW(main_, WM_NOTIFY, kMyDrawWin1, reinterpret_cast<LPARAM>(&pin));
  EXPECT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); }));

  ASSERT_TRUE(Open());
  HideAtScreenEdge(Form1.form, false);  // the foreground is ours: no fold, the keyboard stays
  Pump(50);
  EXPECT_TRUE(KeyboardWindow());
  HideAtScreenEdge(Form1.form, true);
  EXPECT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); }));
}

// The opener gives up after about a second; the keyboard still opens and
// works, and no second thread starts meanwhile.
TEST_F(KeyboardFormTest, ACreationPastTheOpenersWaitStillOpensAndWorks) {
  DelayKeyboardCreation(4000);  // well past the opener's wait on a loaded machine too
  EXPECT_EQ(OpenKeyboard(Form3, Form1, 0, 0), nullptr);
  EXPECT_EQ(OpenKeyboard(Form3, Form1, 0, 0), nullptr);
  ASSERT_TRUE(WaitFor([] { return KeyboardWindow() != nullptr; }));
  HWND keyboard = KeyboardWindow();
  EXPECT_TRUE(WaitFor([] { return Form1.QMbunGroup1.GetItemState(3) == 10; }));
  EXPECT_EQ(CountKeyboardWindows(), 1);
  EXPECT_EQ(WindowRect(keyboard).left, WindowRect(main_).right);
  ClickKey(keyboard, 6);
  EXPECT_EQ(Doc().Line(1), L"7");
  EXPECT_EQ(OpenKeyboard(Form3, Form1, 0, 0), keyboard);  // an open keyboard is only raised
}

TEST_F(KeyboardFormTest, FourPagesAsTheyLook) {
  HWND keyboard = Open();
  ASSERT_TRUE(keyboard);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);

  ClickKey(keyboard, 1);
  SendMessageW(keyboard, WM_MOUSEMOVE, 0, KeyPoint(12));  // hover ５: white
  WindowPixels p = CaptureClient(keyboard);
  Shot("keyboard_page0");
  EXPECT_EQ(p.At(5, 46), kBlack) << "left border of ７";
  EXPECT_EQ(p.At(7, 32), face) << "inside ７, away from its face";
  EXPECT_EQ(p.At(45, 71), kWhite) << "inside the hovered ５";
  EXPECT_EQ(p.At(20, 21), kViolet) << "the bar under 标准";
  EXPECT_EQ(p.At(60, 21), face);
  EXPECT_EQ(p.At(40, 10), face) << "标准 beside its text: no frame without hover";
  SendMessageW(keyboard, WM_MOUSEMOVE, MK_SHIFT, KeyPoint(12));  // any flag draws the press
  p = CaptureClient(keyboard);
  EXPECT_EQ(p.At(45, 71), kYellow);

  ClickKey(keyboard, 2);
  SendMessageW(keyboard, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  p = CaptureClient(keyboard);
  Shot("keyboard_page1");
  EXPECT_EQ(p.At(5, 40), kBlack) << "left border of Sin";
  EXPECT_GT(p.Count(5, 31, 37, 49, kBlack), 64) << "the border and the face of Sin";
  EXPECT_EQ(p.Count(157, 80, 189, 99, kBlack), 0) << "cell 40 is not drawn";
  EXPECT_EQ(p.At(57, 21), kViolet) << "the bar under 函数";

  ClickKey(keyboard, 3);
  p = CaptureClient(keyboard);
  Shot("keyboard_page2");
  EXPECT_EQ(p.height, 83 - 2) << "two rows for the ten default formulas";
  EXPECT_EQ(p.At(5, 40), kBlack) << "the first formula's cell";
  EXPECT_EQ(p.Count(5, 56, 189, 75, kBlack) > 0, true) << "the second row";
  EXPECT_EQ(p.At(94, 21), kViolet);

  ClickKey(keyboard, 4);
  p = CaptureClient(keyboard);
  Shot("keyboard_page3");
  EXPECT_EQ(p.At(131, 21), kViolet);
  EXPECT_GT(p.Count(10, 30, 170, 175, GetSysColor(COLOR_WINDOW)), 160 * 145 / 2) << "the list of units";
  EXPECT_EQ(p.Count(2, 176, 193, 180, kBlack), 0) << "no keys below the list";
}

}  // namespace
}  // namespace cb::test
