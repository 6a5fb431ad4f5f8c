// The real calcboard.exe in an empty folder: typed into by keyboard messages,
// closed, started again, and started a second time while it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "tests/support/win/screenshot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPicture1 = 106;

struct Process {
  PROCESS_INFORMATION info{};
  bool Running() const { return info.hProcess && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
  DWORD WaitExit(DWORD ms) {
    DWORD code = 9999;
    if (WaitForSingleObject(info.hProcess, ms) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
  ~Process() {
    if (info.hProcess) {
      if (Running()) TerminateProcess(info.hProcess, 99);
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    }
  }
};

// The top-level windows of class "Calcboard" that belong to `pid` (0: any process).
std::vector<HWND> MainWindows(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{pid, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (std::wstring(name) == L"Calcboard" && (s->pid == 0 || owner == s->pid)) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class CalcboardExe : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / L"cb_calcboard_exe";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(L"Z:" + cb::Utf8ToWide(CB_BINARY_DIR) + L"/calcboard.exe", folder_ / L"calcboard.exe");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Starts calcboard.exe in its folder; with `waitWindow`, until its main window exists.
  void Start(Process& p, bool waitWindow, HWND* window = nullptr) {
    std::wstring exe = (folder_ / L"calcboard.exe").wstring();
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{sizeof startup};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder_.wstring().c_str(), &startup, &p.info));
    if (!waitWindow) return;
    for (int i = 0; i < 300; ++i) {
      std::vector<HWND> found = MainWindows(p.info.dwProcessId);
      if (!found.empty() && IsWindowVisible(found[0])) {
        Sleep(300);  // the shown handler (settings, document) runs right after
        if (window) *window = found[0];
        return;
      }
      Sleep(50);
    }
    FAIL() << "calcboard's main window did not appear";
  }

  static void Key(HWND pad, UINT vk) {
    PostMessageW(pad, WM_KEYDOWN, vk, 1);
    PostMessageW(pad, WM_KEYUP, vk, 0xC0000001);
    Sleep(30);
  }
  // ASCII through key-down messages (the loop's TranslateMessage makes the
  // characters), other characters as an input method delivers them.
  static void Type(HWND pad, std::wstring_view text) {
    for (wchar_t c : text) {
      if (c >= L'0' && c <= L'9') Key(pad, c);
      else if (c == L'+') Key(pad, VK_ADD);
      else if (c == L'/') Key(pad, VK_DIVIDE);
      else if (c == L'\r') Key(pad, VK_RETURN);
      else {
        PostMessageW(pad, WM_CHAR, c, 1);
        Sleep(30);
      }
    }
    Sleep(300);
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
  std::wstring Setting(const wchar_t* key) {
    return cb::IniRead((folder_ / L"zir.ini").wstring(), L"设置", key, L"?");
  }

  fs::path folder_;
};

TEST_F(CalcboardExe, TypesEvaluatesSavesAndRestores) {
  RECT placed{};
  std::string firstImage;
  {
    Process first;
    HWND main = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(first, true, &main));
    HWND pad = GetDlgItem(main, kPicture1);
    ASSERT_NE(pad, nullptr);
    // A first run fills the pad with the help text; clear it as Ctrl+K would.
    PostMessageW(main, WM_COMMAND, 118, 0);
    Type(pad, L"1+2\r");
    Type(pad, L"三加四\r");
    Type(pad, L"1/0\r");
    for (int i = 2; i <= 14; ++i) Type(pad, std::to_wstring(i) + L"\r");
    SetWindowPos(main, nullptr, 130, 90, 520, 360, SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(300);
    GetWindowRect(main, &placed);
    const std::string shot = std::string(CB_BINARY_DIR) + "/screenshots/calcboard_exe_typed.png";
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
    ASSERT_NO_FATAL_FAILURE(Start(again, true, &main));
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
  ASSERT_NO_FATAL_FAILURE(Start(first, true, &main));
  ShowWindow(main, SW_MINIMIZE);
  Sleep(200);
  {
    Process second;
    ASSERT_NO_FATAL_FAILURE(Start(second, false));
    EXPECT_EQ(second.WaitExit(10000), 0u);
    EXPECT_TRUE(MainWindows(second.info.dwProcessId).empty());
  }
  Sleep(300);
  EXPECT_FALSE(IsIconic(main));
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
      {L"光标y", L"99999"},       {L"光标x", L"-7"},        {L"滚动条Y", L"5000"},  {L"滚动条X", L"2147483647"},
      {L"字体尺寸", L"0"},        {L"小数点", L"-5"},       {L"边缘", L"-100000"},  {L"透明度", L"250"},
      {L"每千", L"abc"},          {L"键音", L"..\\..\\x"}, {L"行号", L"&HFFFFFFFF"}, {L"键盘位置", L"9"},
  };
  for (const auto& [key, value] : hostile) cb::IniWrite(ini, L"设置", key, value);
  cb::IniWrite(ini, L"公式", L"数量", L"10");
  cb::IniWrite(ini, L"ThemesWin", L"1", L"我的|2A2891|25CD51|2C103D|1C9045");
  cb::IniWrite(ini, L"ThemesWin", L"WThemID", L"7");
  ASSERT_EQ(cb::SaveFileBytes((folder_ / L"zir.TXT").wstring(), cb::Utf8ToAnsi("1+1\r\n中文*3")), cb::kSaveOk);

  Process p;
  HWND main = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(p, true, &main));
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

}  // namespace
