// The chat's main road across processes: the real calcboard.exe with the real
// Careline.dll beside it, pointed at a stand-in chat server. A saved account
// logs in by itself, text typed into the chat's input box leaves as XIXI and
// a message the server pushes lands in the message store.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/core/main_commands.h"
#include "chat/chat_window.h"
#include "chat/core/message_blocks.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "framework/careline/core/base64_standard.h"
#include "framework/careline/core/md5.h"
#include "framework/careline/core/rc4_crypt.h"
#include "tests/calculator/calcboard_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/chat_stand_in_server.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

std::wstring Built(const wchar_t* name) { return L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/" + name; }

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += '\x01';
    text += items[i];
  }
  return text;
}

// The connection that sent a frame of `command`, or -1.
int ConnectionWith(testing::ChatStandInServer& server, const std::string& command) {
  for (int i = 0; i < server.ConnectionCount(); ++i) {
    for (const auto& frame : server.Frames(i)) {
      if (frame.command == command) return i;
    }
  }
  return -1;
}

const testing::ChatFrameSeen* FrameOf(const std::vector<testing::ChatFrameSeen>& frames, const std::string& command) {
  for (const auto& frame : frames) {
    if (frame.command == command) return &frame;
  }
  return nullptr;
}

class MainRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / L"cb_main_road";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(Built(L"calcboard.exe"), folder_ / L"calcboard.exe");
    fs::copy_file(Built(L"Careline.dll"), folder_ / L"Careline.dll");
    data_ = appdata_.Path() + L"ChengHe\\CustomerService\\";
    fs::create_directories(data_);
    SetEnvironmentVariableW(L"APPDATA", appdata_.Path().c_str());
    SetEnvironmentVariableW(L"CARELINE_SERVER", (L"127.0.0.1:" + std::to_wstring(server_.port())).c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    SetEnvironmentVariableW(L"CARELINE_SERVER", nullptr);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Starts calcboard with a saved account and opens the chat, which logs in
  // by itself; `chat` and `connection` are set once the login is accepted
  // and the input box takes typing again (the last thing the login does).
  void StartAndLogIn(test::Process& calcboard, HWND& main, HWND& chat, int& connection) {
    const std::wstring ini = data_ + L"setup.ini";
    IniWrite(ini, L"setup", L"user", Utf8ToWide(Base64EncodeStandard("tester")));
    IniWrite(ini, L"setup", L"password", L"2B" + Utf8ToWide(Base64EncodeStandard(Rc4Crypt("2B", "secret"))));
    const std::string service = WideToAnsiString(L"澄禾软件客服");
    server_.Answer("DRCL", {"<qm><dr>" + CompressText(Joined({"tester", "1500", "88", "0", "0", "0",
                                                              "<yh>0\x02"
                                                              "bob\x02"
                                                              "20\x02"
                                                              "40\x02"
                                                              "0\x02"
                                                              "0\x02"
                                                              "0",
                                                              service, "group one"}))});
    // The logout at calcboard's exit waits for the server to end its connection.
    server_.Answer("TUCU", {"", {}, 0, testing::AfterAnswer::kClose});

    main = test::StartCalcboard(calcboard, (folder_ / L"calcboard.exe").wstring(), folder_.wstring());
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, kCommandChat, 0);
    // The saved account logs in by itself about three seconds after the window shows.
    ASSERT_TRUE(test::WaitFor(
        [&] {
          const auto found = test::WindowsOfClass(calcboard.info.dwProcessId, kChatWindowClass);
          chat = found.empty() ? nullptr : found[0];
          return chat && IsWindowVisible(chat);
        },
        20000));
    ASSERT_TRUE(test::WaitFor([&] { return (connection = ConnectionWith(server_, "DRCL")) >= 0; }, 20000));
    HWND input = GetDlgItem(chat, kChatInput);
    ASSERT_TRUE(test::WaitFor([&] { return IsWindowEnabled(input) != FALSE; }, 10000));
  }

  fs::path folder_;
  test::TempFolder appdata_;
  std::wstring data_;
  testing::ChatStandInServer server_;
};

TEST_F(MainRoad, CalcboardLogsInSendsTypedTextAndStoresAPushedMessage) {
  test::Process calcboard;
  HWND main = nullptr, chat = nullptr;
  int connection = -1;
  StartAndLogIn(calcboard, main, chat, connection);
  if (HasFatalFailure()) return;
  const auto frames = server_.Frames(connection);
  const auto* login = FrameOf(frames, "DRCL");
  ASSERT_NE(login, nullptr);
  ASSERT_GE(login->fields.size(), 2u);
  EXPECT_EQ(login->fields[0], "tester");
  EXPECT_EQ(login->fields[1], Md5TextVariant("secret", 2));

  // The accepted login fills both lists.
  HWND conversations = GetDlgItem(chat, kChatConversationList);
  HWND users = GetDlgItem(chat, kChatUserList);
  ASSERT_TRUE(test::WaitFor([&] { return SendMessageW(conversations, LB_GETCOUNT, 0, 0) == 2; }, 10000));
  EXPECT_EQ(SendMessageW(users, LB_GETCOUNT, 0, 0), 2);

  // Typed text leaves as XIXI for the selected conversation. The box takes
  // no typing until the accepted login hands it back, its status gone: the
  // last thing the login handler does.
  HWND input = GetDlgItem(chat, kChatInput);
  ASSERT_TRUE(test::WaitFor([&] { return IsWindowEnabled(input) != FALSE; }, 10000));
  EXPECT_EQ(GetWindowTextLengthW(input), 0);
  SendMessageW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"你好 calcboard"));
  PostMessageW(input, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(input, WM_KEYUP, VK_RETURN, 0xC0000001);
  ASSERT_TRUE(test::WaitFor([&] { return FrameOf(server_.Frames(connection), "XIXI") != nullptr; }, 10000));
  const auto sentFrames = server_.Frames(connection);
  const auto* sent = FrameOf(sentFrames, "XIXI");
  bool carriesText = false;
  for (const auto& field : sent->fields) carriesText = carriesText || field == WideToUtf8(L"你好 calcboard");
  EXPECT_TRUE(carriesText) << "the typed text did not reach the server as UTF-8";

  // A message the server pushes lands in the store.
  MessageRecord record;
  record.MessageId = 777;
  record.Time = 46000.5;
  record.Sender = "bob";
  record.Text = "stored on arrival";
  const std::string block = MakeMessageBlock(record, 0);
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(server_.Push(connection, block));
  const std::wstring store = data_ + L"xiaoxi.ls";
  EXPECT_TRUE(test::WaitFor([&] { return LoadFileText(store).find(block) != std::string::npos; }, 10000))
      << "the pushed block did not reach xiaoxi.ls";

  PostMessageW(chat, WM_CLOSE, 0, 0);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_NE(calcboard.WaitExit(30000), 9999u);
}

// A burst the server pushes, the chat closed right after it: every block is
// in the store once the window is gone. The burst fits what one end of a
// connection takes in before the other stops sending, so that all of it
// has reached calcboard when the window closes.
TEST_F(MainRoad, AChatClosedDuringABurstStoresEveryBlockThatCame) {
  test::Process calcboard;
  HWND main = nullptr, chat = nullptr;
  int connection = -1;
  StartAndLogIn(calcboard, main, chat, connection);
  if (HasFatalFailure()) return;

  std::string burst;
  std::vector<std::string> blocks;
  for (std::uint32_t id = 1; id <= 700; ++id) {
    MessageRecord record;
    record.MessageId = 5000 + id;
    record.Time = 46000.5;
    record.Sender = "bob";
    record.Text = "burst " + std::to_string(id);
    blocks.push_back(MakeMessageBlock(record, 1));
    burst += blocks.back();
  }
  ASSERT_TRUE(server_.Push(connection, burst));
  PostMessageW(chat, WM_CLOSE, 0, 0);
  ASSERT_TRUE(test::WaitFor([&] { return !IsWindow(chat); }, 30000));

  const std::string stored = LoadFileText(data_ + L"xiaoxi.ls");
  std::size_t missing = 0;
  for (const std::string& block : blocks) missing += stored.find(block) == std::string::npos;
  EXPECT_EQ(missing, 0u) << "of " << blocks.size() << " pushed blocks";

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_NE(calcboard.WaitExit(30000), 9999u);
}

}  // namespace
}  // namespace cb
