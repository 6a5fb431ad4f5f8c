// The message store file across logins in the chat window, with the stand-in
// server: a store behind a tail of junk keeps its messages, and a busy
// server's large messages are all stored and shown. The store's reading and
// rewriting rules are tested natively (tests/chat/core/message_store_file_test.cpp).
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "chat/chat_state.h"
#include "chat/chat_window.h"
#include "chat/message_sound.h"
#include "common/win/file_io.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/chat/core/store_fixtures.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

class MessageStoreLoginsTest : public testing::ChatWindowFixture {
 protected:
  // Silent: a call sound for each of hundreds of messages is no part of what is measured here.
  void SetUp() override {
    ChatWindowFixture::SetUp();
    SetMessageSoundPlayer([] {});
  }
  void TearDown() override {
    SetMessageSoundPlayer(nullptr);
    ChatWindowFixture::TearDown();
  }
  std::string StoreFile() const { return LoadFileText(StorePath()); }
  // The server accepts the login on the open connection; true once the
  // store has been loaded into conversation 0 with `records` records.
  bool LogIn(HWND hwnd, int records) {
    SeededConversations().clear();
    if (!server_.Push(Connection(), test::Accepted(test::StandardLogin()))) return false;
    return test::WaitFor(
        [&] { return Chat.ConversationTable().size() == 2 && Chat.ConversationTable()[0].MessageCount == records; }, 20000,
        hwnd);
  }
  static std::vector<std::uint32_t> Ids() { return test::Ids(Chat.ConversationTable()[0]); }
};

// CPU time of the calling thread, user and kernel.
double ThreadCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

std::vector<std::uint32_t> IdRange(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// Some 2 MiB of messages and then 20 MiB of junk, as a torn disk write
// leaves: the first login reads back past the junk and leaves it out of the
// file, a message arrives, and the next login still has every one of the
// newest messages.
TEST_F(MessageStoreLoginsTest, AStoreFollowedByJunkSurvivesTwoLoginsWithAMessageBetween) {
  constexpr std::uint32_t kBlocks = 12000;
  std::string store;
  for (std::uint32_t id = 1; id <= kBlocks; ++id) {
    store += test::Block(0, id, "message " + std::to_string(id) + " " + test::RandomText(120, id));
  }
  const std::string junk = test::RandomText(20u << 20, 99);

  HWND hwnd = Open();
  ASSERT_EQ(SaveFileBytes(StorePath(), store + junk), kSaveOk);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  ASSERT_TRUE(LogIn(hwnd, 1001)) << "records after the first login: "
                                 << (Chat.ConversationTable().empty() ? -1 : Chat.ConversationTable()[0].MessageCount);
  EXPECT_EQ(Ids(), IdRange(kBlocks - 1000, kBlocks));

  const std::string next = test::Block(0, kBlocks + 1, "after the junk", "bob");
  ASSERT_TRUE(server_.Push(Connection(), next));
  // The open conversation keeps the window a login loads: the oldest goes.
  ASSERT_TRUE(test::WaitFor([] { return !Ids().empty() && Ids().back() == kBlocks + 1; }, 10000, hwnd));
  EXPECT_EQ(Ids(), IdRange(kBlocks - 999, kBlocks + 1));
  EXPECT_NE(view_.Document().find(L"after&nbsp;the&nbsp;junk"), std::wstring::npos);

  ASSERT_TRUE(LogIn(hwnd, 1001)) << "records after the second login: " << Chat.ConversationTable()[0].MessageCount;
  EXPECT_EQ(Ids(), IdRange(kBlocks - 999, kBlocks + 1));
  // The first login's rewrite left the junk out.
  const std::string file = StoreFile();
  EXPECT_TRUE(file.ends_with(next) && file.find(junk.substr(0, 4096)) == std::string::npos)
      << "the store holds " << file.size() << " bytes";
  EXPECT_NE(file.find(test::Block(0, kBlocks - 999, "message " + std::to_string(kBlocks - 999) + " " +
                                                       test::RandomText(120, kBlocks - 999))),
            std::string::npos);
}

// A busy server pushes 200 messages of 40 KB each: every one is stored byte
// for byte and shown. How long it takes is printed; the figure is kept with
// the store's benchmarks.
TEST_F(MessageStoreLoginsTest, TwoHundredLargeMessagesAreStoredAndShown) {
  constexpr std::uint32_t kMessages = 200;
  HWND hwnd = Open();
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() > Connection(); }, 10000, hwnd));
  ASSERT_TRUE(LogIn(hwnd, 0));
  ChatWindow.List1.SetListIndex(0);

  std::string blocks;
  for (std::uint32_t id = 1; id <= kMessages; ++id) {
    blocks += test::Block(0, id, "large " + std::to_string(id) + " " + test::RandomText(48 * 1024, id), "bob");
  }
  ASSERT_GE(blocks.size(), kMessages * 40u * 1000);

  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = ThreadCpuSeconds();
  std::thread pusher([&] { server_.Push(Connection(), blocks); });
  const bool all = test::WaitFor(
      [&] { return Chat.ConversationTable()[0].MessageCount == static_cast<int>(kMessages); }, 120000, hwnd);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ThreadCpuSeconds() - cpu_start;
  pusher.join();
  std::printf("%u messages of %zu bytes in %.2f s (the window's thread busy %.2f s)\n", kMessages,
              blocks.size() / kMessages, seconds, cpu);
  RecordProperty("seconds", std::to_string(seconds));
  ASSERT_TRUE(all) << Chat.ConversationTable()[0].MessageCount << " of " << kMessages << " arrived";

  // A worker writes the appends: the file may lag behind the view.
  EXPECT_TRUE(test::WaitFor([&] { return StoreFile() == blocks; }, 10000, hwnd));
  for (const std::uint32_t id : {1u, kMessages}) {
    EXPECT_NE(view_.Document().find(L"large&nbsp;" + std::to_wstring(id) + L"&nbsp;"), std::wstring::npos) << id;
  }
}

}  // namespace
}  // namespace cb
