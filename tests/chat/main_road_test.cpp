// The chat's main road across processes: the real calcboard.exe with the real
// Careline.dll beside it, pointed at a stand-in chat server. A saved account
// logs in by itself, text typed into the chat's input box leaves as XIXI and
// a message the server pushes lands in the message store.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "calculator/core/main_commands.h"
#include "chat/chat_window.h"
#include "chat/core/message_blocks.h"
#include "chat/message_store_files.h"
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

// The first connection from `first` on that sent a frame of `command`, or -1.
int ConnectionWith(testing::ChatStandInServer& server, const std::string& command, int first = 0) {
  for (int i = first; i < server.ConnectionCount(); ++i) {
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
    OpenChatAndLogIn(calcboard, main, chat, connection);
  }

  // Opens the chat of a running calcboard; the saved account logs in by
  // itself about three seconds after the window shows, on a new connection.
  void OpenChatAndLogIn(test::Process& calcboard, HWND main, HWND& chat, int& connection) {
    const int first = server_.ConnectionCount();
    PostMessageW(main, WM_COMMAND, kCommandChat, 0);
    ASSERT_TRUE(test::WaitFor(
        [&] {
          const auto found = test::WindowsOfClass(calcboard.info.dwProcessId, kChatWindowClass);
          chat = found.empty() ? nullptr : found[0];
          return chat && IsWindowVisible(chat);
        },
        20000));
    ASSERT_TRUE(test::WaitFor([&] { return (connection = ConnectionWith(server_, "DRCL", first)) >= 0; }, 20000));
    HWND input = GetDlgItem(chat, kChatInput);
    ASSERT_TRUE(test::WaitFor([&] { return IsWindowEnabled(input) != FALSE; }, 10000));
  }

  // The files of appends not yet stored, beside the store.
  std::vector<std::wstring> PendingFiles() const {
    std::vector<std::wstring> files;
    for (const auto& entry : fs::directory_iterator(data_)) {
      const std::wstring name = entry.path().filename().wstring();
      if (name.starts_with(L"xiaoxi_") && name.ends_with(L".wait")) files.push_back(entry.path().wstring());
    }
    return files;
  }
  // True when no process holds a pending file any more.
  bool PendingFilesLetGo() const {
    for (const std::wstring& path : PendingFiles()) {
      const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) return false;
      CloseHandle(file);
    }
    return true;
  }
  // Every pending file's bytes, read beside the process that writes them.
  std::string PendingBytes() const {
    std::string bytes;
    for (const std::wstring& path : PendingFiles()) {
      const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      char buffer[65536];
      DWORD done = 0;
      while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done > 0) bytes.append(buffer, done);
      CloseHandle(file);
    }
    return bytes;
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

// `count` message blocks of conversation `index`, ids from `first_id` on.
std::vector<std::string> Blocks(std::uint32_t first_id, int count, int index, const std::string& text) {
  std::vector<std::string> blocks;
  for (int i = 0; i < count; ++i) {
    MessageRecord record;
    record.MessageId = first_id + static_cast<std::uint32_t>(i);
    record.Time = 46000.5;
    record.Sender = "bob";
    record.Text = text + " " + std::to_string(i);
    blocks.push_back(MakeMessageBlock(record, index));
  }
  return blocks;
}

std::string Concatenated(const std::vector<std::string>& blocks) {
  std::string bytes;
  for (const std::string& block : blocks) bytes += block;
  return bytes;
}

// True when the blocks found in `stored` are there in their order.
bool InOrder(const std::vector<std::string>& blocks, const std::string& stored) {
  std::size_t last = 0;
  for (const std::string& block : blocks) {
    const std::size_t at = stored.find(block);
    if (at == std::string::npos) continue;
    if (at < last) return false;
    last = at;
  }
  return true;
}

std::size_t Missing(const std::vector<std::string>& blocks, const std::string& stored) {
  std::size_t missing = 0;
  for (const std::string& block : blocks) missing += stored.find(block) == std::string::npos;
  return missing;
}

// A burst the server has sent whole, the chat closed at once: the window
// goes at once, calcboard answers a command posted during the close within
// about a second, and every block is in the store by the next login (which
// then keeps the store's window), though far fewer were handled before the
// close.
TEST_F(MainRoad, AChatClosedDuringABurstKeepsEveryBlockAndCalcboardAnswers) {
  test::Process calcboard;
  HWND main = nullptr, chat = nullptr;
  int connection = -1;
  StartAndLogIn(calcboard, main, chat, connection);
  if (HasFatalFailure()) return;

  // Both conversations: the one on screen writes to the view, the other counts.
  std::vector<std::string> blocks = Blocks(5000, 1000, 0, "shown");
  for (std::string& block : Blocks(7000, 1000, 1, "counted")) blocks.push_back(std::move(block));
  for (std::size_t i = 1; i < blocks.size(); i += 2) std::swap(blocks[i], blocks[blocks.size() - i]);
  ASSERT_TRUE(server_.Push(connection, Concatenated(blocks)));  // the server's queue is empty

  PostMessageW(chat, WM_CLOSE, 0, 0);
  const DWORD closed_at = GetTickCount();
  PostMessageW(main, WM_COMMAND, kCommandKeyboard, 0);
  ASSERT_TRUE(test::WaitFor([&] { return !test::WindowsOfClass(calcboard.info.dwProcessId, L"calcboard_Form3").empty(); },
                            10000));
  const DWORD answered_ms = GetTickCount() - closed_at;
  ASSERT_TRUE(test::WaitFor([&] { return !IsWindow(chat); }, 10000));
  std::printf("a command posted during the close handled after %lu ms\n", static_cast<unsigned long>(answered_ms));
  // Far below the seconds a handling of every block would take; loose for a loaded machine.
  EXPECT_LT(answered_ms, 2000u) << "a command posted during the close waited";

  // The reads left at the close go to the store off the window's thread.
  ASSERT_TRUE(test::WaitFor([&] { return PendingFilesLetGo(); }, 20000));
  const std::string stored = LoadFileText(data_ + L"xiaoxi.ls");
  EXPECT_EQ(Missing(blocks, stored), 0u) << "of " << blocks.size() << " pushed blocks";
  EXPECT_TRUE(InOrder(blocks, stored)) << "the store's window keeps the newest by their place";
  EXPECT_TRUE(PendingFiles().empty());
  // The next login keeps the store's window, the newest 1001 blocks.
  OpenChatAndLogIn(calcboard, main, chat, connection);
  if (HasFatalFailure()) return;
  const std::vector<std::string> newest(blocks.end() - 1001, blocks.end());
  EXPECT_EQ(Missing(newest, LoadFileText(data_ + L"xiaoxi.ls")), 0u);
  EXPECT_LE(PendingFiles().size(), 1u) << "only the open window's own file stays";

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_NE(calcboard.WaitExit(30000), 9999u);
}

// Another process holds the store's lock while 20 messages arrive and are
// shown; the chat is then closed, or calcboard killed, inside the hold. Once
// the holder lets go, the next login finds all 20 in the store.
class StoreHeldElsewhere : public MainRoad, public ::testing::WithParamInterface<bool> {
 protected:
  // Holds the data folder's lock the way another calcboard's store would.
  void Hold() {
    lock_ = CreateMutexW(nullptr, FALSE, DataFolderLockName(data_).c_str());
    ASSERT_NE(lock_, nullptr);
    ASSERT_EQ(WaitForSingleObject(lock_, 5000), WAIT_OBJECT_0);
  }
  void LetGo() {
    if (!lock_) return;
    ReleaseMutex(lock_);
    CloseHandle(lock_);
    lock_ = nullptr;
  }
  void TearDown() override {
    LetGo();
    MainRoad::TearDown();
  }
  HANDLE lock_ = nullptr;
};

TEST_P(StoreHeldElsewhere, TheMessagesShownMeanwhileAreStoredAfterACloseOrAKill) {
  const bool kill = GetParam();
  test::Process calcboard;
  HWND main = nullptr, chat = nullptr;
  int connection = -1;
  StartAndLogIn(calcboard, main, chat, connection);
  if (HasFatalFailure()) return;
  Hold();
  if (HasFatalFailure()) return;

  const std::vector<std::string> blocks = Blocks(9000, 20, 0, "while held");
  for (const std::string& block : blocks) ASSERT_TRUE(server_.Push(connection, block));
  // Handled (shown) means handed to the store's queue, whose file keeps it.
  ASSERT_TRUE(test::WaitFor([&] { return Missing(blocks, PendingBytes()) == 0; }, 20000));
  EXPECT_EQ(Missing(blocks, LoadFileText(data_ + L"xiaoxi.ls")), blocks.size()) << "stored without the lock";

  if (kill) {
    TerminateProcess(calcboard.info.hProcess, 99);
    ASSERT_NE(calcboard.WaitExit(10000), 9999u);
  } else {
    const DWORD closed_at = GetTickCount();
    PostMessageW(chat, WM_CLOSE, 0, 0);
    ASSERT_TRUE(test::WaitFor([&] { return !IsWindow(chat); }, 10000));
    const DWORD closed_ms = GetTickCount() - closed_at;
    std::printf("closed inside the hold after %lu ms\n", static_cast<unsigned long>(closed_ms));
    EXPECT_LT(closed_ms, 3000u) << "the close waited for the lock";
  }
  LetGo();  // the close or the kill came inside the hold

  test::Process again;
  if (kill) {
    StartAndLogIn(again, main, chat, connection);
  } else {
    ASSERT_TRUE(test::WaitFor([&] { return PendingFilesLetGo(); }, 20000));
    OpenChatAndLogIn(calcboard, main, chat, connection);
  }
  if (HasFatalFailure()) return;
  EXPECT_EQ(Missing(blocks, LoadFileText(data_ + L"xiaoxi.ls")), 0u) << "of " << blocks.size();

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_NE((kill ? again : calcboard).WaitExit(30000), 9999u);
}

// Not a test: the rate at which the open chat, in calcboard with its real
// message view, handles a long burst on the conversation on screen. Run by
// hand (--gtest_also_run_disabled_tests); the figure is kept with the
// benchmarks. A message counts as handled once it is in the store, which the
// window's queue appends right after it is shown.
TEST_F(MainRoad, DISABLED_HandlingRateOfAnOpenChat) {
  constexpr int kMessages = 3000;
  test::Process calcboard;
  HWND main = nullptr, chat = nullptr;
  int connection = -1;
  StartAndLogIn(calcboard, main, chat, connection);
  if (HasFatalFailure()) return;
  // Lines of chat as long as the input box takes (300 characters).
  const std::string line = WideToUtf8(std::wstring(150, L'话')) + std::string(140, 'a');
  const std::vector<std::string> blocks = Blocks(20000, kMessages, std::getenv("CB_RATE_GROUP") ? 1 : 0, line);
  const auto start = std::chrono::steady_clock::now();
  std::thread pusher([&] { server_.Push(connection, Concatenated(blocks)); });
  std::vector<double> at;  // seconds until each thousandth message was handled
  std::size_t next = 999;
  const bool all = test::WaitFor(
      [&] {
        const std::string stored = LoadFileText(data_ + L"xiaoxi.ls");
        while (next < blocks.size() && stored.find(blocks[next]) != std::string::npos) {
          at.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
          next += 1000;
        }
        return next >= blocks.size();
      },
      600000);
  pusher.join();
  ASSERT_TRUE(all);
  for (std::size_t i = 0; i < at.size(); ++i) {
    const double previous = i == 0 ? 0.0 : at[i - 1];
    std::printf("messages %zu-%zu: %.2f s, %.0f a second\n", i * 1000 + 1, (i + 1) * 1000, at[i] - previous,
                1000 / (at[i] - previous));
  }
  std::printf("%d messages in %.2f s: %.0f a second\n", kMessages, at.back(), kMessages / at.back());
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_NE(calcboard.WaitExit(30000), 9999u);
}

INSTANTIATE_TEST_SUITE_P(CloseOrKill, StoreHeldElsewhere, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Kill" : "Close"; });

}  // namespace
}  // namespace cb
