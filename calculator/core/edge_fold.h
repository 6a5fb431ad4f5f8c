// Folding the main window away at a screen edge and sliding it back: which
// edge, the positions of each slide step, the strip that stays visible.
// Pure functions over rectangles in screen pixels; window-free. The window
// side (calculator/window_life.h) moves the window to each position with a
// 10 ms pumping wait after every step but the last.
#pragma once

#include <vector>

#include "framework/core/geometry.h"

namespace cb {

// EdgeHideState of CalculatorState: where the window is folded.
enum EdgeHideSide : int { kEdgeShown = 0, kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 3 };

// The primary screen and the scaled constants of the fold.
struct EdgeScreen {
  int width = 0;       // SM_CXSCREEN
  double zoneX = 100;  // ScaleX(100): nearer than this to the left or right edge counts as near
  double zoneY = 100;  // ScaleY(100): the same for the top edge
  double stripX = 5;   // ScaleX(5): what stays visible of a window folded at a side
  double stripY = 5;   // ScaleY(5): the same at the top
};

// One slide: the edge that moves (the left edge, or the top edge when
// `vertical`), each intermediate position in order, then `final`.
// `side` is the EdgeHideState the slide leaves: for a fold the edge it
// folded at, kEdgeShown when nothing moves; for an unfold kEdgeShown.
struct EdgeSlide {
  int side = kEdgeShown;
  bool moves = false;
  bool vertical = false;
  std::vector<int> steps;
  int final = 0;
};

// `length` / `parts` rounded to nearest (ties to even), and never below 1
// pixel: a zero step would never reach its target.
int SlideStep(int length, int parts);

// The edge a forced fold goes to: the nearer of left and right, or the top
// while the top is nearer than half that distance.
EdgeHideSide NearestFoldSide(const Rect& window, int screenWidth);

// The fold of `window`: to the left when its left edge is within zoneX of
// the screen's left (or a forced fold chose left), else to the right, else
// to the top, by the same tests in that order; not forced and near no edge,
// nothing moves. Steps of one fifteenth of the width (height), from the
// current position while it has not passed the target; the target leaves
// the strip visible (left: strip - width; right: screen width - strip;
// top: strip - height), rounded to whole pixels. The bottom edge is never
// used.
EdgeSlide PlanFold(const Rect& window, const EdgeScreen& screen, bool forced);

// The unfold from `side`: steps of one tenth of the width (height) back to
// flush with that edge (left 0, right edge at the screen width, top 0).
// kEdgeShown or any other value: nothing moves.
EdgeSlide PlanUnfold(const Rect& window, int screenWidth, int side);

}  // namespace cb
