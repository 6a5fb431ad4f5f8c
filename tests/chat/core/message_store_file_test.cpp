#include "chat/core/message_store_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chat/core/message_blocks.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

// The store file in memory. Every operation notes whether another one was
// running at the same moment: the lock must make them take turns.
struct FakeStoreFile {
  std::string content;
  bool fail_replace = false;
  bool unreadable = false;  // the file exists but cannot be read
  int replaces = 0;
  std::size_t largest_read = 0;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};

  void Enter() {
    if (inside.fetch_add(1) != 0) overlapped = true;
  }
  void Leave() { inside.fetch_sub(1); }

  MessageStoreFile Seam(std::size_t read_bytes = kStoreReadBytes, std::uint64_t cap = kStoreFileCap) {
    MessageStoreFile file;
    file.ReadRange = [this](std::uint64_t offset, std::size_t max_bytes) {
      Enter();
      std::optional<StoreRead> read;
      if (!unreadable) {
        const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(offset, content.size()));
        read = StoreRead{content.substr(start, max_bytes), content.size()};
        largest_read = std::max(largest_read, read->Bytes.size());
      }
      std::this_thread::yield();
      Leave();
      return read;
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
    file.ReadBytes = read_bytes;
    file.CapBytes = cap;
    return file;
  }
};

std::string Store(std::uint32_t count, std::uint32_t first = 1) {
  std::string bytes;
  for (std::uint32_t id = first; id < first + count; ++id) bytes += test::Block(0, id);
  return bytes;
}

std::vector<std::uint32_t> IdRange(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// A large store is read from its end only, from the first whole block there
// (a block cut by the read, and a "<qm>" inside compressed bytes, are passed
// over) back to where no block holding the window's oldest could begin, and
// cut back to the window.
TEST(LoadMessageStoreFile, ReadsOnlyTheEndOfALargeFileFromItsFirstWholeBlock) {
  const std::string older =
      std::string(kMaxMessageBlockBytes + (1u << 20), 'j') + Store(1000) + test::StoredBlock(0, 1001, "x<qm><xi>y");
  const std::string newer = Store(1200, 1002);
  FakeStoreFile fake;
  fake.content = older + newer;
  const std::size_t read_bytes = newer.size() + 6;  // the read starts inside the stored block
  Conversations conversations(1);
  const StoreFileLoad load = LoadMessageStoreFile(fake.Seam(read_bytes), conversations, 0);
  EXPECT_TRUE(load.Partial);
  EXPECT_LT(fake.largest_read, kMaxMessageBlockBytes + read_bytes);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(1201, 2201));
  ASSERT_TRUE(load.Trimmed);
  EXPECT_EQ(fake.content, Store(1001, 1201));

  // The file now fits the read: loaded whole, not cut again.
  conversations.assign(1, Conversation{});
  fake.replaces = 0;
  const StoreFileLoad again = LoadMessageStoreFile(fake.Seam(read_bytes), conversations, 0);
  EXPECT_FALSE(again.Partial);
  EXPECT_EQ(fake.replaces, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(1201, 2201));
}

// A message whose compressed bytes hold what looks like a recall block, and
// a read that begins between the two: the block cut by the read is read on
// to its end, and what lay inside its stream is no block.
TEST(LoadMessageStoreFile, ABlockCutByAReadIsReadWholeAndWhatItsStreamHoldsIsNoBlock) {
  const std::string text = std::string(200, 'a') + "<qm><ch>9" + std::string(200, 'b');
  const std::string stored = test::StoredBlock(0, 1, text);
  const std::string newer = test::Block(0, 2);
  const std::size_t recall = stored.find("<qm><ch>");
  ASSERT_NE(recall, std::string::npos);
  FakeStoreFile fake;
  fake.content = stored + newer;
  const std::size_t read_bytes = newer.size() + (stored.size() - recall) + 20;
  for (int login = 0; login < 2; ++login) {
    SCOPED_TRACE(login);
    Conversations conversations(1);
    LoadMessageStoreFile(fake.Seam(read_bytes, 1u << 20), conversations, 0);
    EXPECT_EQ(test::Ids(conversations[0]), (std::vector<std::uint32_t>{1, 2}));
    ASSERT_EQ(conversations[0].MessageCount, 2);
    EXPECT_EQ(conversations[0].Records[0].Text, text);
    EXPECT_EQ(fake.content, stored + newer);
  }
}

// A message block whose fields (time, sender, id as test::Message) hold
// `text` in stored zlib blocks, its bytes as they are, after `padding` empty
// stored blocks of five bytes each: a stream as long as one likes.
std::string PaddedBlock(std::uint32_t id, std::string_view text, std::size_t padding) {
  const std::string plain = "0\x01" "46366.5\x01" "alice\x01" "0\x01" "1500\x01" + std::to_string(id) + "\x01" +
                            std::string(text) + "\x01" "0\x01" "40";
  std::string stream = "\x78\x01";
  stream.reserve(2 + padding * 5 + plain.size() + plain.size() / 65535 * 5 + 9);
  for (std::size_t i = 0; i < padding; ++i) stream.append("\x00\x00\x00\xff\xff", 5);
  for (std::size_t at = 0; at < plain.size(); at += 65535) {
    const std::size_t size = std::min<std::size_t>(plain.size() - at, 65535);
    stream += static_cast<char>(at + size == plain.size() ? 1 : 0);
    for (const std::size_t half : {size, ~size}) {
      stream += static_cast<char>(half & 0xFF);
      stream += static_cast<char>((half >> 8) & 0xFF);
    }
    stream.append(plain, at, size);
  }
  const uLong sum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(plain.data()),
                            static_cast<uInt>(plain.size()));
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((sum >> shift) & 0xFF);
  return "<qm><xi>" + stream;
}

// A message whose text holds a forged block, its bytes kept as they are,
// with exactly 1,000 newer blocks: wherever the reading begins inside the
// message, before the forgery or on it, the forgery is no block, the message
// is loaded, and a rewrite keeps the message.
TEST(LoadMessageStoreFile, ABlockPlantedInAMessageNeverTakesItsPlace) {
  const std::string forged = test::ForgedBlock();
  const std::string text = "look " + test::RandomText(3000, 5) + forged + test::RandomText(3000, 6);
  const std::string real = test::StoredBlock(0, 1, text);
  const std::size_t planted = real.find(forged);
  ASSERT_NE(planted, std::string::npos);
  const std::string newer = Store(1000, 2);
  for (const std::size_t before : {std::size_t{0}, std::size_t{1}, std::size_t{40}, planted - 8}) {
    SCOPED_TRACE(before);
    FakeStoreFile fake;
    fake.content = real + newer;
    Conversations conversations(1);
    LoadMessageStoreFile(fake.Seam(newer.size() + (real.size() - planted) + before), conversations, 0);
    EXPECT_EQ(test::Ids(conversations[0]), IdRange(1, 1001));
    ASSERT_EQ(conversations[0].MessageCount, 1001);
    EXPECT_TRUE(conversations[0].Records[0].Text == text);
    // A junk tail that makes the login rewrite the file: the message stays.
    fake.content += std::string(newer.size(), 'j');
    conversations.assign(1, Conversation{});
    ASSERT_TRUE(LoadMessageStoreFile(fake.Seam(newer.size() + (real.size() - planted) + before), conversations, 0)
                    .Trimmed);
    EXPECT_TRUE(fake.content == real + newer);
  }
}

// The live path and the reader take a stream up to one bound: a message
// padded to it is shown and loaded, and what it holds is no block wherever
// the reading begins; one padded past it is neither shown nor loaded.
TEST(LoadMessageStoreFile, APaddedStreamIsTakenUpToTheBoundTheLivePathTakes) {
  const std::string forged = test::ForgedBlock();
  const std::string text = "look " + forged + " here";
  const std::size_t tail = PaddedBlock(1, text, 0).size() - 8 - 2;
  const std::size_t padding = (kMaxMessageStreamBytes - 2 - tail) / 5;
  const std::string within = PaddedBlock(1, text, padding);
  const std::string past = PaddedBlock(1, text, padding + 1);
  ASSERT_LE(within.size() - 8, kMaxMessageStreamBytes);
  ASSERT_GT(past.size() - 8, kMaxMessageStreamBytes);
  EXPECT_TRUE(ParseReceivedBlock(within).has_value());
  EXPECT_FALSE(ParseReceivedBlock(past).has_value());

  const std::string newer = Store(1000, 2);
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over);
    FakeStoreFile fake;
    fake.content = (over ? past : within) + newer;
    Conversations conversations(1);
    LoadMessageStoreFile(fake.Seam(), conversations, 0);
    const std::vector<std::uint32_t> ids = test::Ids(conversations[0]);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1u), over ? 0 : 1);
    if (!over) {
      EXPECT_EQ(ids, IdRange(1, 1001));
      EXPECT_TRUE(conversations[0].Records[0].Text == text);
    }
  }
}

// 100 planted bombs among 1,000 blocks of 9 KB, and a block the message
// rule refuses whose stream holds a forged block: the login loads the 1,000
// messages and nothing else, and rewrites the file without the refused
// blocks at once, so the next login neither meets them nor rewrites.
TEST(LoadMessageStoreFile, RefusedBlocksAmongLargeBlocksGoAtTheFirstLogin) {
  const std::string bomb = test::BombBlock(5000);
  const std::string forged = test::ForgedBlock();
  const std::string refused = test::RefusedBlockHolding(forged);
  ASSERT_NE(refused.find(forged), std::string::npos);
  std::string blocks, content;
  for (std::uint32_t id = 1; id <= 1000; ++id) {
    const std::string block = test::Block(0, id, test::RandomText(9000, id));
    blocks += block;
    content += block;
    if (id % 10 == 0) content += bomb;
    if (id == 500) content += refused;
  }
  FakeStoreFile fake;
  fake.content = content;
  Conversations conversations(1);
  const StoreFileLoad load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(1, 1000));
  EXPECT_TRUE(load.RefusedRead);
  ASSERT_TRUE(load.Trimmed);
  EXPECT_TRUE(fake.content == blocks);

  conversations.assign(1, Conversation{});
  fake.replaces = 0;
  const StoreFileLoad again = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_FALSE(again.RefusedRead);
  EXPECT_EQ(fake.replaces, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(1, 1000));
}

// A read that begins inside a refused block's stream, on the forged block it
// holds or before it: the refused block is read whole, and the forgery is no
// block, whatever region it fell in.
TEST(LoadMessageStoreFile, ABlockPlantedInARefusedBlockIsNoBlockWhereverTheReadBegins) {
  const std::string forged = test::ForgedBlock();
  const std::string refused = test::RefusedBlockHolding(forged);
  const std::size_t planted = refused.find(forged);
  ASSERT_NE(planted, std::string::npos);
  const std::string older = Store(3), newer = Store(1000, 4);
  for (const std::size_t before : {std::size_t{0}, std::size_t{1}, planted - 8}) {
    SCOPED_TRACE(before);
    FakeStoreFile fake;
    fake.content = older + refused + newer;
    Conversations conversations(1);
    const StoreFileLoad load =
        LoadMessageStoreFile(fake.Seam(newer.size() + (refused.size() - planted) + before), conversations, 0);
    const std::vector<std::uint32_t> ids = test::Ids(conversations[0]);
    EXPECT_EQ(ids, IdRange(3, 1003));
    EXPECT_TRUE(load.RefusedRead);
  }
}

// A store that cannot be read (too large for memory, locked) is never taken
// for an empty one: nothing is loaded and nothing rewritten.
TEST(LoadMessageStoreFile, AnUnreadableFileIsNotTakenAsEmpty) {
  FakeStoreFile fake;
  fake.content = Store(1600);
  fake.unreadable = true;
  Conversations conversations(1);
  const StoreFileLoad load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_EQ(load.Load.RecordsAppended, 0);
  EXPECT_FALSE(ClearConversationInStore(fake.Seam(), 0));
  EXPECT_TRUE(AppendMessageStore(fake.Seam(), test::Block(0, 1601)));
  EXPECT_EQ(fake.replaces, 0);
  EXPECT_EQ(fake.content, Store(1601));

  // Nor is a file without a single whole block: it may be no store at all.
  fake.unreadable = false;
  fake.content = std::string(5000, 'z') + "<qm><xi>" + std::string(300, 'z');
  const StoreFileLoad junk = LoadMessageStoreFile(fake.Seam(100, 8000), conversations, 0);
  EXPECT_EQ(junk.Load.RecordsAppended, 0);
  EXPECT_EQ(fake.replaces, 0);
}

// What a torn disk write or another program can leave after the blocks.
struct JunkTail {
  const char* label;
  std::string bytes;
};

std::vector<JunkTail> JunkTails(std::size_t size) {
  std::string cut_blocks;
  while (cut_blocks.size() < size) cut_blocks += test::Block(0, 9999).substr(0, 20);
  return {{"zeros", std::string(size, '\0')},
          {"random bytes", test::RandomText(size)},
          {"blocks cut short", cut_blocks.substr(0, size)}};
}

// A tail with no whole block in the first read sends the login further back
// instead of deleting the blocks before it; the rewrite leaves the junk out,
// and the blocks load again after a message has been appended.
TEST(LoadMessageStoreFile, ReadsPastAJunkTailAndKeepsTheBlocksBeforeIt) {
  constexpr std::size_t kRead = 4096;
  for (const std::uint32_t blocks : {1200u, 1600u}) {
    for (const JunkTail& junk : JunkTails(64 * 1024)) {
      SCOPED_TRACE(std::string(junk.label) + ", blocks " + std::to_string(blocks));
      const std::string original = Store(blocks) + junk.bytes;
      FakeStoreFile fake;
      fake.content = original;
      Conversations conversations(1);
      LoadMessageStoreFile(fake.Seam(kRead, 1u << 20), conversations, 0);
      EXPECT_EQ(test::Ids(conversations[0]), IdRange(blocks - 1000, blocks));
      const std::string window = Store(1001, blocks - 1000);
      EXPECT_EQ(fake.content, window);

      const std::string next = test::Block(0, blocks + 1);
      ASSERT_TRUE(AppendMessageStore(fake.Seam(kRead, 1u << 20), next));
      conversations.assign(1, Conversation{});
      LoadMessageStoreFile(fake.Seam(kRead, 1u << 20), conversations, 0);
      EXPECT_EQ(test::Ids(conversations[0]), IdRange(blocks - 999, blocks + 1));
      EXPECT_EQ(fake.content, window + next);
    }
  }
}

// Blocks of a kilobyte each: the first read holds a few dozen of the 1001 a
// login keeps. The login reads on until it has them all, and writes back no
// fewer.
TEST(LoadMessageStoreFile, KeepsTheWholeWindowOfLargeBlocks) {
  std::string large, window;
  for (std::uint32_t id = 1; id <= 1600; ++id) {
    const std::string block = test::Block(0, id, test::RandomText(1000, id));
    large += block;
    if (id >= 600) window += block;
  }
  FakeStoreFile fake;
  fake.content = large;
  const MessageStoreFile file = fake.Seam(64 * 1024, 4u << 20);
  Conversations conversations(1);
  const StoreFileLoad first = LoadMessageStoreFile(file, conversations, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(600, 1600));
  ASSERT_TRUE(first.Trimmed);
  EXPECT_TRUE(fake.content.ends_with(window) && large.ends_with(fake.content));

  const std::string next = test::Block(0, 1601, test::RandomText(1000, 1601));
  ASSERT_TRUE(AppendMessageStore(file, next));
  conversations.assign(1, Conversation{});
  LoadMessageStoreFile(file, conversations, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(601, 1601));
  EXPECT_TRUE(fake.content.ends_with(window.substr(test::Block(0, 600, test::RandomText(1000, 600)).size()) + next));
  ASSERT_EQ(conversations[0].MessageCount, 1001);
  EXPECT_EQ(conversations[0].Records[1000].Text, test::RandomText(1000, 1601));
}

// When the newest 1001 blocks' own bytes pass what a rewrite keeps, the
// window is the newest blocks within it: a login shows those, writes back
// exactly those, and an append moves the window on by one.
TEST(LoadMessageStoreFile, KeepsTheNewestBlocksThatFitWhenTheWindowIsLarger) {
  std::vector<std::string> blocks;
  std::string large;
  for (std::uint32_t id = 1; id <= 40; ++id) {
    blocks.push_back(test::Block(0, id, test::RandomText(1000, id)));
    large += blocks.back();
  }
  FakeStoreFile fake;
  fake.content = large;
  const MessageStoreFile file = fake.Seam(2048, 16 * 1024);
  std::string fits;
  std::uint32_t oldest = 41;
  while (oldest > 1 && fits.size() + blocks[oldest - 2].size() <= KeepBytes(file)) fits.insert(0, blocks[--oldest - 1]);
  Conversations conversations(1);
  const StoreFileLoad first = LoadMessageStoreFile(file, conversations, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(oldest, 40));
  ASSERT_TRUE(first.Trimmed);
  EXPECT_EQ(fake.content, fits);

  const std::string next = test::Block(0, 41, test::RandomText(1000, 41));
  ASSERT_TRUE(AppendMessageStore(file, next));
  conversations.assign(1, Conversation{});
  LoadMessageStoreFile(file, conversations, 0);
  const std::vector<std::uint32_t> ids = test::Ids(conversations[0]);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids, IdRange(ids.front(), 41));
  EXPECT_LE(ids.front(), oldest + 1);
}

// Past the cap an append trims the file, but junk at its end does not make
// it drop the blocks that precede the junk within its reach.
TEST(AppendMessageStore, TrimsPastAJunkTailWithoutDroppingTheBlocksBeforeIt) {
  constexpr std::uint64_t kCap = 64 * 1024;
  for (const JunkTail& junk : JunkTails(40 * 1024)) {
    SCOPED_TRACE(junk.label);
    FakeStoreFile fake;
    fake.content = Store(300) + junk.bytes;
    ASSERT_LT(fake.content.size(), kCap);
    const MessageStoreFile file = fake.Seam(1024, kCap);
    std::uint32_t id = 301;
    while (fake.replaces == 0 && id < 2000) ASSERT_TRUE(AppendMessageStore(file, test::Block(0, id++)));
    ASSERT_EQ(fake.replaces, 1);
    Conversations conversations(1);
    LoadMessageStoreFile(file, conversations, 0);
    const std::vector<std::uint32_t> ids = test::Ids(conversations[0]);
    ASSERT_FALSE(ids.empty());
    // Only the junk went.
    EXPECT_EQ(ids, IdRange(1, id - 1));
    EXPECT_EQ(fake.content, Store(id - 1));
  }
}

// Appends alone keep the file bounded: past the cap it is cut back to its
// newest 1001 pieces, the block just appended among them.
TEST(AppendMessageStore, TrimsTheFileToItsNewestBlocksOncePastTheCap) {
  FakeStoreFile fake;
  fake.content = Store(1500);
  const std::uint64_t cap = fake.content.size() + test::Block(0, 1501).size();
  const MessageStoreFile file = fake.Seam(kStoreReadBytes, cap);
  ASSERT_TRUE(AppendMessageStore(file, test::Block(0, 1501)));  // at the cap, not past it
  EXPECT_EQ(fake.replaces, 0);
  ASSERT_TRUE(AppendMessageStore(file, test::Block(0, 1502)));
  EXPECT_EQ(fake.replaces, 1);
  EXPECT_EQ(fake.content, Store(1001, 502));

  // A file past the cap that is cleared keeps the other conversations of its window.
  fake.content = Store(5) + test::Block(1, 9) + test::Block(0, 10);
  const std::size_t newest = test::Block(1, 9).size() + test::Block(0, 10).size();
  MessageStoreFile small = fake.Seam(kStoreReadBytes, newest);
  while (KeepBytes(small) < newest) ++small.CapBytes;
  ASSERT_LT(KeepBytes(small), newest + test::Block(0, 5).size());
  EXPECT_TRUE(ClearConversationInStore(small, 0));
  EXPECT_EQ(fake.content, test::Block(1, 9));
}

// A login rewrites the file once what the window leaves out passes half of
// it, so that it is rewritten once every 500 short messages at most.
TEST(LoadMessageStoreFile, TrimsOnceWhatGoesPassesHalfTheWindow) {
  FakeStoreFile fake;
  fake.content = Store(1600);
  Conversations conversations(1);
  StoreFileLoad load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  ASSERT_TRUE(load.Trimmed);
  EXPECT_EQ(fake.content, Store(1001, 600));
  EXPECT_EQ(load.KeptBytes, fake.content.size());

  fake.content = Store(1300);
  fake.replaces = 0;
  conversations.assign(1, Conversation{});
  load = LoadMessageStoreFile(fake.Seam(), conversations, 0);
  EXPECT_FALSE(load.Trimmed);
  EXPECT_EQ(fake.replaces, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(300, 1300));
}

// What a rewrite killed before its rename left goes at the next login or
// rewrite, while the lock keeps any other rewrite out; an append that
// rewrites nothing leaves the folder alone.
TEST(LoadMessageStoreFile, ALoginAndEveryRewriteRemoveWhatAKilledRewriteLeft) {
  FakeStoreFile fake;
  fake.content = Store(3);
  MessageStoreFile file = fake.Seam(kStoreReadBytes, 4096);
  int removals = 0;
  file.RemoveLeftovers = [&removals] { ++removals; };
  Conversations conversations(1);
  LoadMessageStoreFile(file, conversations, 0);
  EXPECT_EQ(removals, 1);
  ASSERT_TRUE(AppendMessageStore(file, test::Block(1, 4)));
  EXPECT_EQ(removals, 1);
  EXPECT_TRUE(ClearConversationInStore(file, 1));
  EXPECT_EQ(removals, 2);
  while (fake.replaces == 1) ASSERT_TRUE(AppendMessageStore(file, test::Block(0, 5)));
  EXPECT_EQ(removals, 3);

  // Without the folder's lock nothing is removed or rewritten.
  file.LockFolder = [](std::chrono::milliseconds) { return std::shared_ptr<void>(); };
  LoadMessageStoreFile(file, conversations, 0);
  EXPECT_FALSE(ClearConversationInStore(file, 0));
  EXPECT_EQ(removals, 3);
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

// 40 MiB that hold no block: zeros, as a torn write or a sparse file leaves,
// or random bytes, another program's.
std::string BigJunk(bool zeros) {
  constexpr std::size_t kSize = 40u << 20;
  if (zeros) return std::string(kSize, '\0');
  const std::string piece = test::RandomText(1u << 20, 3);
  std::string junk;
  junk.reserve(kSize);
  while (junk.size() < kSize) junk += piece;
  return junk;
}

// Junk beyond the cap, at the end or between blocks, costs no message: the
// first append (no login before it) or login drops the junk and keeps the
// newest 1001 whole blocks from both sides of it.
TEST(AppendMessageStore, JunkBeyondTheCapCostsNoMessage) {
  for (const bool zeros : {true, false}) {
    SCOPED_TRACE(zeros ? "zeros" : "random bytes");
    const std::string junk = BigJunk(zeros);
    FakeStoreFile fake;
    const MessageStoreFile file = fake.Seam();
    fake.content = Store(1500) + junk;
    ASSERT_TRUE(AppendMessageStore(file, test::Block(0, 1501)));
    EXPECT_EQ(fake.replaces, 1);
    EXPECT_EQ(fake.content, Store(1001, 501));
    Conversations conversations(1);
    LoadMessageStoreFile(file, conversations, 0);
    EXPECT_EQ(test::Ids(conversations[0]), IdRange(501, 1501));

    // In the middle: the window reaches across it, at a login as at an append.
    fake.content = Store(1500) + junk + Store(500, 1501);
    fake.replaces = 0;
    conversations.assign(1, Conversation{});
    const StoreFileLoad load = LoadMessageStoreFile(file, conversations, 0);
    EXPECT_EQ(test::Ids(conversations[0]), IdRange(1000, 2000));
    EXPECT_TRUE(load.Trimmed);
    EXPECT_EQ(fake.content, Store(1001, 1000));
    fake.content = Store(1500) + junk + Store(500, 1501);
    ASSERT_TRUE(AppendMessageStore(file, test::Block(0, 2001)));
    EXPECT_EQ(fake.content, Store(1001, 1001));
  }
}

// Appends of blocks the message rule refuses keep the file within the cap,
// rewriting it once per quarter of the cap appended at most, and never cost
// a whole block.
TEST(AppendMessageStore, AppendsThatAreNoWholeBlockKeepTheFileBounded) {
  const std::string refused = test::Block(0, 9, std::string(1u << 20, 'x'));
  ASSERT_FALSE(ParseReceivedBlock(refused));
  ASSERT_LT(refused.size(), 2048u);
  FakeStoreFile fake;
  fake.content = Store(300) + std::string(100000, '\0');
  const MessageStoreFile file = fake.Seam(4096, 64 * 1024);
  std::size_t largest = 0;
  constexpr int kAppends = 300;
  for (int i = 0; i < kAppends; ++i) {
    ASSERT_TRUE(AppendMessageStore(file, refused));
    largest = std::max(largest, fake.content.size());
  }
  EXPECT_LE(largest, file.CapBytes);
  EXPECT_LE(static_cast<std::uint64_t>(fake.replaces),
            1 + kAppends * refused.size() / (file.CapBytes - KeepBytes(file)));
  Conversations conversations(1);
  LoadMessageStoreFile(file, conversations, 0);
  EXPECT_EQ(test::Ids(conversations[0]), IdRange(1, 300));
}

#if !defined(_WIN32)
// The store file on disk, as another process opens it: its own handles, and
// the data folder's lock as a lock on a file beside it.
struct DiskStore {
  std::string folder;

  DiskStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store_test_XXXXXX").string();
    folder = mkdtemp(pattern.data());
  }
  ~DiskStore() { std::filesystem::remove_all(folder); }
  std::string Path() const { return folder + "/xiaoxi.ls"; }

  MessageStoreFile Seam() const {
    MessageStoreFile file;
    const std::string path = Path();
    file.ReadRange = [path](std::uint64_t offset, std::size_t max_bytes) -> std::optional<StoreRead> {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) return errno == ENOENT ? std::optional<StoreRead>(StoreRead{}) : std::nullopt;
      struct stat status {};
      std::optional<StoreRead> read;
      if (::fstat(fd, &status) == 0) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size - std::min(offset, size), max_bytes)),
                          '\0');
        if (::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
            static_cast<ssize_t>(bytes.size())) {
          read = StoreRead{std::move(bytes), size};
        }
      }
      ::close(fd);
      return read;
    };
    file.Append = [path](std::string_view bytes) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
      const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      if (fd >= 0) ::close(fd);
      return written;
    };
    file.Replace = [path](std::string_view bytes) {
      const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
      const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      if (fd >= 0) ::close(fd);
      return written && std::rename(temporary.c_str(), path.c_str()) == 0;
    };
    file.LockFolder = [lock = folder + "/lock"](std::chrono::milliseconds) -> std::shared_ptr<void> {
      const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
      if (fd < 0) return nullptr;
      if (::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return nullptr;
      }
      return std::shared_ptr<void>(new int(fd), [](void* held) {
        ::close(*static_cast<int*>(held));
        delete static_cast<int*>(held);
      });
    };
    return file;
  }
};

// Another process appends while this one rewrites the file again and again
// (a clear reads the whole file, then replaces it): every one of its
// appends is kept.
TEST(AppendMessageStore, AnotherProcessesAppendsDuringRewritesAreKept) {
  DiskStore disk;
  const MessageStoreFile file = disk.Seam();
  ASSERT_TRUE(file.Replace(Store(3000)));
  constexpr std::uint32_t kFirst = 10000, kAppends = 300;
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    const MessageStoreFile own = disk.Seam();
    bool appended = true;
    for (std::uint32_t id = kFirst; id < kFirst + kAppends; ++id) appended &= AppendMessageStore(own, test::Block(1, id));
    ::_exit(appended ? 0 : 1);
  }
  int rewrites = 0, status = 0;
  std::uint32_t id = 20000;
  while (::waitpid(other, &status, WNOHANG) == 0) {
    ASSERT_TRUE(AppendMessageStore(file, test::Block(2, id++)));
    ASSERT_TRUE(ClearConversationInStore(file, 2));
    ++rewrites;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(rewrites, 0);
  Conversations conversations(3);
  LoadMessageStoreFile(file, conversations, 0);
  EXPECT_EQ(test::Ids(conversations[1]), IdRange(kFirst, kFirst + kAppends - 1));
  EXPECT_EQ(conversations[2].MessageCount, 0);
}

// A large file that holds no block at all is read whole once: that login
// empties it, and the next one reads next to nothing.
TEST(LoadMessageStoreFile, ALargeFileWithoutABlockIsReadWholeOnlyOnce) {
  DiskStore disk;
  {
    const int fd = ::open(disk.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);  // sparse: zeros that take no disk
    ::close(fd);
  }
  MessageStoreFile file = disk.Seam();
  std::uint64_t read_bytes = 0;
  file.ReadRange = [&read_bytes, read = file.ReadRange](std::uint64_t offset, std::size_t max_bytes) {
    std::optional<StoreRead> bytes = read(offset, max_bytes);
    if (bytes) read_bytes += bytes->Bytes.size();
    return bytes;
  };
  Conversations conversations(1);
  EXPECT_TRUE(LoadMessageStoreFile(file, conversations, 0).Trimmed);
  EXPECT_GE(read_bytes, std::uint64_t{1} << 30);
  EXPECT_EQ(std::filesystem::file_size(disk.Path()), 0u);

  read_bytes = 0;
  ASSERT_TRUE(AppendMessageStore(file, test::Block(0, 7)));
  LoadMessageStoreFile(file, conversations, 0);
  EXPECT_LT(read_bytes, 4096u);
  EXPECT_EQ(test::Ids(conversations[0]), std::vector<std::uint32_t>{7});

  // Within the cap such a file may be no store at all: it stays as it is.
  ASSERT_TRUE(file.Replace(std::string(1u << 20, 'j')));
  EXPECT_FALSE(LoadMessageStoreFile(file, conversations, 0).Trimmed);
  EXPECT_EQ(std::filesystem::file_size(disk.Path()), 1u << 20);
}
#endif

}  // namespace
}  // namespace cb
