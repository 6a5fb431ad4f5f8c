/*
 * Plans how a window slides into a screen edge and back out, as a list of positions for the caller
 * to apply. PlanFold picks the edge and PlanUnfold the way back; both size the step with SlideStep
 * and hand start, target and signed step to Slide, which fills the list through Walk. Nothing is
 * kept between calls.
 */
#include "calculator/core/edge_fold.h"

#include <cmath>

namespace cb {
namespace {

int RoundPixel(double value) { return static_cast<int>(std::nearbyint(value)); }

// Positions from `from` towards `target` by `step` (negative: downwards)
// while they have not passed the target; 64-bit so that a far-off window
// cannot overflow the walk.
std::vector<int> Walk(int from, int target, int step) {
  std::vector<int> steps;
  // The start itself is the first position: a 200 wide window at 0 with strip 5 walks 0, -13 and
  // so on to -195. A start already past the target gives an empty list, leaving just `final`.
  for (long long p = from; step > 0 ? p <= target : p >= target; p += step) steps.push_back(static_cast<int>(p));
  return steps;
}

EdgeSlide Slide(int side, bool vertical, int from, int target, int step) {
  EdgeSlide slide;
  slide.side = side;
  slide.moves = true;
  slide.vertical = vertical;
  slide.steps = Walk(from, target, step);
  slide.final = target;
  return slide;
}

}  // namespace

int SlideStep(int length, int parts) {
  if (parts <= 0) return 1;
  const int step = RoundPixel(static_cast<double>(length) / parts);
  return step < 1 ? 1 : step;
}

EdgeHideSide NearestFoldSide(const Rect& window, int screenWidth) {
  EdgeHideSide side = kEdgeLeft;
  // Ties keep the earlier choice. With left 300, right gap 200 and top 90, right wins first, then
  // 180 < 200 picks the top; at top 100 right would stay.
  long long d = window.left;
  if (static_cast<long long>(screenWidth) - window.right < d) {
    d = static_cast<long long>(screenWidth) - window.right;
    side = kEdgeRight;
  }
  if (2LL * window.top < d) side = kEdgeTop;
  return side;
}

EdgeSlide PlanFold(const Rect& window, const EdgeScreen& screen, bool forced) {
  const EdgeHideSide side = forced ? NearestFoldSide(window, screen.width) : kEdgeShown;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // The zone test also counts when forced, so a window at left 50, top 0 goes left although its
  // nearest side is the top.
  if (window.left < screen.zoneX || side == kEdgeLeft) {
    return Slide(kEdgeLeft, false, window.left, RoundPixel(screen.stripX - width), -SlideStep(width, 15));
  }
  if (window.right > screen.width - screen.zoneX || side == kEdgeRight) {
    return Slide(kEdgeRight, false, window.left, RoundPixel(screen.width - screen.stripX), SlideStep(width, 15));
  }
  if (window.top < screen.zoneY || side == kEdgeTop) {
    return Slide(kEdgeTop, true, window.top, RoundPixel(screen.stripY - height), -SlideStep(height, 15));
  }
  return {};
}

EdgeSlide PlanUnfold(const Rect& window, int screenWidth, int side) {
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  EdgeSlide slide;
  switch (side) {
    case kEdgeLeft: slide = Slide(kEdgeShown, false, window.left, 0, SlideStep(width, 10)); break;
    case kEdgeRight: slide = Slide(kEdgeShown, false, window.left, screenWidth - width, -SlideStep(width, 10)); break;
    case kEdgeTop: slide = Slide(kEdgeShown, true, window.top, 0, SlideStep(height, 10)); break;
    default: break;
  }
  return slide;
}

}  // namespace cb
