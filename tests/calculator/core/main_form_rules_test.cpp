/*
 * Compares returned values only, with no window involved: the font size step behind two commands,
 * the chat button's caption, and the boxes of the controls around the pad at two scales.
 */
#include "calculator/core/main_form_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(NextPadFontSize, StepsAndBoundsOfBothCommands) {
  struct Case {
    int size, command, expected;
  };
  // Growing is capped at 60, so 55 + 7 gives 60. Shrinking has a floor of 6 but no ceiling, hence
  // 2147483647 just loses 7. Any other command, such as 107, returns the size untouched.
  const std::vector<Case> cases = {
      {12, 9011, 14},
      {55, 9011, 60},
      {6, 9010, 6},
      {99, 9011, 60},
      {3, 9011, 4},
      {3, 9010, 6},
      {41, 9010, 34},
      {0, 9010, 6},
      {-2147483647 - 1, 9010, 6},
      {2147483647, 9011, 60},
      {2147483647, 9010, 2147483640},
      {12, 107, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.command);
    EXPECT_EQ(cb::NextPadFontSize(c.size, c.command), c.expected);
  }
}

// The step depends on the current size, so the way down does not retrace the way up: 37 grows by 5
// to 42, while 46 falls by 7 to 39.
TEST(NextPadFontSize, RepeatedCommandsWalkTheWholeLadder) {
  std::vector<int> up, down;
  for (int s = 12, i = 0; i < 14; ++i) up.push_back(s = cb::NextPadFontSize(s, 9011));
  for (int s = 60, i = 0; i < 18; ++i) down.push_back(s = cb::NextPadFontSize(s, 9010));
  EXPECT_EQ(up, (std::vector<int>{14, 16, 18, 20, 23, 26, 29, 32, 37, 42, 49, 56, 60, 60}));
  EXPECT_EQ(down, (std::vector<int>{53, 46, 39, 34, 29, 26, 23, 20, 18, 16, 14, 12, 10, 9, 8, 7, 6, 6}));
}

TEST(ChatButtonText, ShowsTheUnreadCount) {
  EXPECT_EQ(cb::ChatButtonText(3), L"消息(3)");
  EXPECT_EQ(cb::ChatButtonText(0), L"消息");
  // The count is unsigned: large ones never show with a minus sign.
  EXPECT_EQ(cb::ChatButtonText(2147483648u), L"消息(2147483648)");
  EXPECT_EQ(cb::ChatButtonText(0xFFFFFFFFu), L"消息(4294967295)");
}

TEST(LayOutMainForm, ControlsAroundThePad) {
  cb::MainFormLayout at96 = cb::LayOutMainForm(400, 300, 1.0);
  EXPECT_EQ(at96.Pad, (cb::Box{0, 0, 400, 280}));
  EXPECT_EQ(at96.Toolbar, (cb::Box{0, 280, 400, 20}));
  EXPECT_EQ(at96.HScroll, (cb::Box{0, 264, 400, 16}));
  EXPECT_EQ(at96.VScroll, (cb::Box{384, 0, 16, 300}));
  // Sizes are scaled before positions follow from them: 450 - 30 puts the toolbar at 420, and the
  // 24 high scroll bar sits above it at 396.
  cb::MainFormLayout at144 = cb::LayOutMainForm(600, 450, 1.5);
  EXPECT_EQ(at144.Toolbar, (cb::Box{0, 420, 600, 30}));
  EXPECT_EQ(at144.HScroll, (cb::Box{0, 396, 600, 24}));
}

}  // namespace
