#include "chat/core/message_store_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "chat/core/message_store_file.h"
#include "chat/core/pending_appends.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/pending_fixtures.h"
#include "tests/chat/core/session_fixtures.h"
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
  // Refuses the lock at once to every thread but this one (the window's).
  std::atomic<bool> busy_but_for_window{false};
  std::thread::id window = std::this_thread::get_id();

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
    file.LockFolder = [this](std::chrono::milliseconds wait) -> std::shared_ptr<void> {
      if ((busy_but_for_window && std::this_thread::get_id() != window) || !folder.try_lock_for(wait)) {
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

// Holds the folder's lock on a thread of its own, as another process would,
// until let go.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(std::timed_mutex& lock) {
    std::promise<void> holding;
    holder_ = std::thread([&lock, &holding, this] {
      const std::lock_guard<std::timed_mutex> held(lock);
      holding.set_value();
      let_go_.get_future().wait();
    });
    holding.get_future().wait();
  }
  ~HeldElsewhere() { LetGo(); }
  void LetGo() {
    if (!holder_.joinable()) return;
    let_go_.set_value();
    holder_.join();
  }

 private:
  std::promise<void> let_go_;
  std::thread holder_;
};

// Messages shown while another process holds the lock are in the queue's
// file before anything else happens (a kill then loses none); a close inside
// the hold does not wait it out and stores nothing unlocked; once the holder
// lets go, the next login stores them, in order, and the file goes.
TEST(MessageStoreQueue, AppendsLeftAtACloseInsideAnotherProcesssHoldAreStoredByTheNextLogin) {
  SharedStoreFile shared;
  test::MemoryPendingFolder pending;
  std::string expected;
  {
    HeldElsewhere other(shared.folder);
    const auto started = std::chrono::steady_clock::now();
    {
      MessageStoreQueue queue(shared.Seam(), pending.Seam().Create(PendingKind::kChat));
      for (std::uint32_t id = 1; id <= 20; ++id) {
        const std::string block = test::Block(0, id);
        EXPECT_TRUE(queue.Post(block));
        expected += block;
      }
      ASSERT_EQ(pending.Files().size(), 1u);
      EXPECT_EQ(UnstoredBytes(pending.Files()[0]), std::optional<std::string_view>(expected));
      EXPECT_FALSE(queue.Flush(std::chrono::milliseconds(200)));
      EXPECT_EQ(queue.Waiting(), 20u);
    }
    // The worker let go of its wait within a slice, not the holder's time.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(shared.Content(), "");
  }
  MessageStoreFile store = shared.Seam();
  store.Pending = pending.Seam();
  const PendingTaken taken = StorePendingAppends(store, store.Pending, std::nullopt);
  EXPECT_EQ(taken.Files, 1u);
  EXPECT_EQ(taken.Stored, expected);
  EXPECT_EQ(shared.Content(), expected);
  EXPECT_TRUE(pending.Files().empty());
}

// A queue that stores everything leaves no file behind; the file keeps only
// what is not stored yet, so the next login stores nothing twice.
TEST(MessageStoreQueue, WhatIsStoredLeavesTheFile) {
  SharedStoreFile shared;
  test::MemoryPendingFolder pending;
  {
    MessageStoreQueue queue(shared.Seam(), pending.Seam().Create(PendingKind::kChat));
    queue.Post(test::Block(0, 1));
    ASSERT_TRUE(queue.Flush(std::chrono::seconds(10)));
    ASSERT_EQ(pending.Files().size(), 1u);
    EXPECT_EQ(UnstoredBytes(pending.Files()[0]), std::optional<std::string_view>(""));
    shared.busy_but_for_window = true;
    queue.Post(test::Block(0, 2));
    queue.Post(test::Block(0, 3));
    EXPECT_FALSE(queue.Flush(std::chrono::milliseconds(100)));
  }
  ASSERT_EQ(pending.Files().size(), 1u);
  EXPECT_EQ(UnstoredBytes(pending.Files()[0]), std::optional<std::string_view>(test::Block(0, 2) + test::Block(0, 3)));
  shared.busy_but_for_window = false;
  {
    MessageStoreQueue queue(shared.Seam(), pending.Seam().Create(PendingKind::kChat));
    queue.Post(test::Block(0, 4));
    ASSERT_TRUE(queue.Flush(std::chrono::seconds(10)));
  }
  MessageStoreFile store = shared.Seam();
  StorePendingAppends(store, pending.Seam(), std::nullopt);
  EXPECT_EQ(shared.Content(), test::Block(0, 1) + test::Block(0, 4) + test::Block(0, 2) + test::Block(0, 3));
  EXPECT_TRUE(pending.Files().empty());
}

// Past its cap in memory, the queue keeps taking appends into its file
// alone, in order, and stores none of them out of turn; the next login
// stores them all.
TEST(MessageStoreQueue, PastItsCapAppendsWaitInTheFileInOrder) {
  SharedStoreFile shared;
  test::MemoryPendingFolder pending;
  shared.busy_but_for_window = true;
  const std::string chunk(MessageStoreQueue::kMaxWaitingBytes / 3, 'x');
  std::string expected;
  {
    MessageStoreQueue queue(shared.Seam(), pending.Seam().Create(PendingKind::kChat));
    for (char id = 'a'; id <= 'f'; ++id) {
      const std::string bytes = "<qm><xi>" + std::string(1, id) + chunk;
      EXPECT_TRUE(queue.Post(bytes));
      expected += bytes;
    }
    EXPECT_EQ(queue.Waiting(), 6u);
    shared.busy_but_for_window = false;
    // What memory holds is stored; the rest waits for the next login.
    EXPECT_FALSE(queue.Flush(std::chrono::seconds(2)));
    EXPECT_EQ(queue.Waiting(), 4u);
  }
  EXPECT_EQ(shared.Content(), expected.substr(0, 2 * (chunk.size() + 9)));
  StorePendingAppends(shared.Seam(), pending.Seam(), std::nullopt);
  EXPECT_EQ(shared.Content(), expected);
}

// The login's wait for the queue is bounded: with another process holding
// the store, the login goes on after about a second, says the store is
// busy, and the waiting message is stored once the holder lets go.
TEST(MessageStoreQueue, ALoginWaitsAboutASecondForABusyStoreAndSaysSo) {
  SharedStoreFile shared;
  test::MemoryPendingFolder pending;
  test::ChatRig rig;
  MessageStoreFile store = shared.Seam();
  store.Pending = pending.Seam();
  ChatSession session(store);
  test::RecordingChatHost host;
  ChatSessionSeed::Conversations(session).assign(1, Conversation{});
  MessageStoreQueue queue(shared.Seam(), pending.Seam().Create(PendingKind::kChat));
  session.UseStoreQueue(&queue);
  HeldElsewhere other(shared.folder);
  std::vector<ServerMessage> messages;
  ServerStreamSplitter splitter;
  splitter.Feed(test::Block(0, 7) + test::Accepted(test::StandardLogin()), messages);
  splitter.Flush(messages);
  ASSERT_EQ(messages.size(), 2u);
  session.OnServerMessage(host, messages[0]);

  const auto started = std::chrono::steady_clock::now();
  session.OnServerMessage(host, messages[1]);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_LT(waited, std::chrono::seconds(3));  // about kStoreSettleWait; the holder keeps it for good
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find(L"占用"), std::wstring::npos);
  // Shown all the same, after the stored ones.
  EXPECT_EQ(test::Ids(session.ConversationTable()[0]), std::vector<std::uint32_t>{7});

  other.LetGo();
  EXPECT_TRUE(queue.Flush(std::chrono::seconds(10)));
  EXPECT_EQ(shared.Content(), test::Block(0, 7));
  session.UseStoreQueue(nullptr);
}

// A clear whose wait for the queue would run out (the worker cannot get
// the lock, the clear can) takes the conversation's waiting appends out
// first: none lands after the rewrite, the other conversation's all do.
TEST(MessageStoreQueue, AClearDropsItsConversationsWaitingAppends) {
  SharedStoreFile shared;
  shared.content = test::Block(1, 1) + test::Block(0, 2);
  test::MemoryPendingFolder pending;
  MessageStoreQueue queue(shared.Seam(), pending.Seam().Create(PendingKind::kChat));
  ChatSession session(shared.Seam());
  test::RecordingChatHost host;
  ChatSessionSeed::Conversations(session).assign(2, Conversation{});
  session.UseStoreQueue(&queue);
  shared.busy_but_for_window = true;
  std::string kept = test::Block(0, 2);
  for (std::uint32_t id = 10; id < 20; ++id) {
    const std::string block = test::Block(static_cast<std::int32_t>(id % 2), id);
    queue.Post(block);
    if (id % 2 == 0) kept += block;
  }
  host.conversation = 1;
  session.ClearSelectedHistory(host);
  EXPECT_TRUE(host.boxes.empty()) << "the clear said it failed";
  EXPECT_EQ(shared.Content(), test::Block(0, 2));
  // The file the next login would read holds no block of it either.
  ASSERT_EQ(pending.Files().size(), 1u);
  Conversations journalled(2);
  LoadMessageStore(*UnstoredBytes(pending.Files()[0]), journalled, 0);
  EXPECT_EQ(journalled[1].MessageCount, 0);

  shared.busy_but_for_window = false;
  ASSERT_TRUE(queue.Flush(std::chrono::seconds(10)));
  EXPECT_EQ(shared.Content(), kept);
  session.UseStoreQueue(nullptr);
}

}  // namespace
}  // namespace cb
