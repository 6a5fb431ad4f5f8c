// Window-free paint plan of the caption bar: the icon's place, the two frame
// outlines, every caption button (its hover or pressed fill and the strokes of
// its glyph) and the title's box, from the same geometry and button order as
// the hit test. framework/caption_bar.cpp draws the plan.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/caption_bar_rules.h"

namespace cb {

// What the plan needs beyond the geometry.
struct CaptionPaintState {
  bool Active = false;
  std::uint32_t ActiveColor = 0, InactiveColor = 0;  // COLORREF
  int HotHit = 0;
  bool Pressed = false;  // HitPressed of the bar
  bool TopMost = false;  // WS_EX_TOPMOST: the pin's pinned glyph
  bool HasIcon = false;
};

// One stroke of a button's glyph, in pixels of the caption. Lines and shapes
// are drawn with a 1-unit pen in the title colour and filled with the
// button's fill; Unframed rectangles take no pen.
struct CaptionStroke {
  enum Kind { Line, RoundRect, Rect, UnframedRect } Shape = Line;
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // Line: two ends; others: left, top, width, height
};

struct CaptionButtonPlan {
  int Hit = 0;
  bool Hot = false;  // a 24 x 24 square of Fill behind the glyph
  int BoxLeft = 0, BoxTop = 0;
  std::uint32_t Fill = 0;  // ARGB: hover, pressed or the caption colour
  std::vector<CaptionStroke> Strokes;
  wchar_t UserGlyph = 0;  // a user button's icon-font character, centred in a
  int GlyphTop = 0;       // 24 x 24 box at (BoxLeft, GlyphTop): one lower while pressed
};

struct CaptionPaintPlan {
  std::uint32_t Back = 0;                                            // COLORREF of the caption
  std::uint32_t TitleColor = 0;                                      // COLORREF
  std::uint32_t OuterFrame = 0xFF7C7C7C, InnerFrame = 0;             // ARGB
  float CornerWidth = 0, CornerHeight = 0;                           // of the outer frame; the inner is one larger
  int IconX = 0, IconY = 0, IconWidth = 0, IconHeight = 0;           // pixels
  std::vector<CaptionButtonPlan> Buttons;                            // from the right
  int TitleLeft = 0, TitleTop = 0, TitleWidth = 0, TitleHeight = 0;  // 96-DPI units
};

// The plan for a window of g.WindowWidth x g.WindowHeight. Never fails.
CaptionPaintPlan PlanCaptionBarPaint(const CaptionGeometry& g, const CaptionPaintState& state);

}  // namespace cb
