/*
 * Plans the caption bar's colours, icon, buttons and title from the geometry and the mouse state.
 * PlanCaptionBarPaint takes the buttons in CaptionButtonOrder and steps x leftwards for each, with
 * ColorsOf and GlyphOf supplying fills and strokes and Placed moving the strokes into position.
 * The title's width is taken from the x left after that loop, so the buttons must be placed first.
 */
#include "framework/core/caption_bar_paint.h"

#include "common/core/colour_model.h"
#include "framework/core/dpi_math.h"

namespace cb {
namespace {

// Hover and pressed colours of each button (ARGB).
struct ButtonColors {
  std::uint32_t hover, pressed;
};
// The pair is hover, then pressed; a code without a case takes the default pair.
ButtonColors ColorsOf(int hit) {
  switch (hit) {
    case kHitClose: return {0xA4FF0000, 0xA45A0000};
    case kHitMaxButton: return {0x7400FF00, 0x74006400};
    case kHitMinButton: return {0x7400D2EE, 0x74003CEE};
    case kHitMenuButton: return {0xA8FFFF00, 0xA8A8A600};
    case kHitPinButton: return {0x8AFF00FF, 0x8A8000FF};
    case kHitSkinButton: return {0x400000FF, 0x8C0000FF};
    default: return {0x9000FFFF, 0x7A00C6FF};
  }
}

// The glyph of a fixed button, relative to its origin (fx, fy).
std::vector<CaptionStroke> GlyphOf(int hit, bool maximized, bool topMost) {
  using S = CaptionStroke;
  auto line = [](float x1, float y1, float x2, float y2) { return S{S::Line, x1, y1, x2, y2}; };
  switch (hit) {
    case kHitClose: return {line(0, 0, 11, 11), line(0, 11, 11, 0)};
    case kHitMaxButton:
      if (!maximized) return {S{S::RoundRect, 0, 0, 12, 12}};
      // Two squares 4 units apart replace the single one. The second is filled with the button's
      // colour, so it covers part of the first.
      return {S{S::RoundRect, 3, -1, 10, 10}, S{S::RoundRect, -1, 3, 10, 10}};
    case kHitMinButton: return {line(0, 8, 11, 8)};
    case kHitMenuButton:
      return {line(0, 1, 1, 1),  line(0, 6, 1, 6),  line(0, 11, 1, 11),
              line(3, 1, 11, 1), line(3, 6, 11, 6), line(3, 11, 11, 11)};
    case kHitPinButton:
      if (topMost) {
        return {line(0, 10, 4, 7), line(0, 3, 8, 11), line(7, -1, 12, 4), line(7, 2, 8, 1),
                line(9, 4, 11, 3), line(7, 2, 0, 3),  line(9, 4, 8, 11)};
      }
      return {line(0, 5, 4, 5),  line(4, 0, 4, 11), line(11, 2, 11, 9), line(9, 4, 11, 4),
              line(9, 7, 11, 7), line(9, 4, 4, 0),  line(9, 7, 4, 11)};
    case kHitSkinButton:
      return {S{S::Rect, 0, 0, 5, 5}, S{S::Rect, 7, 0, 5, 5}, S{S::Rect, 2, 3, 8, 9}, S{S::UnframedRect, 1, 2, 4, 3},
              S{S::UnframedRect, 7, 2, 4, 3}};
    default: return {};
  }
}

// Moves a stroke from the button's origin to the caption.
CaptionStroke Placed(CaptionStroke s, float fx, float fy) {
  s.X1 += fx;
  s.Y1 += fy;
  // Only a line has a second point to move; the other shapes hold width and height there. At (100,
  // 8) a line ending at (11, 11) ends at (111, 19), while a 12 x 12 rectangle keeps its size.
  if (s.Shape == CaptionStroke::Line) {
    s.X2 += fx;
    s.Y2 += fy;
  }
  return s;
}

}  // namespace

CaptionPaintPlan PlanCaptionBarPaint(const CaptionGeometry& g, const CaptionPaintState& state) {
  const float rx = g.RatioX, ry = g.RatioY;
  const int W = g.WindowWidth;
  CaptionPaintPlan plan;
  plan.Back = state.Active ? state.ActiveColor : state.InactiveColor;
  plan.TitleColor = CaptionTitleColor(plan.Back);
  plan.InnerFrame = CaptionDarkFrameArgb(plan.Back);
  const std::uint32_t backArgb = RgbToArgb(plan.Back);
  // Shifts icon, buttons and title inwards in a maximized window, and is 0 otherwise.
  const int d = g.Maximized ? RoundHalfEvenInt(UnscaleByRatio(static_cast<float>(g.DlgFrame), rx)) : 0;

  plan.IconX = RoundHalfEvenInt(ScaleByRatio(2.0f, rx) + d + g.SideBorder);
  plan.IconY = RoundHalfEvenInt(g.CaptionHeight - ScaleByRatio(18.0f, ry) + d);
  plan.IconWidth = RoundHalfEvenInt(ScaleByRatio(16.0f, rx));
  plan.IconHeight = RoundHalfEvenInt(ScaleByRatio(16.0f, ry));
  plan.CornerWidth = ScaleByRatio(static_cast<float>(g.CornerSize), rx) / 2.0f;
  plan.CornerHeight = ScaleByRatio(static_cast<float>(g.CornerSize), ry) / 2.0f;

  // At ratio 1, with W 800, a side border of 4 and d 0, x is 777, so the first box spans 771 to
  // 795.
  int x = RoundHalfEvenInt(UnscaleByRatio(static_cast<float>(W), rx) -
                           UnscaleByRatio(static_cast<float>(g.SideBorder), rx) - 19 - d);
  // Centres the 24-unit box in the caption: at ratio 1 and d 0, a height of 30 gives y0 9 and a
  // box from 3 to 27.
  const int y0 = RoundHalfEvenInt(d + 6 - (24 - UnscaleByRatio(static_cast<float>(g.CaptionHeight), ry)) / 2.0);
  for (const int hit : CaptionButtonOrder(g)) {
    CaptionButtonPlan button;
    button.Hit = hit;
    button.Hot = state.HotHit == hit;
    const bool pressed = button.Hot && state.Pressed;
    const ButtonColors colors = ColorsOf(hit);
    // An idle button needs a fill too, because its glyph's shapes are painted with it.
    button.Fill = button.Hot ? (pressed ? colors.pressed : colors.hover) : backArgb;
    button.BoxLeft = x - 6;
    button.BoxTop = y0 - 6;
    const float fx = static_cast<float>(x);
    // A pressed glyph drops by 1 while its box, placed from y0, stays still.
    const float fy = static_cast<float>(pressed ? y0 + 1 : y0);
    for (const CaptionStroke& s : GlyphOf(hit, g.Maximized, state.TopMost)) button.Strokes.push_back(Placed(s, fx, fy));
    if (IsUserCaptionButton(hit)) {
      // The index is valid only for user buttons, so the check above must come first.
      button.UserGlyph = static_cast<wchar_t>(g.UserGlyphs[static_cast<std::size_t>(hit - kHitUserButton0)]);
      button.GlyphTop = static_cast<int>(fy) - 6;
    }
    plan.Buttons.push_back(std::move(button));
    // The step equals the box width, so neighbouring boxes touch without overlapping.
    x -= 24;
  }

  plan.TitleLeft = state.HasIcon ? d + 24 : d + 3;
  plan.TitleTop = d;
  plan.TitleWidth = x - d;
  plan.TitleHeight = RoundHalfEvenInt(UnscaleByRatio(static_cast<float>(g.CaptionHeight), ry)) - 1;
  return plan;
}

}  // namespace cb
