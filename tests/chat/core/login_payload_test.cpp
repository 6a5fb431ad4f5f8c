/*
 * Follows a login from the compressed payload to the tables behind the lists. The payload is
 * inflated and split at 0x01 into the own account's six fields and a mix of user records and
 * conversation names, and the result then replaces the contents of the user and conversation
 * tables. Stored messages are loaded only after that, because they need the new conversations and
 * the own administrator level. Users who come or go later arrive as small uncompressed messages
 * with parsers of their own.
 */
#include "chat/core/login_payload.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chat/core/message_store.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

// Builds a payload in its wire form: the items are joined by 0x01 first and compressed as a whole
// afterwards, so the separators lie inside the compressed data.
std::string Payload(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += '\x01';
    text += items[i];
  }
  return CompressText(text);
}

// The six leading fields that each payload needs. Name, points and credits are the first three,
// and the fifth is the time a mute ends.
const std::vector<std::string> kOwn = {"小明", "1500", "88", "0", "46366.25", "0"};

// Appends to a copy of kOwn, which keeps the six own fields in front. They are found by position,
// whereas the items after them are told apart by their content.
std::vector<std::string> With(std::vector<std::string> more) {
  std::vector<std::string> items = kOwn;
  items.insert(items.end(), more.begin(), more.end());
  return items;
}

// The level is not sent but worked out from the points: 1500 gives level 2. The program number is
// not in the own fields either; it is the 40 passed by the caller.
TEST(ParseLoginPayload, ReadsTheOwnAccount) {
  const auto payload = ParseLoginPayload(Payload(kOwn), 40);
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(payload->Own.Name, L"小明");
  EXPECT_EQ(payload->Own.Points, 1500);
  EXPECT_EQ(payload->Own.Level, 2);
  EXPECT_EQ(payload->Own.Credits, 88);
  EXPECT_EQ(payload->Own.MuteUntil, 46366.25);
  EXPECT_EQ(payload->Own.ProgramId, 40);
  EXPECT_TRUE(payload->Others.empty());
  EXPECT_TRUE(payload->ConversationNames.empty());
}

// An item starting with "<yh>" is a user, anything else a conversation name. Both kinds keep their
// own order however they are mixed.
TEST(ParseLoginPayload, TellsUsersFromConversationNamesWhereverTheyStand) {
  const std::string cp936_name = WideToAnsiString(L"澄禾软件客服");
  // A user has seven fields separated by 0x02, among them administrator level, name, points and
  // program number at the start and the guest and background flags at the end. Many literals are
  // split after \x02 because a following digit or a letter from a to f would be read as part of
  // the escape.
  const auto payload = ParseLoginPayload(Payload(With({"<yh>2\x02"
                                                       "admin\x02"
                                                       "20000\x02"
                                                       "17\x02"
                                                       "0\x02"
                                                       "0\x02"
                                                       "0",
                                                       cp936_name,
                                                       "<yh>0\x02"
                                                       "guest\x02"
                                                       "5\x02"
                                                       "40\x02"
                                                       "0\x02"
                                                       "1\x02"
                                                       "1",
                                                       "<yh>0\x02"
                                                       "six\x02"
                                                       "fields\x02"
                                                       "only\x02"
                                                       "x\x02"
                                                       "y",  // skipped
                                                       "B"})),
                                         40);
  ASSERT_TRUE(payload.has_value());
  // Read from the wire in code page 936, kept in UTF-8.
  EXPECT_EQ(payload->ConversationNames, (std::vector<std::string>{WideToUtf8(L"澄禾软件客服"), "B"}));
  // Three items carry the user tag, but the one with six fields is dropped. It must not turn up
  // among the conversation names either, and it does not fail the payload as a whole.
  ASSERT_EQ(payload->Others.size(), 2u);
  const UserRecord& admin = payload->Others[0];
  EXPECT_EQ(admin.Name, L"admin");
  EXPECT_EQ(admin.AdminLevel, 2);
  EXPECT_EQ(admin.Points, 20000);
  // 20000 points give level 8; the record itself holds no level.
  EXPECT_EQ(admin.Level, 8);
  EXPECT_EQ(admin.ProgramId, 17);
  const UserRecord& guest = payload->Others[1];
  EXPECT_EQ(guest.Name, L"guest");
  EXPECT_EQ(guest.Guest, 1);
  EXPECT_EQ(guest.Background, 1);
}

// Refused are an empty payload, bytes that are not zlib data, a list with five own fields instead
// of six, and a compressed stream cut off after ten bytes. Each gives no value at all, so a caller
// never receives a half-filled account.
TEST(ParseLoginPayload, RefusesAPayloadThatDoesNotInflateOrIsShort) {
  EXPECT_FALSE(ParseLoginPayload("", 40).has_value());
  EXPECT_FALSE(ParseLoginPayload("plain text, not zlib", 40).has_value());
  EXPECT_FALSE(ParseLoginPayload(Payload({"a", "1", "2", "3", "4"}), 40).has_value());
  EXPECT_FALSE(ParseLoginPayload(Payload(kOwn).substr(0, 10), 40).has_value());
  // The server message reader hands over the inflated text, "" when it did not inflate.
  EXPECT_FALSE(ParseLoginPayloadText("", 40).has_value());
  EXPECT_FALSE(ParseLoginPayloadText("a\x01"
                                     "1\x01"
                                     "2\x01"
                                     "3\x01"
                                     "4",
                                     40)
                   .has_value());
  // Inflating first and parsing the text afterwards must give the same result as ParseLoginPayload
  // does in one step.
  const auto text = ParseLoginPayloadText(UncompressText(Payload(With({"A"}))), 40);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->Own.Name, L"小明");
  EXPECT_EQ(text->ConversationNames, (std::vector<std::string>{"A"}));
}

// Applying replaces both tables instead of merging into them. The own account becomes user 0 and
// the others follow in payload order, while the conversations are numbered by the order of their
// names.
TEST(ApplyLoginPayload, RebuildsBothTablesWithTheShieldFlags) {
  const auto payload = ParseLoginPayload(Payload(With({"A",
                                                       "<yh>0\x02"
                                                       "u1\x02"
                                                       "1\x02"
                                                       "40\x02"
                                                       "0\x02"
                                                       "0\x02"
                                                       "1",
                                                       "B",
                                                       "<yh>0\x02"
                                                       "u2\x02"
                                                       "1\x02"
                                                       "40\x02"
                                                       "0\x02"
                                                       "0\x02"
                                                       "0",
                                                       "C"})),
                                         40);
  ASSERT_TRUE(payload.has_value());
  // Both tables start longer than the payload, with four users against three and five
  // conversations against three. Leftover entries would show up in the sizes checked below.
  Users users = {UserRecord{}, UserRecord{}, UserRecord{}, UserRecord{}};
  Conversations conversations(5);
  // A message from before the login, put where "A" will be. Its disappearance proves that the
  // conversation is reset and not merely renamed.
  AppendRecord(conversations[0], test::Message(1, "x", "old"));
  // Shield values are looked up by conversation index, not by name. Index 1 is "B", the only one
  // with an entry here.
  const std::map<int, std::int32_t> shields = {{1, -1}};
  ApplyLoginPayload(*payload, users, conversations, [&](int index) {
    const auto found = shields.find(index);
    return found == shields.end() ? 0 : found->second;
  });
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].Name, L"小明");
  EXPECT_EQ(users[1].Name, L"u1");
  EXPECT_EQ(users[2].Name, L"u2");
  // u1 has its last field set to 1, which is the background flag. That leaves two of the three
  // users counted as online.
  EXPECT_EQ(OnlineCountsText(users), L"在线(2)  后台(1)  共(3)");
  ASSERT_EQ(conversations.size(), 3u);
  EXPECT_EQ(conversations[0].Name, "A");
  EXPECT_EQ(conversations[0].MessageCount, 0);
  EXPECT_EQ(conversations[1].Shield, -1);
  EXPECT_EQ(conversations[2].Name, "C");
}

// Loading appends to the conversations, so the reset in ApplyLoginPayload is what prevents
// duplicates. Without it the second round would leave 1, 3, 1, 3 in conversation 0.
TEST(ApplyLoginPayload, AReloginShowsEachStoredMessageOnce) {
  const auto payload = ParseLoginPayload(Payload(With({"A", "B"})), 40);
  ASSERT_TRUE(payload.has_value());
  const std::string store = test::Block(0, 1) + test::Block(1, 2) + test::Block(0, 3);
  Users users;
  Conversations conversations;
  for (int login = 0; login < 2; ++login) {
    // A null lookup is accepted in place of a function for the shield values. This call has to
    // come before the loading, which uses both the conversations and the user table it fills.
    ApplyLoginPayload(*payload, users, conversations, nullptr);
    LoadMessageStore(store, conversations, OwnAdminLevel(users));
  }
  EXPECT_EQ(test::Ids(conversations[0]), (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(test::Ids(conversations[1]), (std::vector<std::uint32_t>{2}));
}

// The count is exact in both directions. Five fields are too few, and a trailing separator adds an
// empty seventh field, which is refused as well. The message carries no background flag, so
// Background stays 0, and 10000 points give level 7.
TEST(ParseUserOnline, NeedsExactlySixFields) {
  const auto user = ParseUserOnline(
      "3\x01"
      "小红\x01"
      "10000\x01"
      "46366.75\x01"
      "17\x01"
      "1");
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->AdminLevel, 3);
  EXPECT_EQ(user->Name, L"小红");
  EXPECT_EQ(user->Points, 10000);
  EXPECT_EQ(user->Level, 7);
  EXPECT_EQ(user->MuteUntil, 46366.75);
  EXPECT_EQ(user->ProgramId, 17);
  EXPECT_EQ(user->Guest, 1);
  EXPECT_EQ(user->Background, 0);
  EXPECT_FALSE(ParseUserOnline("3\x01"
                               "a\x01"
                               "1\x01"
                               "0\x01"
                               "17")
                   .has_value());
  EXPECT_FALSE(ParseUserOnline("3\x01"
                               "a\x01"
                               "1\x01"
                               "0\x01"
                               "17\x01"
                               "0\x01")
                   .has_value());
  EXPECT_FALSE(ParseUserOnline("").has_value());
}

// This parser has no failure result. A missing program number reads as 0, fields after the second
// are ignored, and an empty body or a lone separator gives an empty name. Callers that need a name
// have to check for it themselves.
TEST(ParseUserNotice, TakesTheWholeBodyAsNameWithoutASeparator) {
  struct Case {
    std::string body;
    std::wstring name;
    std::int32_t program;
  } cases[] = {
      {"小红\x01"
       "40",
       L"小红", 40},
      {"小红", L"小红", 0},
      {"a\x01"
       "17\x01"
       "x",
       L"a", 17},
      {"\x01", L"", 0},
      {"", L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const UserNotice notice = ParseUserNotice(c.body);
    EXPECT_EQ(notice.Name, c.name);
    EXPECT_EQ(notice.ProgramId, c.program);
  }
}

}  // namespace
}  // namespace cb
