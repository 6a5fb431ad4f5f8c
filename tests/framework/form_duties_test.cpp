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

TEST_F(FormDutiesTest, SystemColourChangeMakesBrushes) {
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

}  // namespace
}  // namespace cb
