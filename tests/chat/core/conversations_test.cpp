/*
 * Exercises the functions that add, drop, reserve and clear a conversation's records, and the
 * lookup of a conversation by row. The record array is kept longer than its contents: only the
 * first MessageCount entries are messages, the rest is spare room, so the checks look at the count
 * and the array size separately. A change to the records also has to empty CachedPages[0], the
 * chat page built from them.
 */
#include "chat/core/conversations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

TEST(AppendRecord, GrowsTheArrayInStepsOf100AndNeverShrinksIt) {
  Conversation conversation;
  conversation.CachedPages[0] = "<page>";
  conversation.CachedPages[1] = "<notice page>";
  AppendRecord(conversation, test::Message(1, "a", "one"));
  EXPECT_EQ(conversation.Records.size(), 101u);
  EXPECT_EQ(conversation.MessageCount, 1);
  EXPECT_EQ(conversation.CachedPages[0], "");
  EXPECT_EQ(conversation.CachedPages[1], "<notice page>");
  // Ids 2 to 101 bring the count to 101, which fills the array exactly; only the append after that
  // makes it grow.
  for (std::uint32_t id = 2; id <= 101; ++id) AppendRecord(conversation, test::Message(id, "a", "x"));
  EXPECT_EQ(conversation.Records.size(), 101u);
  AppendRecord(conversation, test::Message(102, "a", "x"));
  EXPECT_EQ(conversation.Records.size(), 202u);

  // A record taken back stays allocated and the next append overwrites it.
  conversation.MessageCount -= 1;
  EXPECT_EQ(conversation.Records.size(), 202u);
  // The count fell from 102 to 101, so this append writes index 101 again instead of growing the
  // array.
  AppendRecord(conversation, test::Message(500, "a", "y"));
  EXPECT_EQ(conversation.MessageCount, 102);
  EXPECT_EQ(conversation.Records[101].MessageId, 500u);
}

// The window drops the oldest records, but an own message still awaiting
// its answer stays, wherever it is: the status counts it as one on screen.
TEST(DropOldestRecords, DropsTheOldestButKeepsOwnMessagesAwaitingTheirAnswer) {
  // Pending records count towards keep. With position 0 pending and keep 3, three of the six must
  // go: 1, 2 and 3 are dropped and 100, 4, 5 stay. If all six are pending nothing can go, and the
  // conversation stays above keep.
  const struct Case {
    const char* label;
    std::vector<int> pending;  // positions of own messages awaiting an answer
    std::int32_t keep;
    std::vector<std::uint32_t> left;  // ids left, in order (pending ones are 100 + position)
  } cases[] = {
      {"none pending", {}, 3, {3, 4, 5}},
      {"the oldest pending", {0}, 3, {100, 4, 5}},
      {"pending in the middle", {1, 3}, 2, {101, 103}},
      {"all pending", {0, 1, 2, 3, 4, 5}, 2, {100, 101, 102, 103, 104, 105}},
      {"nothing to drop", {0}, 6, {100, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Conversation conversation;
    for (int i = 0; i < 6; ++i) {
      MessageRecord record = test::Message(static_cast<std::uint32_t>(i), "a", "x");
      if (std::find(c.pending.begin(), c.pending.end(), i) != c.pending.end()) {
        record.MessageId = 100 + static_cast<std::uint32_t>(i);
        // Adding 1 gives the record at position 0 a nonzero key too.
        record.OwnSendKey = static_cast<std::uint32_t>(i + 1);
      }
      AppendRecord(conversation, record);
    }
    conversation.CachedPages[0] = "<page>";
    const std::int32_t dropped = DropOldestRecords(conversation, c.keep);
    std::vector<std::uint32_t> left;
    for (std::int32_t i = 0; i < conversation.MessageCount; ++i) left.push_back(conversation.Records[i].MessageId);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(dropped, static_cast<std::int32_t>(6 - c.left.size()));
    // The cached page is emptied exactly when a record was dropped; a call that drops nothing
    // leaves it usable.
    EXPECT_EQ(conversation.CachedPages[0].empty(), dropped != 0);
  }
}

// Reserving for n appends leaves the sizes as AppendRecord alone makes them
// and moves no record while the n appends land.
TEST(ReserveRecords, MakesRoomForTheAppendsWithoutChangingSizes) {
  struct Case {
    int count;          // MessageCount before
    std::size_t size;   // Records.size() before
    std::size_t more;   // appends reserved and made
  };
  // The cases sit around the growth points: from 50 of 101, 51 appends just fill the array and the
  // 52nd grows it. The last two start from counts that don't fit the array, one negative and one
  // beyond its size.
  for (const Case c : {Case{0, 0, 1}, Case{0, 0, 250}, Case{0, 0, 303}, Case{50, 101, 51}, Case{50, 101, 52},
                       Case{101, 101, 1}, Case{101, 202, 400}, Case{-3, 0, 102}, Case{120, 101, 5}}) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.size << " " << c.more);
    Conversation reserved, plain;
    for (Conversation* conversation : {&reserved, &plain}) {
      conversation->Records.resize(c.size);
      conversation->MessageCount = c.count;
    }
    ReserveRecords(reserved, c.more);
    EXPECT_EQ(reserved.Records.size(), c.size);
    EXPECT_EQ(reserved.MessageCount, c.count);
    // Taken after the reservation, which may itself move the array; an equal address at the end
    // shows that no append reallocated it.
    const MessageRecord* first = reserved.Records.data();
    for (std::size_t i = 0; i < c.more; ++i) {
      AppendRecord(reserved, test::Message(static_cast<std::uint32_t>(i + 1), "a", "x"));
      AppendRecord(plain, test::Message(static_cast<std::uint32_t>(i + 1), "a", "x"));
    }
    EXPECT_EQ(reserved.Records.size(), plain.Records.size());
    EXPECT_EQ(reserved.MessageCount, plain.MessageCount);
    EXPECT_EQ(reserved.Records.data(), first);
  }
}

TEST(ClearConversationRecords, DropsTheRecordsAndTheChatPage) {
  Conversation conversation;
  AppendRecord(conversation, test::Message(1, "a", "one"));
  conversation.CachedPages[0] = "<page>";
  ClearConversationRecords(conversation);
  EXPECT_EQ(conversation.MessageCount, 0);
  EXPECT_EQ(conversation.CachedPages[0], "");
  // An append after clearing must start again at the first record, so id 2 stands alone.
  AppendRecord(conversation, test::Message(2, "a", "two"));
  EXPECT_EQ(test::Ids(conversation), (std::vector<std::uint32_t>{2}));
}

// Valid rows run from 0 to size - 1, and the result points into the table itself, not to a copy.
TEST(ConversationAt, FindsNothingForNoSelectionOrARowBeyondTheTable) {
  Conversations conversations(2);
  EXPECT_EQ(ConversationAt(conversations, -1), nullptr);
  EXPECT_EQ(ConversationAt(conversations, 2), nullptr);
  EXPECT_EQ(ConversationAt(conversations, 1), &conversations[1]);
  EXPECT_EQ(ConversationAt(Conversations{}, 0), nullptr);
}

}  // namespace
}  // namespace cb
