// OPENCOLORDIALOG@8 as another program calls it: this program links none of
// calcboard's code; it loads the x86_64 calcboard.exe with LoadLibraryW, so
// neither calcboard's entry point nor its dynamic initialisers run, and
// drives the dialog by its window class and control ids.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/step_runner.h"

namespace {

using OpenColorDialogExport = INT32(WINAPI*)(HWND parent, INT32 colorref);
using cb::test::Step;

constexpr int kText1Id = 106, kOption1Id = 112, kList1Id = 117, kPicture1Id = 118;

HWND Dialog() { return FindWindowW(L"calcboard_ColorDialog", nullptr); }
HWND Item(int id) { return GetDlgItem(Dialog(), id); }

void Command(int id, int code) {
  SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
}

Step ClickPage(int page) {
  return [page] { Command(kOption1Id + page, BN_CLICKED); };
}

Step ListDoubleClick(int row) {
  return [row] {
    SendMessageW(Item(kList1Id), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    Command(kList1Id, LBN_SELCHANGE);
    Command(kList1Id, LBN_DBLCLK);
  };
}

// The dialog's steps, one per tick of 30 ms once it is shown.
class StepRunner : public cb::test::StepRunner {
 public:
  explicit StepRunner(std::vector<Step> steps) : cb::test::StepRunner(Dialog, std::move(steps), 30, 100) {}
};

class ColorDialogExport : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryW((L"Z:" + cb::Utf8ToWide(cb::test::BuildDir()) + L"/calcboard.exe").c_str());
    if (!module_) return;
    FARPROC found = GetProcAddress(module_, "OPENCOLORDIALOG@8");
    open_ = reinterpret_cast<OpenColorDialogExport>(reinterpret_cast<void*>(found));
  }
  void SetUp() override {
    ASSERT_NE(module_, nullptr) << GetLastError();
    ASSERT_NE(open_, nullptr);
    SetCursorPos(150, 120);
  }

  INT32 Run(INT32 colorref, std::vector<Step> steps) {
    StepRunner runner(std::move(steps));
    const INT32 result = open_(nullptr, colorref);
    EXPECT_TRUE(StepRunner::AllRan());
    EXPECT_EQ(Dialog(), nullptr);
    return result;
  }

  static inline HMODULE module_ = nullptr;
  static inline OpenColorDialogExport open_ = nullptr;
};

// One test: the dialog's state lives for the process, and the first opening
// must find it as calcboard's own start would have left it.
TEST_F(ColorDialogExport, AcceptCancelAndTheNoColorRow) {
  // First opening: the palette page, its button pressed; a double-click on
  // the pure red cell (row 0, column 9) answers red.
  EXPECT_EQ(Run(-1, {[] {
              EXPECT_EQ(SendMessageW(Item(kOption1Id + 2), BM_GETCHECK, 0, 0), BST_CHECKED);
              EXPECT_TRUE(IsWindowVisible(Item(kPicture1Id)));
              const LPARAM at = MAKELPARAM(12 * 9 + 6, 6);
              PostMessageW(Item(kPicture1Id), WM_MOUSEMOVE, 0, at);
              PostMessageW(Item(kPicture1Id), WM_LBUTTONDOWN, MK_LBUTTON, at);
              PostMessageW(Item(kPicture1Id), WM_LBUTTONUP, 0, at);
              PostMessageW(Item(kPicture1Id), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
              PostMessageW(Item(kPicture1Id), WM_LBUTTONUP, 0, at);
            }}),
            0x0000FF);

  // The initial colour shows; Alt+F4 cancels.
  EXPECT_EQ(Run(0x00FF00, {ClickPage(3),
                           [] {
                             wchar_t text[16] = {};
                             GetWindowTextW(Item(kText1Id), text, 16);
                             EXPECT_STREQ(text, L"00FF00");
                             PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
                           }}),
            -1);

  // "不使用或系统默认" answers -1, like a cancel; "按钮表面" the system's button face.
  EXPECT_EQ(Run(-1, {ClickPage(1), ListDoubleClick(0)}), -1);
  EXPECT_EQ(Run(-1, {ClickPage(1), ListDoubleClick(16)}), static_cast<INT32>(GetSysColor(COLOR_BTNFACE)));

  // Another window in front cancels.
  HWND other = nullptr;
  EXPECT_EQ(Run(-1, {[&] {
              other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 600, 10, 60, 40, nullptr, nullptr,
                                      nullptr, nullptr);
              SetForegroundWindow(other);
            }}),
            -1);
  DestroyWindow(other);
}

}  // namespace
