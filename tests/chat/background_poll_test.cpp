// The background poll thread in the test process against the stand-in
// server: real probe, HTTP POST, store file, host notification and update
// file, with the thread's one-second steps taken at once.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chat/background_poll.h"
#include "chat/data_folder.h"
#include "chat/core/chat_frames.h"
#include "chat/core/poll_requests.h"
#include "chat/core/server_address.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "common/win/local_time.h"
#include "framework/careline/adapter_list.h"
#include "framework/careline/core/md5.h"
#include "framework/careline/core/unix_time.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/store_fixtures.h"
#include "tests/common/win/component_test_folder.h"

namespace cb {
namespace {

// Lies above WM_USER (0x400), so system messages cannot be mistaken for it.
constexpr UINT kHostMessage = 0x505;
// 2026-12-12 12:00:00 local time as a date serial.
constexpr double kNow = 46368.5;

// A window that records the host notifications it receives.
struct NotifiedHost {
  HWND hwnd = nullptr;
  // Static because the window procedure gets no object. It runs on the thread that created the
  // window, so the vector needs no lock even though the poll thread causes the entries.
  static inline std::vector<std::pair<WPARAM, LPARAM>> seen;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHostMessage) {
      seen.emplace_back(wParam, lParam);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  NotifiedHost() {
    // The vector is shared by all tests of the process, so notifications of an earlier test must
    // be dropped.
    seen.clear();
    WNDCLASSW cls{};
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"cb_poll_host";
    // From the second test on the class exists already and this call fails. The result is ignored
    // because the earlier registration still serves.
    RegisterClassW(&cls);
    hwnd = CreateWindowW(L"cb_poll_host", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, cls.hInstance, nullptr);
  }
  ~NotifiedHost() { DestroyWindow(hwnd); }
};

class BackgroundPollTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    // After the fixture's InitAppInfo, which points AppInfo at the test program's folder.
    program_ = std::make_unique<testing::ProgramFolder>();
    // Must be in place before Start(), since the thread looks for its server as soon as its first
    // steps are through.
    SetEnvironmentVariableW(kChatServerVariable, (L"127.0.0.1:" + std::to_wstring(server_.port())).c_str());
    SetChatClockSource([] { return kNow; });
    // Stands in for the thread's waiting and doubles as its off switch: false ends the thread. The
    // step is counted before the comparison, so with max_steps_ at 150 the 150th call returns
    // false.
    SetBackgroundPollSleep([this](std::uint32_t) {
      ++steps_;
      Sleep(1);  // lets the test thread run; the schedule's second passes at once
      return !stop_ && steps_ < max_steps_;
    });
    // The probe gets its answer, and the server then closes that connection.
    server_.Answer("<sj>", {"<sj>", {}, 0, testing::AfterAnswer::kClose});
    ChatState.CurrentServer.Set("");
    ChatState.NewMessageCount = 0;
    ChatState.BackgroundDisable = false;
    ChatState.HostWindow = host_.hwnd;
    ChatState.HostMessage = kHostMessage;
    ChatState.Account.Update([](Account& account) { account.program_id = 40; });
  }
  void TearDown() override {
    // Joins the thread first, because everything reset below is state it reads or calls while
    // running.
    Stop();
    SetBackgroundPollSleep(nullptr);
    SetAdapterListForTesting(nullptr);
    SetEnvironmentVariableW(kChatServerVariable, nullptr);
    ChatState.CurrentServer.Set("");
    ChatState.ServerPort = kChatServerPort;
    ChatState.HostMessage = 0;
    ChatState.HostWindow = nullptr;
    ChatState.BackgroundDisable = false;
    ChatWindowFixture::TearDown();
    program_.reset();
  }

  void Start() {
    // Cleared before the thread starts, so WaitEnded() cannot take the end of an earlier run for
    // this one.
    ended_ = false;
    thread_ = std::thread([this] {
      BackgroundPollThread();
      ended_ = true;
    });
  }
  void Stop() {
    stop_ = true;
    // Some tests join the thread themselves to start it again, so it may no longer be joinable
    // here.
    if (thread_.joinable()) thread_.join();
  }
  bool WaitEnded() {
    return test::WaitFor([this] { return ended_.load(); });
  }
  std::wstring DataFile(const wchar_t* name) { return appdata_.Path() + L"ChengHe\\CustomerService\\" + name; }
  // The plain fields of HTTP request `i`.
  std::vector<std::string> PostedFields(std::size_t i) {
    // The body travels compressed. `at` throws for a request that never came, which fails the test
    // instead of reading past the end.
    const std::string text = UncompressText(server_.HttpRequests().at(i).body);
    // Starting with one field keeps empty ones: "a,,b" gives "a", "" and "b", and six commas give
    // the seven fields the tests expect.
    std::vector<std::string> fields(1);
    for (char c : text) {
      if (c == ',') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    return fields;
  }

  // A pointer because the folder must be made after the base SetUp and released after the base
  // TearDown, which a plain member could not do.
  std::unique_ptr<testing::ProgramFolder> program_;  // the library's folder: where the update goes
  NotifiedHost host_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::atomic<int> steps_{0};
  // Not atomic: tests change it only while no poll thread runs.
  int max_steps_ = 100000;
};

TEST_F(BackgroundPollTest, ProbesPollsStoresTwoBlocksAndTellsTheHostTwo) {
  ChatState.Account.Set({"alice", "0123456789abcdef0123456789abcdef", 40});
  const std::string blocks = test::Block(0, 11) + test::Block(0, 12);
  server_.AnswerHttp({200, "<qm><cc>" + blocks});
  max_steps_ = 150;  // the probe at step 10, the first poll at 21, the next not before 202
  Start();
  ASSERT_TRUE(WaitEnded());
  // The notification is handled on the test's thread and may still be waiting when the poll thread
  // has ended.
  ASSERT_TRUE(test::WaitFor([] { return !NotifiedHost::seen.empty(); }));
  // The probe: twelve bytes on a connection of its own, before the POST.
  ASSERT_TRUE(server_.WaitForFrames(0, 1));
  EXPECT_EQ(server_.Frames(0)[0].raw, BuildProbeFrame());
  EXPECT_EQ(ChatState.CurrentServer.Get(), "127.0.0.1");

  ASSERT_EQ(server_.HttpRequests().size(), 1u);
  const testing::HttpRequestSeen request = server_.HttpRequests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/<qm><cc>");
  const std::string time = std::to_string(DateToUnixTime(kNow, LocalTimeBiasMinutes()));
  const std::vector<std::string> fields = PostedFields(0);
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[0], "alice");
  EXPECT_EQ(fields[1], "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(fields[2], time);
  EXPECT_EQ(fields[3], "");
  EXPECT_EQ(fields[4], "40");
  // The hash is taken over the account name, the password hash and the time, joined without
  // separators, and a fixed suffix. It thus repeats fields 0 to 2.
  EXPECT_EQ(fields[5], Md5TextVariant("alice0123456789abcdef0123456789abcdef" + time + "vokira", 2));
  EXPECT_EQ(fields[6], "1.5.10");

  // The blocks are stored back to back, without the "<qm><cc>" in front of the answer.
  EXPECT_EQ(LoadFileText(DataFile(L"xiaoxi.ls")), blocks);
  EXPECT_EQ(ChatState.NewMessageCount, 2u);
  EXPECT_EQ(NotifiedHost::seen, (std::vector<std::pair<WPARAM, LPARAM>>{{2, 2}}));
}

// A hostile answer of a megabyte of markers and junk around one block: the
// block alone is stored and counted.
TEST_F(BackgroundPollTest, AJunkAnswerNeitherCountsNorStoresItsJunk) {
  ChatState.Account.Update([](Account& account) {
    account.user = "alice";
    account.password_hash = "0123456789abcdef0123456789abcdef";
  });
  // Starting at 5 tells a total from a count of new messages: one block must give 6, in the state
  // and in the notification alike.
  ChatState.NewMessageCount = 5;
  std::string markers;
  // 250000 markers of four bytes make a million bytes.
  for (int i = 0; i < 250000; ++i) markers += "<qm>";
  const std::string block = test::Block(0, 11);
  server_.AnswerHttp({200, "<qm><cc><qm><cc>" + markers + block + "junk<qm><xi>junk"});
  max_steps_ = 150;
  Start();
  ASSERT_TRUE(WaitEnded());
  ASSERT_TRUE(test::WaitFor([] { return !NotifiedHost::seen.empty(); }));
  ASSERT_EQ(server_.HttpRequests().size(), 1u);
  EXPECT_EQ(LoadFileText(DataFile(L"xiaoxi.ls")), block);
  EXPECT_EQ(ChatState.NewMessageCount, 6u);
  EXPECT_EQ(NotifiedHost::seen, (std::vector<std::pair<WPARAM, LPARAM>>{{6, 6}}));
}

TEST_F(BackgroundPollTest, AGuestIsPolledUnderTheGuestNameAndTheLocalAddress) {
  ChatState.Account.Set({"", "", 40});
  SetAdapterListForTesting([](std::vector<AdapterEntry>& adapters) {
    adapters = {{"10.9.8.7", "0.0.0.0"}, {"192.168.7.9", "192.168.7.1"}};
    return true;
  });
  max_steps_ = 150;
  Start();
  ASSERT_TRUE(WaitEnded());
  ASSERT_EQ(server_.HttpRequests().size(), 1u);
  const std::vector<std::string> fields = PostedFields(0);
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[0], "[\xD3\xCE\xBF\xCD\xB5\xC7\xC2\xBC]192.168.7.9");  // "[游客登录]" in code page 936
  EXPECT_EQ(fields[1], "");
  // The guest name is also written back to the shared account, and the program id of 40 survives.
  EXPECT_EQ(ChatState.Account.Get(), (Account{GuestUserName("192.168.7.9"), "", 40, true}));
}

TEST_F(BackgroundPollTest, NoPollWhileSwitchedOffOrWhileTheChatWindowExistsButTheProbeRuns) {
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "chat window open" : "BackgroundDisable");
    ChatState.CurrentServer.Set("");
    ChatState.Account.Update([](Account& account) { account.user = "alice"; });
    // The folder has to exist before the ini file can be written into it.
    ASSERT_NE(InitDataFolder(nullptr), 0);
    // The second pass writes 0, so there the open chat window alone holds back the poll.
    IniWrite(DataFile(L"setup.ini"), L"group", L"BackgroundDisable", window ? L"0" : L"-1");
    HWND chat = window ? CreateChatWindow(ChatWindow, nullptr, false, 0) : nullptr;
    test::PumpUntilIdle(chat);
    // Connections made up to here are left out of the count. Numbering starts at 0, so the probe
    // that follows is connection number `connections`.
    const int connections = server_.ConnectionCount();
    stop_ = false;
    steps_ = 0;
    max_steps_ = 400;  // past the turns at 21, 202 and 383
    Start();
    ASSERT_TRUE(WaitEnded());
    // Joined here because Start() assigns a new std::thread, and assigning over one that is still
    // joinable terminates the process.
    thread_.join();
    // One more in 400 steps: once the server is found, the probe is not repeated.
    EXPECT_EQ(server_.ConnectionCount(), connections + 1);
    ASSERT_TRUE(server_.WaitForFrames(connections, 1));
    EXPECT_EQ(server_.Frames(connections)[0].raw, BuildProbeFrame());
    EXPECT_TRUE(server_.HttpRequests().empty());
    if (chat) DestroyWindow(chat);
  }
}

TEST_F(BackgroundPollTest, AnUpdateIsWrittenWholeNextToTheLibraryAndEndsTheThread) {
  ChatState.Account.Update([](Account& account) { account.user = "alice"; });
  std::string image = "MZ";
  // The largest product, 199999 * 7919, is about 1.58 billion and still fits an int.
  for (int i = 0; i < 200000; ++i) image += static_cast<char>(i * 7919 % 251);
  server_.AnswerHttp({200, "<qm><up>" + CompressText(image)});
  // max_steps_ stays at its default of 100000, so the update ends the thread and not the short
  // limit of other tests.
  Start();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(server_.HttpRequests().size(), 1u);
  // Compared inside EXPECT_TRUE so that a failure does not print 200 KB of binary data.
  EXPECT_TRUE(program_->Read(L"Careline.dll.up") == image);
}

TEST_F(BackgroundPollTest, AnUpdateThatIsNoWholeImageIsNotWritten) {
  ChatState.Account.Update([](Account& account) { account.user = "alice"; });
  std::string image = "MZ";
  for (int i = 0; i < 200000; ++i) image += static_cast<char>(i * 7919 % 251);
  const std::string packed = CompressText(image);
  // Three ways to fail: no compressed data, a stream cut in half, and a whole stream whose content
  // does not begin with "MZ".
  for (const std::string& rest :
       {std::string("not zlib at all"), packed.substr(0, packed.size() / 2), CompressText("ELF" + image)}) {
    server_.AnswerHttp({200, "<qm><up>" + rest});
    const std::size_t before = server_.HttpRequests().size();
    // Each pass starts like a first run, with the server still to be found, so step counts are the
    // same in all three.
    ChatState.CurrentServer.Set("");
    stop_ = false;
    steps_ = 0;
    max_steps_ = 150;
    Start();
    ASSERT_TRUE(WaitEnded());
    thread_.join();
    EXPECT_EQ(server_.HttpRequests().size(), before + 1);
    EXPECT_FALSE(program_->Exists(L"Careline.dll.up"));
  }
}

TEST_F(BackgroundPollTest, APendingUpdateEndsTheThreadWithoutARequest) {
  ChatState.Account.Update([](Account& account) { account.user = "alice"; });
  ASSERT_EQ(SaveFileBytes(program_->path() + L"Careline.dll.up", std::string("MZ pending")), kSaveOk);
  Start();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(steps_, 21);  // found at step 10; the first turn after 11 more
  EXPECT_TRUE(server_.HttpRequests().empty());
  // The waiting file must be left as it was, neither fetched again nor overwritten.
  EXPECT_EQ(program_->Read(L"Careline.dll.up"), "MZ pending");
}

// The login refusal "<gx>": the update is fetched by an update request
// (no account, program id 0), the user told to restart, the window closed.
TEST_F(BackgroundPollTest, OutdatedRefusalDownloadsTheUpdateTellsTheUserAndCloses) {
  std::string image = "MZ";
  for (int i = 0; i < 5000; ++i) image += static_cast<char>(i % 97);
  const std::string packed = CompressText(image);
  const struct {
    const char* label;
    std::string reply;
    bool pending;       // an update file is there already
    std::string after;  // the update file afterwards
  } cases[] = {
      {"downloaded", "<qm><up>" + packed, false, image},
      {"cut short", "<qm><up>" + packed.substr(0, packed.size() / 2), false, ""},
      {"no update offered", "<qm><cc>", false, ""},
      {"already pending", "<qm><up>" + packed, true, "MZ old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears what the previous case downloaded, so that `after` speaks for this case alone.
    DeleteFileW((program_->path() + L"Careline.dll.up").c_str());
    if (c.pending) SaveFileBytes(program_->path() + L"Careline.dll.up", std::string("MZ old"));
    server_.AnswerHttp({200, c.reply});
    shown_.clear();
    const std::size_t before = server_.HttpRequests().size();
    HWND hwnd = Open();
    // No poll thread runs in this test, so nothing probes for a server and the address is given
    // directly.
    ChatState.CurrentServer.Set("127.0.0.1");
    Receive("<dr><gx>");
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, L"客服组件已经旧了，需要更新！\r\n重新开启主软件后会更新，请重启软件。");
    EXPECT_EQ(shown_[0].type, 0x40030u);
    EXPECT_TRUE(program_->Read(L"Careline.dll.up") == c.after);
    if (c.pending) {
      EXPECT_EQ(server_.HttpRequests().size(), before);
    } else {
      ASSERT_EQ(server_.HttpRequests().size(), before + 1);
      const std::vector<std::string> fields = PostedFields(before);
      ASSERT_EQ(fields.size(), 7u);
      // The joined text is empty only if all three fields are, so one check covers name, password
      // hash and field 3.
      EXPECT_EQ(fields[0] + fields[1] + fields[3], "");
      EXPECT_EQ(fields[4], "0");
      // The same formula as for an ordinary poll: with name and password hash empty, the time and
      // the suffix remain.
      EXPECT_EQ(fields[5], Md5TextVariant(fields[2] + "vokira", 2));
      EXPECT_EQ(fields[6], "1.5.10");
    }
    // The window goes away through its messages, so they are pumped before the check.
    test::PumpUntilIdle(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

}  // namespace
}  // namespace cb
