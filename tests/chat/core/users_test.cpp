/*
 * Checks the list of online users as plain data: how points become a level, where a newcomer
 * lands, what a removal does to the selection, the counts line and the mute test. The own account
 * sits at index 0, and the cases build their lists that way before calling anything. A user is
 * found by name together with program id. The selection goes in as an index and comes back
 * adjusted, with -1 for none.
 */
#include "chat/core/users.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace cb {
namespace {

// The defaults give an ordinary member of program 40, so a case spells out only what differs.
UserRecord User(std::wstring name, std::int32_t admin = 0, std::int32_t guest = 0, std::int32_t program = 40) {
  UserRecord user;
  user.Name = std::move(name);
  user.AdminLevel = admin;
  user.Guest = guest;
  user.ProgramId = program;
  return user;
}

std::vector<std::wstring> Names(const Users& users) {
  std::vector<std::wstring> names;
  for (const UserRecord& user : users) names.push_back(user.Name);
  return names;
}

TEST(PointsToLevel, CountsTheThresholdsReached) {
  // The level is the number of thresholds at or below the points: 9999 has passed 10, 1000, 2000,
  // 3000, 5000 and 7000, so it is 6.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {9, 0},       {10, 1},       {999, 1}, {1000, 2}, {9999, 6},        {10000, 7},
      {999999, 17}, {1000000, 18}, {-5, 0},  {0, 0},    {2147483647, 18}, {-2147483647 - 1, 0},
  };
  for (const auto& [points, level] : cases) {
    SCOPED_TRACE(points);
    EXPECT_EQ(PointsToLevel(points), level);
  }
  const std::int32_t thresholds[] = {10,    1000,  2000,  3000,   5000,   7000,   10000,  20000,  30000,
                                     40000, 60000, 80000, 100000, 200000, 400000, 600000, 800000, 1000000};
  // Tests both sides of threshold i: one point short leaves i thresholds reached, the exact value
  // makes i + 1.
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(thresholds[i]);
    EXPECT_EQ(PointsToLevel(thresholds[i] - 1), i);
    EXPECT_EQ(PointsToLevel(thresholds[i]), i + 1);
  }
}

TEST(AddOnlineUser, PutsAMemberBetweenTheAdministratorsAndTheGuests) {
  Users users = {User(L"me"), User(L"admin", 1), User(L"guest", 0, 1)};
  EXPECT_EQ(AddOnlineUser(users, User(L"new"), -1), -1);
  EXPECT_EQ(Names(users), (std::vector<std::wstring>{L"me", L"admin", L"new", L"guest"}));
}

TEST(AddOnlineUser, NeverMovesTheOwnAccount) {
  Users users = {User(L"me", 0, 1), User(L"a")};
  AddOnlineUser(users, User(L"chief", 9), -1);
  EXPECT_EQ(Names(users), (std::vector<std::wstring>{L"me", L"chief", L"a"}));
}

TEST(AddOnlineUser, SwapsEveryPairOnItsWayUp) {
  Users users = {User(L"me"), User(L"guestA", 0, 1), User(L"memberB")};
  // The order comes from one pass upwards from the end: guestC stays behind memberB, then memberB
  // passes guestA.
  AddOnlineUser(users, User(L"guestC", 0, 1), -1);
  EXPECT_EQ(Names(users), (std::vector<std::wstring>{L"me", L"memberB", L"guestA", L"guestC"}));
}

TEST(AddOnlineUser, KeepsTheSelectedUserSelectedAtItsNewRow) {
  Users users = {User(L"me"), User(L"admin", 1), User(L"guest", 0, 1)};
  // The newcomer takes row 2, which pushes the selected guest to 3.
  EXPECT_EQ(AddOnlineUser(users, User(L"new"), 2), 3);
  EXPECT_EQ(users[3].Name, L"guest");
  EXPECT_EQ(AddOnlineUser(users, User(L"boss", 5), 1), 2);
  EXPECT_EQ(users[2].Name, L"admin");
}

TEST(AddOnlineUser, WaitsForTheOwnAccount) {
  Users users;
  // Row 0 stands for the own account, so a stranger accepted into an empty list would be taken for
  // it.
  EXPECT_EQ(AddOnlineUser(users, User(L"stranger", 9), -1), -1);
  EXPECT_TRUE(users.empty());
  EXPECT_EQ(OwnAdminLevel(users), 0);
  EXPECT_FALSE(IsOwnAccountMuted(users, 0));
}

TEST(RemoveOnlineUser, MatchesNameAndProgramId) {
  Users users = {User(L"me"), User(L"a", 0, 0, 40), User(L"b"), User(L"c")};
  // The name matches but the program id does not, so list and selection stay as they were.
  UserRemoval removal = RemoveOnlineUser(users, L"a", 41, 3);
  EXPECT_EQ(removal.RemovedIndex, -1);
  EXPECT_EQ(removal.Selected, 3);
  EXPECT_EQ(users.size(), 4u);

  removal = RemoveOnlineUser(users, L"a", 40, 3);
  EXPECT_EQ(removal.RemovedIndex, 1);
  EXPECT_EQ(removal.Selected, 2);  // "c" moved up with its selection
  EXPECT_EQ(Names(users), (std::vector<std::wstring>{L"me", L"b", L"c"}));

  removal = RemoveOnlineUser(users, L"b", 40, 1);
  EXPECT_EQ(removal.Selected, -1);  // the selected user left
}

TEST(RemoveOnlineUser, NeverRemovesTheOwnAccount) {
  Users users = {User(L"me"), User(L"a")};
  const UserRemoval removal = RemoveOnlineUser(users, L"me", 40, 0);
  EXPECT_EQ(removal.RemovedIndex, -1);
  EXPECT_EQ(removal.Selected, 0);
  ASSERT_EQ(users.size(), 2u);

  // The same account logged in a second time is an ordinary entry.
  users.push_back(User(L"me"));
  EXPECT_EQ(RemoveOnlineUser(users, L"me", 40, -1).RemovedIndex, 2);
  EXPECT_EQ(Names(users), (std::vector<std::wstring>{L"me", L"a"}));
}

TEST(OnlineCountsText, CountsTheBackgroundOfOtherUsers) {
  Users users = {User(L"me"), User(L"a"), User(L"b"), User(L"c", 0, 0, 7)};
  EXPECT_EQ(OnlineCountsText(users), L"在线(4)  后台(0)  共(4)");
  EXPECT_TRUE(SetUserBackground(users, L"a", 40, 1));
  EXPECT_TRUE(SetUserBackground(users, L"me", 40, 1));  // the own account is not counted apart
  EXPECT_FALSE(SetUserBackground(users, L"c", 40, 1));
  // Of four entries only "a" moves to the background count; "me" is still counted as online.
  EXPECT_EQ(OnlineCountsText(users), L"在线(3)  后台(1)  共(4)");
  EXPECT_TRUE(SetUserBackground(users, L"a", 40, 0));
  EXPECT_EQ(OnlineCountsText(users), L"在线(4)  后台(0)  共(4)");
  EXPECT_EQ(OnlineCountsText(Users{}), L"在线(0)  后台(0)  共(0)");
}

TEST(IsOwnAccountMuted, ComparesTheOwnMuteEndWithNow) {
  Users users = {User(L"me")};
  users[0].MuteUntil = 46366.5;
  EXPECT_TRUE(IsOwnAccountMuted(users, 46366.4));
  // The end itself is already outside the mute.
  EXPECT_FALSE(IsOwnAccountMuted(users, 46366.5));
}

TEST(IsOwnAccountMuted, AMuteEndThatIsNoDateIsNoMute) {
  // Apart from NaN these values are greater than now, so a bare comparison would report a mute
  // that practically never ends.
  for (const double end :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e308, 3e6}) {
    SCOPED_TRACE(end);
    Users users = {User(L"me")};
    users[0].MuteUntil = end;
    EXPECT_FALSE(IsOwnAccountMuted(users, 46366.4));
  }
}

}  // namespace
}  // namespace cb
