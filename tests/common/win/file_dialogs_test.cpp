/*
 * Opens the real file dialogs and answers them through a DialogWatcher, which has to exist before
 * the call because the dialog blocks until it is closed. The watcher's callback reads the dialog
 * or fills in a name, then posts OK or Cancel; the test compares what the call returned. The a.txt
 * and b.txt written by the fixture give the dialogs existing files to select.
 */
#include "common/win/file_dialogs.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"
#include "common/core/file_dialog_text.h"
#include "tests/support/win/temp_folder.h"
#include "tests/common/win/test_window.h"

namespace {

using cb::test::DialogWatcher;

// Pairs of label and pattern with bars between them; the Windows dialog structure itself wants
// NULs there.
const wchar_t kFilter[] = L"文本文件 (*.TXT)|*.TXT|所有的文件 (*.*)|*.*";

// Types `name` into the dialog's file name box and presses OK.
void Choose(HWND dialog, const std::wstring& name) {
  // The name box is cmb13 or edt1 depending on the dialog's style. Setting the text of a control
  // that does not exist merely fails, so both are tried.
  SetDlgItemTextW(dialog, cmb13, name.c_str());
  SetDlgItemTextW(dialog, edt1, name.c_str());
  // Posted and not sent, so the callback returns before the dialog handles the button and closes.
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

std::wstring FileNameBox(HWND dialog) {
  wchar_t text[600] = {};
  // A result of 0 means either no such control or an empty one; both lead to the second try.
  if (!GetDlgItemTextW(dialog, cmb13, text, 600)) GetDlgItemTextW(dialog, edt1, text, 600);
  return text;
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cb::test::WriteRawFile(folder_.File(L"a.txt"), "a"));
    ASSERT_TRUE(cb::test::WriteRawFile(folder_.File(L"b.txt"), "b"));
  }
  // Without the backslash, so the expected values can add "\\" for a single path or "|" for a
  // multiple selection.
  std::wstring Folder() const { return cb::WithoutTrailingBackslash(folder_.Path()); }
  cb::test::TempFolder folder_;
};

TEST_F(FileDialogs, CancelGivesEmptyAndTheInitialNameIsShown) {
  std::wstring shown, title;
  DialogWatcher watcher([&](HWND dialog) {
    shown = FileNameBox(dialog);
    title = cb::test::WindowText(dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(cb::OpenFileDialog(nullptr, L"打开文本", L"zir.TXT", folder_.Path(), kFilter, L"TXT", 0, false), L"");
  EXPECT_TRUE(watcher.Answered()) << watcher.Seen();
  EXPECT_EQ(shown, L"zir.TXT");
  EXPECT_EQ(title, L"打开文本");
}

TEST_F(FileDialogs, SingleSelectionGivesTheFullPath) {
  DialogWatcher watcher([](HWND dialog) { Choose(dialog, L"a.txt"); });
  EXPECT_EQ(cb::OpenFileDialog(nullptr, L"打开文本", L"", folder_.Path(), kFilter, L"TXT", 0, false),
            Folder() + L"\\a.txt");
}

TEST_F(FileDialogs, MultipleSelectionGivesFolderAndNamesSeparatedByBars) {
  // With several files the name box takes each name in quotes, separated by spaces.
  DialogWatcher watcher([](HWND dialog) { Choose(dialog, L"\"a.txt\" \"b.txt\""); });
  const DWORD flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
  EXPECT_EQ(cb::OpenFileDialog(nullptr, L"", L"", folder_.Path(), kFilter, L"", flags, false),
            Folder() + L"|a.txt|b.txt");
}

TEST_F(FileDialogs, SaveAddsTheDefaultExtension) {
  DialogWatcher watcher([](HWND dialog) { Choose(dialog, L"new"); });
  const std::wstring chosen =
      cb::SaveFileDialog(nullptr, L"保存文件", L"zir.TXT", folder_.Path(), kFilter, L"TXT", 0, false);
  // The letter case of the added extension is the platform's choice.
  EXPECT_EQ(_wcsicmp(chosen.c_str(), (Folder() + L"\\new.TXT").c_str()), 0) << cb::WideToUtf8(chosen);
}

// A name longer than the buffer used to be copied past its end.
TEST_F(FileDialogs, LongInitialNameIsCutToFit) {
  std::wstring shown;
  DialogWatcher watcher([&](HWND dialog) {
    shown = FileNameBox(dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(cb::SaveFileDialog(nullptr, L"", std::wstring(2000, L'n'), folder_.Path(), L"", L"", 0, false), L"");
  EXPECT_TRUE(watcher.Answered()) << watcher.Seen();
  EXPECT_LE(shown.size(), cb::kSingleFileBufferUnits);
}

TEST_F(FileDialogs, CentredDialogSitsInTheMiddleOfTheScreenOnTop) {
  RECT box{};
  LONG_PTR exStyle = 0;
  DialogWatcher watcher([&](HWND dialog) {
    // Measured inside the callback, because the window is gone once OpenFileDialog returns.
    GetWindowRect(dialog, &box);
    exStyle = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(cb::OpenFileDialog(nullptr, L"", L"", folder_.Path(), kFilter, L"", 0, true), L"");
  ASSERT_TRUE(watcher.Answered()) << watcher.Seen();
  const int width = box.right - box.left, height = box.bottom - box.top;
  // Integer division drops half a pixel: (1280 - 401) / 2 gives 439 for an exact 439.5. The
  // tolerance of 1 also accepts 440.
  EXPECT_NEAR(box.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, 1);
  EXPECT_NEAR(box.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 1);
  EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
}

}  // namespace
