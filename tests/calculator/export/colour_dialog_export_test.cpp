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

namespace {

using OpenColorDialogExport = INT32(WINAPI*)(HWND parent, INT32 colorref);
using Step = std::function<void()>;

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

// Steps one per tick of a thread timer, which the export's pumping wait
// dispatches; a dialog that outlives its steps is closed so a fault fails.
class StepRunner {
 public:
  explicit StepRunner(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    idleTicks_ = 0;
    timer_ = SetTimer(nullptr, 0, 30, Tick);
  }
  ~StepRunner() { KillTimer(nullptr, timer_); }
  static bool AllRan() { return next_ == steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = Dialog();
    if (!dialog || !IsWindowVisible(dialog)) return;
    if (next_ < steps_.size()) {
      steps_[next_++]();
    } else if (++idleTicks_ > 100) {
      ADD_FAILURE() << "the dialog is still open after its last step";
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
  }
  static inline std::vector<Step> steps_;
  static inline std::size_t next_ = 0;
  static inline int idleTicks_ = 0;
  UINT_PTR timer_ = 0;
};

class ColourDialogExport : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryW((L"Z:" + cb::Utf8ToWide(CB_BINARY_DIR) + L"/calcboard.exe").c_str());
    if (module_) open_ = reinterpret_cast<OpenColorDialogExport>(GetProcAddress(module_, "OPENCOLORDIALOG@8"));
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
TEST_F(ColourDialogExport, AcceptCancelAndTheNoColourRow) {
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
              other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 600, 10, 60, 40, nullptr,
                                      nullptr, nullptr, nullptr);
              SetForegroundWindow(other);
            }}),
            -1);
  DestroyWindow(other);
}

}  // namespace
