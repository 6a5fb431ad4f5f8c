// The glyphs, colours and texts the conversation and user lists draw.
#include "chat/core/list_glyphs.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/core/date_text.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

// Rows outside 0 to 7 give code 0, negative ones included, so a caller can pass a row without
// checking its range first.
TEST(ConversationGlyph, EightRowsHaveAGlyphAndNoOtherRowDoes) {
  const struct {
    int row;
    wchar_t code;
  } cases[] = {{0, 0xE888}, {1, 0xE61A}, {7, 0xE601}, {8, 0}, {100, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(ConversationGlyph(c.row), c.code) << c.row;
}

// Muting outranks the administrator level, which outranks the user level. The background flag
// changes only the glyph for ordinary users and leaves the colour to the other rules: muted in the
// background keeps the mute colour on the background glyph.
TEST(UserRoleGlyph, FirstRuleThatAppliesGivesGlyphAndColour) {
  // Mute times come in as doubles, so NaN and 1e308 are possible values. Both must count as not
  // muted, leaving the level to choose the colour.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* label;
    double mute_until;
    int admin_level, level, background;
    ListGlyph expected;
  } cases[] = {
      {"muted administrator", 46000.5, 3, 5, 0, {0xE62F, ListRgb(178, 0, 89)}},
      {"administrator", 0, 1, 0, 0, {0xE6D0, ListRgb(0, 153, 0)}},
      {"user with a level", 0, 0, 4, 0, {0xE6A1, ListRgb(51, 51, 255)}},
      {"level 0", 0, 0, 0, 0, {0xE6A1, ListRgb(165, 165, 165)}},
      {"level 0 in the background", 0, 0, 0, 1, {0xE70F, ListRgb(165, 165, 165)}},
      {"muted in the background", 46000.5, 0, 0, 1, {0xE70F, ListRgb(178, 0, 89)}},
      {"mute-until not a number", nan, 0, 2, 0, {0xE6A1, ListRgb(51, 51, 255)}},
      {"mute-until out of range", 1e308, 0, 0, 0, {0xE6A1, ListRgb(165, 165, 165)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UserRecord user;
    user.MuteUntil = c.mute_until;
    user.AdminLevel = c.admin_level;
    user.Level = c.level;
    user.Background = c.background;
    const ListGlyph glyph = UserRoleGlyph(user);
    EXPECT_EQ(glyph.code, c.expected.code);
    EXPECT_EQ(glyph.color, c.expected.color);
  }
}

// Levels run in groups of six: 1 to 6, 7 to 12 and 13 to 18, each with its own colour. Level 0
// shares the glyph of level 1 but is grey. Outside 0 to 18 the code is 0 and the colour still
// grey.
TEST(UserLevelGlyph, HeartsDiamondsAndCrownsByLevelGroup) {
  const struct {
    int level;
    ListGlyph expected;
  } cases[] = {
      {0, {0xE620, ListRgb(128, 128, 128)}}, {1, {0xE620, ListRgb(174, 0, 0)}},  {6, {0xE624, ListRgb(174, 0, 0)}},
      {7, {0xE628, ListRgb(0, 0, 255)}},     {12, {0xE62B, ListRgb(0, 0, 255)}}, {13, {0xE630, ListRgb(148, 0, 211)}},
      {18, {0xE633, ListRgb(148, 0, 211)}},  {19, {0, ListRgb(128, 128, 128)}},  {-1, {0, ListRgb(128, 128, 128)}},
  };
  for (const auto& c : cases) {
    const ListGlyph glyph = UserLevelGlyph(c.level);
    EXPECT_EQ(glyph.code, c.expected.code) << c.level;
    EXPECT_EQ(glyph.color, c.expected.color) << c.level;
  }
}

// Negative counts are treated like zero, and larger ones are capped without a plus sign: 100 shows
// as "99".
TEST(UnreadBadgeText, NothingForNoneAndAtMost99) {
  const struct {
    int unread;
    const char* text;
  } cases[] = {{0, ""}, {-3, ""}, {1, "1"}, {99, "99"}, {100, "99"}, {2147483647, "99"}};
  for (const auto& c : cases) EXPECT_EQ(UnreadBadgeText(c.unread), c.text) << c.unread;
}

// Times are day numbers whose fraction is the time of day. 10.0 / 24 is 10:00:00, and 75.0 / 86400
// adds 75 seconds, giving an end at 10:01:15. Neither value is exact in binary, so the text must
// still come out as 75 and not 74.
TEST(MuteCountdownText, ShowsTheEndAndTheWholeSecondsLeft) {
  const double now = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;
  const double until = now + 75.0 / 86400;
  EXPECT_EQ(MuteCountdownText(until, now), U8(u8"你已经被禁言，将在 2026-12-12 10:01:15 解除禁言，还有:75秒"));
}

// The order of the lines is fixed, and negative points keep their sign.
TEST(AccountPanelLines, NameCreditsAndPoints) {
  UserRecord own;
  own.Name = L"小明";
  own.Credits = 12;
  own.Points = -3456;
  const auto lines = AccountPanelLines(own);
  EXPECT_EQ(lines[0], L"账号：小明");
  EXPECT_EQ(lines[1], L"澜珠：12");
  EXPECT_EQ(lines[2], L"积分：-3456");
}

}  // namespace
}  // namespace cb
