// calcboard.exe's chat command loads the real Careline.dll from its folder
// and opens the chat window in its own process.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calculator/core/main_commands.h"
#include "common/core/code_page.h"
#include "tests/calculator/calcboard_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"

namespace {

namespace fs = std::filesystem;

HWND ChatWindowOf(DWORD pid) {
  const auto found = cb::test::WindowsOfClass(pid, L"澄禾软件客服用户端_Form1");
  return found.empty() ? nullptr : found.front();
}

TEST(ChatCommandProcess, OpensTheRealChatWindowInCalcboardsProcess) {
  const fs::path folder = fs::temp_directory_path() / L"cb_chat_command";
  fs::remove_all(folder);
  fs::create_directories(folder / L"appdata");
  const std::wstring build = L"Z:" + cb::Utf8ToWide(cb::test::BuildDir());
  fs::copy_file(build + L"/calcboard.exe", folder / L"calcboard.exe");
  fs::copy_file(build + L"/Careline.dll", folder / L"Careline.dll");
  SetEnvironmentVariableW(L"APPDATA", (folder / L"appdata").wstring().c_str());
  {
    cb::test::Process p;
    ASSERT_TRUE(cb::test::LaunchCalcboard(p, (folder / L"calcboard.exe").wstring(), folder.wstring()));
    HWND main = cb::test::WaitForMainWindow(p);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, cb::kCommandChat, 0);
    HWND chat = nullptr;
    EXPECT_TRUE(cb::test::WaitFor([&] { return (chat = ChatWindowOf(p.info.dwProcessId)) != nullptr; }, 20000));
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(cb::test::WaitFor(
        [&] {
          wchar_t caption[64] = {};
          GetWindowTextW(chat, caption, 64);
          return std::wstring(caption) == L"澄禾软件客服聊天室 1.5.10";
        },
        20000));
    EXPECT_TRUE(fs::exists(folder / L"appdata" / L"ChengHe" / L"CustomerService" / L"img"));
    cb::test::SaveScreenshot(cb::test::BuildDir() + "/screenshots/calcboard_chat_window.png");
  }
  SetEnvironmentVariableW(L"APPDATA", nullptr);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
