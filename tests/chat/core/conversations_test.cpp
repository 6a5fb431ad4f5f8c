#include "chat/core/conversations.h"

#include <gtest/gtest.h>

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
  for (std::uint32_t id = 2; id <= 101; ++id) AppendRecord(conversation, test::Message(id, "a", "x"));
  EXPECT_EQ(conversation.Records.size(), 101u);
  AppendRecord(conversation, test::Message(102, "a", "x"));
  EXPECT_EQ(conversation.Records.size(), 202u);

  // A record taken back stays allocated and the next append overwrites it.
  conversation.MessageCount -= 1;
  EXPECT_EQ(conversation.Records.size(), 202u);
  AppendRecord(conversation, test::Message(500, "a", "y"));
  EXPECT_EQ(conversation.MessageCount, 102);
  EXPECT_EQ(conversation.Records[101].MessageId, 500u);
}

// Reserving for n appends leaves the sizes as AppendRecord alone makes them
// and moves no record while the n appends land.
TEST(ReserveRecords, MakesRoomForTheAppendsWithoutChangingSizes) {
  struct Case {
    int count;          // MessageCount before
    std::size_t size;   // Records.size() before
    std::size_t more;   // appends reserved and made
  };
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
  AppendRecord(conversation, test::Message(2, "a", "two"));
  EXPECT_EQ(test::Ids(conversation), (std::vector<std::uint32_t>{2}));
}

TEST(ConversationAt, FindsNothingForNoSelectionOrARowBeyondTheTable) {
  Conversations conversations(2);
  EXPECT_EQ(ConversationAt(conversations, -1), nullptr);
  EXPECT_EQ(ConversationAt(conversations, 2), nullptr);
  EXPECT_EQ(ConversationAt(conversations, 1), &conversations[1]);
  EXPECT_EQ(ConversationAt(Conversations{}, 0), nullptr);
}

}  // namespace
}  // namespace cb
