/*
 * Checks the shell helpers by their effects outside the program. Shortcuts are written into a
 * temporary folder and read back through the shell's own COM link object, partly also from the raw
 * file. Started programs leave a marker file, which the test polls for because the other process
 * runs on its own time. The fixture sets up COM for each test and supplies the folder.
 */
#include "common/win/shell_ops.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"
#include "common/core/app_record.h"
#include "tests/support/win/temp_folder.h"

namespace {

using cb::test::ReadRawFile;

struct LinkFields {
  std::wstring target, arguments, workingFolder, description, iconPath;
  // The starting values differ from what the tests expect to read, so a field that was never
  // filled in shows up as a mismatch.
  int iconIndex = -1;
  int showCommand = -1;
  WORD hotkey = 0xFFFF;
};

// Reads a .lnk back through the shell's own link object.
bool ReadLink(const std::wstring& path, LinkFields& fields) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  IPersistFile* file = nullptr;
  // Load is tried only when the interface was obtained. If it was not, file stays null and the
  // release below is skipped.
  bool loaded = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                SUCCEEDED(file->Load(path.c_str(), STGM_READ));
  if (file) file->Release();
  if (loaded) {
    wchar_t text[MAX_PATH * 2] = {};
    // SLGP_RAWPATH returns the path as stored, without expanding environment variables. The one
    // buffer serves all texts in turn, so each is copied out before the next call.
    link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    fields.target = text;
    link->GetArguments(text, MAX_PATH);
    fields.arguments = text;
    link->GetWorkingDirectory(text, MAX_PATH);
    fields.workingFolder = text;
    link->GetDescription(text, MAX_PATH);
    fields.description = text;
    link->GetIconLocation(text, MAX_PATH, &fields.iconIndex);
    fields.iconPath = text;
    link->GetShowCmd(&fields.showCommand);
    link->GetHotkey(&fields.hotkey);
  }
  link->Release();
  return loaded;
}

class ShellOps : public ::testing::Test {
 protected:
  // S_FALSE, for a thread that already has COM set up, also passes and also needs the matching
  // CoUninitialize.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
  std::string Ansi(const std::wstring& path) { return cb::WideToAnsiString(path); }
  cb::test::TempFolder folder_;
};

TEST_F(ShellOps, ShortcutReadsBackThroughTheShellLink) {
  const std::wstring target = folder_.File(L"计算器.exe");
  ASSERT_TRUE(cb::test::WriteRawFile(target, "MZ"));
  const std::wstring link = folder_.File(L"计算器.lnk");
  cb::CreateShortcut(Ansi(link), cb::Utf8ToAnsi("澄禾计算器"), Ansi(target), SW_SHOWMINNOACTIVE, "1", "CTRL+ALT+J",
                     Ansi(target) + ",2", "");
  LinkFields fields;
  ASSERT_TRUE(ReadLink(link, fields));
  EXPECT_EQ(fields.target, target);
  EXPECT_EQ(fields.arguments, L"1");
  // The call names this folder only as part of the target path, so the working folder is taken
  // from there.
  EXPECT_EQ(fields.workingFolder, folder_.Path());
  EXPECT_EQ(fields.description, L"澄禾计算器");
  // The icon text "path,2" is split into the path and the index 2.
  EXPECT_EQ(fields.iconPath, target);
  EXPECT_EQ(fields.iconIndex, 2);
  // The low byte 0x4A is the key J; the high byte 0x06 is HOTKEYF_CONTROL (2) plus HOTKEYF_ALT
  // (4).
  EXPECT_EQ(fields.hotkey, 0x064A);
  // The show command as stored in the file's header (Wine's link object
  // reads it back as 1 whatever the file says).
  const std::string bytes = ReadRawFile(link);
  // The show command is a four-byte field at 0x3C, so the file must reach at least 0x40. Its low
  // byte is enough for a value this small.
  ASSERT_GE(bytes.size(), 0x40u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0x3C]), SW_SHOWMINNOACTIVE);
}

TEST_F(ShellOps, EmptyTextsLeaveItemsUnset) {
  const std::wstring target = folder_.File(L"a.exe");
  const std::wstring link = folder_.File(L"a.lnk");
  cb::CreateShortcut(Ansi(link), "", Ansi(target), 0, "", "", "", "");
  LinkFields fields;
  ASSERT_TRUE(ReadLink(link, fields));
  EXPECT_EQ(fields.target, target);
  EXPECT_EQ(fields.arguments, L"");
  EXPECT_EQ(fields.description, L"");
  EXPECT_EQ(fields.hotkey, 0);
  // The 0 passed as show command reads back as a normal window, not as a hidden one.
  EXPECT_EQ(fields.showCommand, SW_SHOWNORMAL);
}

// Waits up to two seconds for a file that another process writes.
std::string WaitForFile(const std::wstring& path) {
  for (int i = 0; i < 100; ++i) {
    const std::string text = ReadRawFile(path);
    // A missing file and one still empty both count as not ready. The writer may not have
    // finished, so callers compare only the beginning of the text.
    if (!text.empty()) return text;
    Sleep(20);
  }
  return "";
}

TEST_F(ShellOps, ExecuteFileRunsTheTarget) {
  const std::wstring marker = folder_.File(L"ran.txt");
  const INT_PTR result = cb::ExecuteFile(L"cmd.exe", L"/c echo ran>\"" + marker + L"\"", L"open");
  // Results follow ShellExecute: above 32 means started, 32 or less is an error.
  EXPECT_GT(result, 32);
  EXPECT_EQ(WaitForFile(marker).substr(0, 3), "ran");
  EXPECT_LE(cb::ExecuteFile(folder_.File(L"missing.exe"), L"", L""), 32);
}

TEST_F(ShellOps, OpenUrlPassesBlankFromTheProgramFolderAndShowsTheOwnerAgain) {
  const std::wstring script = folder_.File(L"open.bat");
  // The script writes its first argument to a relative path, so the place where opened.txt appears
  // reveals the working folder it was started in.
  ASSERT_TRUE(cb::test::WriteRawFile(script, "@echo %1>opened.txt\r\n"));
  const std::wstring savedPath = cb::AppInfo.AppPath;
  // AppInfo is shared by the whole program, so the old path is put back at the end.
  cb::AppInfo.AppPath = folder_.Path();
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(owner, nullptr);
  cb::OpenUrl(owner, Ansi(script));
  EXPECT_TRUE(IsWindowVisible(owner));
  EXPECT_EQ(WaitForFile(folder_.File(L"opened.txt")).substr(0, 6), "_blank");  // written in the program folder
  cb::OpenUrl(nullptr, Ansi(folder_.File(L"missing.bat")));                    // no owner, nothing to open: no harm
  DestroyWindow(owner);
  cb::AppInfo.AppPath = savedPath;
}

}  // namespace
