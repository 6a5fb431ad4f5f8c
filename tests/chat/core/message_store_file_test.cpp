#include "chat/core/message_store_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

// The store file in memory. Every operation notes whether another one was
// running at the same moment: the lock must make them take turns.
struct FakeStoreFile {
  std::string content;
  bool fail_replace = false;
  int replaces = 0;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};

  void Enter() {
    if (inside.fetch_add(1) != 0) overlapped = true;
  }
  void Leave() { inside.fetch_sub(1); }

  MessageStoreFile Seam() {
    MessageStoreFile file;
    file.ReadAll = [this] {
      Enter();
      std::string copy = content;
      std::this_thread::yield();
      Leave();
      return copy;
    };
    file.Append = [this](std::string_view bytes) {
      Enter();
      content.append(bytes);
      Leave();
      return true;
    };
    file.Replace = [this](std::string_view bytes) {
      Enter();
      ++replaces;
      if (!fail_replace) content.assign(bytes);
      Leave();
      return !fail_replace;
    };
    return file;
  }
};

std::string Store(std::uint32_t count) {
  std::string bytes;
  for (std::uint32_t id = 1; id <= count; ++id) bytes += test::Block(0, id);
  return bytes;
}

TEST(LoadMessageStoreFile, TrimsOnlyWhenMoreThan500PiecesPrecedeTheWindow) {
  FakeStoreFile fake;
  fake.content = Store(1501);
  Conversations conversations(1);
  StoreFileLoad load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_EQ(load.Load.FirstPiece, 501);
  ASSERT_TRUE(load.Trimmed);
  EXPECT_EQ(fake.content, Store(1501).substr(load.Load.TrimOffset));
  EXPECT_EQ(fake.content.substr(0, 8), "<qm><xi>");

  fake.content = Store(1500);
  fake.replaces = 0;
  conversations.assign(1, Conversation{});
  load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_FALSE(load.Trimmed);
  EXPECT_EQ(fake.replaces, 0);
  EXPECT_EQ(conversations[0].MessageCount, 1001);
}

TEST(LoadMessageStoreFile, AFailedTrimKeepsTheFileAndTheRecords) {
  FakeStoreFile fake;
  fake.content = Store(1600);
  fake.fail_replace = true;
  Conversations conversations(1);
  const StoreFileLoad load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_TRUE(load.Load.TrimDue);
  EXPECT_FALSE(load.Trimmed);
  EXPECT_EQ(fake.content, Store(1600));
  EXPECT_EQ(conversations[0].MessageCount, 1001);
}

TEST(LoadMessageStoreFile, AnEmptyOrMissingFileLoadsNothing) {
  FakeStoreFile fake;
  Conversations conversations(1);
  const StoreFileLoad load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_EQ(load.Load.RecordsAppended, 0);
  EXPECT_EQ(fake.replaces, 0);
  EXPECT_FALSE(LoadMessageStoreFile(MessageStoreFile{}, conversations, 0).Trimmed);
}

TEST(ClearConversationInStore, RewritesTheFileWithoutThatConversationOnly) {
  FakeStoreFile fake;
  const std::string keep = test::Block(1, 2) + test::RecallBlockBytes(5, 1, "boss");
  fake.content = test::Block(0, 1) + keep + test::Block(0, 3);
  EXPECT_TRUE(ClearConversationInStore(fake.Seam(), 0));
  EXPECT_EQ(fake.content, keep);
  EXPECT_TRUE(ClearConversationInStore(fake.Seam(), 0));
  EXPECT_EQ(fake.replaces, 1);  // nothing left to remove: no rewrite

  fake.content = test::Block(0, 1) + keep;
  fake.fail_replace = true;
  EXPECT_FALSE(ClearConversationInStore(fake.Seam(), 0));
  EXPECT_EQ(fake.content, test::Block(0, 1) + keep);
}

TEST(AppendMessageStore, AppendsFromTwoThreadsLoseNothingBesideRewrites) {
  FakeStoreFile fake;
  fake.content = test::Block(0, 1);
  const MessageStoreFile file = fake.Seam();
  const std::string poll_block = test::Block(1, 2);
  constexpr int kAppends = 200;
  std::thread poll([&] {
    for (int i = 0; i < kAppends; ++i) AppendMessageStore(file, poll_block);
  });
  for (int i = 0; i < 50; ++i) {
    AppendMessageStore(file, test::Block(2, 3));
    ClearConversationInStore(file, 2);
  }
  poll.join();
  EXPECT_FALSE(fake.overlapped);
  EXPECT_EQ(
      fake.content, test::Block(0, 1) + [&] {
        std::string appended;
        for (int i = 0; i < kAppends; ++i) appended += poll_block;
        return appended;
      }());
  EXPECT_TRUE(AppendMessageStore(file, ""));
}

}  // namespace
}  // namespace cb
