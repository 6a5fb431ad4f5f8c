// The framework's duties in every form procedure (FormDefaultProc) and control
// subclass procedure (ControlDefaultProc), on the test form.
#include <windows.h>
#include <gtest/gtest.h>

#include "framework/app_info.h"
#include "framework/control_record.h"
#include "framework/form_proc.h"
#include "framework/gdiplus_session.h"
#include "framework/window_layer.h"
#include "tests/support/win/test_form.h"

namespace cb {
namespace {

using FormDutiesTest = test::OpenTestForm;

TEST_F(FormDutiesTest, FocusReturnsToTheLastFocusedChild) {
  SetForegroundWindow(hwnd_);
  form_.Command1.SetFocus();
  ControlRecord* record = FindControlData(hwnd_);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->FocusHwnd, form_.Command1.GetHwnd());
  SetFocus(hwnd_);  // the form itself gets the focus, and hands it on
  EXPECT_EQ(GetFocus(), form_.Command1.GetHwnd());
}

TEST_F(FormDutiesTest, MinimumTrackingSizeFromTheRecord) {
  MINMAXINFO info{};
  SendMessageW(hwnd_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 200);
  EXPECT_EQ(info.ptMinTrackSize.y, 150);
}

TEST_F(FormDutiesTest, CursorOverTheClientAreaFromTheRecord) {
  form_.Command1.SetMousePointer(3);
  LRESULT answered = SendMessageW(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(form_.Command1.GetHwnd()),
                                  MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_TRUE(answered);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_CROSS));
  // Outside the client area the default handling runs.
  EXPECT_FALSE(SendMessageW(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(form_.Text1.GetHwnd()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST_F(FormDutiesTest, SystemColorChangeMakesBrushes) {
  SendMessageW(hwnd_, WM_SYSCOLORCHANGE, 0, 0);
  ControlRecord* formRecord = FindControlData(hwnd_);
  ControlRecord* textRecord = FindControlData(form_.Text1.GetHwnd());
  ASSERT_NE(formRecord, nullptr);
  ASSERT_NE(textRecord, nullptr);
  ASSERT_NE(formRecord->BackBrush, nullptr);
  HBRUSH first = textRecord->BackBrush;
  ASSERT_NE(first, nullptr);
  LOGBRUSH brush{};
  GetObjectW(first, sizeof(brush), &brush);
  EXPECT_EQ(brush.lbColor, GetSysColor(COLOR_WINDOW));  // Text1's designed back colour
  SendMessageW(hwnd_, WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(GetObjectType(first), 0u);  // replaced and deleted
}

TEST_F(FormDutiesTest, SubclassedControlKeepsItsPreviousProcedure) {
  HWND text = form_.Text1.GetHwnd();
  WNDPROC old = OldWindowProc(text);
  ASSERT_NE(old, nullptr);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(text, GWLP_WNDPROC)), old);
  // Destroying the control puts the procedure back and releases the record.
  int before = LiveControlRecords();
  DestroyWindow(text);
  EXPECT_EQ(FindControlData(text), nullptr);
  EXPECT_EQ(LiveControlRecords(), before - 1);
}

TEST_F(FormDutiesTest, PaintAndEraseAreAnswered) {
  EXPECT_TRUE(SendMessageW(hwnd_, WM_ERASEBKGND, 0, 0));
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(hwnd_, &update, FALSE));  // the paint validated the window
}

// One pixel of a window as the screen shows it, after a synchronous repaint.
COLORREF ScreenPixel(HWND window, int x, int y) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  HDC dc = GetDC(window);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

// The edit inside a drop-down combo and every dropped list have no record of
// their own: they still get the window colour, as does the selection field
// of a drop-down list whose record asks for it. The face colour stays with
// statics.
TEST_F(FormDutiesTest, ComboBoxPartsWithoutARecordGetTheWindowColor) {
  ASSERT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE));
  struct Case {
    const char* name;
    DWORD style;
  };
  const Case cases[] = {{"drop-down", CBS_DROPDOWN}, {"drop-down list", CBS_DROPDOWNLIST}};
  int id = 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND combo = CreateControl("COMBOBOX", hwnd_, ++id, L"", 10, 40, 150, 200,
                               WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | c.style, WS_EX_CLIENTEDGE, nullptr);
    ASSERT_NE(combo, nullptr);
    AddControlRecord(combo, hwnd_,
                     {id,
                      "Combo9",
                      L"",
                      {10, 40, 150, 200},
                      SystemColorValue(COLOR_WINDOWTEXT),
                      SystemColorValue(COLOR_WINDOW),
                      ""});
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"一"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"二"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"三"));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    // The selection field (the edit of a drop-down), away from text and button.
    HWND field = info.hwndItem ? info.hwndItem : combo;
    RECT item = info.rcItem;
    if (info.hwndItem) GetClientRect(info.hwndItem, &item);
    EXPECT_EQ(ScreenPixel(field, item.right - 4, (item.top + item.bottom) / 2), GetSysColor(COLOR_WINDOW));
    // The dropped list: right of the text of item 2 (item 0 is selected).
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    RECT list{};
    GetClientRect(info.hwndList, &list);
    const int itemHeight = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(ScreenPixel(info.hwndList, list.right - 4, itemHeight * 2 + itemHeight / 2), GetSysColor(COLOR_WINDOW));
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(combo);
  }
  // A static without a record keeps the face colour.
  HWND label =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 40, 60, 20, hwnd_, nullptr, nullptr, nullptr);
  EXPECT_EQ(ScreenPixel(label, 30, 10), GetSysColor(COLOR_BTNFACE));
  DestroyWindow(label);
}

}  // namespace
}  // namespace cb
