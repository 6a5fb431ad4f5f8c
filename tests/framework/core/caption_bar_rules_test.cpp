/*
 * Checks the rules of a self-drawn caption bar without a window: which part a point hits, how
 * mouse events turn into hot, pressed and clicked parts, and what a click then triggers. The
 * geometry comes from a shared fixture that single tests alter. A hit code is the link between the
 * steps: it goes from the hit test into the interaction state, and a completed click returns it
 * for the lookup of notification and default action. Title colour, frame colour and region size
 * are checked on their own.
 */
#include "framework/core/caption_bar_rules.h"

#include <gtest/gtest.h>

#include "caption_geometry_fixture.h"

namespace cb {
namespace {

// Most points sit on an edge, since the edges are not uniform. The corners include distance 10,
// the side border includes x = 3, and the caption includes y = 24. The close button includes its
// left edge, but the others exclude theirs, so x = 350 falls through to the caption. The icon
// covers 3 to 18, which leaves (19, 19) to the caption.
TEST(CaptionHitTest, EveryCodeOfTheSizableFrame) {
  const CaptionGeometry g = Form1Like();
  struct Case {
    int x, y, code;
  };
  // close: m = round(400 - 23 - 3) = 374, [374, 398); then m = 350: (350, 374) maximise,
  // 326 minimise, 302 menu, 278 pin, 254 user 0, 230 user 1 (user 3 never: the list ends at 0).
  const Case cases[] = {
      {0, 0, kHitTopLeft},
      {10, 10, kHitTopLeft},
      {0, 299, kHitBottomLeft},
      {399, 0, kHitTopRight},
      {399, 299, kHitBottomRight},
      {390, 295, kHitBottomRight},
      {2, 100, kHitLeft},
      {3, 100, kHitLeft},
      {397, 100, kHitRight},
      {200, 297, kHitBottom},
      {200, 100, kHitClient},
      {200, 25, kHitClient},
      {200, 2, kHitTop},
      {200, 3, kHitTop},
      {380, 12, kHitClose},
      {374, 12, kHitClose},
      {373, 12, kHitMaxButton},
      {350, 12, kHitCaption},
      {340, 12, kHitMinButton},
      {310, 12, kHitMenuButton},
      {290, 12, kHitPinButton},
      {260, 12, kHitUserButton0},
      {240, 12, kHitUserButton0 + 1},
      {220, 12, kHitCaption},
      {15, 15, kHitMenu},
      {19, 19, kHitCaption},
      {200, 24, kHitCaption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(CaptionHitTest(g, c.x, c.y), c.code);
  }
}

// Without sizing, the window edges at the sides and bottom share one border code and the top band
// vanishes. The points that hit a corner or the top band in a sizable window then fall to the icon
// or the caption.
TEST(CaptionHitTest, NotSizableAnswersBorderAndHasNoCorners) {
  CaptionGeometry g = Form1Like();
  g.Sizable = false;
  EXPECT_EQ(CaptionHitTest(g, 0, 0), kHitBorder);
  EXPECT_EQ(CaptionHitTest(g, 399, 150), kHitBorder);
  EXPECT_EQ(CaptionHitTest(g, 200, 299), kHitBorder);
  EXPECT_EQ(CaptionHitTest(g, 8, 8), kHitMenu);       // no sizing corner, the icon
  EXPECT_EQ(CaptionHitTest(g, 200, 2), kHitCaption);  // no top sizing band
}

// Places are handed out from the right to visible buttons only. The skin button therefore takes
// the place next to close, 350 to 374, which the maximise button would otherwise hold. The order
// function has to skip the same buttons, because drawing relies on it.
TEST(CaptionHitTest, HiddenButtonsTakeNoPlaceAndSkinFollowsPin) {
  CaptionGeometry g = Form1Like();
  g.HasMaxBox = false;
  g.HasMinBox = false;
  g.ShowMenuButton = false;
  g.ShowPinButton = false;
  g.ShowSkinButton = true;
  g.UserGlyphs = {};
  EXPECT_EQ(CaptionHitTest(g, 360, 12), kHitSkinButton);
  EXPECT_EQ(CaptionHitTest(g, 340, 12), kHitCaption);
  EXPECT_EQ(CaptionButtonOrder(g), (std::vector<int>{kHitClose, kHitSkinButton}));
}

// The icon's end moves in along with the buttons, to 6 + 3 + 16 = 25; at normal size (20, 20)
// would already be caption.
TEST(CaptionHitTest, MaximisedShiftsButtonsByTheDialogFrame) {
  CaptionGeometry g = Form1Like();
  g.Maximized = true;  // d = 6: close at round(400 - 23 - 3 - 6) = 368
  EXPECT_EQ(CaptionHitTest(g, 368, 12), kHitClose);
  EXPECT_EQ(CaptionHitTest(g, 20, 20), kHitMenu);  // x < 6 + 3 + 16, y < 6 + 3 + 16
}

// The width of 23 * 1.25 = 28.75 goes into the subtraction as it is, and just the result 368.25 is
// rounded. The next button then starts one scaled step of 30 further left.
TEST(CaptionHitTest, ScaledButtonWidthStaysUnrounded) {
  CaptionGeometry g = Form1Like();
  g.RatioX = g.RatioY = 1.25f;  // B = 30, close at round(400 - 28.75 - 3) = 368
  EXPECT_EQ(CaptionHitTest(g, 368, 12), kHitClose);
  EXPECT_EQ(CaptionHitTest(g, 397 - 0, 12), kHitRight);
  EXPECT_EQ(CaptionHitTest(g, 367, 12), kHitMaxButton);  // m = 338: (338, 368)
}

// Leaving the pressed button for the caption moves the hot part there, and coming back does not
// restore it. The release finds close under the mouse but the caption hot, so there is no click.
// Both fields are cleared either way, ready for the next press.
TEST(CaptionInteraction, PressCloseMoveToCaptionReleaseBackDoesNotClick) {
  CaptionInteraction s;
  long result = 0;
  bool timer = false;
  EXPECT_TRUE(CaptionOnButtonDown(s, kHitClose, result));
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(CaptionOnMouseMove(s, kHitCaption, true, timer));
  EXPECT_TRUE(timer);
  EXPECT_EQ(s.HotHit, kHitCaption);
  EXPECT_FALSE(CaptionOnMouseMove(s, kHitClose, true, timer));  // a fixed button keeps the hot part
  EXPECT_FALSE(timer);
  EXPECT_EQ(CaptionOnButtonUp(s, kHitClose), 0);
  EXPECT_EQ(s.HotHit, 0);
  EXPECT_EQ(s.HitPressed, 0);
}

// Here the hot part stays on close, so the release over minimise does not match it. Dragging
// across neighbouring buttons can thus never trigger the wrong one.
TEST(CaptionInteraction, HeldButtonMovingToAnotherFixedButtonKeepsTheFirst) {
  CaptionInteraction s;
  long result = 0;
  bool timer = false;
  CaptionOnButtonDown(s, kHitClose, result);
  EXPECT_FALSE(CaptionOnMouseMove(s, kHitMinButton, true, timer));
  EXPECT_EQ(s.HotHit, kHitClose);
  EXPECT_EQ(s.HitPressed, 1);
  EXPECT_EQ(CaptionOnButtonUp(s, kHitMinButton), 0);
}

// The result of -1 for a fixed button contrasts with 0 for a user button. The click itself is
// reported on release for both, and the caption gives 0 even when press and release match.
TEST(CaptionInteraction, PressAndReleaseOnAButtonClicks) {
  CaptionInteraction s;
  long result = 0;
  CaptionOnButtonDown(s, kHitUserButton0 + 2, result);
  EXPECT_EQ(result, 0);  // user buttons reach the default handling
  EXPECT_EQ(CaptionOnButtonUp(s, kHitUserButton0 + 2), kHitUserButton0 + 2);
  CaptionOnButtonDown(s, kHitCaption, result);
  EXPECT_EQ(CaptionOnButtonUp(s, kHitCaption), 0);  // the caption is no button
}

// The hit test changes the hot part only when it leaves a fixed button for a plain part. Moves
// between buttons are ignored here, as is the code just past the ten user buttons.
TEST(CaptionInteraction, HitTestLeavesAFixedButtonForAPlainPart) {
  CaptionInteraction s;
  s.HotHit = kHitClose;
  EXPECT_FALSE(CaptionOnHitTest(s, kHitMinButton));
  EXPECT_FALSE(CaptionOnHitTest(s, kHitUserButton0 + 10));
  EXPECT_TRUE(CaptionOnHitTest(s, kHitCaption));
  EXPECT_EQ(s.HotHit, kHitCaption);
  EXPECT_FALSE(CaptionOnHitTest(s, kHitClient));  // only from a fixed button
}

// The return value tells the caller to stop the timer. Inside the band the tick leaves things as
// they are; outside it clears the hot part and asks for a repaint, so a button does not stay lit
// after the mouse has gone.
TEST(CaptionInteraction, HoverTickEndsOutsideTheCaptionBand) {
  CaptionInteraction s;
  bool timer = false, repaint = false;
  CaptionOnMouseMove(s, kHitClose, false, timer);
  EXPECT_TRUE(timer);
  EXPECT_FALSE(CaptionOnHoverTick(s, true, repaint));
  EXPECT_TRUE(CaptionOnHoverTick(s, false, repaint));
  EXPECT_TRUE(repaint);
  EXPECT_EQ(s.HotHit, 0);
  EXPECT_EQ(s.HoverTimerOn, 0);
}

// User buttons notify with their index, 0 to 9, and fixed buttons with codes from 101, so the two
// ranges cannot collide. Skin and menu only notify and have no default action. Valid has to be
// checked first, since the caption and a user index of 10 give no click.
TEST(CaptionClickFor, NotificationCodesAndDefaultActions) {
  struct Case {
    int hit;
    int code;
    CaptionDefault action;
  };
  const Case cases[] = {
      {kHitClose, 104, CaptionDefault::PostClose},           {kHitMaxButton, 102, CaptionDefault::PostMaxOrRestore},
      {kHitMinButton, 103, CaptionDefault::PostMinimize},    {kHitSkinButton, 105, CaptionDefault::None},
      {kHitMenuButton, 106, CaptionDefault::None},           {kHitPinButton, 101, CaptionDefault::ToggleTopMost},
      {kHitUserButton0, 0, CaptionDefault::PostUserCommand}, {kHitUserButton0 + 9, 9, CaptionDefault::PostUserCommand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    const CaptionClick click = CaptionClickFor(c.hit);
    EXPECT_TRUE(click.Valid);
    EXPECT_EQ(click.NotifyCode, c.code);
    EXPECT_EQ(click.Action, c.action);
  }
  EXPECT_FALSE(CaptionClickFor(kHitCaption).Valid);
  EXPECT_FALSE(CaptionClickFor(kHitUserButton0 + 10).Valid);
  EXPECT_EQ(CaptionClickFor(kHitUserButton0 + 4).UserIndex, 4);
}

// The last two rows pin the limit on the green channel between 210 and 211.
TEST(CaptionTitleColor, BrightIsBlackDarkIsWhite) {
  EXPECT_EQ(CaptionTitleColor(0xFFFFFF), 0u);
  EXPECT_EQ(CaptionTitleColor(0x800000), 0xFFFFFFu);
  EXPECT_EQ(CaptionTitleColor(0x00D300), 0u);         // G = 211
  EXPECT_EQ(CaptionTitleColor(0x00D200), 0xFFFFFFu);  // G = 210
}

// The input has red in its low byte and the result has it in the third, so the channels swap
// places. Each one is rounded to nearest after the factor: 0x0B = 11 gives 7.7, hence 8, where
// cutting would give 7.
TEST(CaptionDarkFrameArgb, SeventyPercentOpaque) {
  EXPECT_EQ(CaptionDarkFrameArgb(0x0000FF), 0xFFB20000u);  // red 255 * 0.7 -> 178
  EXPECT_EQ(CaptionDarkFrameArgb(0x0A0B0C), 0xFF080807u);
}

// The expected values are 100 + 3 + 3 + 1 = 107 and 50 + 24 + 3 + 1 = 78. With a width of 0 the
// result is 0 and not just the sum of the borders.
TEST(CaptionRegionSize, NeedsBothSizes) {
  EXPECT_EQ(CaptionRegionSize(3, 3, 24, 100, 50).Right, 107);
  EXPECT_EQ(CaptionRegionSize(3, 3, 24, 100, 50).Bottom, 78);
  EXPECT_EQ(CaptionRegionSize(3, 3, 24, 0, 50).Right, 0);
}

}  // namespace
}  // namespace cb
