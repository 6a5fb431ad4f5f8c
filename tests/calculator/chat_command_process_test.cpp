// calcboard.exe's chat command loads the real Careline.dll from its folder
// and opens the chat window in its own process.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calculator/core/document_file.h"
#include "calculator/core/main_commands.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "tests/calculator/calcboard_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"

namespace {

namespace fs = std::filesystem;

HWND ChatWindowOf(DWORD pid) {
  const auto found = cb::test::WindowsOfClass(pid, L"澄禾软件客服用户端_Form1");
  return found.empty() ? nullptr : found.front();
}

// calcboard.exe and Careline.dll in a folder of the test, with an empty
// data folder of its own (so the chat window asks for a login).
class ChatCommandProcess : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / L"cb_chat_command";
    fs::remove_all(folder_);
    fs::create_directories(folder_ / L"appdata");
    const std::wstring build = L"Z:" + cb::Utf8ToWide(cb::test::BuildDir());
    fs::copy_file(build + L"/calcboard.exe", folder_ / L"calcboard.exe");
    fs::copy_file(build + L"/Careline.dll", folder_ / L"Careline.dll");
    SetEnvironmentVariableW(L"APPDATA", (folder_ / L"appdata").wstring().c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Starts calcboard and opens the chat window by its command.
  HWND StartWithChat(cb::test::Process& p, HWND* main) {
    if (!cb::test::LaunchCalcboard(p, (folder_ / L"calcboard.exe").wstring(), folder_.wstring())) return nullptr;
    *main = cb::test::WaitForMainWindow(p);
    if (!*main) return nullptr;
    PostMessageW(*main, WM_COMMAND, cb::kCommandChat, 0);
    HWND chat = nullptr;
    cb::test::WaitFor([&] { return (chat = ChatWindowOf(p.info.dwProcessId)) != nullptr; }, 20000);
    return chat;
  }

  fs::path folder_;
};

TEST_F(ChatCommandProcess, OpensTheRealChatWindowInCalcboardsProcess) {
  cb::test::Process p;
  HWND main = nullptr;
  HWND chat = StartWithChat(p, &main);
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(cb::test::WaitFor(
      [&] {
        wchar_t caption[64] = {};
        GetWindowTextW(chat, caption, 64);
        return std::wstring(caption) == L"澄禾软件客服聊天室 1.5.10";
      },
      20000));
  EXPECT_TRUE(fs::exists(folder_ / L"appdata" / L"ChengHe" / L"CustomerService" / L"img"));
  cb::test::SaveScreenshot(cb::test::BuildDir() + "/screenshots/calcboard_chat_window.png");
}

// The login box runs a loop of its own inside calcboard's: closing calcboard
// then still saves the pad and ends the process, chat window and box with it.
TEST_F(ChatCommandProcess, ClosingCalcboardWithTheLoginBoxOpenEndsItsProcess) {
  cb::test::Process p;
  HWND main = nullptr;
  ASSERT_NE(StartWithChat(p, &main), nullptr);
  ASSERT_TRUE(cb::test::WaitFor(
      [&] {
        for (HWND box : cb::test::WindowsOfClass(p.info.dwProcessId, L"澄禾软件客服用户端_Form2"))
          if (IsWindowVisible(box)) return true;
        return false;
      },
      20000));
  // Typed while the box is open: the first run's help text cleared, one line evaluated.
  PostMessageW(main, WM_COMMAND, cb::kCommandClearPad, 0);
  HWND pad = GetDlgItem(main, cb::test::kCalcboardPadId);
  for (wchar_t c : std::wstring(L"6*7\r")) PostMessageW(pad, WM_CHAR, c, 1);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.WaitExit(20000), 0u) << "the process ran on after its main window closed";
  cb::PadDocument document;
  cb::ReadStartupDocument(cb::LoadFileText((folder_ / L"zir.TXT").wstring()), document);
  EXPECT_EQ(document.Line(1), L"6×7=42");
}

}  // namespace
