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
