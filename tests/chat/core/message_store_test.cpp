/*
 * Checks how a run of stored message blocks becomes records in a table of conversations, how a
 * recall changes a record, and how one conversation's blocks are cut out of the bytes. The inputs
 * are byte strings joined from fixture blocks, so the order of blocks in a string is the order in
 * which they are read. Loading fills a table the test passes in and reports the pieces taken and
 * where a trim would cut. Recalls are tried both as blocks within a load and directly on a filled
 * table. Tests share no state, since each builds its own table or works on bytes alone.
 */
#include "chat/core/message_store.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

using test::Block;
using test::Ids;
using test::RecallBlockBytes;

Conversations Three() { return Conversations(3); }

// Both ends are included, so Range(200, 1200) holds 1001 ids. The subtraction is unsigned: a
// `first` more than one above `last` would wrap to a huge size.
std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> ids(last - first + 1);
  std::iota(ids.begin(), ids.end(), first);
  return ids;
}

// Blocks with ids 1..count in conversation 0; `offsets[i]` is where block i + 1 starts.
std::string Store(std::uint32_t count, std::vector<std::size_t>* offsets = nullptr) {
  std::string bytes;
  for (std::uint32_t id = 1; id <= count; ++id) {
    // Taken before the block is appended, so the size so far is where the block starts and the
    // first offset is 0.
    if (offsets) offsets->push_back(bytes.size());
    bytes += Block(0, id, "message " + std::to_string(id));
  }
  return bytes;
}

TEST(LoadMessageStore, A1200BlockFileLoadsItsNewest1001AndStaysAsItIs) {
  const std::string bytes = Store(1200);
  Conversations conversations = Three();
  const StoreLoadResult result = LoadMessageStore(bytes, conversations, 0);
  EXPECT_EQ(result.LastPiece, 1200);
  // The newest piece and the 1000 before it are loaded: 1200 - 1000 = 200.
  EXPECT_EQ(result.FirstPiece, 200);
  // Holding more blocks than are loaded is not enough for a trim: 1200 do not call for one, 1600
  // in the next test do.
  EXPECT_FALSE(result.TrimDue);
  EXPECT_EQ(result.RecordsAppended, 1001);
  EXPECT_EQ(Ids(conversations[0]), Range(200, 1200));
}

TEST(LoadMessageStore, A1600BlockFileIsTrimmedToThe1001BlocksItLoaded) {
  std::vector<std::size_t> offsets;
  const std::string bytes = Store(1600, &offsets);
  Conversations first = Three();
  const StoreLoadResult result = LoadMessageStore(bytes, first, 0);
  EXPECT_EQ(result.FirstPiece, 600);
  // Stops here if no trim is due, because the offset is used below to cut the bytes.
  ASSERT_TRUE(result.TrimDue);
  EXPECT_EQ(result.TrimOffset, offsets[599]);  // block 600 keeps its "<qm>"
  EXPECT_EQ(Ids(first[0]), Range(600, 1600));

  const std::string trimmed = bytes.substr(result.TrimOffset);
  EXPECT_EQ(trimmed.substr(0, 8), "<qm><xi>");
  Conversations again = Three();
  const StoreLoadResult reload = LoadMessageStore(trimmed, again, 0);
  EXPECT_EQ(reload.LastPiece, 1001);
  EXPECT_FALSE(reload.TrimDue);
  // Equal counts keep the loop's index valid for both tables.
  ASSERT_EQ(again[0].MessageCount, first[0].MessageCount);
  for (int i = 0; i < again[0].MessageCount; ++i) {
    const MessageRecord& a = again[0].Records[static_cast<std::size_t>(i)];
    const MessageRecord& b = first[0].Records[static_cast<std::size_t>(i)];
    EXPECT_EQ(std::tie(a.MessageId, a.Time, a.Sender, a.Points, a.Level, a.AdminLevel, a.Guest, a.ProgramId, a.Text),
              std::tie(b.MessageId, b.Time, b.Sender, b.Points, b.Level, b.AdminLevel, b.Guest, b.ProgramId, b.Text));
  }
}

TEST(LoadMessageStore, ReadsAFileFromAnOlderTrimThatBeginsWithATag) {
  // Older trims wrote the pieces without the first one's "<qm>".
  const std::string bytes = Block(0, 1).substr(4) + Block(0, 2) + Block(1, 3);
  Conversations conversations = Three();
  const StoreLoadResult result = LoadMessageStore(bytes, conversations, 0);
  // Pieces count from 0 and are split at "<qm>". Here the tag-first block is piece 0, so three
  // blocks end at 2; a file that begins with "<qm>" has an empty piece 0, so 1200 blocks end at
  // 1200.
  EXPECT_EQ(result.LastPiece, 2);
  EXPECT_EQ(Ids(conversations[0]), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(Ids(conversations[1]), (std::vector<std::uint32_t>{3}));
}

// A block is skipped only when it equals the last non-empty one before it. In "a b a" the second a
// follows b, so it loads again and id 1 appears twice.
TEST(LoadMessageStore, LoadsARepeatedBlockOnceButTwiceWithAnotherBetween) {
  const std::string a = Block(0, 1), b = Block(0, 2);
  struct Case {
    std::string name, bytes;
    std::vector<std::uint32_t> ids;
  } cases[] = {
      {"a a", a + a, {1}},
      {"a a a", a + a + a, {1}},
      {"a b a", a + b + a, {1, 2, 1}},
      {"a <qm> a", a + "<qm>" + a, {1}},  // an empty piece between is no other block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversations conversations = Three();
    LoadMessageStore(c.bytes, conversations, 0);
    EXPECT_EQ(Ids(conversations[0]), c.ids);
  }
}

TEST(LoadMessageStore, EveryWholeBlockSurvivesDamageAroundIt) {
  const std::string a = Block(0, 1), c = Block(2, 3);
  // The message text itself contains what looks like a block start and a recall, and must come
  // back as plain text. The literal is split after each \x02 because a following "1" or "a" would
  // be read as another hex digit.
  const std::string with_marker = test::StoredBlock(1, 2,
                                                    "x<qm><xi>y<qm><ch>9\x02"
                                                    "1\x02"
                                                    "alice");
  // Tries each proper prefix of the last block, from one byte to one short of whole; none may
  // yield a record or harm the two blocks before it.
  for (std::size_t cut = 1; cut < c.size(); ++cut) {
    SCOPED_TRACE(cut);
    Conversations conversations = Three();
    LoadMessageStore(a + with_marker + c.substr(0, cut), conversations, 0);
    EXPECT_EQ(Ids(conversations[0]), (std::vector<std::uint32_t>{1}));
    ASSERT_EQ(Ids(conversations[1]), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(conversations[1].Records[0].Text,
              "x<qm><xi>y<qm><ch>9\x02"
              "1\x02"
              "alice");
    EXPECT_EQ(conversations[2].MessageCount, 0);
  }
}

// A table of three takes indices 0 to 2, so of -1, 3, 2 and -2147483647 only the block with id 3
// is appended and counted.
TEST(LoadMessageStore, IgnoresIndicesOutsideTheTable) {
  const std::string bytes = Block(-1, 1) + Block(3, 2) + Block(2, 3) + Block(-2147483647, 4);
  Conversations conversations = Three();
  const StoreLoadResult result = LoadMessageStore(bytes, conversations, 0);
  EXPECT_EQ(result.RecordsAppended, 1);
  EXPECT_EQ(Ids(conversations[2]), (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(conversations[0].MessageCount, 0);
}

TEST(LoadMessageStore, GivesAMessageRecalledBeforeDeliveryItsRemark) {
  Conversations conversations = Three();
  // The "<ch>" stands after the first block's text and before the next "<qm>", so it marks the
  // first message only.
  LoadMessageStore(Block(0, 1, "hi") + "<ch>" + Block(0, 2, "there"), conversations, 0);
  ASSERT_EQ(conversations[0].MessageCount, 2);
  EXPECT_EQ(conversations[0].Records[0].Text, "hi(已经撤回)");
  EXPECT_EQ(conversations[0].Records[1].Text, "there");
}

// A recall works if its level is above the record's admin level or its name is the sender's. Level
// 5 over 0 passes by the first rule; level 1 under 2 passes only because alice sent the message.
// Level 2 against 2 from "Alice" fails both, as levels must differ and names match by case. The
// reader's own admin level decides whether the text is replaced or kept with a remark.
TEST(LoadMessageStore, AppliesRecallsByAdminLevelAndSender) {
  struct Case {
    const char* name;
    std::int32_t own_admin, record_admin;
    std::uint32_t level;
    const char* recaller;
    const char* text;
  } cases[] = {
      {"higher admin, ordinary reader", 0, 0, 5, "boss", "##[撤回]##"},
      {"higher admin, admin reader", 3, 0, 5, "boss", "hi(已经被管理员撤回)"},
      {"sender, ordinary reader", 0, 2, 2, "alice", "##[撤销]##"},
      {"sender, admin reader", 3, 2, 1, "alice", "hi(已经撤回)"},
      {"lower admin, not the sender", 0, 5, 3, "boss", "hi"},
      {"same level, not the sender", 0, 2, 2, "Alice", "hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversations conversations = Three();
    // The recall carries no conversation, only id 77, yet it must find the record in conversation
    // 1.
    const std::string bytes = Block(1, 77, "hi", "alice", c.record_admin) + RecallBlockBytes(c.level, 77, c.recaller);
    LoadMessageStore(bytes, conversations, c.own_admin);
    ASSERT_EQ(conversations[1].MessageCount, 1);
    EXPECT_EQ(conversations[1].Records[0].Text, c.text);
  }
}

// Recalls act when their block is reached and are not held back for a message that follows.
TEST(LoadMessageStore, ARecallBeforeItsMessageChangesNothing) {
  Conversations conversations = Three();
  LoadMessageStore(RecallBlockBytes(5, 77, "boss") + Block(1, 77, "hi"), conversations, 0);
  EXPECT_EQ(conversations[1].Records[0].Text, "hi");
}

TEST(ApplyRecall, ChangesOnlyTheFirstRecordWithTheId) {
  Conversations conversations = Three();
  AppendRecord(conversations[2], test::Message(9, "alice", "first"));
  AppendRecord(conversations[2], test::Message(9, "alice", "second"));
  AppendRecord(conversations[1], test::Message(8, "alice", "other"));
  conversations[2].CachedPages[0] = "<page>";
  conversations[1].CachedPages[0] = "<page>";

  const RecallOutcome outcome = ApplyRecall(conversations, {0, 9, "alice"}, 0);
  EXPECT_EQ(outcome.Effect, RecallEffect::kBySender);
  EXPECT_EQ(outcome.ConversationIndex, 2);
  EXPECT_EQ(outcome.RecordIndex, 0);
  EXPECT_EQ(conversations[2].Records[0].Text, "##[撤销]##");
  EXPECT_EQ(conversations[2].Records[1].Text, "second");
  // Only the changed conversation loses its cached page, which would otherwise still hold the old
  // text.
  EXPECT_EQ(conversations[2].CachedPages[0], "");
  EXPECT_EQ(conversations[1].CachedPages[0], "<page>");

  // A record that neither rule touches keeps its page; an unknown id finds nothing.
  EXPECT_EQ(ApplyRecall(conversations, {0, 8, "bob"}, 0).Effect, RecallEffect::kNone);
  EXPECT_EQ(conversations[1].CachedPages[0], "<page>");
  EXPECT_EQ(ApplyRecall(conversations, {9, 1234, "boss"}, 0).RecordIndex, -1);
}

// Lowering MessageCount leaves the old record in place, so a search that ran past the count would
// find id 5 and change its text.
TEST(ApplyRecall, LooksOnlyAtRecordsInUse) {
  Conversations conversations = Three();
  AppendRecord(conversations[0], test::Message(5, "alice", "taken back"));
  conversations[0].MessageCount = 0;
  EXPECT_EQ(ApplyRecall(conversations, {9, 5, "boss"}, 0).RecordIndex, -1);
  EXPECT_EQ(conversations[0].Records[0].Text, "taken back");
}

TEST(RemoveConversationBlocks, DropsOnlyThatConversationsMessagesByteForByte) {
  // Names message 1, which is dropped below, but the recall block itself stays.
  const std::string keep1 = RecallBlockBytes(5, 1, "boss");
  const std::string keep2 = Block(1, 2);
  const std::string keep3 = "<qm><zz>unknown tag";
  const std::string keep4 = Block(2, 4).substr(0, 20);  // torn
  const std::string keep5 = Block(2, 6);
  // The trailing "<ch>" belongs to the piece that ends at the next "<qm>", so it goes with its
  // block.
  const std::string drop1 = Block(0, 1), drop2 = Block(0, 3) + "<ch>", drop3 = Block(0, 5);
  // The torn block stands right before a dropped one, which shows that its missing end does not
  // swallow the block after it.
  const std::string bytes = drop1 + keep1 + keep2 + drop2 + keep3 + keep4 + drop3 + keep5;
  EXPECT_EQ(RemoveConversationBlocks(bytes, 0), keep1 + keep2 + keep3 + keep4 + keep5);
  EXPECT_EQ(RemoveConversationBlocks(bytes, 7), bytes);
  // A file from an older trim loses its tag-first block and begins with the next "<qm>".
  EXPECT_EQ(RemoveConversationBlocks(drop1.substr(4) + keep2, 0), keep2);
  // A kept tag-first block stays as it was; no "<qm>" is put in front of it.
  EXPECT_EQ(RemoveConversationBlocks(keep2.substr(4) + drop1, 0), keep2.substr(4));
}

}  // namespace
}  // namespace cb
