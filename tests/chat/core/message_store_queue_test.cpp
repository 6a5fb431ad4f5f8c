#include "chat/core/message_store_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "chat/core/message_store_file.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_seed.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

// The store file of a data folder that another process shares: its lock
// gives up after a short wait, as the real one does after ten seconds.
struct SharedStoreFile {
  std::mutex bytes_mutex;
  std::string content;
  std::timed_mutex folder;
  std::atomic<int> lock_refusals{0};

  static constexpr std::chrono::milliseconds kLockWait{20};

  MessageStoreFile Seam() {
    MessageStoreFile file;
    file.ReadRange = [this](std::uint64_t offset, std::size_t max_bytes) {
      const std::lock_guard<std::mutex> lock(bytes_mutex);
      const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(offset, content.size()));
      return std::optional<StoreRead>(StoreRead{content.substr(start, max_bytes), content.size()});
    };
    file.Append = [this](std::string_view bytes) {
      const std::lock_guard<std::mutex> lock(bytes_mutex);
      content.append(bytes);
      return true;
    };
    file.Replace = [this](std::string_view bytes) {
      const std::lock_guard<std::mutex> lock(bytes_mutex);
      content.assign(bytes);
      return true;
    };
    file.LockFolder = [this](std::chrono::milliseconds) -> std::shared_ptr<void> {
      if (!folder.try_lock_for(kLockWait)) {
        ++lock_refusals;
        return nullptr;
      }
      return std::shared_ptr<void>(&folder, [](std::timed_mutex* held) { held->unlock(); });
    };
    return file;
  }
  std::string Content() {
    const std::lock_guard<std::mutex> lock(bytes_mutex);
    return content;
  }
};

// Another process rewrites the store for far longer than an append waits for
// the lock. A message that arrives meanwhile is shown at once (the window's
// thread never waits for the lock), is not written without the lock, and is
// in the file after the rewrite, not lost to it.
TEST(MessageStoreQueue, AMessageDuringAnotherProcesssLongRewriteIsStoredAfterIt) {
  SharedStoreFile shared;
  shared.content = test::Block(0, 1) + std::string(100, 'j');
  const std::string rewritten = test::Block(0, 1);

  std::mutex step_mutex;
  std::condition_variable step;
  bool holding = false, received = false;
  std::thread other([&] {
    const std::lock_guard<std::timed_mutex> lock(shared.folder);
    std::unique_lock<std::mutex> steps(step_mutex);
    holding = true;
    step.notify_all();
    step.wait(steps, [&] { return received; });
    // Long past the wait of whoever asked for the lock meanwhile.
    while (shared.lock_refusals < 3) std::this_thread::yield();
    const std::lock_guard<std::mutex> bytes(shared.bytes_mutex);
    shared.content = rewritten;
  });
  {
    std::unique_lock<std::mutex> steps(step_mutex);
    step.wait(steps, [&] { return holding; });
  }

  test::ChatRig rig;
  ChatSessionSeed::Conversations(rig.session).assign(1, Conversation{});
  MessageStoreQueue queue(shared.Seam());
  rig.session.UseStoreQueue(&queue);
  const std::string block = test::Block(0, 2, "while the lock is held");
  rig.Receive(block);
  // Handled without waiting: the other process still holds the lock.
  EXPECT_EQ(test::Ids(ChatSessionSeed::Conversations(rig.session)[0]), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(queue.Waiting(), 1u);
  {
    const std::lock_guard<std::mutex> steps(step_mutex);
    received = true;
  }
  step.notify_all();
  other.join();

  ASSERT_TRUE(queue.Flush(std::chrono::seconds(10)));
  EXPECT_EQ(shared.Content(), rewritten + block);
  EXPECT_EQ(queue.Failed(), 0u);
  rig.session.UseStoreQueue(nullptr);
}

// Appends keep their order, and a login or a clear finds in the file every
// append handed over before it.
TEST(MessageStoreQueue, KeepsTheOrderAndSettlesBeforeALoadOrAClear) {
  SharedStoreFile shared;
  MessageStoreQueue queue(shared.Seam());
  std::string expected;
  for (std::uint32_t id = 1; id <= 200; ++id) {
    const std::string block = test::Block(static_cast<std::int32_t>(id % 2), id);
    queue.Post(block);
    expected += block;
  }
  ASSERT_TRUE(queue.Flush(std::chrono::seconds(10)));
  EXPECT_EQ(shared.Content(), expected);

  ChatSession session(shared.Seam());
  test::RecordingChatHost host;
  ChatSessionSeed::Conversations(session).assign(2, Conversation{});
  session.UseStoreQueue(&queue);
  host.conversation = 1;
  std::vector<ServerMessage> messages;
  ServerStreamSplitter splitter;
  splitter.Feed(test::Block(1, 201), messages);
  splitter.Flush(messages);
  ASSERT_EQ(messages.size(), 1u);
  session.OnServerMessage(host, messages[0]);
  // The clear's rewrite comes after the append it was handed: the message
  // goes with its conversation's history, not back into the file after it.
  session.ClearSelectedHistory(host);
  EXPECT_EQ(queue.Waiting(), 0u);
  Conversations loaded(2);
  LoadMessageStoreFile(shared.Seam(), loaded, 0);
  EXPECT_EQ(loaded[1].MessageCount, 0);
  EXPECT_EQ(loaded[0].MessageCount, 100);
  session.UseStoreQueue(nullptr);
}

}  // namespace
}  // namespace cb
