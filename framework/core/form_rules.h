// Window-free rules of form properties: layered-window alpha, the placement
// kept inside the work area, and the title/text split of tooltip texts.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/geometry.h"

namespace cb {

// Transparency percent clamped to 0-100.
int ClampTransparency(int percent);

// Layered alpha for a transparency percent (clamped first): (100 - percent)
// x 2.55, rounded to nearest with ties to even: 50 -> 127, 30 -> 178, 70 -> 76, 99 -> 3, 100 -> 0.
int TransparencyAlpha(int percent);

// A restored window rectangle kept inside the work area, measured against the
// work area's right and bottom edges only: too wide -> left 0, right = edge;
// left < 0 -> shifted right; past the right edge -> shifted left. The same
// vertically.
Rect ClampToWorkArea(Rect window, int workRight, int workBottom);

// A restored rectangle whose right or bottom edge is 0 gets 750 or 450.
Rect DefaultPlacementEdges(Rect window);

// A tooltip text: with "\r\n" the part before is the title (cut to 99
// characters) and the part after the text; without, no title.
struct ToolTipText {
  std::wstring title;
  std::wstring text;
  bool hasTitle = false;
};
ToolTipText SplitToolTipText(std::wstring_view text);

}  // namespace cb
