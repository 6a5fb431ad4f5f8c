// The colour-scheme window under Wine, opened from the real Form1: the
// preview on Form1's pad, line-number column and toolbar by sampled pixels,
// 取消 and 确定, a colour edited through the real colour dialog by a real
// click, the colour rows by pixels, and a new scheme named in the real
// input box by real keys.
#include "calculator/colour_set_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/colour_dialog_form.h"
#include "calculator/core/colour_schemes.h"
#include "common/core/colour_model.h"
#include "common/core/colour_text.h"
#include "framework/input_box.h"
#include "tests/calculator/form1_rig.h"
#include "tests/support/win/step_runner.h"

namespace cb {
namespace {

using test::PumpFor;
using test::WaitFor;

// Built-in schemes 1 and 2 (c1, c2, c4).
constexpr PackedHsb kDarkGreyTitle = 0x488011, kDarkGreyWindow = 0x37C021, kDarkGreyNumbers = 0x37F119;
constexpr PackedHsb kGreyTitle = 0x1A8043, kGreyWindow = 0x38405F, kGreyNumbers = 0xB4050;

HWND SchemeWindow() { return ColorSetForm.form.GetHwnd(); }
HWND ColorDialogWindow() { return ColorDialog.form.GetHwnd(); }

class ColorSetFormTest : public test::Form1Rig {
 protected:
  void SetUp() override {
    Form1Rig::SetUp();
    ShowForm1();
  }
  void TearDown() override {
    SetInputBoxForTesting({});
    if (IsWindow(SchemeWindow())) {
      PostMessageW(SchemeWindow(), WM_CLOSE, 0, 0);
      WaitFor([] { return !IsWindow(SchemeWindow()); });
    }
    Form1Rig::TearDown();
  }

  HWND Open() {
    SendMessageW(main_, WM_COMMAND, kCommandColorSchemes, 0);
    EXPECT_TRUE(WaitFor([] { return IsWindowVisible(SchemeWindow()) != FALSE; }));
    PumpFor(100);
    return SchemeWindow();
  }
  void Select(int row) {
    SendMessageW(ColorSetForm.List2.GetHwnd(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(SchemeWindow(), WM_COMMAND, MAKEWPARAM(kSchemeList2Id, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(ColorSetForm.List2.GetHwnd()));
    PumpFor(50);
  }
  void Click(int id) {
    SendMessageW(SchemeWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(SchemeWindow(), id)));
    PumpFor(50);
  }
  // The toolbar's back colour on Form1's caption colour of scheme title `title`.
  COLORREF ToolbarBackFor(PackedHsb title) {
    return GetForegroundWindow() == main_ ? HsbToRgb(title) : ShadeHsb(title, 30);
  }
};

TEST_F(ColorSetFormTest, ToolbarItemAndMenuCommandOpenOneWindow) {
  NMHDR click{Form1.QMbunGroup1.GetHwnd(), static_cast<UINT_PTR>(kQMbunGroup1), 2};
  SendMessageW(main_, WM_NOTIFY, kQMbunGroup1, reinterpret_cast<LPARAM>(&click));
  ASSERT_TRUE(WaitFor([] { return IsWindowVisible(SchemeWindow()) != FALSE; }));
  const HWND first = SchemeWindow();
  SendMessageW(main_, WM_COMMAND, kCommandColorSchemes, 0);
  PumpFor(100);
  EXPECT_EQ(SchemeWindow(), first);
  EXPECT_EQ(test::WindowsOfClass(kColorSetFormClass), 1);
  EXPECT_EQ(ColorSetForm.form.GetCaption(), L"澄禾zir配色");
  EXPECT_EQ(GetWindow(first, GW_OWNER), main_);
  RECT r{};
  GetWindowRect(first, &r);
  EXPECT_EQ(r.right - r.left, 395);
  EXPECT_EQ(r.bottom - r.top, 371);
  EXPECT_EQ(Form1.QMbunGroup1.GetItemState(kColorSchemesItem), 10);
  EXPECT_EQ(GetFocus(), ColorSetForm.Command1.GetHwnd());

  // The list of "ThemesWin" with scheme 2 (WThemID) selected, and the colour rows.
  EXPECT_EQ(ColorSetForm.List2.GetCount(), 29);
  EXPECT_EQ(ColorSetForm.List2.GetItemText(11), L"少女、粉色，彩妆");
  EXPECT_EQ(ColorSetForm.List2.GetListIndex(), 1);
  EXPECT_EQ(ColorSetForm.List1.GetCount(), 3);
  EXPECT_EQ(ColorSetForm.List1.GetItemText(2), L"行号");
  EXPECT_EQ(ColorSetForm.List1.GetListIndex(), 0);

  Click(kSchemeCommand2Id);  // 取消
  ASSERT_TRUE(WaitFor([] { return !IsWindow(SchemeWindow()); }));
  EXPECT_EQ(Form1.QMbunGroup1.GetItemState(kColorSchemesItem), 0);
}

TEST_F(ColorSetFormTest, SelectionPreviewsOnForm1CancelRestoresOkStores) {
  EXPECT_EQ(PadBackPixel(), HsbToRgb(kGreyWindow));
  Open();
  Select(0);  // 深灰
  EXPECT_EQ(TheSchemeColors.WindowColor, kDarkGreyWindow);
  EXPECT_EQ(PadBackPixel(), HsbToRgb(kDarkGreyWindow));
  EXPECT_EQ(LineNumberPixel(), HsbToRgb(kDarkGreyNumbers));
  EXPECT_EQ(ToolbarBackPixel(), ToolbarBackFor(kDarkGreyTitle));
  EXPECT_EQ(ColorSetForm.MyDrawWin1.ActiveColor, HsbToRgb(kDarkGreyTitle)) << "its own caption bar follows";
  Shot("colour_set_form");

  Click(kSchemeCommand2Id);  // 取消
  ASSERT_TRUE(WaitFor([] { return !IsWindow(SchemeWindow()); }));
  EXPECT_EQ(PadBackPixel(), HsbToRgb(kGreyWindow));
  EXPECT_EQ(LineNumberPixel(), HsbToRgb(kGreyNumbers));
  EXPECT_EQ(ToolbarBackPixel(), ToolbarBackFor(kGreyTitle));
  EXPECT_EQ(Ini(L"ThemesWin", L"WThemID"), L"2");

  Open();
  Select(0);
  Click(kSchemeCommand1Id);  // 确定
  ASSERT_TRUE(WaitFor([] { return !IsWindow(SchemeWindow()); }));
  EXPECT_EQ(Ini(L"ThemesWin", L"WThemID"), L"1");
  EXPECT_EQ(PadBackPixel(), HsbToRgb(kDarkGreyWindow));
}

TEST_F(ColorSetFormTest, ColorRowsShowTheirBlocksAndTexts) {
  Open();
  const test::WindowPixels p = test::CaptureClient(ColorSetForm.List1.GetHwnd());
  const PackedHsb colours[] = {kGreyTitle, kGreyWindow, kGreyNumbers};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const int top = row * 30;
    EXPECT_EQ(p.At(88, top + 4), HsbToRgb(colours[row])) << "the block";
    EXPECT_EQ(p.At(85, top + 15), RGB(0, 0, 0)) << "its frame";
    EXPECT_GT(p.Count(86, top + 2, 189, top + 28, ContrastHsb(colours[row])), 0) << "its text";
    const bool selected = row == 0;
    EXPECT_EQ(p.At(2, top + 2), GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    EXPECT_GT(p.Count(3, top, 80, top + 30, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)), 0);
  }
  // The form paints its two labels.
  const test::WindowPixels form = test::CaptureClient(SchemeWindow());
  EXPECT_GT(form.Count(11, 4, 130, 21, GetSysColor(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(form.Count(219, 4, 358, 21, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

// A real click on the block of "行号", then a double click on the palette's
// red in the real colour dialog: the scheme stores it as c4 and Form1's
// line-number column turns red.
TEST_F(ColorSetFormTest, ClickOnABlockEditsTheColorThroughTheColorDialog) {
  Open();
  HWND list = ColorSetForm.List1.GetHwnd();
  test::StepRunner runner(
      ColorDialogWindow,
      {[] { SendMessageW(ColorDialogWindow(), WM_COMMAND, MAKEWPARAM(kColorOption1Id + kPalettePage, BN_CLICKED), 0); },
       [] {
         HWND palette = GetDlgItem(ColorDialogWindow(), kColorPicture1Id);
         const LPARAM at = MAKELPARAM(12 * 9 + 6, 6);
         PostMessageW(palette, WM_MOUSEMOVE, 0, at);
         PostMessageW(palette, WM_LBUTTONDOWN, MK_LBUTTON, at);
         PostMessageW(palette, WM_LBUTTONUP, 0, at);
         PostMessageW(palette, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
         PostMessageW(palette, WM_LBUTTONUP, 0, at);
       }},
      40, 50);
  test::RealClick(list, 120, 75);
  ASSERT_TRUE(WaitFor([] { return TheSchemeColors.LineNumberColor != kGreyNumbers; }));
  EXPECT_TRUE(test::StepRunner::AllRan());
  EXPECT_TRUE(WaitFor([] { return !IsWindow(ColorDialogWindow()); }));
  EXPECT_EQ(ColorSetForm.List1.GetListIndex(), 2);
  EXPECT_EQ(HsbToRgb(TheSchemeColors.LineNumberColor), RGB(255, 0, 0));
  EXPECT_EQ(Ini(L"ThemesWin", L"2"), L"灰度|1A8043|38405F|" + FormatSchemeColor(TheSchemeColors.SpareColor) + L"|" +
                                         FormatSchemeColor(TheSchemeColors.LineNumberColor));
  EXPECT_EQ(LineNumberPixel(), RGB(255, 0, 0));
  const test::WindowPixels p = test::CaptureClient(list);
  EXPECT_EQ(p.At(88, 64), RGB(255, 0, 0)) << "the row's block shows the new colour";
}

TEST_F(ColorSetFormTest, AClickLeftOfTheBlocksOnlySelectsTheRow) {
  Open();
  const std::wstring before = Ini(L"ThemesWin", L"2");
  // Fails and closes the colour dialog should it open.
  test::StepRunner guard(ColorDialogWindow, {}, 40, 5);
  test::RealClick(ColorSetForm.List1.GetHwnd(), 40, 45);
  EXPECT_TRUE(WaitFor([] { return ColorSetForm.List1.GetListIndex() == 1; }));
  PumpFor(400);
  EXPECT_FALSE(IsWindow(ColorDialogWindow()));
  EXPECT_EQ(Ini(L"ThemesWin", L"2"), before);
}

// 新增 asks in the real input box; real keys replace the selected default.
TEST_F(ColorSetFormTest, NewSchemeIsNamedInTheInputBoxByRealKeys) {
  Open();
  std::wstring title;
  test::StepRunner runner([] { return FindWindowW(kInputBoxClass, nullptr); }, {[&] {
                            HWND box = FindWindowW(kInputBoxClass, nullptr);
                            wchar_t text[64] = {};
                            GetWindowTextW(box, text, 64);
                            title = text;
                            SetForegroundWindow(box);
                            INPUT keys[6] = {};
                            const WORD vks[3] = {'A', 'B', VK_RETURN};
                            for (int i = 0; i < 6; ++i) {
                              keys[i].type = INPUT_KEYBOARD;
                              keys[i].ki.wVk = vks[i / 2];
                              keys[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
                            }
                            SendInput(6, keys, sizeof(INPUT));
                          }});
  Click(kSchemeCommand3Id);  // 新增; returns when the box is gone
  EXPECT_TRUE(test::StepRunner::AllRan());
  EXPECT_EQ(title, L"新增方案名称");
  ASSERT_EQ(ColorSetForm.List2.GetCount(), 30);
  EXPECT_EQ(ColorSetForm.List2.GetItemText(29), L"ab");
  EXPECT_EQ(ColorSetForm.List2.GetListIndex(), 29);
  EXPECT_EQ(Ini(L"ThemesWin", L"30"), L"ab|1A8043|38405F|" + FormatSchemeColor(TheSchemeColors.SpareColor) + L"|B4050");
  EXPECT_EQ(Ini(L"ThemesWin", L"WThemID"), L"2");
}

// 更名 asks over the window with the current name; the row's text changes in
// place, the selection and the scroll position stay.
TEST_F(ColorSetFormTest, RenameReplacesTheRowInPlace) {
  Open();
  SendMessageW(ColorSetForm.List2.GetHwnd(), LB_SETTOPINDEX, 10, 0);
  Select(20);
  const int top = ColorSetForm.List2.GetTopIndex();
  HWND owner = nullptr;
  std::wstring title, defaultText;
  SetInputBoxForTesting([&](HWND asker, const InputBoxRequest& request) {
    owner = asker;
    title = request.Title;
    defaultText = request.DefaultText;
    return std::wstring(L"海|边");
  });
  Click(kSchemeCommand5Id);  // 更名
  EXPECT_EQ(owner, SchemeWindow());
  EXPECT_EQ(title, L"修改方案名称");
  EXPECT_EQ(defaultText, L"马卡龙，多色，甜蜜");
  EXPECT_EQ(ColorSetForm.List2.GetItemText(20), L"海边");
  EXPECT_EQ(ColorSetForm.List2.GetCount(), 29);
  EXPECT_EQ(ColorSetForm.List2.GetListIndex(), 20);
  EXPECT_EQ(ColorSetForm.List2.GetTopIndex(), top);
  EXPECT_EQ(Ini(L"ThemesWin", L"21").substr(0, 3), L"海边|");
}

// 删除 asks in a message box; Yes removes the row and shows the scheme that
// moved into its place, and WThemID follows the scheme in use.
TEST_F(ColorSetFormTest, DeleteAsksThenPreviewsTheSchemeThatMovedUp) {
  Open();
  Select(0);
  static std::wstring question;
  question.clear();
  SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindowW(L"#32770", nullptr);
    if (!box) return;
    KillTimer(nullptr, id);
    EnumChildWindows(
        box,
        [](HWND child, LPARAM) -> BOOL {
          wchar_t line[128] = {};
          GetWindowTextW(child, line, 128);
          if (GetDlgCtrlID(child) == 0xFFFF) question = line;
          return TRUE;
        },
        0);
    PostMessageW(box, WM_COMMAND, IDYES, 0);
  });
  Click(kSchemeCommand4Id);  // 删除
  EXPECT_EQ(question, L"深灰\r\n你真的要删除这个配色方案吗？");
  EXPECT_EQ(ColorSetForm.List2.GetCount(), 28);
  EXPECT_EQ(ColorSetForm.List2.GetItemText(0), L"灰度");
  EXPECT_EQ(ColorSetForm.List2.GetListIndex(), 0);
  EXPECT_EQ(Ini(L"ThemesWin", L"29"), L"");
  EXPECT_EQ(Ini(L"ThemesWin", L"WThemID"), L"1") << "灰度, the scheme in use, is number 1 now";
  EXPECT_EQ(PadBackPixel(), HsbToRgb(kGreyWindow));
}

}  // namespace
}  // namespace cb
