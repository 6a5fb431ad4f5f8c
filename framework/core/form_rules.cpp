/*
 * Pure integer and text arithmetic for forms: a transparency percent becomes an alpha byte, a
 * restored rectangle is fitted to the work area, and a tooltip is split at its first line break.
 */
#include "framework/core/form_rules.h"

#include "framework/core/dpi_math.h"

namespace cb {

int ClampTransparency(int percent) {
  if (percent < 0) return 0;
  if (percent > 100) return 100;
  return percent;
}

int TransparencyAlpha(int percent) {
  // The double nearest 2.55, then ties to even: 70% -> 76.5 -> 76, 30% -> 178.5 -> 178.
  double alpha = (100 - ClampTransparency(percent)) * 2.55;
  return RoundHalfEvenInt(alpha) & 0xFF;
}

Rect ClampToWorkArea(Rect r, int workRight, int workBottom) {
  if (r.right - r.left > workRight) {
    r.left = 0;
    r.right = workRight;
  }
  if (r.bottom - r.top > workBottom) {
    r.top = 0;
    r.bottom = workBottom;
  }
  // Width and height are already capped above, so a shift keeps the size and cannot push the
  // opposite edge out: left -20, right 300 becomes 0, 320.
  if (r.left < 0) {
    r.right -= r.left;
    r.left = 0;
  }
  if (r.right > workRight) {
    r.left += workRight - r.right;
    r.right = workRight;
  }
  if (r.top < 0) {
    r.bottom -= r.top;
    r.top = 0;
  }
  if (r.bottom > workBottom) {
    r.top += workBottom - r.bottom;
    r.bottom = workBottom;
  }
  return r;
}

Rect DefaultPlacementEdges(Rect r) {
  if (r.right == 0) r.right = 750;
  if (r.bottom == 0) r.bottom = 450;
  return r;
}

ToolTipText SplitToolTipText(std::wstring_view text) {
  ToolTipText result;
  std::size_t cut = text.find(L"\r\n");
  if (cut == std::wstring_view::npos) {
    result.text = std::wstring(text);
    return result;
  }
  result.hasTitle = true;
  // Characters past the 99th appear nowhere, since the text starts after the line break.
  result.title = std::wstring(text.substr(0, cut < 99 ? cut : 99));
  result.text = std::wstring(text.substr(cut + 2));
  return result;
}

}  // namespace cb
