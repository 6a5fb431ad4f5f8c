#include "framework/core/caption_bar_paint.h"

#include <gtest/gtest.h>

#include "caption_geometry_fixture.h"
#include "common/core/colour_model.h"

namespace cb {
namespace {

CaptionPaintState Active(int hot = 0, bool pressed = false) {
  CaptionPaintState s;
  s.Active = true;
  s.ActiveColor = 0x804000;  // dark: white title
  s.InactiveColor = 0xF0F0F0;
  s.HotHit = hot;
  s.Pressed = pressed;
  return s;
}

// Every button is drawn where the hit test finds it: the centre of its box
// hit-tests to its own code, in the same order from the right.
TEST(PlanCaptionBarPaint, ButtonsSitWhereTheHitTestFindsThem) {
  const CaptionGeometry g = Form1Like();
  const CaptionPaintPlan plan = PlanCaptionBarPaint(g, Active());
  const std::vector<int> order = CaptionButtonOrder(g);
  ASSERT_EQ(plan.Buttons.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const CaptionButtonPlan& b = plan.Buttons[i];
    SCOPED_TRACE(b.Hit);
    EXPECT_EQ(b.Hit, order[i]);
    EXPECT_EQ(CaptionHitTest(g, b.BoxLeft + 12, b.BoxTop + 12), b.Hit);
  }
  EXPECT_EQ(plan.Buttons.back().UserGlyph, L'\xE602');
  EXPECT_EQ(plan.Buttons[0].Strokes.size(), 2u);  // the close cross
  // The title's box is as wide as the caption left of the last button's place.
  EXPECT_EQ(plan.TitleWidth, plan.Buttons.back().BoxLeft + 6 - 24);
}

TEST(PlanCaptionBarPaint, HotAndPressedButtonsTakeTheirFillAndPressedGlyphsMoveDown) {
  const CaptionGeometry g = Form1Like();
  const CaptionPaintPlan idle = PlanCaptionBarPaint(g, Active());
  const CaptionPaintPlan hot = PlanCaptionBarPaint(g, Active(kHitClose));
  const CaptionPaintPlan pressed = PlanCaptionBarPaint(g, Active(kHitClose, true));
  EXPECT_FALSE(idle.Buttons[0].Hot);
  EXPECT_EQ(idle.Buttons[0].Fill, RgbToArgb(0x804000));
  EXPECT_TRUE(hot.Buttons[0].Hot);
  EXPECT_EQ(hot.Buttons[0].Fill, 0xA4FF0000u);
  EXPECT_EQ(pressed.Buttons[0].Fill, 0xA45A0000u);
  EXPECT_EQ(pressed.Buttons[0].BoxTop, idle.Buttons[0].BoxTop);  // the square stays
  EXPECT_EQ(pressed.Buttons[0].Strokes[0].Y1, idle.Buttons[0].Strokes[0].Y1 + 1);
  EXPECT_FALSE(pressed.Buttons[1].Hot);  // only the hot button
}

TEST(PlanCaptionBarPaint, ColorsFollowTheActivation) {
  const CaptionGeometry g = Form1Like();
  const CaptionPaintPlan active = PlanCaptionBarPaint(g, Active());
  CaptionPaintState inactiveState = Active();
  inactiveState.Active = false;
  const CaptionPaintPlan inactive = PlanCaptionBarPaint(g, inactiveState);
  EXPECT_EQ(active.Back, 0x804000u);
  EXPECT_EQ(active.TitleColor, 0xFFFFFFu);
  EXPECT_EQ(active.InnerFrame, CaptionDarkFrameArgb(0x804000));
  EXPECT_EQ(inactive.Back, 0xF0F0F0u);
  EXPECT_EQ(inactive.TitleColor, 0x000000u);
  EXPECT_EQ(active.OuterFrame, 0xFF7C7C7Cu);
  EXPECT_EQ(active.CornerWidth, 5.0f);
}

TEST(PlanCaptionBarPaint, GlyphsFollowTheWindowState) {
  CaptionGeometry g = Form1Like();
  CaptionPaintState state = Active();
  const CaptionPaintPlan normal = PlanCaptionBarPaint(g, state);
  g.Maximized = true;
  state.TopMost = true;
  state.HasIcon = true;
  const CaptionPaintPlan zoomed = PlanCaptionBarPaint(g, state);
  EXPECT_EQ(normal.Buttons[1].Strokes.size(), 1u);  // one box
  EXPECT_EQ(zoomed.Buttons[1].Strokes.size(), 2u);  // two overlapping boxes
  EXPECT_EQ(normal.Buttons[4].Hit, kHitPinButton);
  EXPECT_NE(normal.Buttons[4].Strokes[0].Y1, zoomed.Buttons[4].Strokes[0].Y1 - 6);  // pinned glyph differs
  // Maximised, everything moves in by the dialog frame (6 pixels at 96 DPI).
  EXPECT_EQ(normal.TitleLeft, 3);
  EXPECT_EQ(zoomed.TitleLeft, 6 + 24);
  EXPECT_EQ(zoomed.TitleTop, 6);
  EXPECT_EQ(zoomed.IconX, normal.IconX + 6);
  EXPECT_EQ(zoomed.Buttons[0].BoxLeft, normal.Buttons[0].BoxLeft - 6);
}

TEST(PlanCaptionBarPaint, ScalesWithTheRatio) {
  CaptionGeometry g = Form1Like();
  g.RatioX = g.RatioY = 1.5f;
  g.WindowWidth = 600;
  const CaptionPaintPlan plan = PlanCaptionBarPaint(g, Active());
  EXPECT_EQ(plan.IconWidth, 24);
  EXPECT_EQ(plan.IconX, 3 + 3);
  EXPECT_EQ(plan.CornerWidth, 7.5f);
  EXPECT_EQ(plan.Buttons[0].BoxLeft, 400 - 2 - 19 - 6);  // 96-DPI units
}

}  // namespace
}  // namespace cb
