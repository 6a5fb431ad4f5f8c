// The real calcboard.exe in an empty folder: typed into by keyboard messages,
// closed, started again, and started a second time while it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calculator/core/main_commands.h"
#include "common/core/code_page.h"
#include "common/win/clipboard.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "tests/calculator/calcboard_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"

namespace {

namespace fs = std::filesystem;

using cb::test::MainWindows;
using cb::test::Process;

class CalcboardExe : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / L"cb_calcboard_exe";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(L"Z:" + cb::Utf8ToWide(cb::test::BuildDir()) + L"/calcboard.exe", folder_ / L"calcboard.exe");
  }
  void TearDown() override {
    std::error_code ignored;
    // A test that made a file read-only may have stopped before undoing it.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ignored))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(folder_, ignored);
  }

  // Starts calcboard.exe in its folder; with `window`, waits for its shown main window.
  void Start(Process& p, HWND* window = nullptr) {
    ASSERT_TRUE(cb::test::LaunchCalcboard(p, (folder_ / L"calcboard.exe").wstring(), folder_.wstring()))
        << "CreateProcess failed, error " << GetLastError();
    if (!window) return;
    *window = cb::test::WaitForMainWindow(p);
    ASSERT_NE(*window, nullptr) << "calcboard's main window did not appear";
  }

  // Each key waits until the pad has taken it: its caret moves on every typed
  // character and on Enter. Posting the next key earlier could put a key-down
  // ahead of the characters the loop makes from the keys before it.
  static void AwaitCaretMove(HWND pad, const std::function<void()>& press) {
    RECT before{};
    cb::test::CaretIn(pad, &before);
    press();
    EXPECT_TRUE(cb::test::WaitFor(
        [&] {
          RECT now{};
          return cb::test::CaretIn(pad, &now) && !EqualRect(&now, &before);
        },
        10000))
        << "the pad did not take a key";
  }
  static void Key(HWND pad, UINT vk) {
    AwaitCaretMove(pad, [&] {
      PostMessageW(pad, WM_KEYDOWN, vk, 1);
      PostMessageW(pad, WM_KEYUP, vk, 0xC0000001);
    });
  }
  // ASCII through key-down messages (the loop's TranslateMessage makes the
  // characters), other characters as an input method delivers them.
  static void Type(HWND pad, std::wstring_view text) {
    for (wchar_t c : text) {
      if (c >= L'0' && c <= L'9') Key(pad, c);
      else if (c == L'+') Key(pad, VK_ADD);
      else if (c == L'/') Key(pad, VK_DIVIDE);
      else if (c == L'\r') Key(pad, VK_RETURN);
      else AwaitCaretMove(pad, [&] { PostMessageW(pad, WM_CHAR, c, 1); });
    }
  }

  std::vector<std::wstring> DocumentLines() {
    std::string bytes = cb::LoadFileText((folder_ / L"zir.TXT").wstring());
    std::vector<std::wstring> lines;
    if (bytes.size() < 2) return lines;
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    for (std::size_t at = 0, end; (end = text.find(L"\r\n", at)) != std::wstring::npos; at = end + 2) {
      lines.push_back(text.substr(at, end - at));
    }
    return lines;
  }
  // A visible message box of `p`, or nullptr after 20 seconds.
  static HWND WaitForBox(Process& p) {
    HWND box = nullptr;
    cb::test::WaitFor(
        [&] {
          for (HWND found : cb::test::WindowsOfClass(p.info.dwProcessId, L"#32770"))
            if (IsWindowVisible(found)) box = found;
          return box != nullptr;
        },
        20000);
    return box;
  }
  std::wstring Setting(const wchar_t* key) { return cb::IniRead((folder_ / L"zir.ini").wstring(), L"设置", key, L"?"); }

  fs::path folder_;
};

TEST_F(CalcboardExe, TypesEvaluatesSavesAndRestores) {
  RECT placed{};
  std::string firstImage;
  {
    Process first;
    HWND main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(first, &main));
    HWND pad = GetDlgItem(main, cb::test::kCalcboardPadId);
    ASSERT_NE(pad, nullptr);
    // A first run fills the pad with the help text; clear it as Ctrl+K would.
    PostMessageW(main, WM_COMMAND, cb::kCommandClearPad, 0);
    Type(pad, L"1+2\r");
    Type(pad, L"三加四\r");
    Type(pad, L"1/0\r");
    for (int i = 2; i <= 14; ++i) Type(pad, std::to_wstring(i) + L"\r");
    SetWindowPos(main, nullptr, 130, 90, 520, 360, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(cb::test::WaitFor([&] {
      GetWindowRect(main, &placed);
      return placed.left == 130 && placed.top == 90;
    }));
    const std::string shot = cb::test::BuildDir() + "/screenshots/calcboard_exe_typed.png";
    DeleteFileW((L"Z:" + cb::Utf8ToWide(shot)).c_str());  // the saver waits for a complete PNG at the path
    cb::test::SaveScreenshot(shot);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitExit(10000), 0u);
  }
  std::vector<std::wstring> lines = DocumentLines();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[0], L"1＋2=3");
  EXPECT_EQ(lines[1], L"三＋四=7");  // 加 typed becomes ＋ with 替换 on
  EXPECT_EQ(lines[2].rfind(L"1÷0=", 0), 0u) << cb::WideToUtf8(lines[2]);
  EXPECT_NE(lines[2].find(L"错误"), std::wstring::npos) << cb::WideToUtf8(lines[2]);
  EXPECT_EQ(lines[3], L"2=2");
  EXPECT_EQ(Setting(L"光标y"), L"17");
  EXPECT_EQ(Setting(L"光标x"), L"1");
  const std::wstring firstLine = Setting(L"滚动条Y");
  EXPECT_GT(std::stoi(firstLine), 1);  // the caret was scrolled into view
  firstImage = cb::LoadFileText((folder_ / L"zir.TXT").wstring());
  EXPECT_EQ(firstImage.size() % 2, 0u);

  // The second run: no help text, the same document, caret, view and placement.
  {
    Process again;
    HWND main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(again, &main));
    RECT now{};
    GetWindowRect(main, &now);
    EXPECT_EQ(now.left, placed.left);
    EXPECT_EQ(now.top, placed.top);
    EXPECT_EQ(now.right - now.left, placed.right - placed.left);
    EXPECT_EQ(now.bottom - now.top, placed.bottom - placed.top);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(again.WaitExit(10000), 0u);
  }
  EXPECT_EQ(cb::LoadFileText((folder_ / L"zir.TXT").wstring()), firstImage);
  EXPECT_EQ(Setting(L"光标y"), L"17");
  EXPECT_EQ(Setting(L"滚动条Y"), firstLine);
  EXPECT_EQ(cb::IniRead((folder_ / L"zir.ini").wstring(), L"公式", L"数量", L""), L"10");
}

TEST_F(CalcboardExe, SecondCopyBringsTheFirstForwardAndEnds) {
  Process first;
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(first, &main));
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(cb::test::WaitFor([&] { return IsIconic(main) != FALSE; }));
  {
    Process second;
    ASSERT_NO_FATAL_FAILURE(Start(second));
    EXPECT_EQ(second.WaitExit(10000), 0u);
    EXPECT_TRUE(MainWindows(second.info.dwProcessId).empty());
  }
  EXPECT_TRUE(cb::test::WaitFor([&] { return !IsIconic(main); }, 10000));
  EXPECT_EQ(MainWindows(0).size(), 1u);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitExit(10000), 0u);
}

// A settings file edited by hand with hostile values, the user's own colour
// schemes with WThemID naming none of them, and an 8-bit zir.TXT: the program
// starts, keeps the schemes, reads the document through code page 936 and
// writes it back as UTF-16.
TEST_F(CalcboardExe, HostileSettingsAndAnEightBitDocument) {
  const std::wstring ini = (folder_ / L"zir.ini").wstring();
  const std::pair<const wchar_t*, const wchar_t*> hostile[] = {
      {L"光标y", L"99999"}, {L"光标x", L"-7"},       {L"滚动条Y", L"5000"},    {L"滚动条X", L"2147483647"},
      {L"字体尺寸", L"0"},  {L"小数点", L"-5"},      {L"边缘", L"-100000"},    {L"透明度", L"250"},
      {L"每千", L"abc"},    {L"键音", L"..\\..\\x"}, {L"行号", L"&HFFFFFFFF"}, {L"键盘位置", L"9"},
  };
  for (const auto& [key, value] : hostile) cb::IniWrite(ini, L"设置", key, value);
  cb::IniWrite(ini, L"公式", L"数量", L"10");
  cb::IniWrite(ini, L"ThemesWin", L"1", L"我的|2A2891|25CD51|2C103D|1C9045");
  cb::IniWrite(ini, L"ThemesWin", L"WThemID", L"7");
  ASSERT_EQ(cb::SaveFileBytes((folder_ / L"zir.TXT").wstring(), cb::Utf8ToAnsi("1+1\r\n中文*3")), cb::kSaveOk);

  Process p;
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(p, &main));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.WaitExit(10000), 0u);

  EXPECT_EQ(cb::IniRead(ini, L"ThemesWin", L"1", L""), L"我的|2A2891|25CD51|2C103D|1C9045");
  EXPECT_EQ(cb::IniRead(ini, L"ThemesWin", L"29", L"none"), L"none");
  const std::vector<std::wstring> lines = DocumentLines();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[0], L"1+1");
  EXPECT_EQ(lines[1], L"中文*3");
  EXPECT_EQ(Setting(L"光标y"), L"1000");
  EXPECT_EQ(Setting(L"光标x"), L"1");
}

// Starts calcboard over the folder as it stands and closes it again.
void RunOnce(const fs::path& folder) {
  Process p;
  ASSERT_TRUE(cb::test::StartCalcboard(p, (folder / L"calcboard.exe").wstring(), folder.wstring()))
      << "calcboard's main window did not appear";
  PostMessageW(cb::test::MainWindows(p.info.dwProcessId)[0], WM_CLOSE, 0, 0);
  EXPECT_EQ(p.WaitExit(10000), 0u);
}

// The same text with each code unit's two bytes swapped (UTF-16LE <-> BE).
std::string SwapUnits(std::string bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

// Documents other editors write: each is read in its own encoding and the
// close writes the same text back as UTF-16 with its mark; lines after 1000
// come back unchanged; 8-bit bytes that are no code page 936 text are kept
// as "zir.TXT.bak" first.
TEST_F(CalcboardExe, ForeignDocumentsKeepTheirTextThroughAClose) {
  std::wstring longText;
  for (int i = 1; i <= 2000; ++i) longText += L"行" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\r\n";
  std::wstring blankLines;
  for (int i = 3; i <= 1000; ++i) blankLines += L"\r\n";
  const std::string twoLines = "\xFF\xFE" + cb::WideToUtf16LeBytes(L"一行\r\n1+1\r\n" + blankLines);
  const std::string bigEndian = "\xFE\xFF" + SwapUnits(cb::WideToUtf16LeBytes(L"一行\r\n1+1"));
  struct Case {
    const char* name;
    std::string bytes;  // zir.TXT before the run
    std::string after;  // zir.TXT after the close
    bool backup;        // zir.TXT.bak holds the bytes before the run
  };
  const std::vector<Case> cases = {
      {"2000 lines", "\xFF\xFE" + cb::WideToUtf16LeBytes(longText), "\xFF\xFE" + cb::WideToUtf16LeBytes(longText),
       false},
      {"UTF-8 with mark", "\xEF\xBB\xBF\xE4\xB8\x80\xE8\xA1\x8C\r\n1+1", twoLines, false},
      {"UTF-16BE", bigEndian, twoLines, false},
      {"UTF-16LE without mark", cb::WideToUtf16LeBytes(L"一行=12345678\r\n1+1"),
       "\xFF\xFE" + cb::WideToUtf16LeBytes(L"一行=12345678\r\n1+1\r\n" + blankLines), false},
      {"no 936 text", "\xD2\xBB\xD0\xD0\x81\x7F\r\n1+1", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring document = (folder_ / L"zir.TXT").wstring();
    const std::wstring backup = (folder_ / L"zir.TXT.bak").wstring();
    DeleteFileW(backup.c_str());
    ASSERT_EQ(cb::SaveFileBytes(document, c.bytes), cb::kSaveOk);
    ASSERT_NO_FATAL_FAILURE(RunOnce(folder_));
    const std::string after = cb::LoadFileText(document);
    if (!c.after.empty()) {
      EXPECT_TRUE(after == c.after) << after.size() << " bytes";
    }
    EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
    if (c.backup) {
      EXPECT_TRUE(cb::LoadFileText(backup) == c.bytes);
    }
    else EXPECT_EQ(GetFileAttributesW(backup.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

// Formulas the user wrote stay when "数量" is missing from "公式".
TEST_F(CalcboardExe, FormulasWithoutACountAreNotReplacedByTheDefaults) {
  const std::wstring ini = (folder_ / L"zir.ini").wstring();
  for (int i = 0; i < 3; ++i)
    cb::IniWrite(ini, L"公式", std::to_wstring(i), L"Mine" + std::to_wstring(i) + L"|a*2|我的");
  ASSERT_NO_FATAL_FAILURE(RunOnce(folder_));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(cb::IniRead(ini, L"公式", std::to_wstring(i), L""), L"Mine" + std::to_wstring(i) + L"|a*2|我的");
  EXPECT_EQ(cb::IniRead(ini, L"公式", L"3", L"none"), L"none");
  EXPECT_EQ(cb::IniRead(ini, L"公式", L"数量", L""), L"3");
}

// A document too large to read in one piece (a sparse file just over 2 GiB
// with real text at its start) is neither replaced by an empty pad nor by
// anything else: the close keeps it, saves the session's pad beside it, says
// so, and still ends the program.
TEST_F(CalcboardExe, DocumentThatCannotBeReadWholeIsKeptOnClose) {
  const std::wstring path = (folder_ / L"zir.TXT").wstring();
  const std::string head(
      "\xFF\xFE"
      "1\0+\0"
      "1\0\r\0\n\0",
      12);
  LARGE_INTEGER size{};
  size.QuadPart = (2LL << 30) + 4096;
  {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr));
    EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));  // the rest is a hole: no disk space taken
    CloseHandle(file);
  }

  Process p;
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(p, &main));
  PostMessageW(main, WM_CLOSE, 0, 0);
  HWND box = WaitForBox(p);
  ASSERT_NE(box, nullptr) << "the close did not say that it kept the document";
  const std::wstring told = cb::test::MessageBoxText(box);
  EXPECT_NE(told.find(L"zir.TXT"), std::wstring::npos);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(p.WaitExit(10000), 0u);
  // The session's pad went to a side file beside it, which the box names.
  std::vector<fs::path> sides;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
    if (entry.path().filename().wstring().rfind(L"zir-", 0) == 0) sides.push_back(entry.path());
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_NE(told.find(sides[0].wstring()), std::wstring::npos) << cb::WideToUtf8(told);
  EXPECT_EQ(sides[0].extension(), L".TXT");
  EXPECT_GE(fs::file_size(sides[0]), 4002u);

  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ((static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, size.QuadPart);
  std::string start(head.size(), '\0');
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD read = 0;
  ReadFile(file, start.data(), static_cast<DWORD>(start.size()), &read, nullptr);
  CloseHandle(file);
  EXPECT_EQ(start, head);
}

// The pad never writes a line that the next start cannot read whole: the
// product of two 30000-digit numbers would make a line of 120002 characters,
// which is written as an error instead; so the next session's work is saved
// too, and the session after it starts and closes without a word.
TEST_F(CalcboardExe, ALongResultLineAndTheNextSessionsWorkAreKept) {
  const std::string expression = std::string(30000, '9') + "*" + std::string(30000, '9');
  const std::wstring first = cb::Utf8ToWide(expression) + L"=错误：结果太长";
  {
    Process p;
    HWND main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(p, &main));
    HWND pad = GetDlgItem(main, cb::test::kCalcboardPadId);
    PostMessageW(main, WM_COMMAND, cb::kCommandClearPad, 0);
    ASSERT_EQ(cb::SetClipboardText(expression), -1);
    AwaitCaretMove(pad, [&] { PostMessageW(main, WM_COMMAND, cb::kCommandPaste, 0); });
    Key(pad, VK_RETURN);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(p.WaitExit(20000), 0u);
  }
  std::vector<std::wstring> lines = DocumentLines();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_TRUE(lines[0] == first) << lines[0].size() << " characters";
  {
    Process p;
    HWND main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(p, &main));
    Type(GetDlgItem(main, cb::test::kCalcboardPadId), L"2+2\r");
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(p.WaitExit(20000), 0u) << "the close did not end the program (a box?)";
  }
  lines = DocumentLines();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_TRUE(lines[0] == first) << lines[0].size() << " characters";
  EXPECT_EQ(lines[1], L"2＋2=4");
  {
    Process p;
    HWND main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(p, &main));
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(p.WaitExit(20000), 0u) << "the close did not end the program (a box?)";
  }
  EXPECT_EQ(DocumentLines(), lines);
}

// A close whose save fails says so, with the reason and the file, and keeps
// the work: Cancel keeps the window open with the line in it; once the file
// can be written, the next close saves it.
TEST_F(CalcboardExe, AFailedSaveOnCloseIsToldAndTheWorkKept) {
  const std::wstring document = (folder_ / L"zir.TXT").wstring();
  ASSERT_EQ(cb::SaveFileBytes(document, std::string("\xFF\xFE", 2)), cb::kSaveOk);
  ASSERT_TRUE(SetFileAttributesW(document.c_str(), FILE_ATTRIBUTE_READONLY));
  Process p;
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(p, &main));
  HWND pad = GetDlgItem(main, cb::test::kCalcboardPadId);
  PostMessageW(main, WM_COMMAND, cb::kCommandClearPad, 0);
  Type(pad, L"5+5\r");
  PostMessageW(main, WM_CLOSE, 0, 0);
  HWND box = WaitForBox(p);
  ASSERT_NE(box, nullptr) << "the failed save was not told";
  const std::wstring text = cb::test::MessageBoxText(box);
  EXPECT_NE(text.find(L"保存文档失败"), std::wstring::npos) << cb::WideToUtf8(text);
  EXPECT_NE(text.find(L"无法创建文件"), std::wstring::npos) << cb::WideToUtf8(text);
  EXPECT_NE(text.find(document), std::wstring::npos) << cb::WideToUtf8(text);
  const std::string shot = cb::test::BuildDir() + "/screenshots/calcboard_exe_save_failed.png";
  DeleteFileW((L"Z:" + cb::Utf8ToWide(shot)).c_str());
  cb::test::SaveScreenshot(shot);
  PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(cb::test::WaitFor([&] { return !IsWindow(box); }));
  // The close handler has returned once the window answers again.
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &answer));
  EXPECT_TRUE(IsWindow(main)) << "Cancel keeps the window open";
  EXPECT_TRUE(p.Running());

  // Now the document can be written and the settings cannot: the settings'
  // box offers a retry, which fails again, and closing without them.
  const std::wstring settings = (folder_ / L"zir.ini").wstring();
  ASSERT_TRUE(SetFileAttributesW(document.c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_READONLY));
  PostMessageW(main, WM_CLOSE, 0, 0);
  for (UINT press : {IDTRYAGAIN, IDCONTINUE}) {
    SCOPED_TRACE(press);
    HWND settingsBox = WaitForBox(p);
    ASSERT_NE(settingsBox, nullptr) << "the failed settings save was not told";
    const std::wstring said = cb::test::MessageBoxText(settingsBox);
    EXPECT_NE(said.find(L"保存设置失败"), std::wstring::npos) << cb::WideToUtf8(said);
    EXPECT_NE(said.find(settings), std::wstring::npos) << cb::WideToUtf8(said);
    EXPECT_TRUE(GetDlgItem(settingsBox, IDTRYAGAIN) && GetDlgItem(settingsBox, IDCONTINUE) &&
                GetDlgItem(settingsBox, IDCANCEL));
    PostMessageW(settingsBox, WM_COMMAND, press, 0);
    ASSERT_TRUE(cb::test::WaitFor([&] { return !IsWindow(settingsBox); }));
  }
  EXPECT_EQ(p.WaitExit(20000), 0u);
  SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::vector<std::wstring> lines = DocumentLines();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[0], L"5＋5=10");
}

}  // namespace
