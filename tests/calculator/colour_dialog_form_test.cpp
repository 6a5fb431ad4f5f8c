// The colour dialog under Wine: the real window, driven by the messages a
// user's clicks, keys and drags make, with OpenColorDialog waiting for it as
// its callers do. Steps run from a thread timer, which the dialog's own
// pumping wait dispatches.
#include "calculator/colour_dialog_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calculator/core/colour_pickers.h"
#include "common/core/code_page.h"
#include "common/core/colour_text.h"
#include "common/win/message_pump.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/step_runner.h"

namespace {

using cb::test::Step;

// The tests follow one global dialog object, read anew on each call because its window comes and
// goes. A test either shows the form through the fixture and sends it messages itself, or gives
// RunDialog a list of steps that a timer plays while OpenColorDialog waits. Either way the results
// are read back from the model's state, the control texts and the painted pixels. The model
// outlives the window, so history and the last page carry over between openings inside one test;
// SetUp puts a fresh model in place for the next.
cb::ColorDialogForm& Dlg() { return cb::ColorDialog; }
cb::ColorDialogState& State() { return cb::ColorDialog.Model.State; }
HWND Dialog() { return cb::ColorDialog.form.GetHwnd(); }
HWND Item(int id) { return GetDlgItem(Dialog(), id); }

// A missing window leaves the zeroed buffer and so gives an empty string. A text of more than 63
// characters is cut.
std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[64] = {};
  GetWindowTextW(hwnd, buffer, 64);
  return buffer;
}
// Counts from the first hex field: the tests read the colorref at 0, the packed HSB at 1 and the
// ARGB value at 3.
std::wstring Hex(int i) { return TextOf(Item(cb::kColorText1Id + i)); }
// On the RGB page 0, 1 and 2 are red, green and blue; on the HSB page 0 is the hue. Field 3 shows
// only when the call asked for alpha.
std::wstring Component(int i) { return TextOf(Item(cb::kColorText2Id + i)); }

// The dialog's own pumping, until `done` or a generous deadline.
bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  // The condition is tested before the deadline, so one that comes true during the last wait still
  // counts as met.
  while (!done()) {
    if (GetTickCount64() > end) return false;
    // A plain Sleep would leave posted messages and timers undispatched, and the condition could
    // then never come true on this thread.
    cb::SleepPumping(10);
  }
  return true;
}

// Sent, not posted: the dialog has handled the notification when this returns, so a test can check
// the state on its next line.
void Command(int id, int code) {
  SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
}

Step ClickPage(int page) {
  // The dialog is looked up when the step runs. Step lists are built before the window exists, so
  // a handle taken here would be too early.
  return [page] { Command(cb::kColorOption1Id + page, BN_CLICKED); };
}

// A user's double-click as the control receives it: move, press, release,
// the system's double-click message, release.
Step DoubleClick(int id, int x, int y) {
  return [id, x, y] {
    // Client coordinates of the control, not of the dialog or the screen.
    const LPARAM at = MAKELPARAM(x, y);
    // Posting queues all five messages before the first is handled, so each lookup of the control
    // still finds it even though the double-click may close the dialog.
    PostMessageW(Item(id), WM_MOUSEMOVE, 0, at);
    PostMessageW(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(Item(id), WM_LBUTTONUP, 0, at);
    PostMessageW(Item(id), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(Item(id), WM_LBUTTONUP, 0, at);
  };
}

Step ListDoubleClick(int row) {
  return [row] {
    // LB_SETCURSEL does not notify the parent, so the selection change a user's click would cause
    // is sent by hand, before the double-click that accepts the row.
    SendMessageW(Item(cb::kColorList1Id), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    Command(cb::kColorList1Id, LBN_SELCHANGE);
    Command(cb::kColorList1Id, LBN_DBLCLK);
  };
}

// The dialog's steps, one per tick of 30 ms once it is shown.
class StepRunner : public cb::test::StepRunner {
 public:
  // Takes the lookup function, not a handle, because the runner is made before OpenColorDialog
  // creates the window.
  explicit StepRunner(std::vector<Step> steps) : cb::test::StepRunner(Dialog, std::move(steps), 30, 100) {}
};

// Runs one whole call of OpenColorDialog and returns its text, which is empty after a cancel. The
// window must be gone by then.
std::wstring RunDialog(int resultType, int withAlpha, std::int32_t colorref, std::int32_t hsb,
                       std::vector<Step> steps) {
  // Must exist before the call below, which does not return until a step or the dialog itself ends
  // the wait.
  StepRunner runner(std::move(steps));
  std::wstring result = cb::OpenColorDialog(nullptr, resultType, withAlpha, colorref, hsb);
  // An early cancel also returns a text, so this check is what shows that the dialog lived long
  // enough for every step.
  EXPECT_TRUE(StepRunner::AllRan());
  EXPECT_FALSE(IsWindow(Dialog()));
  return result;
}

// A plain popup of one colour, for the foreground and screen-pick tests.
class ColorWindow {
 public:
  ColorWindow(COLORREF colour, RECT at) : brush_(CreateSolidBrush(colour)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"cb_colour_test_window";
    // DefWindowProcW erases the client area with the class brush, which makes the whole popup one
    // colour without any paint code.
    wc.hbrBackground = brush_;
    // The brush belongs to the class, so a class left registered under this name would make
    // RegisterClassW fail and keep the earlier colour.
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    RegisterClassW(&wc);
    // The rectangle's right and bottom are exclusive: {420, 360, 520, 440} gives a window of 100
    // by 80.
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"colour", WS_POPUP | WS_VISIBLE, at.left, at.top, at.right - at.left,
                            at.bottom - at.top, nullptr, nullptr, wc.hInstance, nullptr);
    // Paints at once, so the colour is on the screen before the test pumps any messages.
    UpdateWindow(hwnd_);
  }
  ~ColorWindow() {
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    DestroyWindow(hwnd_);
    UnregisterClassW(L"cb_colour_test_window", GetModuleHandleW(nullptr));
    DeleteObject(brush_);
  }
  HWND Hwnd() const { return hwnd_; }

 private:
  HBRUSH brush_;
  HWND hwnd_ = nullptr;
};

// The point is in the control's client coordinates and must lie in its visible part: GetPixel's
// CLR_INVALID would come out of the mask as white.
COLORREF PixelOf(HWND control, int x, int y) {
  HDC dc = GetDC(control);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(control, dc);
  return c & 0xFFFFFF;
}

// Channels within `tolerance` (gradients and font smoothing are not exact).
bool Near(COLORREF a, COLORREF b, int tolerance) {
  // Compares red, green and blue in turn, from the low byte up; the top byte is ignored. With
  // tolerance 8, a channel of 253 matches 255 while 246 does not.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

RECT ClientRectOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // Treats the rectangle as two points and converts both corners from the screen to the dialog's
  // client area.
  MapWindowPoints(nullptr, Dialog(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class ColorDialogWine : public testing::Test {
 protected:
  // Runs once for the suite. FR_PRIVATE keeps the font to this process, and Windows drops it when
  // the process ends.
  static void SetUpTestSuite() {
    // The page buttons' glyphs come from the project's icon font, which the
    // test program has no resource of: the built font file stands in.
    AddFontResourceExW((L"Z:" + cb::Utf8ToWide(cb::test::BuildDir()) + L"/resources/iconfont.ttf").c_str(), FR_PRIVATE,
                       nullptr);
  }
  void SetUp() override {
    cb::InitAppInfo(cb::kCalcboardVersion);
    // The tests assert sizes and positions in pixels, which hold only at a ratio of 1, whatever
    // the display is set to.
    cb::OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(cb::StartGdiplus());
    // Clears the history, the page and the selection that an earlier test's accept left behind.
    cb::ColorDialog.Model = cb::ColorDialogModel{};
    // The dialog opens at the mouse, so this fixes its top left corner at (120, 100), well away
    // from the edges where it would be pulled back.
    SetCursorPos(120, 100);
  }
  void TearDown() override {
    // A test that shows the form itself, or stops at a failed assertion, leaves the window open.
    // It has to go before GDI+ is stopped.
    if (IsWindow(Dialog())) DestroyWindow(Dialog());
    MSG quit;
    // A quit message left in the queue would end the next test's wait as a cancel.
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    cb::StopGdiplus();
  }

  // The dialog without a waiting call, for the pages themselves.
  void Show(int page, bool withAlpha = false, std::uint32_t colorref = 0x000000FF) {
    cb::BeginColorDialog(State(), withAlpha, colorref, cb::kNoColor);
    ASSERT_NE(cb::ShowColorDialogForm(Dlg(), nullptr), nullptr);
    cb::SetColorDialogMode(Dlg(), page);
    ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Dialog()) != FALSE; }));
    // Lets the pending paints run, since the callers read pixels next.
    cb::SleepPumping(50);
  }
};

TEST_F(ColorDialogWine, OpensAtTheMouseWithoutCaptionOnThePalette) {
  Show(cb::kPalettePage);
  RECT window{};
  GetWindowRect(Dialog(), &window);
  EXPECT_EQ(window.left, 120);
  EXPECT_EQ(window.top, 100);
  EXPECT_EQ(window.right - window.left, 227);
  EXPECT_EQ(window.bottom - window.top, 216);
  // WS_CAPTION is two bits, one of them WS_BORDER, so a window with only a border still has part
  // of it set. Only the comparison with the full mask tells the two apart.
  EXPECT_NE(GetWindowLongPtrW(Dialog(), GWL_STYLE) & WS_CAPTION, WS_CAPTION) << "a border, no caption";
  EXPECT_TRUE(GetWindowLongPtrW(Dialog(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  wchar_t name[64] = {};
  GetClassNameW(Dialog(), name, 64);
  EXPECT_STREQ(name, cb::kColorDialogClass);
}

// Each page button shows its page in the page area and hides the others;
// the slider pages add the fields and the screen pick, the alpha field only
// when the call asked for alpha.
TEST_F(ColorDialogWine, PageButtonsPlaceEachPage) {
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
    Show(cb::kPalettePage, alpha);
    // Indexed by page number. History and system colours share one list control, so the first two
    // entries are the same.
    const int pages[] = {cb::kColorList1Id, cb::kColorList1Id, cb::kColorPicture1Id, cb::kColorPicture2Id,
                         cb::kColorPicture4Id};
    for (int page = 0; page < cb::kColorDialogPageCount; ++page) {
      SCOPED_TRACE(page);
      Command(cb::kColorOption1Id + page, BN_CLICKED);
      EXPECT_EQ(State().Mode, page);
      const RECT area = ClientRectOf(Item(pages[page]));
      EXPECT_EQ(area.left, 4);
      EXPECT_EQ(area.top, 29);
      EXPECT_EQ(area.right - area.left, 218);
      EXPECT_EQ(area.bottom - area.top, 180);
      for (int id : {cb::kColorList1Id, cb::kColorPicture1Id, cb::kColorPicture2Id, cb::kColorPicture4Id})
        EXPECT_EQ(IsWindowVisible(Item(id)) != FALSE, id == pages[page]) << id;
      const bool sliders = page >= cb::kRgbPage;
      EXPECT_EQ(IsWindowVisible(Item(cb::kColorPicture3Id)) != FALSE, sliders);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(IsWindowVisible(Item(cb::kColorText1Id + i)) != FALSE, sliders) << i;
        // The fourth component field is the alpha one, so it depends on the call as well as on the
        // page.
        EXPECT_EQ(IsWindowVisible(Item(cb::kColorText2Id + i)) != FALSE, sliders && (i < 3 || alpha)) << i;
      }
      if (!sliders) continue;
      const RECT pick = ClientRectOf(Item(cb::kColorPicture3Id));
      EXPECT_EQ(pick.left, 191);
      EXPECT_EQ(pick.top, 181);
      const RECT argb = ClientRectOf(Item(cb::kColorText1Id + 3));
      EXPECT_EQ(argb.left, 150);
      EXPECT_EQ(argb.right - argb.left, 70);
      const RECT blue = ClientRectOf(Item(cb::kColorText2Id + 2));
      EXPECT_EQ(blue.left, 193);
      EXPECT_EQ(blue.top, 82);
    }
    // The second round, with alpha, then starts from a new window.
    DestroyWindow(Dialog());
  }
}

// One screenshot per page, looked at once; the pixels that matter asserted.
TEST_F(ColorDialogWine, FivePagesShowWhatTheyStandFor) {
  const cb::RgbColor chosen = 0x00336699;  // RGB 153, 102, 51
  // One entry of each kind the list can draw: a colour swatch and the crossed box for no colour.
  cb::ColorDialog.Model.History = {
      {chosen, cb::RgbToHsb(chosen), L"RGB=336699", L""},
      {cb::kNoColor, cb::kNoColor, std::wstring(cb::kNoColorLabel), std::wstring(cb::kNoColorLabel)}};
  Show(cb::kHistoryPage, true, chosen);
  const char* names[] = {"history", "system", "palette", "rgb", "hsb"};
  for (int page = 0; page < cb::kColorDialogPageCount; ++page) {
    SCOPED_TRACE(names[page]);
    Command(cb::kColorOption1Id + page, BN_CLICKED);
    cb::SleepPumping(150);
    const std::string path = cb::test::BuildDir() + "/colour_dialog_" + names[page] + ".png";
    // Removes the picture of an earlier run, so that a failed save cannot leave it looking like a
    // new one.
    std::remove(path.c_str());
    EXPECT_TRUE(cb::test::SaveScreenshot(path)) << path;
  }
  // Rows: swatch from x 2 to 25, y 1 to 15 of each 16-pixel row.
  Command(cb::kColorOption1Id + cb::kHistoryPage, BN_CLICKED);
  cb::SleepPumping(50);
  HWND list = Item(cb::kColorList1Id);
  EXPECT_EQ(PixelOf(list, 12, 8), chosen);
  EXPECT_EQ(PixelOf(list, 2, 16 + 1), RGB(0, 0, 0)) << "the crossed box's frame";
  EXPECT_EQ(PixelOf(list, 5, 16 + 8), GetSysColor(COLOR_WINDOW)) << "the crossed box is empty between its diagonals";
  Command(cb::kColorOption1Id + cb::kSystemPage, BN_CLICKED);
  cb::SleepPumping(50);
  // Rows are 16 pixels high, so y is 16 * 1 + 8 = 24, the middle of row 1.
  EXPECT_EQ(PixelOf(list, 12, 16 * 1 + 8), GetSysColor(COLOR_SCROLLBAR) & 0xFFFFFF) << "row 1 滚动条";
  EXPECT_EQ(PixelOf(list, 12, 16 * 9 + 8), GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF) << "row 9 窗口文本";
  EXPECT_EQ(PixelOf(list, 2, 1), RGB(0, 0, 0)) << "row 0: the crossed box's frame";
  EXPECT_EQ(PixelOf(list, 13, 7), RGB(0, 0, 0)) << "row 0: where its diagonals cross";

  Command(cb::kColorOption1Id + cb::kPalettePage, BN_CLICKED);
  cb::SleepPumping(50);
  HWND palette = Item(cb::kColorPicture1Id);
  EXPECT_EQ(PixelOf(palette, 6, 6), cb::PaletteCellColor(0, 0));
  // PaletteCellColor takes row then column, PixelOf x then y. Cells are 12 pixels apart, so row
  // 11, column 17 has its centre at x 210, y 138.
  EXPECT_EQ(PixelOf(palette, 12 * 17 + 6, 12 * 11 + 6), cb::PaletteCellColor(11, 17));
  EXPECT_EQ(PixelOf(palette, 12 * 17 + 6, 12 * 12 + 6), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(palette, 12, 6), RGB(0, 0, 0)) << "cells share their border lines";
  EXPECT_EQ(PixelOf(palette, 3, 170), chosen) << "the value strip";

  Command(cb::kColorOption1Id + cb::kRgbPage, BN_CLICKED);
  cb::SleepPumping(50);
  HWND rgb = Item(cb::kColorPicture2Id);
  EXPECT_TRUE(Near(PixelOf(rgb, 21, 12), RGB(0, 102, 51), 8)) << std::hex << PixelOf(rgb, 21, 12);
  // The bar runs from x 20 to 185, so x 183 stands for 163 / 165 * 256, about 253: near 255, not
  // equal to it. Green and blue keep the chosen colour's 102 and 51.
  EXPECT_TRUE(Near(PixelOf(rgb, 183, 12), RGB(255, 102, 51), 8)) << std::hex << PixelOf(rgb, 183, 12);
  EXPECT_EQ(PixelOf(rgb, 112, 170), chosen) << "the swatch";
  EXPECT_TRUE(Near(PixelOf(rgb, 183, 82), chosen, 8)) << "the alpha bar ends opaque";
  EXPECT_FALSE(Near(PixelOf(rgb, 21, 82), chosen, 40)) << "and starts transparent over its hatch";

  Command(cb::kColorOption1Id + cb::kHsbPage, BN_CLICKED);
  cb::SleepPumping(50);
  HWND hsb = Item(cb::kColorPicture4Id);
  EXPECT_TRUE(Near(PixelOf(hsb, 21, 12), RGB(255, 0, 0), 12)) << std::hex << PixelOf(hsb, 21, 12);
  // x 129 lies 109 / 165 along the bar, about hue 238 of 360. That is some 9 steps of green away
  // from pure blue, within the tolerance of 12.
  EXPECT_TRUE(Near(PixelOf(hsb, 129, 12), RGB(0, 0, 255), 12)) << std::hex << PixelOf(hsb, 129, 12);
  EXPECT_EQ(PixelOf(hsb, 112, 170), chosen);
}

// Typing into a field rewrites every other one; the field typed in keeps
// what the user typed, also when the value was cut.
TEST_F(ColorDialogWine, TypedCharactersUpdateTheOtherFields) {
  Show(cb::kRgbPage, false, 0);
  HWND argbField = Item(cb::kColorText1Id + 3);
  HWND colorref = Item(cb::kColorText1Id);
  SetFocus(colorref);
  // Selects the old text, so that the first typed character replaces it.
  SendMessageW(colorref, EM_SETSEL, 0, -1);
  for (wchar_t c : std::wstring(L"ff")) PostMessageW(colorref, WM_CHAR, c, 1);
  ASSERT_TRUE(PumpUntil([] { return Hex(0) == L"ff"; }));
  EXPECT_EQ(State().CurrentColor, 0xFFu);
  // The ARGB field puts red above blue, the reverse of the colorref, so 0000FF becomes FF0000. The
  // alpha digits are 00 because the dialog was opened without alpha.
  EXPECT_EQ(TextOf(argbField), L"00FF0000");
  EXPECT_EQ(Hex(1), cb::HexDigits(cb::RgbToHsb(0xFF), 6));
  EXPECT_EQ(Component(0), L"255");
  EXPECT_EQ(Component(1), L"0");

  HWND green = Item(cb::kColorText2Id + 1);
  SetFocus(green);
  SendMessageW(green, EM_SETSEL, 0, -1);
  for (wchar_t c : std::wstring(L"300")) PostMessageW(green, WM_CHAR, c, 1);
  ASSERT_TRUE(PumpUntil([] { return Component(1) == L"300"; }));
  // Red 255 from the first field plus green 255 in the next byte.
  EXPECT_EQ(State().CurrentColor, 0xFFFFu) << "green cut to 255";
  EXPECT_EQ(Hex(0), L"00FFFF");
  EXPECT_EQ(Component(1), L"300");

  Command(cb::kColorOption1Id + cb::kHsbPage, BN_CLICKED);
  HWND hue = Item(cb::kColorText2Id);
  SetFocus(hue);
  SendMessageW(hue, EM_SETSEL, 0, -1);
  for (wchar_t c : std::wstring(L"x999")) PostMessageW(hue, WM_CHAR, c, 1);
  ASSERT_TRUE(PumpUntil([] { return Component(0) == L"999"; })) << "digits only";
  // The hue is the nine bits from bit 14 up. The typed 999 is cut to 360 here while the field goes
  // on showing 999.
  EXPECT_EQ(State().CurrentHsb >> 14 & 0x1FF, 360u);
}

// A press at the left end of a bar and a drag with the button held to its
// right end; a move without a button changes nothing.
TEST_F(ColorDialogWine, DragWithTheButtonHeldMovesASlider) {
  Show(cb::kRgbPage, false, 0x808080);
  HWND rgb = Item(cb::kColorPicture2Id);
  // x 20 is the left end of the bars and y 10 lies on the red one.
  SendMessageW(rgb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_EQ(State().CurrentColor & 0xFF, 0u);
  EXPECT_EQ(Component(0), L"0");
  // No new press is needed on the green bar: the row is taken from where the pointer is while the
  // button is held.
  SendMessageW(rgb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 35));
  EXPECT_EQ(State().CurrentColor >> 8 & 0xFF, 124u) << "round((100 - 20) / 165 * 256)";
  // The formula gives 165 / 165 * 256 = 256 at the right end, which is cut to 255.
  SendMessageW(rgb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(185, 35));
  EXPECT_EQ(State().CurrentColor >> 8 & 0xFF, 255u);
  EXPECT_EQ(Component(1), L"255");
  SendMessageW(rgb, WM_MOUSEMOVE, 0, MAKELPARAM(20, 60));
  EXPECT_EQ(State().CurrentColor >> 16 & 0xFF, 0x80u) << "a move without a button";
  // y 80 is where the alpha bar sits when the call asks for alpha.
  SendMessageW(rgb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 80));
  EXPECT_EQ(State().CurrentColor >> 24, 0u) << "no alpha row without alpha";
}

void SendMouse(DWORD flags, POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute mouse input spans 0 to 65535 over the primary screen, so the last pixel, width - 1,
  // maps to 65535. MulDiv multiplies in 64 bits and rounds.
  input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

// The screen pick: press on the button, move over another window with the
// button held, release: that window's colour is current and the dialog stays.
TEST_F(ColorDialogWine, ScreenPickTakesThePixelUnderTheReleasedButton) {
  const COLORREF known = RGB(30, 160, 90);
  // Clear of the dialog, which covers x 120 to 347 and y 100 to 316, so the picked pixel can only
  // be the popup's.
  ColorWindow target(known, {420, 360, 520, 440});
  Show(cb::kRgbPage);
  // The popup was created visible and may hold the foreground, which the dialog needs for this
  // test.
  SetForegroundWindow(Dialog());
  ASSERT_TRUE(PumpUntil([] { return GetForegroundWindow() == Dialog(); }));
  RECT button{};
  GetWindowRect(Item(cb::kColorPicture3Id), &button);
  const POINT onButton{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  SendMouse(0, onButton);
  cb::SleepPumping(50);
  SendMouse(MOUSEEVENTF_LEFTDOWN, onButton);
  // The pointer may leave the button only once the pick has begun; the move below would otherwise
  // be an ordinary one.
  ASSERT_TRUE(PumpUntil([] { return State().ScreenPicking; }));
  SendMouse(0, {470, 400});
  EXPECT_TRUE(PumpUntil([&] { return State().CurrentColor == known; })) << std::hex << State().CurrentColor;
  SendMouse(MOUSEEVENTF_LEFTUP, {470, 400});
  EXPECT_TRUE(PumpUntil([] { return !State().ScreenPicking; }));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(IsWindow(Dialog())) << "the dialog stays open while it is the foreground window";
  EXPECT_EQ(Component(1), L"160");
  // RGB(30, 160, 90) is 1E, A0, 5A in hex, and the colorref text puts blue first.
  EXPECT_EQ(Hex(0), L"5AA01E");
}

// The system's own double-click: two presses of the mouse over a cell.
TEST_F(ColorDialogWine, RealDoubleClickOnAPaletteCellAccepts) {
  const std::wstring result =
      RunDialog(0, 0, 0, -1, {ClickPage(2), [] {
                                RECT palette{};
                                GetWindowRect(Item(cb::kColorPicture1Id), &palette);
                                // The centre of row 3, column 5: 66 pixels right and 42 down from
                                // the palette's corner, in screen coordinates.
                                const POINT cell{palette.left + 12 * 5 + 6, palette.top + 12 * 3 + 6};
                                SendMouse(0, cell);
                                // There is no pause between the two presses and no movement, so
                                // they fall within the system's double-click time and distance.
                                SendMouse(MOUSEEVENTF_LEFTDOWN, cell);
                                SendMouse(MOUSEEVENTF_LEFTUP, cell);
                                SendMouse(MOUSEEVENTF_LEFTDOWN, cell);
                                SendMouse(MOUSEEVENTF_LEFTUP, cell);
                              }});
  EXPECT_EQ(result, L"&H" + cb::HexDigits(cb::PaletteCellColor(3, 5), 6));
}

TEST_F(ColorDialogWine, DoubleClickAcceptsOnEveryPickerPage) {
  struct Case {
    const char* name;
    int resultType;
    std::vector<Step> steps;
    // A bare "&H" marks the case whose text the loop works out itself.
    std::wstring result;
  };
  // The runs start from 0x123456, which is blue 12, green 34, red 56. Dragging red to its end
  // therefore changes only the last two digits, giving 1234FF.
  const std::vector<Case> cases = {
      {"palette cell (0, 0)",
       0,
       {ClickPage(2), DoubleClick(cb::kColorPicture1Id, 6, 6)},
       L"&H" + cb::HexDigits(cb::PaletteCellColor(0, 0), 6)},
      {"palette red, described",
       3,
       {ClickPage(2), DoubleClick(cb::kColorPicture1Id, 12 * 9 + 6, 6)},
       L"&H0000FF 'GDI的颜色值。RGB=255,0,0"},
      {"palette strip: the current colour unchanged",
       0,
       {ClickPage(2), DoubleClick(cb::kColorPicture1Id, 100, 170)},
       L"&H123456"},
      {"RGB page: red at its right end", 0, {ClickPage(3), DoubleClick(cb::kColorPicture2Id, 185, 10)}, L"&H1234FF"},
      {"HSB page: brightness 0", 2, {ClickPage(4), DoubleClick(cb::kColorPicture4Id, 20, 60)}, L"&H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring result = RunDialog(c.resultType, 0, 0x123456, -1, c.steps);
    if (c.result == L"&H") {
      // Brightness is the low seven bits of the packed HSB, so clearing them leaves hue and
      // saturation as they were.
      const cb::PackedHsb hsb = cb::RgbToHsb(0x123456) & ~0x7Fu;
      EXPECT_EQ(result, cb::HexColorText(hsb, 8));
    } else {
      EXPECT_EQ(result, c.result);
    }
  }
  // The model is not reset between the cases, so each accept adds its entry to the same history.
  EXPECT_EQ(cb::ColorDialog.Model.History.size(), cases.size());
}

TEST_F(ColorDialogWine, ListDoubleClickAcceptsASystemRow) {
  struct Case {
    int row, resultType;
    std::wstring result;
  };
  wchar_t face[16];
  // The button face colour depends on the system's settings, so its expected text is made at run
  // time.
  swprintf(face, 16, L"&H%06X", GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
  // Row 0 is no colour and the system colours follow, so row 16 is index 15, written 0F. Windows
  // has no colour with index 25, which brings row 26 level with index 26, written 1A.
  const Case cases[] = {
      {16, 3, L"GetSysColor(COLOR_BTNFACE) '按钮表面"},
      {16, 2, L"&H0080000F"},
      {16, 0, face},
      {0, 0, L"&HFFFFFFFF"},
      {0, 2, L"&HFFFFFFFF"},
      {26, 2, L"&H0080001A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row * 10 + c.resultType);
    EXPECT_EQ(RunDialog(c.resultType, 0, -1, -1, {ClickPage(1), ListDoubleClick(c.row)}), c.result);
  }
  // Reopened: the system page with its last row selected.
  StepRunner runner({[] {
    EXPECT_EQ(State().Mode, cb::kSystemPage);
    EXPECT_EQ(SendMessageW(Item(cb::kColorList1Id), LB_GETCURSEL, 0, 0), 26);
    // Posted, so that the step has returned before the window closes.
    PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
  }});
  EXPECT_EQ(cb::OpenColorDialog(nullptr, 0, 0, -1, -1), L"");
  EXPECT_TRUE(StepRunner::AllRan());
  // The history: the no-colour row chosen again from it is the same entry.
  EXPECT_EQ(RunDialog(2, 0, -1, -1, {ClickPage(0), ListDoubleClick(1)}), L"&HFFFFFFFF");
  // Seven accepts leave three entries: the button face, no colour and the last row. Choosing a
  // colour again in another result type does not add one.
  EXPECT_EQ(cb::ColorDialog.Model.History.size(), 3u);
}

// In a program whose start-up ran (calcboard itself) the export finds its
// image ready and runs the same dialog.
TEST_F(ColorDialogWine, ExportInAStartedProgramAnswersTheColorref) {
  {
    StepRunner runner({ClickPage(2), DoubleClick(cb::kColorPicture1Id, 12 * 9 + 6, 6)});
    EXPECT_EQ(OPENCOLORDIALOG(nullptr, 0x123456), 0x0000FF);
    EXPECT_TRUE(StepRunner::AllRan());
  }
  StepRunner runner({[] { PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }});
  EXPECT_EQ(OPENCOLORDIALOG(nullptr, -1), -1);
  EXPECT_TRUE(StepRunner::AllRan());
}

TEST_F(ColorDialogWine, AnotherWindowInFrontCancels) {
  ULONGLONG shown = 0;
  // Held outside the step because the popup must stay in front until the dialog has noticed it and
  // the call has returned.
  ColorWindow* other = nullptr;
  const std::wstring result = RunDialog(0, 0, 0xFF, -1, {[&] {
                                          other = new ColorWindow(RGB(0, 0, 0), {500, 10, 560, 60});
                                          SetForegroundWindow(other->Hwnd());
                                          shown = GetTickCount64();
                                        }});
  // Taken before the popup is deleted, so that closing it does not count towards the time.
  const ULONGLONG waited = GetTickCount64() - shown;
  delete other;
  EXPECT_EQ(result, L"");
  EXPECT_LT(waited, 1500u) << "cancelled within about 200 ms";
  RecordProperty("cancel_ms", static_cast<int>(waited));
}

// Enter and Escape do nothing, the border neither moves nor opens a menu,
// Alt+F4 cancels.
TEST_F(ColorDialogWine, KeysAndTheBorderDoNothingAndSystemCloseCancels) {
  RECT before{};
  const std::wstring result = RunDialog(
      0, 0, 0xFF, -1,
      {ClickPage(3),
       [] {
         HWND field = Item(cb::kColorText2Id);
         SetFocus(field);
         // Had Enter or Escape closed the dialog, the next step would not run and RunDialog's
         // check of the steps would fail.
         PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
         PostMessageW(field, WM_KEYUP, VK_RETURN, 0xC0000001);
         PostMessageW(field, WM_KEYDOWN, VK_ESCAPE, 1);
         PostMessageW(field, WM_KEYUP, VK_ESCAPE, 0xC0000001);
       },
       [&] {
         GetWindowRect(Dialog(), &before);
         // The default handling of a press on the caption would start moving the window, so the
         // answer 0 and the unchanged rectangle are checked together.
         EXPECT_EQ(SendMessageW(Dialog(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(before.left, before.top)), 0);
         EXPECT_EQ(SendMessageW(Dialog(), WM_NCRBUTTONDOWN, HTBORDER, MAKELPARAM(before.left, before.top)), 0);
         RECT after{};
         GetWindowRect(Dialog(), &after);
         EXPECT_TRUE(EqualRect(&before, &after));
         // Alt+F4 reaches a window as this same system command.
         PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
       }});
  EXPECT_EQ(result, L"");
}

// A second call while the dialog is open takes its window over: the accept
// answers it, and the first call returns "" once the window is gone.
TEST_F(ColorDialogWine, NestedSecondCallGetsTheAccept) {
  // Starts as a text the dialog does not produce, so an inner call that never returned shows in
  // the check below. The inner call waits inside the first step, and its own pumping runs the
  // steps after it.
  std::wstring inner = L"not returned";
  const std::wstring outer = RunDialog(
      0, 0, 0x112233, -1,
      {[&] { inner = cb::OpenColorDialog(nullptr, 0, 0, 0x445566, -1); },
       [] { EXPECT_EQ(State().CurrentColor, 0x445566u); }, ClickPage(3), DoubleClick(cb::kColorPicture2Id, 100, 300)});
  // The double-click at y 300 is below the 180 pixels of the page, so it accepts without moving a
  // bar and the second call's colour comes back unchanged.
  EXPECT_EQ(inner, L"&H445566");
  EXPECT_EQ(outer, L"");
}

// A quit posted while the dialog is open ends the wait as a cancel and stays
// queued for the loop that ends on it.
TEST_F(ColorDialogWine, QuitDuringTheWaitCancelsAndStaysQueued) {
  EXPECT_EQ(RunDialog(0, 0, 0xFF, -1, {[] { PostQuitMessage(7); }}), L"");
  MSG quit{};
  // Takes the message out again, and the exit code 7 shows that it is the one the step posted.
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
}

TEST_F(ColorDialogWine, PulledBackOnlyAtTheRightAndBottomEdges) {
  const int width = GetSystemMetrics(SM_CXFULLSCREEN), height = GetSystemMetrics(SM_CYFULLSCREEN);
  // 20 pixels from the corner is far less than the dialog's 227 by 216, so opening at the mouse
  // would put it over both edges.
  SetCursorPos(width - 20, height - 20);
  RECT window{};
  RunDialog(0, 0, -1, -1, {[&] {
              // Measured inside the step, because the window no longer exists once RunDialog
              // returns.
              GetWindowRect(Dialog(), &window);
              PostMessageW(Dialog(), WM_CLOSE, 0, 0);
            }});
  // A window rectangle's right edge is exclusive, so a dialog that just fits ends exactly at the
  // width.
  EXPECT_EQ(window.right, width);
  EXPECT_EQ(window.bottom, height);
}

}  // namespace
