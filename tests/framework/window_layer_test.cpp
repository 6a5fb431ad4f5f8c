// Control creation by keyword under Wine: the class and the type bits each
// keyword gives a control whose caller names no type.
#include "framework/window_layer.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace {

// The zeroed buffer makes a failed GetClassNameW read as an empty name, which then matches no row
// of the table.
std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// Gives each test its own parent window, created without WS_VISIBLE. Destroying the parent in
// TearDown also destroys a child left behind when an ASSERT ends a test early.
class ControlKeywordsWine : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND Create(const char* keyword, DWORD style) {
    return cb::CreateControl(keyword, parent_, 100, L"x", 10, 10, 120, 24, style, 0, nullptr);
  }
  HWND parent_ = nullptr;
};

// Every keyword the forms of both programs use, created with no type bits.
TEST_F(ControlKeywordsWine, EachKeywordMakesItsClassWithItsDefaultType) {
  struct Case {
    const char* keyword;
    const wchar_t* className;
    // A mask of 0 turns the type check off for the row: any style & 0 equals the expected 0.
    DWORD typeMask;
    DWORD type;
  } const cases[] = {
      {"TEXTBOX", L"Edit", 0, 0},
      {"BUTTON", L"Button", BS_TYPEMASK, BS_PUSHBUTTON},
      {"CHECKBOX", L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX},
      {"OPTION", L"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON},
      {"LABEL", L"Static", 0, 0},
      {"LISTBOX", L"ListBox", 0, 0},
      {"COMBOBOX", L"ComboBox", 0, 0},
      {"LISTVIEW", WC_LISTVIEWW, 0, 0},
      {"TABCONTROL", WC_TABCONTROLW, 0, 0},
      {"PROGRESSBAR", PROGRESS_CLASSW, 0, 0},
      {"SCROLLBAR", L"ScrollBar", SBS_VERT, SBS_HORZ},
      {"HSCROLLBAR", L"ScrollBar", SBS_VERT, SBS_HORZ},
      {"VSCROLLBAR", L"ScrollBar", SBS_VERT, SBS_VERT},
      {"TRACKBAR", TRACKBAR_CLASSW, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    HWND hwnd = Create(c.keyword, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(hwnd, nullptr);
    // Window class names ignore case, so the spelling the system reports may differ from the
    // table's.
    EXPECT_EQ(_wcsicmp(ClassOf(hwnd).c_str(), c.className), 0) << cb::WideToUtf8(ClassOf(hwnd));
    // SBS_HORZ is 0, so the horizontal rows really check that the SBS_VERT bit is clear.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & c.typeMask, c.type);
    DestroyWindow(hwnd);
  }
}

// A push button ignores BM_SETCHECK and reports 0, so reading the check back proves the keyword
// gave a checkable type.
TEST_F(ControlKeywordsWine, CheckBoxAndOptionHoldTheirCheck) {
  for (const char* keyword : {"CHECKBOX", "OPTION"}) {
    SCOPED_TRACE(keyword);
    HWND hwnd = Create(keyword, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(hwnd, nullptr);
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(hwnd, BM_GETCHECK, 0, 0), BST_CHECKED);
    DestroyWindow(hwnd);
  }
}

// The given type must replace the default, not be combined with it: BS_3STATE (5) or-ed with
// BS_AUTOCHECKBOX (3) would give 7.
TEST_F(ControlKeywordsWine, TypeTheCallerGivesIsKept) {
  HWND box = Create("CHECKBOX", WS_CHILD | BS_3STATE);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(box, GWL_STYLE) & BS_TYPEMASK, BS_3STATE);
  DestroyWindow(box);
  HWND bar = Create("SCROLLBAR", WS_CHILD | SBS_VERT);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & SBS_VERT, SBS_VERT);
  DestroyWindow(bar);
}

}  // namespace
