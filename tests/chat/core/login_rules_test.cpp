/*
 * Fixes the rules a login obeys before and after the server is involved. Typed input passes a
 * series of checks of which the first failure decides the message shown. Saved passwords are
 * recognised by the form of their text, which holds a length and a hash whose groups are stored
 * out of order. The reconnect timer keeps no state of its own: each tick takes a counter and
 * returns the next one, which the caller has to store.
 */
#include "chat/core/login_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

// The order is empty name, name length, empty password, special characters. The length is counted
// in UTF-8 bytes with a limit of 20, so six Chinese characters at 3 bytes each pass with 18 and
// seven fail with 21.
TEST(CheckLoginInput, RunsTheChecksInOrder) {
  struct Case {
    std::string name;
    std::string password;
    LoginInputProblem problem;
  };
  const Case cases[] = {
      {"", "", LoginInputProblem::kEmptyName},
      {"", "pw", LoginInputProblem::kEmptyName},
      {"abcdefghijabcdefghij", "pw", LoginInputProblem::kNone},          // 20 bytes
      {"abcdefghijabcdefghijk", "pw", LoginInputProblem::kNameTooLong},  // 21 bytes
      {U8(u8"一二三四五六"), "pw", LoginInputProblem::kNone},            // 18 bytes
      {U8(u8"一二三四五六七"), "pw", LoginInputProblem::kNameTooLong},   // 21 bytes
      {U8(u8"一二三四五六七"), "", LoginInputProblem::kNameTooLong},     // the length before the password
      {"alice", "", LoginInputProblem::kEmptyPassword},
      {"a b", "", LoginInputProblem::kEmptyPassword},  // the password before the characters
      {"a b", "pw", LoginInputProblem::kSpecialCharacter},
      {"a_b-c!", "pw", LoginInputProblem::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.password);
    EXPECT_EQ(CheckLoginInput(c.name, c.password), c.problem);
  }
}

TEST(CheckLoginInput, RefusesEachOfTheThirtySpecialCharacters) {
  const std::string specials = "`~@#$%^&*()+={[}]|\\:;'<>,.?/ \"";
  // Guards the list itself, since a wrongly escaped quote or backslash would silently drop a
  // character from the loop.
  ASSERT_EQ(specials.size(), 30u);
  for (char c : specials) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_EQ(CheckLoginInput(std::string("ab") + c, "pw"), LoginInputProblem::kSpecialCharacter);
  }
}

TEST(LoginInputMessage, GivesTheFourTexts) {
  EXPECT_EQ(LoginInputMessage(LoginInputProblem::kNameTooLong),
            L"帐号名字太长了\r\n\r\n请重新输入账号。\r\n\r\n           ---  感谢你使用澄禾软件。");
  EXPECT_EQ(LoginInputMessage(LoginInputProblem::kSpecialCharacter), L"会员名中不可以有特殊符号，请检查后重新输入");
  // Only the beginning is compared: ten characters and the carriage return here, nine and the
  // carriage return for the password text.
  EXPECT_EQ(LoginInputMessage(LoginInputProblem::kEmptyName).substr(0, 11), L"你还没有输入的帐号名\r");
  EXPECT_EQ(LoginInputMessage(LoginInputProblem::kEmptyPassword).substr(0, 10), L"你还没有输入的密码\r");
  EXPECT_EQ(LoginInputMessage(LoginInputProblem::kNone), L"");
}

// The first two characters give the password's length in decimal, and the hash digits may be in
// either case.
TEST(SavedHashForm, IsTwoLengthDigitsAndThirtyTwoHexDigits) {
  const std::string digits = "0123456789abcdef0123456789ABCDEF";
  EXPECT_TRUE(IsSavedHashForm("08" + digits));
  EXPECT_FALSE(IsSavedHashForm("8" + digits));
  EXPECT_FALSE(IsSavedHashForm("x8" + digits));
  // Removing one digit and adding g keeps the total at 34, so only the test for hex digits can
  // refuse this text.
  EXPECT_FALSE(IsSavedHashForm("08" + digits.substr(1) + "g"));
  // Seventeen Chinese characters in code page 936 are 34 bytes too.
  EXPECT_FALSE(IsSavedHashForm(std::string(34, '\xb0')));
  EXPECT_EQ(SavedHashLength("08" + digits), 8);
  EXPECT_EQ(SavedHashLength("12" + digits), 12);
  EXPECT_EQ(SavedHashDigits("08" + digits), digits);
}

// Each group has eight digits. The second stored group is the last in plain order and the third
// stored one is the first. Text that is not a full hash comes back unchanged.
TEST(PlainOrderHash, PutsTheGroupsBackInOrder) {
  // Saved as G2 G4 G1 G3.
  EXPECT_EQ(PlainOrderHash("22222222444444441111111133333333"), "11111111222222223333333344444444");
  EXPECT_EQ(PlainOrderHash("short"), "short");
}

// The fraction is multiplied by 100, rounded and written in upper-case hex: 0.255 becomes 26,
// which is 1A. 0.999 rounds up to 100, so 64 is a possible key.
TEST(StoredPasswordKey, IsTheRoundedHundredthsInTwoHexDigits) {
  EXPECT_EQ(StoredPasswordKey(0.0), "00");
  EXPECT_EQ(StoredPasswordKey(0.004), "00");
  EXPECT_EQ(StoredPasswordKey(0.1), "0A");
  EXPECT_EQ(StoredPasswordKey(0.255), "1A");
  EXPECT_EQ(StoredPasswordKey(0.999), "64");
}

TEST(NextReconnectStep, CountsDownThenLogsInOnTheTickAfterOneHundredEighty) {
  // The automatic login: preset 177, then 2, 1, 0, and the login on the next tick.
  std::vector<int> left;
  std::int32_t counter = 177;
  ReconnectStep step;
  // The seconds left are 179 minus the counter. From 177 this gives 2, 1 and 0, and at counter 180
  // the step turns into a login and the counter returns to 0.
  while ((step = NextReconnectStep(counter, false, false)).action == ReconnectStep::kCountdown) {
    left.push_back(step.seconds_left);
    counter = step.counter;
  }
  EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(step.action, ReconnectStep::kLogin);
  EXPECT_EQ(step.counter, 0);

  // After a loss (counter 0) the countdown starts at 179 and the 181st tick logs in.
  int ticks = 0;
  counter = 0;
  do {
    step = NextReconnectStep(counter, false, false);
    if (ticks == 0) {
      EXPECT_EQ(step.seconds_left, 179);
    }
    counter = step.counter;
    // The login tick is counted too: counters 0 to 179 make 180 countdown ticks, and counter 180
    // is the 181st.
    ++ticks;
  } while (step.action == ReconnectStep::kCountdown);
  EXPECT_EQ(ticks, 181);

  EXPECT_EQ(NextReconnectStep(5, true, false).action, ReconnectStep::kStop);
  EXPECT_EQ(NextReconnectStep(5, false, true).action, ReconnectStep::kStop);
  // Counters out of range are tolerated: a negative one restarts the full countdown, and a huge
  // one logs in at once.
  EXPECT_EQ(NextReconnectStep(-7, false, false).seconds_left, 179);
  EXPECT_EQ(NextReconnectStep(1 << 30, false, false).action, ReconnectStep::kLogin);
}

}  // namespace
}  // namespace cb
