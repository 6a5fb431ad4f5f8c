// Form, Control and WindowlessControl properties on a real (modeless) test form.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/control_record.h"
#include "framework/font_cache.h"
#include "framework/form_proc.h"
#include "framework/gdiplus_session.h"
#include "framework/tooltip.h"
#include "tests/support/win/test_form.h"

namespace cb {
namespace {

// Sets properties on a real open form and its controls, then checks them twice: through the
// matching getter and straight from Windows, the ini file or the control's record. The base
// fixture supplies the form as form_ and its window as hwnd_. Handles count as destroyed when a
// Win32 query on them fails, which is how the icon, cursor and brush tests follow ownership. The
// DPI ratio and the system colour source are overrides outside the form, so a test that changes
// one puts it back before it ends.
class FormPropertiesTest : public test::OpenTestForm {
 protected:
  std::wstring TempIni(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + name;
    // Removes what an earlier run may have left, so that keys read back later can only come from
    // this test. With no such file the call just fails, which does no harm.
    DeleteFileW(path.c_str());
    return path;
  }
};

// The zero defaults stay in place for a window that is not layered, so a test can compare any
// field without asking first.
struct Layered {
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  bool layered = false;
};

Layered ReadLayered(HWND hwnd) {
  Layered l;
  l.layered = GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED;
  // A window can have the layered style with no attributes set yet; the call then fails and the
  // fields keep their zeros.
  if (l.layered) GetLayeredWindowAttributes(hwnd, &l.key, &l.alpha, &l.flags);
  return l;
}

TEST_F(FormPropertiesTest, TransparencyThroughLayeredAttributes) {
  struct Case {
    int percent;
    int stored;
    BYTE alpha;
  };
  // The expected alpha is 255 * (100 - percent) / 100, rounded to the nearest with halves going
  // down: 50 gives 127.5 and so 127, 30 gives 178.5 and so 178, but 99 gives 2.55 and so 3, which
  // plain truncation would miss. A percentage of 150 is stored as 100 and gives alpha 0.
  const Case cases[] = {{50, 50, 127}, {30, 30, 178}, {70, 70, 76}, {99, 99, 3}, {150, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    form_.form.SetTransparency(c.percent);
    EXPECT_EQ(form_.form.GetTransparency(), c.stored);
    Layered l = ReadLayered(hwnd_);
    EXPECT_TRUE(l.layered);
    EXPECT_EQ(l.alpha, c.alpha);
    EXPECT_EQ(l.flags, static_cast<DWORD>(LWA_ALPHA));
  }
  // Negative values are stored as 0, and with no colour key set either, the layered style has to
  // come off again.
  form_.form.SetTransparency(-5);
  EXPECT_EQ(form_.form.GetTransparency(), 0);
  EXPECT_FALSE(ReadLayered(hwnd_).layered);
}

TEST_F(FormPropertiesTest, TransparentColorKey) {
  form_.form.SetTransparentColor(RGB(1, 2, 3));
  Layered l = ReadLayered(hwnd_);
  EXPECT_TRUE(l.layered);
  EXPECT_EQ(l.key, RGB(1, 2, 3));
  EXPECT_EQ(l.flags, static_cast<DWORD>(LWA_COLORKEY));
  EXPECT_EQ(form_.form.GetTransparentColor(), RGB(1, 2, 3));
  // The key and the alpha share one set of window attributes, so setting one must pass the other
  // along: both flags are expected here, not LWA_ALPHA alone.
  form_.form.SetTransparency(50);
  l = ReadLayered(hwnd_);
  EXPECT_EQ(l.flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
  EXPECT_EQ(l.alpha, 127);
  form_.form.SetTransparency(0);
  // 0xFFFFFFFF means no key, and reads back as such. Both the transparency and the key have to be
  // gone before the window stops being layered.
  form_.form.SetTransparentColor(0xFFFFFFFF);
  EXPECT_FALSE(ReadLayered(hwnd_).layered);
  EXPECT_EQ(form_.form.GetTransparentColor(), 0xFFFFFFFFu);
  // Mouse transparency keeps the window layered with nothing set.
  form_.form.SetMouseTransparent(true);
  EXPECT_TRUE(form_.form.GetMouseTransparent());
  EXPECT_TRUE(ReadLayered(hwnd_).layered);
  form_.form.SetMouseTransparent(false);
  EXPECT_FALSE(ReadLayered(hwnd_).layered);
}

TEST_F(FormPropertiesTest, PlacementSavedAndRestored) {
  std::wstring ini = TempIni(L"cb-placement.ini");
  SetWindowPos(hwnd_, nullptr, 100, 120, 330, 250, SWP_NOZORDER);
  ASSERT_TRUE(form_.form.SavePlacement(ini, L"Form1"));
  wchar_t value[64] = {};
  GetPrivateProfileStringW(L"Form1", L"Left", L"", value, 64, ini.c_str());
  EXPECT_EQ(std::wstring(value), L"100");
  GetPrivateProfileStringW(L"Form1", L"Right", L"", value, 64, ini.c_str());
  // The ini holds edges, not sizes: left 100 plus width 330 gives 430.
  EXPECT_EQ(std::wstring(value), L"430");
  GetPrivateProfileStringW(L"Form1", L"TopMost", L"", value, 64, ini.c_str());
  EXPECT_EQ(std::wstring(value), L"0");
  GetPrivateProfileStringW(L"Form1", L"showCmd", L"", value, 64, ini.c_str());
  EXPECT_EQ(std::wstring(value), L"1");
  // These keys only have to exist. The empty default passed to the read is what a missing key
  // would return.
  for (const wchar_t* key : {L"Top", L"Bottom", L"flags"}) {
    GetPrivateProfileStringW(L"Form1", key, L"", value, 64, ini.c_str());
    EXPECT_NE(std::wstring(value), L"") << key;
  }
  // Moves and shrinks the form first, so the checks below can pass only if the restore really puts
  // the saved rectangle back.
  SetWindowPos(hwnd_, nullptr, 5, 5, 200, 200, SWP_NOZORDER);
  ASSERT_TRUE(form_.form.RestorePlacement(ini, L"Form1"));
  RECT r{};
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, 330);
  DeleteFileW(ini.c_str());
}

TEST_F(FormPropertiesTest, RestoredPlacementIsKeptInTheWorkArea) {
  std::wstring ini = TempIni(L"cb-placement-clamp.ini");
  RECT work{};
  // The checks below compare with 0 and work.right, so they take the work area to start at the
  // left edge of the screen.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Starts left of the screen: shifted right by that amount.
  WritePrivateProfileStringW(L"W", L"Left", L"-40", ini.c_str());
  // From -40 to 260 is a width of 300. The shift by 40 must move both edges, giving 0 to 300;
  // moving only the left edge would shrink the form to 260.
  WritePrivateProfileStringW(L"W", L"Right", L"260", ini.c_str());
  WritePrivateProfileStringW(L"W", L"Top", L"10", ini.c_str());
  WritePrivateProfileStringW(L"W", L"Bottom", L"210", ini.c_str());
  ASSERT_TRUE(form_.form.RestorePlacement(ini, L"W"));
  RECT r{};
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 300);
  // Wider than the work area: left 0, the work area's width.
  WritePrivateProfileStringW(L"W", L"Right", std::to_wstring(work.right + 500).c_str(), ini.c_str());
  // Only Right was rewritten, so Left is still -40 here and both the position and the width have
  // to be corrected.
  ASSERT_TRUE(form_.form.RestorePlacement(ini, L"W"));
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, work.right);
  // TopMost from the ini.
  WritePrivateProfileStringW(L"W", L"TopMost", L"-1", ini.c_str());
  // The ini uses -1 for true, while the placement saved in the test above wrote 0 for a form that
  // is not topmost.
  form_.form.RestorePlacement(ini, L"W");
  EXPECT_TRUE(form_.form.GetTopMost());
  DeleteFileW(ini.c_str());
}

TEST_F(FormPropertiesTest, SavePlacementReportsAFailedWrite) {
  // No ini file can be created in a folder that does not exist, and the caller learns of it only
  // through the return value.
  EXPECT_FALSE(form_.form.SavePlacement(L"Z:\\no\\such\\folder\\cb.ini", L"Form1"));
}

TEST_F(FormPropertiesTest, UserDataAndMousePointer) {
  form_.form.SetUserData(5, 1234);
  EXPECT_EQ(form_.form.GetUserData(5), 1234);
  form_.form.SetUserData(100, 9);
  // Index 100 is already out of range: the write is dropped and the read gives 0, as it does for a
  // negative index.
  EXPECT_EQ(form_.form.GetUserData(100), 0);
  EXPECT_EQ(form_.form.GetUserData(-1), 0);
  form_.form.SetMousePointer(3);
  EXPECT_EQ(form_.form.GetCursor(), LoadCursorW(nullptr, IDC_CROSS));
  form_.form.SetMousePointer(15);
  // 15 is kept as the pointer number although no cursor goes with it, so GetCursor gives null
  // instead of the cross set before.
  EXPECT_EQ(form_.form.GetMousePointer(), 15);
  EXPECT_EQ(form_.form.GetCursor(), nullptr);
  // Without a window every property is inert.
  Form none;
  none.SetUserData(1, 5);
  EXPECT_EQ(none.GetUserData(1), 0);
  EXPECT_EQ(none.GetCaption(), L"");
  EXPECT_FALSE(none.SavePlacement(L"x.ini", L"s"));
}

TEST_F(FormPropertiesTest, PlainGreyReadsBackAsItself) {
  // The system colour values used further down, such as 0x0F7F7F7F, have these same low three
  // bytes. With a zero top byte the value is an ordinary grey and must not be resolved as a system
  // colour.
  form_.form.SetBackColor(RGB(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(form_.form.GetBackColor(), RGB(0x7F, 0x7F, 0x7F));
  form_.Text1.SetForeColor(RGB(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(form_.Text1.GetForeColor(), RGB(0x7F, 0x7F, 0x7F));
  form_.Text1.SetBackColor(RGB(10, 20, 30));
  EXPECT_EQ(form_.Text1.GetBackColor(), RGB(10, 20, 30));
}

TEST_F(FormPropertiesTest, IconsAreDestroyedOnceAndNeverTheNewOne) {
  // CopyIcon makes handles the form may destroy. The icon from LoadIconW is shared and must not be
  // destroyed by its users.
  HICON first = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
  HICON second = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
  ICONINFO info{};
  form_.form.SetIcon(first);
  form_.form.SetIcon(first);  // the same handle again: not destroyed
  ASSERT_TRUE(GetIconInfo(first, &info));
  // GetIconInfo serves as the test for a live icon, but each success creates two bitmaps that the
  // caller has to delete. The failing calls below create none.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(form_.form.GetIcon(), first);
  form_.form.SetIcon(second);  // replaces the owned one
  EXPECT_FALSE(GetIconInfo(first, &info));
  ASSERT_TRUE(GetIconInfo(second, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // A shared icon is never destroyed, neither when replaced nor with the form.
  HICON shared = LoadIconW(nullptr, IDI_APPLICATION);
  // The false leaves ownership with the caller. The icon being replaced was handed over without
  // it, so that one is still destroyed.
  form_.form.SetIcon(shared, false);
  EXPECT_FALSE(GetIconInfo(second, &info));
  DestroyWindow(hwnd_);
  ASSERT_TRUE(GetIconInfo(shared, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST_F(FormPropertiesTest, ControlColorReplacesItsBrush) {
  HWND text = form_.Text1.GetHwnd();
  form_.Text1.SetForeColor(RGB(200, 0, 0));
  form_.Text1.SetBackColor(RGB(0, 0, 200));
  HDC dc = GetDC(text);
  // Sends the form the message an edit sends its parent before painting. The answer is the
  // background brush, and the text colour is set in the DC passed along.
  auto first = reinterpret_cast<HBRUSH>(
      SendMessageW(hwnd_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(text)));
  EXPECT_EQ(GetTextColor(dc), RGB(200, 0, 0));
  LOGBRUSH brush{};
  ASSERT_TRUE(GetObjectW(first, sizeof(brush), &brush));
  EXPECT_EQ(brush.lbColor, RGB(0, 0, 200));
  // Each request is answered with a new brush and the one before is deleted, so a handle from an
  // earlier answer must not be kept.
  auto second = reinterpret_cast<HBRUSH>(
      SendMessageW(hwnd_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(text)));
  EXPECT_EQ(GetObjectType(first), 0u);  // the replaced brush was deleted
  EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BRUSH));
  ReleaseDC(text, dc);
}

TEST_F(FormPropertiesTest, ControlMoveSizeAndFont) {
  Control& text = form_.Text1;
  int width = text.GetWidth();
  text.Move(20, 50, 0, 30);
  EXPECT_EQ(text.GetLeft(), 20);
  EXPECT_EQ(text.GetWidth(), width);
  ControlRecord* record = text.Record();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->RectWidth, width);
  EXPECT_EQ(record->RectHeight, 30);
  // Unlike Move, where a 0 keeps the present size, SetSize takes 0 literally and the record
  // follows.
  text.SetSize(0, 0);
  EXPECT_EQ(record->RectWidth, 0);
  EXPECT_EQ(record->RectHeight, 0);
  // An edit keeps its margins through SetFont.
  SendMessageW(text.GetHwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(7, 9));
  // A new font can make an edit reset its margins, so they have to be saved and set again around
  // the change. The unequal values 7 and 9 would show left and right being swapped.
  text.SetFont("SimSun,14,1");
  LRESULT margins = SendMessageW(text.GetHwnd(), EM_GETMARGINS, 0, 0);
  EXPECT_EQ(LOWORD(margins), 7);
  EXPECT_EQ(HIWORD(margins), 9);
  EXPECT_EQ(text.GetFont(), "SimSun,14,1");
  // The control uses the very handle held by the cache. Other users of the same font string share
  // it, so it must not be deleted with the control.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(text.GetHwnd(), WM_GETFONT, 0, 0)), GetCachedFont("SimSun,14,1"));
}

TEST_F(FormPropertiesTest, ControlCursorOwnership) {
  Control& button = form_.Command1;
  HCURSOR first = CopyCursor(LoadCursorW(nullptr, IDC_ARROW));
  HCURSOR second = CopyCursor(LoadCursorW(nullptr, IDC_ARROW));
  button.SetCursor(first);
  button.SetCursor(second);  // destroys the first
  ICONINFO info{};
  EXPECT_FALSE(GetIconInfo(first, &info));
  button.SetMousePointer(0);  // destroys the owned second, leaves no cursor
  EXPECT_EQ(button.GetCursor(), nullptr);
  EXPECT_FALSE(GetIconInfo(second, &info));
  button.SetMousePointer(13);
  EXPECT_EQ(button.GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

TEST_F(FormPropertiesTest, DestroyedControlIsInert) {
  Control& button = form_.Command1;
  // Kept aside because the checks after Destroy need the old handle value.
  HWND was = button.GetHwnd();
  EXPECT_TRUE(button.Destroy());
  EXPECT_FALSE(IsWindow(was));
  EXPECT_EQ(FindControlData(was), nullptr);  // its record went with WM_DESTROY
  // A second Destroy reports false. The setter after it has no record to store in, so the tag
  // reads back empty.
  EXPECT_FALSE(button.Destroy());
  EXPECT_EQ(button.GetParent(), nullptr);
  button.SetTag(L"x");
  EXPECT_EQ(button.GetTag(), L"");
}

TEST_F(FormPropertiesTest, WindowlessHitTestAndScaledWidth) {
  WindowlessControl& label = form_.Label1;
  int x = 210, y = 32;  // right and bottom edges of (10, 8, 200, 24) hit
  EXPECT_TRUE(label.HitTest(x, y));
  // On a hit the coordinates are rewritten in place, relative to the label: 210 - 10 = 200 and 32
  // - 8 = 24. On a miss they stay as they were, so a caller can go on to test the next label with
  // them.
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 24);
  x = 211;
  y = 10;
  EXPECT_FALSE(label.HitTest(x, y));
  EXPECT_EQ(x, 211);
  label.SetEnabled(false);
  x = 20;
  y = 10;
  EXPECT_FALSE(label.HitTest(x, y));
  EXPECT_EQ(x, 20);
  label.SetEnabled(true);
  label.Move(30, 40, 0, 0);  // moves, keeps the size
  EXPECT_EQ(label.Record()->Rect96(), (Box{30, 40, 200, 24}));
  OverrideDpiRatio(1.5f, 1.5f);
  // Setters take scaled pixels while the record keeps unscaled ones: 150 / 1.5 = 100 is stored,
  // and 100 * 1.5 = 150 is read back.
  label.SetWidth(150);
  EXPECT_EQ(label.Record()->RectWidth, 100);
  EXPECT_EQ(label.GetWidth(), 150);
  OverrideDpiRatio(1.0f, 1.0f);
  // Id 0 finds the form's own record.
  WindowlessControl formItself;
  formItself.SetParentHwnd(hwnd_);
  EXPECT_EQ(formItself.Record(), FindControlData(hwnd_));
}

TEST_F(FormPropertiesTest, ToolTipsReadBack) {
  // The text up to the first line break becomes the title of the tip and the rest its body.
  form_.Text1.SetToolTip(L"标题\r\n正文内容");
  ControlRecord* record = form_.Text1.Record();
  ASSERT_NE(record, nullptr);
  HWND tip = record->ToolTipHwnd;
  ASSERT_TRUE(IsWindow(tip));
  wchar_t text[100] = {};
  TOOLINFOW tool{};
  // This shorter size is accepted by older common controls as well, which refuse the full
  // structure.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = form_.Text1.GetHwnd();
  tool.uId = 0;
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 100, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(text), L"正文内容");
  // The title: read back where the platform answers TTM_GETTITLE (Wine 8 does
  // not); everywhere, a tip with a title is taller than the same text without.
  wchar_t title[120] = {};
  TTGETTITLE get{};
  get.dwSize = sizeof(get);
  get.cch = 120;
  get.pszTitle = title;
  if (SendMessageW(tip, TTM_GETTITLE, 0, reinterpret_cast<LPARAM>(&get))) {
    EXPECT_EQ(std::wstring(title), L"标题");
  }
  HWND plain = CreateToolTip(hwnd_, L"正文内容", false, 0, 0, 0, 0);
  // The tool is looked up by window and id together, so the copy needs the window the plain tip
  // was made for.
  TOOLINFOW plainTool = tool;
  plainTool.hwnd = hwnd_;
  LRESULT withTitle = SendMessageW(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool));
  LRESULT withoutTitle = SendMessageW(plain, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&plainTool));
  EXPECT_GT(HIWORD(withTitle), HIWORD(withoutTitle));
  DestroyWindow(plain);
  EXPECT_TRUE(GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Balloon style remakes the window.
  form_.Text1.SetToolTipBalloon(true);
  EXPECT_FALSE(IsWindow(tip));
  // The record has to be read again here, since the handle in tip is dead once the window has been
  // remade.
  ASSERT_TRUE(IsWindow(record->ToolTipHwnd));
  EXPECT_TRUE(GetWindowLongPtrW(record->ToolTipHwnd, GWL_STYLE) & TTS_BALLOON);
  EXPECT_EQ(CreateToolTip(nullptr, L"x", false, 0, 0, 0, 0), nullptr);
}

TEST_F(FormPropertiesTest, FontCacheOneFontPerSpec) {
  std::size_t before = FontCacheSize();
  HFONT a = GetCachedFont("Microsoft YaHei,9,0");
  HFONT b = GetCachedFont("Microsoft YaHei,9,0");
  HFONT c = GetCachedFont("Microsoft YaHei, 9,0");
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // Fonts are keyed by the string as written: one extra space makes another entry, even though the
  // font described is the same.
  EXPECT_NE(a, c);
  // At most two entries are added, and fewer if an earlier user already cached one of these
  // strings.
  EXPECT_LE(FontCacheSize(), before + 2);
  LOGFONTW font{};
  // The fields are name, points, bold, italic and underline. The height is negative because it
  // measures the characters without internal leading: 12 points at 96 dpi give -16.
  GetObjectW(GetCachedFont("Arial,12,1,0,1"), sizeof(font), &font);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfItalic, 0);
  EXPECT_EQ(font.lfHeight, -MulDiv(12, ScreenLogPixelsY(), 72));
  EXPECT_EQ(std::wstring(font.lfFaceName), L"Arial");
  // Empty fields fall back to defaults: SimSun at normal weight.
  GetObjectW(GetCachedFont(",,"), sizeof(font), &font);
  EXPECT_EQ(std::wstring(font.lfFaceName), L"SimSun");
  EXPECT_EQ(font.lfWeight, 400);
}

TEST_F(FormPropertiesTest, FormGeometry) {
  form_.form.Move(30, 40, 0, 300);  // width 0 keeps the width
  EXPECT_EQ(form_.form.GetLeft(), 30);
  EXPECT_EQ(form_.form.GetTop(), 40);
  EXPECT_EQ(form_.form.GetHeight(), 300);
  ControlRecord* record = form_.form.Record();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->RectLeft, 30);
  EXPECT_EQ(record->RectHeight, 300);
  EXPECT_EQ(record->RectWidth, form_.form.GetWidth());
  form_.form.Center(nullptr);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int expectedLeft = work.left + ((work.right - work.left) - form_.form.GetWidth()) / 2;
  // Halving an odd difference can round either way, so one pixel of tolerance is allowed.
  EXPECT_NEAR(form_.form.GetLeft(), expectedLeft, 1);
  EXPECT_EQ(form_.form.GetWindowState(), 0);
  form_.form.SetCaption(L"新标题");
  EXPECT_EQ(form_.form.GetCaption(), L"新标题");
  EXPECT_EQ(form_.form.GetClassName(), L"calcboard_TestForm");
  EXPECT_EQ(form_.form.GetParent(), nullptr);
  form_.form.SetVisible(false);
  EXPECT_FALSE(form_.form.GetVisible());
  form_.form.SetVisible(true);
  EXPECT_TRUE(form_.form.GetVisible());
}

// A chain member hosting a window (FocusHwnd) is anchored like a control:
// the hosted window moves and the record keeps the new rectangle.
TEST_F(FormPropertiesTest, AnchoredChainMemberMovesItsHostedWindow) {
  HWND hosted =
      CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 100, 100, 50, 20, hwnd_, nullptr, nullptr, nullptr);
  ControlDesign design;
  design.id = 150;
  design.name = "Browser1";
  design.rect = {100, 100, 50, 20};
  design.anchor = 9;  // bottom-right
  ControlRecord* member = AddWindowlessRecord(hwnd_, design);
  ASSERT_NE(member, nullptr);
  member->FocusHwnd = hosted;
  RECT client{};
  GetClientRect(hwnd_, &client);
  SetWindowPos(hwnd_, nullptr, 0, 0, form_.form.GetWidth() + 40, form_.form.GetHeight() + 30,
               SWP_NOMOVE | SWP_NOZORDER);
  RECT after{};
  GetClientRect(hwnd_, &after);
  // Anchored to the bottom right, the member moves by the full growth of the client area. That
  // growth is measured, not taken to be the 40 and 30 added to the window: 40 more client pixels
  // would put the left edge at 140.
  EXPECT_EQ(member->RectLeft, 100 + (after.right - client.right));
  EXPECT_EQ(member->RectTop, 100 + (after.bottom - client.bottom));
  RECT moved{};
  GetWindowRect(hosted, &moved);
  // The record is in client coordinates of the form while GetWindowRect gives screen ones, so both
  // corners are mapped before comparing.
  MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&moved), 2);
  EXPECT_EQ(moved.left, member->RectLeft);
  EXPECT_EQ(moved.top, member->RectTop);
}

// Gives the button face its own colour and all other indexes another, so that a wrong index shows
// up in the result.
std::uint32_t FixedSystemColors(int index) { return index == COLOR_BTNFACE ? 0x00112233 : 0x00445566; }

TEST_F(FormPropertiesTest, SystemColorsThroughTheSeam) {
  SetSystemColorSource(FixedSystemColors);
  EXPECT_EQ(ResolveColor(0x0F7F7F7F, kNoColor), 0x00112233u);
  // The top byte 0x0F is 15, the index of COLOR_BTNFACE. A COLORREF keeps red in its lowest byte,
  // so 0x00112233 becomes 0xFF332211 once red and blue change places and full alpha is added.
  EXPECT_EQ(ResolveColorArgb(0x0F7F7F7F, 0), 0xFF332211u);
  EXPECT_EQ(form_.form.GetBackColor(), 0x00112233u);  // designed back colour: the button face
  // Null brings back the real system colours. This has to happen before the test ends, or later
  // tests would see the fixed ones.
  SetSystemColorSource(nullptr);
  EXPECT_EQ(ResolveColor(0x0F7F7F7F, kNoColor), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ResolveColor(0x197F7F7F, kNoColor), kNoColor);
}

}  // namespace
}  // namespace cb
