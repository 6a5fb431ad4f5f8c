// Form4, the options window, over the real Form1 in the test process and a
// program folder of its own ("zir.ini", "声音\键音01.wav"): every control
// driven by real messages, "zir.ini" read back key by key, the platform's
// parts (message boxes, sounds, the Start-up folder) through the window's
// seams, once with the real message box, and the chat button against the
// Careline stand-in.
#include "calculator/options_form.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "calculator/core/calculator_state.h"
#include "calculator/core/main_commands.h"
#include "calculator/keyboard_hook.h"
#include "calculator/main_form.h"
#include "calculator/main_settings.h"
#include "calculator/pad_window.h"
#include "calculator/scheme_colours.h"
#include "common/core/code_page.h"
#include "common/win/component_loader.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "framework/shadow_window.h"
#include "tests/common/win/fixtures/stand_in_state.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"

namespace {

namespace fs = std::filesystem;

// Dispatches this thread's messages until `done` holds or 10 s have passed.
bool PumpUntil(const std::function<bool()>& done) {
  // The deadline is a tick count, not a count of rounds, so slow handlers also use up the 10
  // seconds.
  const DWORD end = GetTickCount() + 10000;
  MSG msg;
  while (!done()) {
    // The unsigned difference read as signed stays right when the tick count wraps: an end of 0x10
    // against a current count of 0xFFFFFFF0 leaves 32 ms.
    if (static_cast<int>(end - GetTickCount()) <= 0) return false;
    // Sleeps until input arrives, but at most 20 ms, so that a condition which changes without a
    // message is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

// Dispatches what is queued now (posted clicks and keys).
void PumpQueued() {
  MSG msg;
  // Does not wait. Messages that handlers post meanwhile are dispatched too, since the loop ends
  // on an empty queue.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// One call of the message box seam, kept in call order so that a test can check who asked, what
// was asked and with which buttons and icon.
struct ShownBox {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT type;
};

// At namespace scope because PlaceOpenKeyboard is a plain function pointer, which cannot carry a
// capture. SetUp puts the count back to 0 before Form1 is shown.
int placeCalls = 0;
void CountPlacement(HWND) { ++placeCalls; }

// Gives each test a folder named after it, the program's globals in their first state and a shown
// Form1 that has loaded its settings. A test first adjusts state or files, then calls OpenForm4,
// because the controls are filled when the window opens. Boxes and sounds are recorded instead of
// shown and played, and TearDown puts the replaced hooks back.
class OptionsFormTest : public testing::Test {
 protected:
  void SetUp() override {
    cb::InitAppInfo(cb::kCalcboardVersion);
    // A ratio of 1 lets the tests give window sizes and sample points in plain pixels.
    cb::OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(cb::StartGdiplus());
    folder_ = fs::temp_directory_path() /
              (L"cb_form4_" + cb::Utf8ToWide(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that ended before its TearDown may have left files here, such as a start-up link that
    // would change what the window shows.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / L"声音");
    fs::create_directories(folder_ / L"Startup");
    std::ofstream(folder_ / L"声音" / L"键音01.wav", std::ios::binary) << "RIFF";
    // The shortcut's target: the program itself under the test's folder.
    std::ofstream(folder_ / cb::AppInfo.ExeName, std::ios::binary) << "MZ";
    // Set before Form1 is shown, since its loading works on this folder. The closing backslash is
    // needed because file names are appended directly.
    cb::AppInfo.AppPath = folder_.wstring() + L"\\";
    // These globals outlive a test. The emptied function list has a second use: its refilling
    // tells the wait below that loading has finished.
    cb::TheCalculatorState = cb::CalculatorState{};
    cb::TheSchemeColors = cb::SchemeColors{};
    cb::FunctionNameList.clear();
    cb::SeparatorSet.clear();
    startup_ = cb::WideToAnsiString((folder_ / L"Startup").wstring() + L"\\");
    // The functions capture this fixture, so TearDown must replace them before it is destroyed.
    // The start-up folder is read from startup_ at call time, which lets a test change the folder
    // after SetUp.
    cb::SetSettingsFormSeams({[this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
                                boxes_.push_back({owner, text, caption, type});
                                // With no reply queued a box counts as cancelled, so tests that
                                // expect a plain error box need not queue one.
                                if (answers_.empty()) return IDCANCEL;
                                const int answer = answers_.front();
                                answers_.pop_front();
                                return answer;
                              },
                              [this](const std::string& name) { played_.push_back(name); },
                              [this] { return startup_; }});
    placeCalls = 0;
    realPlacement_ = cb::PlaceOpenKeyboard;
    // Replaced before Form1 appears, so a placement during start-up would be counted as well.
    cb::PlaceOpenKeyboard = CountPlacement;
    form1_ = reinterpret_cast<HWND>(cb::ShowMainForm(cb::Form1, nullptr, false, 0));
    ASSERT_TRUE(IsWindow(form1_));
    SetForegroundWindow(form1_);
    ASSERT_TRUE(PumpUntil([] { return !cb::FunctionNameList.empty(); }));  // LoadSettings ran
    PumpQueued();
  }

  // The order matters: Form4 closes while the seams can still answer its question, both windows
  // are gone before the seams and components are taken away, and the folder goes last, when its
  // files are no longer in use.
  void TearDown() override {
    CloseForm4();
    if (IsWindow(form1_)) DestroyWindow(form1_);
    PumpQueued();
    cb::SetSettingsFormSeams({});
    cb::PlaceOpenKeyboard = realPlacement_;
    // A DLL that is still loaded cannot be deleted, so this comes before the folder is removed.
    cb::UnloadComponentsForTesting();
    cb::StopGdiplus();
    // The overload with an error code does not throw, so a file that is still held cannot turn the
    // clean-up into a failure.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Opens Form4 as the toolbar does (command 122 to Form1) and waits until
  // it is filled.
  HWND OpenForm4() {
    SendMessageW(form1_, WM_COMMAND, cb::kCommandOptions, 0);
    // The fourth entry of Combo2 serves as the sign that filling is done. A timeout is not
    // reported here; callers see it from the handle or from their own checks.
    PumpUntil([] { return cb::Form4.Combo2.GetCount() == 4; });
    return cb::Form4.form.GetHwnd();
  }
  void CloseForm4() {
    HWND form4 = cb::Form4.form.GetHwnd();
    if (!IsWindow(form4)) return;
    // Replies queued earlier are used first. If the window closes without asking, this one is left
    // over, hence the clear after the wait.
    answers_.push_back(IDNO);  // a pending formula edit is dropped
    PostMessageW(form4, WM_CLOSE, 0, 0);
    PumpUntil([form4] { return !IsWindow(form4); });
    answers_.clear();
  }

  std::wstring Ini(const wchar_t* section, const wchar_t* key) {
    // The marker tells a missing key from one stored with an empty value.
    return cb::IniRead(cb::SettingsFilePath(), section, key, L"<none>");
  }
  std::wstring Setting(const wchar_t* key) { return Ini(L"设置", key); }

  // A key typed into a box as the keyboard does it: the character, then the
  // key's release.
  static void Type(HWND box, std::wstring_view text) {
    // The character changes the text and the release makes the form store it. Both are sent, not
    // posted, so the stored value can be checked on return. In 0xC0000001 the two top bits mark a
    // release and the low bit is a repeat count of 1.
    for (const wchar_t c : text) {
      SendMessageW(box, WM_CHAR, c, 1);
      SendMessageW(box, WM_KEYUP, c, 0xC0000001);
    }
  }
  // Returns after the click has been handled, including a message box the handler opened, so
  // replies must be arranged beforehand.
  static void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
  static std::wstring Text(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
  }
  static HWND Item(int id) { return GetDlgItem(cb::Form4.form.GetHwnd(), id); }

  fs::path folder_;
  HWND form1_ = nullptr;
  std::string startup_;
  std::vector<ShownBox> boxes_;
  // Replies to coming boxes, taken from the front, one for each box.
  std::deque<int> answers_;
  void (*realPlacement_)(HWND) = nullptr;
  std::vector<std::string> played_;
};

// Reads what is on the screen, so the point must be visible: one that is clipped away gives
// CLR_INVALID, which equals no real colour.
COLORREF ClientPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

// Right and bottom are exclusive, as usual for a RECT. Tests ask for more than 0 matches where
// text is drawn, since the exact pixels depend on the font rendering.
int CountPixels(HWND window, RECT area, COLORREF colour) {
  HDC dc = GetDC(window);
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += GetPixel(dc, x, y) == colour;
  ReleaseDC(window, dc);
  return n;
}

// The first installed face that code page 936 keeps as it is.
std::string SomeInstalledFace() {
  std::string face;
  HDC dc = GetDC(nullptr);
  // A result of 1 goes on to the next font and 0 stops. The callback has no captures, so the
  // string travels through the LPARAM; it stays empty if no face qualifies.
  EnumFontsW(
      dc, nullptr,
      [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
        const std::wstring name = font->lfFaceName;
        // Faces with a leading @ are the variants for vertical text. The round trip drops names
        // that would come back changed from the ANSI string in which the state keeps the font.
        if (name.empty() || name[0] == L'@' || cb::AnsiToWide(cb::WideToAnsiString(name)) != name) return 1;
        *reinterpret_cast<std::string*>(data) = cb::WideToAnsiString(name);
        return 0;
      },
      reinterpret_cast<LPARAM>(&face));
  ReleaseDC(nullptr, dc);
  return face;
}

TEST_F(OptionsFormTest, OpensOnceFilledFromTheStateAndMarksTheToolbar) {
  const std::string face = SomeInstalledFace();
  ASSERT_FALSE(face.empty());
  // Changed after SetUp has loaded the settings, so finding this face in the box shows that the
  // form is filled from the state and not from the file.
  cb::TheCalculatorState.FontName = face;
  cb::TheCalculatorState.WindowTransparency = 0;
  const HWND form4 = OpenForm4();
  ASSERT_TRUE(IsWindow(form4));

  wchar_t className[64] = {};
  GetClassNameW(form4, className, 64);
  EXPECT_STREQ(className, L"calcboard_Form4");
  EXPECT_EQ(Text(form4), L"选项");
  EXPECT_EQ(GetWindow(form4, GW_OWNER), form1_);
  RECT window{};
  GetWindowRect(form4, &window);
  EXPECT_EQ(window.right - window.left, 653);
  EXPECT_EQ(window.bottom - window.top, 588);
  EXPECT_NE(GetPropW(form1_, cb::kShadowProperty), nullptr);
  EXPECT_EQ(GetPropW(form4, cb::kShadowProperty), nullptr);  // Form4 casts none
  // State 10 marks the toolbar item while the options window is open; closing the window returns
  // it to 0.
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemState(1), 10);
  EXPECT_EQ(GetFocus(), Item(cb::kCheck2Id));

  // The state as the controls show it.
  EXPECT_EQ(Text(Item(cb::kText1Id)), L"12");
  EXPECT_EQ(Text(Item(cb::kText3Id)), L"24");
  EXPECT_EQ(cb::Form4.Combo2.GetListIndex(), 0);
  EXPECT_EQ(cb::Form4.Combo2.GetItemText(3), L"zir光标的位置");
  EXPECT_EQ(cb::WideToAnsiString(cb::Form4.Combo3.GetText()), face);
  for (int i = 0; i < cb::Form4.Combo3.GetCount(); ++i) {
    EXPECT_NE(cb::Form4.Combo3.GetItemText(i)[0], L'@');
    // A search that goes on from an item must come back to that same item; a second copy elsewhere
    // in the list would give another index.
    EXPECT_EQ(cb::Form4.Combo3.FindItemExact(i, cb::Form4.Combo3.GetItemText(i)), i);  // listed once
  }
  ASSERT_EQ(cb::Form4.Combo1.GetCount(), 2);
  EXPECT_EQ(cb::Form4.Combo1.GetItemText(0), L"没声");
  EXPECT_EQ(cb::Form4.Combo1.GetText(), L"键音01.wav");  // the stored "键音01.WAV"
  EXPECT_TRUE(cb::Form4.Check1[10].GetValue());          // 行号 "-1"
  EXPECT_FALSE(cb::Form4.Check1[2].GetValue());          // 每千 "0"
  EXPECT_FALSE(cb::Form4.Check2.GetValue());             // no Start-up link
  ASSERT_EQ(cb::Form4.List1.GetCount(), 10);
  EXPECT_EQ(cb::Form4.List1.GetItemText(0), L"Ssa");
  EXPECT_EQ(Text(Item(cb::kText5Ids[1])), L"a*b/2");
  EXPECT_TRUE(IsWindowEnabled(Item(cb::kCommand3Id)));
  EXPECT_FALSE(IsWindowEnabled(Item(cb::kCommand4Id)));
  EXPECT_EQ(SendMessageW(Item(cb::kText5Ids[2]), EM_GETLIMITTEXT, 0, 0), 200);

  // A second 设置 brings the same window forward.
  SendMessageW(form1_, WM_COMMAND, cb::kCommandOptions, 0);
  PumpQueued();
  EXPECT_EQ(cb::Form4.form.GetHwnd(), form4);
  EXPECT_EQ(FindWindowExW(nullptr, form4, L"calcboard_Form4", nullptr), nullptr);

  SetForegroundWindow(form4);
  // Paints before returning, children included, so that the screenshot and the samples below do
  // not catch a half-drawn window.
  RedrawWindow(form4, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const std::string shot = cb::test::BuildDir() + "/screenshots/form4_options.png";
  fs::create_directories(cb::test::BuildDir() + "/screenshots");
  // An older picture is removed first, so it cannot be mistaken for the result of this run.
  DeleteFileW((L"Z:" + cb::Utf8ToWide(shot)).c_str());
  EXPECT_TRUE(cb::test::SaveScreenshot(shot));

  // Sampled: the face between the groups, Frame1's border, the hint label's
  // grey text, the white of the list, the combos' fields and a text box.
  EXPECT_EQ(ClientPixel(form4, 295, 120), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ClientPixel(form4, 7, 120), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_GT(CountPixels(form4, {285, 269, 498, 285}, GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_GT(CountPixels(form4, {158, 268, 197, 284}, GetSysColor(COLOR_WINDOWTEXT)), 0);  // "名称："
  RECT lineNumbers{};
  GetClientRect(Item(cb::kCheck1Ids[10]), &lineNumbers);  // checked, with its caption
  EXPECT_GT(CountPixels(Item(cb::kCheck1Ids[10]), lineNumbers, GetSysColor(COLOR_WINDOWTEXT)), 0);
  RECT list{};
  GetClientRect(Item(cb::kFormulaList1Id), &list);
  // The lower right corner lies beside the item text, so it shows the plain background.
  EXPECT_EQ(ClientPixel(Item(cb::kFormulaList1Id), list.right - 3, list.bottom - 3), GetSysColor(COLOR_WINDOW));
  for (int id : {cb::kCombo2Id, cb::kCombo3Id}) {
    SCOPED_TRACE(id);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // rcItem is the field that shows the selection. The sample sits two pixels inside its lower
    // right corner, away from the text and the arrow button.
    ASSERT_TRUE(GetComboBoxInfo(Item(id), &info));
    EXPECT_EQ(ClientPixel(Item(id), info.rcItem.right - 2, info.rcItem.bottom - 2), GetSysColor(COLOR_WINDOW));
  }
  RECT text{};
  GetClientRect(Item(cb::kText2Id), &text);
  EXPECT_EQ(ClientPixel(Item(cb::kText2Id), text.right - 2, text.bottom - 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(OptionsFormTest, EachCheckBoxWritesItsKeyAtOnce) {
  OpenForm4();
  for (std::size_t i = 0; i < cb::kCheck1Ids.size(); ++i) {
    const cb::CheckOption& option = cb::CheckOptions()[i];
    SCOPED_TRACE(cb::WideToUtf8(option.Key));
    HWND box = Item(cb::kCheck1Ids[i]);
    // The expected values follow from the state found, so the defaults do not matter here. Checked
    // is stored as -1: a box that starts checked gives "0" on the first click and "-1" on the
    // second, which also restores it for the checks below.
    const bool was = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Click(box);
    EXPECT_EQ(Setting(option.Key), was ? L"0" : L"-1");
    EXPECT_EQ(cb::TheCalculatorState.*option.Field, was ? 0 : -1);
    Click(box);
    EXPECT_EQ(Setting(option.Key), was ? L"-1" : L"0");
    EXPECT_EQ(cb::TheCalculatorState.*option.Field, was ? -1 : 0);
  }

  // 行号 repaints the pad at once: its left edge shows the number column or not.
  SetWindowPos(cb::Form4.form.GetHwnd(), nullptr, 560, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND pad = cb::Form1.Picture1.GetHwnd();
  RECT area{};
  GetClientRect(pad, &area);
  const auto& palette = cb::TheCalculatorState.SchemePalette;
  // If both colours were the same, the two pixel checks could not tell a shown column from a
  // hidden one.
  ASSERT_NE(palette[cb::kLineNumberBackColor], palette[cb::kPadBackColor]);
  ASSERT_TRUE(cb::Form4.Check1[10].GetValue());
  Click(Item(cb::kCheck1Ids[10]));
  EXPECT_EQ(ClientPixel(pad, 2, area.bottom - 4), palette[cb::kPadBackColor]);
  Click(Item(cb::kCheck1Ids[10]));
  EXPECT_EQ(ClientPixel(pad, 2, area.bottom - 4), palette[cb::kLineNumberBackColor]);
}

TEST_F(OptionsFormTest, NumberBoxesStoreTheClampedIntegerOnEveryKeyRelease) {
  OpenForm4();
  HWND size = Item(cb::kText1Id);
  // Setting the text sends no key release, so the emptied box stores nothing yet.
  SetWindowTextW(size, L"");
  Type(size, L"1");
  // 1 lies below the lower bound of 7, so 7 is stored while the box keeps the typed 1. That is why
  // the next key makes 12 and not 72.
  EXPECT_EQ(Setting(L"字体尺寸"), L"7");
  Type(size, L"2");
  EXPECT_EQ(Setting(L"字体尺寸"), L"12");
  EXPECT_EQ(cb::TheCalculatorState.FontSize, 12);
  Type(size, L"3");  // the box holds two characters
  EXPECT_EQ(Text(size), L"12");

  HWND transparency = Item(cb::kText2Id);
  SetWindowTextW(transparency, L"");
  // The typed digits build 1, 15 and 150. The last is stored as 100, the upper bound, though the
  // box goes on showing 150.
  const std::pair<wchar_t, const wchar_t*> steps[] = {{L'1', L"1"}, {L'5', L"15"}, {L'0', L"100"}};
  for (const auto& [key, stored] : steps) {
    Type(transparency, std::wstring(1, key));
    EXPECT_EQ(Setting(L"透明度"), stored);
  }
  EXPECT_EQ(Text(transparency), L"150");
  // Starts at a value other than the expected 0, so the check cannot pass on an untouched
  // variable.
  BYTE alpha = 1;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(form1_, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 0);  // 100 % transparent
  SetWindowTextW(transparency, L"30");
  SendMessageW(transparency, WM_KEYUP, VK_SHIFT, 0xC0000001);
  ASSERT_TRUE(GetLayeredWindowAttributes(form1_, nullptr, &alpha, &flags));
  // 30 % transparent leaves 70 % of 255, which is 178.5, and the fraction is dropped.
  EXPECT_EQ(alpha, 178);

  // Any key's release stores the value again; no number gives the lower bound.
  struct Case {
    int id;
    const wchar_t* text;
    const wchar_t* key;
    const wchar_t* stored;
  };
  // 250 is cut to 200; the leading space before -5 is skipped and the negative number raised to 0;
  // of 7x the leading digit counts.
  const Case cases[] = {
      {cb::kText3Id, L"250", L"小数点", L"200"},
      {cb::kText3Id, L" -5", L"小数点", L"0"},
      {cb::kText4Id, L"7x", L"边缘", L"7"},
      {cb::kText1Id, L"ab", L"字体尺寸", L"7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.text));
    SetWindowTextW(Item(c.id), c.text);
    // Blanked first, so the value read afterwards must come from this key release and not from an
    // earlier store.
    cb::IniWrite(cb::SettingsFilePath(), L"设置", c.key, L"");
    SendMessageW(Item(c.id), WM_KEYUP, VK_LEFT, 0xC0000001);
    EXPECT_EQ(Setting(c.key), c.stored);
    // The limits apply to the stored value and leave the text alone, so that typing is not
    // disturbed.
    EXPECT_EQ(Text(Item(c.id)), c.text);
  }
}

TEST_F(OptionsFormTest, CombosStoreTheirChoicePlayTheSoundAndMoveTheKeyboard) {
  OpenForm4();
  // The drop-down lists change their selection on the arrow keys and tell the form.
  HWND sounds = Item(cb::kCombo1Id);
  // Moves from the second item, the loaded sound, up to the first, 没声.
  SendMessageW(sounds, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(cb::Form4.Combo1.GetText(), L"没声");
  EXPECT_EQ(Setting(L"键音"), L"没声");
  // Choosing no sound is stored like the others, but nothing is played.
  EXPECT_TRUE(played_.empty());
  SendMessageW(sounds, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Setting(L"键音"), L"键音01.wav");
  EXPECT_EQ(played_, std::vector<std::string>{cb::WideToAnsiString(L"键音01.wav")});

  HWND positions = Item(cb::kCombo2Id);
  SendMessageW(positions, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Setting(L"键盘位置"), L"1");
  EXPECT_EQ(cb::TheCalculatorState.KeyboardPosition, 1);
  EXPECT_EQ(placeCalls, 1);
  // TearDown restores the pointer. The selection still moves on from 1 to 2, so the choice is
  // stored without a placement function.
  cb::PlaceOpenKeyboard = nullptr;  // nothing to move: only stored
  SendMessageW(positions, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Setting(L"键盘位置"), L"2");

  SendMessageW(Item(cb::kCombo3Id), WM_KEYDOWN, VK_HOME, 0);
  const std::wstring first = cb::Form4.Combo3.GetItemText(0);
  EXPECT_EQ(Setting(L"字体名"), first);
  EXPECT_EQ(cb::TheCalculatorState.FontName, cb::WideToAnsiString(first));
}

TEST_F(OptionsFormTest, OpeningAndClosingUnchangedLeavesTheFileAsItWas) {
  const std::wstring ini = cb::SettingsFilePath();
  const std::string before = cb::LoadFileText(ini);
  // Without this check, two failed reads would compare as equal and the test would prove nothing.
  ASSERT_FALSE(before.empty());
  const HWND form4 = OpenForm4();
  ASSERT_TRUE(IsWindow(form4));
  Click(Item(cb::kCommand1Id));  // 确定
  ASSERT_TRUE(PumpUntil([form4] { return !IsWindow(form4); }));
  EXPECT_EQ(cb::LoadFileText(ini), before);
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemState(1), 0);
  // With no formula edit pending, closing asks no question.
  EXPECT_TRUE(boxes_.empty());
}

// The link as the shell reads it back.
struct LinkFields {
  std::wstring target, arguments, folder, description;
};
// A failure at any stage leaves the fields empty, so the caller's comparisons fail instead of this
// helper. Interfaces are released in reverse order before COM is shut down.
LinkFields ReadLink(const std::wstring& path) {
  LinkFields fields;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        wchar_t buffer[MAX_PATH * 2] = {};
        // The raw path is the one stored in the link, with environment variables left unexpanded.
        // The buffer serves all four reads, so each result is copied out before the next.
        link->GetPath(buffer, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
        fields.target = buffer;
        link->GetArguments(buffer, MAX_PATH * 2);
        fields.arguments = buffer;
        link->GetWorkingDirectory(buffer, MAX_PATH * 2);
        fields.folder = buffer;
        link->GetDescription(buffer, MAX_PATH * 2);
        fields.description = buffer;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return fields;
}

TEST_F(OptionsFormTest, StartupSwitchMakesAndDeletesTheLink) {
  OpenForm4();
  const std::wstring link = cb::AnsiToWide(startup_) + L"calcboard.lnk";
  Click(Item(cb::kCheck2Id));
  ASSERT_TRUE(fs::exists(link));
  EXPECT_TRUE(boxes_.empty());
  const LinkFields fields = ReadLink(link);
  EXPECT_EQ(fields.target, cb::AppInfo.AppPath + cb::AppInfo.ExeName);
  EXPECT_EQ(fields.arguments, L"1");
  EXPECT_EQ(fields.folder, cb::AppInfo.AppPath);
  EXPECT_EQ(fields.description, L"简单易用的多功能、多行、表达式计算工具");
  EXPECT_NE(Ini(L"Form1", L"Left"), L"<none>");  // the placement went first

  // The next opening finds the link.
  CloseForm4();
  OpenForm4();
  // The checkbox state comes from the presence of the link file, which the first click in this
  // test created.
  EXPECT_TRUE(cb::Form4.Check2.GetValue());
  Click(Item(cb::kCheck2Id));
  EXPECT_FALSE(fs::exists(link));
  EXPECT_TRUE(boxes_.empty());

  // A link that cannot be deleted: the failure, and the box stays unchecked.
  Click(Item(cb::kCheck2Id));
  ASSERT_TRUE(fs::exists(link));
  // Windows refuses to delete a read-only file, which brings about the failure without a seam of
  // its own.
  ASSERT_TRUE(SetFileAttributesW(link.c_str(), FILE_ATTRIBUTE_READONLY));
  Click(Item(cb::kCheck2Id));
  EXPECT_TRUE(fs::exists(link));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, cb::kStartupDeleteFailedText);
  EXPECT_EQ(boxes_[0].caption, L"calcboard");
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_ICONERROR));
  EXPECT_FALSE(cb::Form4.Check2.GetValue());
  // Made deletable again so that TearDown can remove the folder.
  SetFileAttributesW(link.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(OptionsFormTest, AStartupFolderThatCannotBeWrittenShowsTheFailure) {
  // Neither folder exists, so the link cannot be saved. The path is changed before the window
  // opens, since opening looks for the link there too.
  startup_ = cb::WideToAnsiString((folder_ / L"missing" / L"folder").wstring() + L"\\");
  OpenForm4();
  Click(Item(cb::kCheck2Id));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].owner, cb::Form4.form.GetHwnd());
  EXPECT_EQ(boxes_[0].caption, L"calcboard");
  EXPECT_EQ(boxes_[0].text, cb::kStartupCreateFailedText);
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(cb::Form4.Check2.GetValue());  // left as the user set it
  CloseForm4();
  OpenForm4();
  // No link was made, so the next opening shows the box unchecked even though it was left checked
  // before.
  EXPECT_FALSE(cb::Form4.Check2.GetValue());
}

TEST_F(OptionsFormTest, ChatButtonOpensCarelineWithTheProgramsOwnAccount) {
  const std::wstring fixture = cb::Utf8ToWide(cb::test::BuildDir()) + L"/fixtures/careline_plain.dll";
  // Copied before the click, because the component is expected in the program folder. Looking the
  // module up by full path then confirms that this very copy was loaded.
  ASSERT_TRUE(CopyFileW((L"Z:" + fixture).c_str(), (cb::AppInfo.AppPath + L"Careline.dll").c_str(), FALSE));
  OpenForm4();
  Click(Item(cb::kCommand5Id));
  HMODULE careline = GetModuleHandleW((cb::AppInfo.AppPath + L"Careline.dll").c_str());
  ASSERT_NE(careline, nullptr);
  // The state is read through the loaded DLL's own export, so it shows the arguments that really
  // arrived there.
  auto state = reinterpret_cast<cb::testing::StandInStateExport>(
      reinterpret_cast<void*>(GetProcAddress(careline, "STANDIN_STATE")));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state()->open_calls, 1);
  EXPECT_EQ(state()->owner, nullptr);
  EXPECT_STREQ(state()->user, "");
  EXPECT_STREQ(state()->password, "");
  EXPECT_EQ(state()->program_id, 40);
}

TEST_F(OptionsFormTest, EditorFlowsThroughTheAskerAndASavedFormulaEvaluatesAtOnce) {
  OpenForm4();
  // The item data holds the formula's index in the table. It equals the list position here, but
  // the two part when an entry is skipped.
  for (int p = 0; p < cb::Form4.List1.GetCount(); ++p) EXPECT_EQ(cb::Form4.List1.GetItemData(p), p);

  // An edit, then another item with Cancel: the edit and the boxes stay.
  HWND expression = Item(cb::kText5Ids[1]);
  SetWindowTextW(expression, L"a*b/4");
  SendMessageW(expression, WM_KEYUP, 'X', 0xC0000001);
  EXPECT_TRUE(IsWindowEnabled(Item(cb::kCommand4Id)));
  // Queued before the key is sent, because the selection change asks its question before
  // SendMessageW returns.
  answers_ = {IDCANCEL};
  SendMessageW(Item(cb::kFormulaList1Id), WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, cb::kSaveQuestionText);
  EXPECT_EQ(boxes_[0].caption, L"云珠盘");
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  // The highlight has moved on to item 1 while the boxes still hold the edit of item 0. Saving
  // must therefore go by the entry being edited and not by the list's selection.
  EXPECT_EQ(cb::Form4.List1.GetListIndex(), 1);
  EXPECT_EQ(Text(expression), L"a*b/4");
  EXPECT_TRUE(IsWindowEnabled(Item(cb::kCommand4Id)));
  // 保存修改 then saves the former entry: key "0" and "数量" only.
  Click(Item(cb::kCommand4Id));
  EXPECT_EQ(Ini(L"公式", L"0"), L"Ssa|a*b/4|计算三角形面积，Ssa(底,高)");
  EXPECT_FALSE(IsWindowEnabled(Item(cb::kCommand4Id)));

  // A name in use in another letter case: one warning, the edit stays pending.
  boxes_.clear();
  SendMessageW(Item(cb::kFormulaList1Id), WM_KEYDOWN, VK_DOWN, 0);  // item 2, Spx
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Text(Item(cb::kText5Ids[0])), L"Spx");
  // Ssb is the second formula, so ssb clashes with it once letter case is ignored.
  SetWindowTextW(Item(cb::kText5Ids[0]), L"ssb");
  SendMessageW(Item(cb::kText5Ids[0]), WM_KEYUP, 'B', 0xC0000001);
  Click(Item(cb::kCommand4Id));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, std::wstring(cb::kNameInUseText) + L"ssb");
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(IsWindowEnabled(Item(cb::kCommand4Id)));
  // The refused save has left the stored entry as it was.
  EXPECT_EQ(Ini(L"公式", L"2"), L"Spx|a*b|计算平行四边形面积，Spx(底,高)");

  // 新增 with No to the pending edit; the new formula saved counts in the pad at once.
  boxes_.clear();
  // The refused rename is still pending, so adding a formula asks about it first; No drops it.
  answers_ = {IDNO};
  Click(Item(cb::kCommand2Id));
  ASSERT_EQ(boxes_.size(), 1u);
  ASSERT_EQ(cb::Form4.List1.GetCount(), 11);
  EXPECT_EQ(cb::Form4.List1.GetItemText(10), L"新函数");
  EXPECT_EQ(cb::Form4.List1.GetItemData(10), 10);
  EXPECT_EQ(Text(Item(cb::kText5Ids[0])), L"新函数");
  // The bar separates the fields of a stored entry, so it is taken out of the name; kept, it would
  // shift the expression into the wrong field. No key release is needed, as a new item already
  // counts as a pending edit.
  SetWindowTextW(Item(cb::kText5Ids[0]), L"Tri|");
  SetWindowTextW(Item(cb::kText5Ids[1]), L"a*3");
  SetWindowTextW(Item(cb::kText5Ids[2]), L"三倍");
  Click(Item(cb::kCommand4Id));
  EXPECT_EQ(Ini(L"公式", L"10"), L"Tri|a*3|三倍");
  EXPECT_EQ(Ini(L"公式", L"数量"), L"11");
  EXPECT_EQ(cb::Form4.List1.GetItemText(10), L"Tri");
  // The list holds names in capitals, and the new one is appended without a restart.
  EXPECT_EQ(cb::FunctionNameList.back(), "TRI");

  HWND pad = cb::Form1.Picture1.GetHwnd();
  SendMessageW(form1_, WM_COMMAND, cb::kCommandClearPad, 0);
  // Posted, so the characters and the Enter after them arrive in typing order once the wait below
  // dispatches them.
  for (const wchar_t c : std::wstring(L"Tri(4)")) PostMessageW(pad, WM_CHAR, c, 1);
  PostMessageW(pad, WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(PumpUntil([] { return cb::TheCalculatorState.Document.Line(1).find(L'=') != std::wstring::npos; }));
  // The argument 4 takes the place of a in a*3, which gives 12.
  EXPECT_EQ(cb::TheCalculatorState.Document.Line(1), L"Tri(4)=12");
}

// An entry without "|" (a hand-edited file) has no item: the items after it
// still show, save and delete their own entries.
TEST_F(OptionsFormTest, AnEntryWithoutABarLeavesTheOthersOnTheirOwnKeys) {
  // Changed in memory after loading and before the window opens, so the file still holds the
  // proper Ssb entry under key "1".
  cb::TheCalculatorState.UserFormulaTable[1] = "no bar";
  OpenForm4();
  ASSERT_EQ(cb::Form4.List1.GetCount(), 9);
  EXPECT_EQ(cb::Form4.List1.GetItemText(1), L"Spx");
  // Table index 1 has no item, so the second item stands for index 2. Saving by list position
  // would overwrite the wrong entry.
  EXPECT_EQ(cb::Form4.List1.GetItemData(1), 2);
  SendMessageW(Item(cb::kFormulaList1Id), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Text(Item(cb::kText5Ids[1])), L"a*b");
  SetWindowTextW(Item(cb::kText5Ids[1]), L"a*b*1");
  SendMessageW(Item(cb::kText5Ids[1]), WM_KEYUP, '1', 0xC0000001);
  Click(Item(cb::kCommand4Id));
  EXPECT_EQ(Ini(L"公式", L"2"), L"Spx|a*b*1|计算平行四边形面积，Spx(底,高)");
  EXPECT_EQ(cb::TheCalculatorState.UserFormulaTable[1], "no bar");
  // Saving one formula leaves its neighbours' keys alone; a rewrite of the whole table would have
  // put "no bar" here.
  EXPECT_EQ(Ini(L"公式", L"1"), L"Ssb|a*b*Sin(c)/2|计算三角形面积，Ssb(底,斜边,角)");
  EXPECT_TRUE(boxes_.empty());
}

// The delete question with the real message box: Enter takes No, the
// default; then Yes deletes.
TEST_F(OptionsFormTest, DeleteAsksWithTheRealBoxWhoseDefaultIsNo) {
  // The null first member brings in the real message box, while sounds and the start-up folder
  // stay with the test.
  cb::SetSettingsFormSeams(
      {nullptr, [this](const std::string& name) { played_.push_back(name); }, [this] { return startup_; }});
  OpenForm4();
  // Static because a timer callback has no captures through which it could reach locals of the
  // test.
  static int answer = 0;
  static bool defaultIsNo = false;
  static HWND boxOwner = nullptr;
  // The click does not return while the box is open, so the box is answered from a timer, which
  // the box's own message loop dispatches.
  auto pressWhenShown = [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindowW(L"#32770", L"云珠盘");
    // The box is not up yet; the timer goes on and tries again after 50 ms.
    if (!box) return;
    // A timer without a window gets its id from the system, so the id passed to the callback is
    // the one to stop.
    KillTimer(nullptr, id);
    defaultIsNo = GetDlgCtrlID(GetFocus()) == IDNO && GetParent(GetFocus()) == box;
    boxOwner = GetWindow(box, GW_OWNER);
    // Enter goes to whichever button has the focus, so this answer also depends on No being the
    // default.
    if (answer == IDNO) PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    else PostMessageW(box, WM_COMMAND, IDYES, 0);
  };

  answer = IDNO;
  // Started before the click, since the next statement runs after the box has closed.
  SetTimer(nullptr, 0, 50, pressWhenShown);
  Click(Item(cb::kCommand3Id));
  EXPECT_TRUE(defaultIsNo);
  EXPECT_EQ(boxOwner, cb::Form4.form.GetHwnd());
  EXPECT_EQ(cb::Form4.List1.GetCount(), 10);
  EXPECT_EQ(Ini(L"公式", L"数量"), L"10");

  // Yes on the fourth formula: keys "0" to "8" rewritten, "9" left standing.
  SendMessageW(Item(cb::kFormulaList1Id), LB_SETCURSEL, 3, 0);
  SendMessageW(cb::Form4.form.GetHwnd(), WM_COMMAND, MAKEWPARAM(cb::kFormulaList1Id, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Item(cb::kFormulaList1Id)));
  answer = IDYES;
  SetTimer(nullptr, 0, 50, pressWhenShown);
  Click(Item(cb::kCommand3Id));
  EXPECT_EQ(cb::Form4.List1.GetCount(), 9);
  EXPECT_EQ(cb::Form4.List1.GetItemText(3), L"Slb");
  // Removing index 3 of ten moves entries 4 to 9 down to 3 to 8, so the count becomes 9 and key
  // "9" keeps its former text.
  EXPECT_EQ(Ini(L"公式", L"数量"), L"9");
  EXPECT_EQ(Ini(L"公式", L"3"), L"Slb|a*b|计算菱形面积，Slb(边,高)");
  EXPECT_EQ(Ini(L"公式", L"9"), L"Syx|pi*a^2|计算圆形面积，Ssa(半径)");
  // After the deletion no formula is selected, so there is nothing to delete and the edit boxes
  // are empty.
  EXPECT_FALSE(IsWindowEnabled(Item(cb::kCommand3Id)));
  EXPECT_EQ(Text(Item(cb::kText5Ids[0])), L"");
}

TEST_F(OptionsFormTest, CancelOnClosingKeepsTheWindowAndTheToolbarItem) {
  const HWND form4 = OpenForm4();
  Click(Item(cb::kCommand2Id));  // 新增: a pending edit
  // The new item is a pending edit, so closing asks about it, and Cancel stops the close.
  answers_ = {IDCANCEL};
  Click(Item(cb::kCommand1Id));  // 确定
  // A close that was still queued would take effect here, before the window is checked.
  PumpQueued();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(IsWindow(form4));
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemState(1), 10);
  // Cancel kept the edit pending, so the same button asks again; No drops the edit and lets the
  // window close.
  answers_ = {IDNO};
  Click(Item(cb::kCommand1Id));
  ASSERT_TRUE(PumpUntil([form4] { return !IsWindow(form4); }));
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemState(1), 0);
  EXPECT_EQ(Ini(L"公式", L"数量"), L"10");  // the new item was never stored
}

}  // namespace
