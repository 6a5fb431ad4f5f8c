/*
 * Checks the arithmetic by which a window folds away at a screen edge and slides back. PlanFold
 * picks a side and plans the movement towards a position where only a narrow strip stays visible;
 * PlanUnfold plans the way back until the window is flush with that edge. Both return an EdgeSlide
 * with intermediate positions and an exact final one, so a step size that doesn't divide the
 * distance still ends in the right place. Nothing is moved here, as the functions work on
 * rectangles and numbers alone.
 */
#include "calculator/core/edge_fold.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

constexpr int kScreenWidth = 1024;
// After the screen width come two distances within which an edge counts as near, then two widths
// of the strip that stays visible.
const EdgeScreen k96Dpi{kScreenWidth, 100, 100, 5, 5};
const EdgeScreen k144Dpi{kScreenWidth, 150, 150, 7.5, 7.5};

// Takes a size and stores edges: right is left + width, so a window touches the right screen edge
// when right equals the screen width.
Rect At(int left, int top, int width = 300, int height = 200) { return {left, top, left + width, top + height}; }

// The step is length / parts, rounded with halves going to the even number: 308 / 15 = 20.53 gives
// 21, 25 / 10 = 2.5 gives 2. It never falls below 1, which also covers zero parts and zero or
// negative lengths; a step of 0 would keep a slide from ending.
TEST(SlideStep, RoundsAndNeverStandsStill) {
  struct Case {
    int length, parts, step;
  } cases[] = {
      {300, 15, 20}, {307, 15, 20}, {308, 15, 21}, {300, 10, 30}, {25, 10, 2},  // 2.5 rounds to even
      {35, 10, 4},                                                              // 3.5 rounds to even
      {7, 15, 1},    {0, 15, 1},    {-300, 15, 1}, {300, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + "/" + std::to_string(c.parts));
    EXPECT_EQ(SlideStep(c.length, c.parts), c.step);
  }
}

// The nearer side wins, and left wins a tie: at 362 a 300-wide window has 1024 - 662 = 362 left on
// the right too. Top wins only when its distance is below half of the nearer side's, so with 300
// to the left, 149 folds up and 150 does not.
TEST(NearestFoldSide, SidesByDistanceAndTopByHalfOfIt) {
  struct Case {
    const char* name;
    Rect window;
    EdgeHideSide side;
  } cases[] = {
      {"nearer the left", At(300, 300), kEdgeLeft},
      {"nearer the right", At(600, 300), kEdgeRight},
      {"equal sides: left", At(362, 300), kEdgeLeft},
      {"top under half the side distance", At(300, 149), kEdgeTop},
      {"top at half the side distance", At(300, 150), kEdgeLeft},
      {"top near, right nearer than left", At(700, 10), kEdgeTop},
      {"off-screen to the left", At(-50, 300), kEdgeLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NearestFoldSide(c.window, kScreenWidth), c.side);
  }
}

// The final position leaves the strip on screen: 5 - 300 = -295 on the left, 1024 - 5 = 1019 on
// the right, 5 - 200 = -195 at the top. At 144 DPI the strip of 7.5 rounds to 8, giving -292 and
// 1016. Without force, an edge must be closer than the zone, so 99 folds and 100 does not; forced,
// the side comes from the nearest-side rule.
TEST(PlanFold, WhichEdgeAndWhere) {
  struct Case {
    const char* name;
    Rect window;
    const EdgeScreen* screen;
    bool forced;
    int side;
    bool vertical;
    int final;
  } cases[] = {
      {"50 from the left folds left", At(50, 300), &k96Dpi, false, kEdgeLeft, false, 5 - 300},
      {"99 from the left is near", At(99, 300), &k96Dpi, false, kEdgeLeft, false, -295},
      {"100 from the left is not", At(100, 300), &k96Dpi, false, kEdgeShown, false, 0},
      {"near the right folds right", At(kScreenWidth - 350, 300), &k96Dpi, false, kEdgeRight, false, 1019},
      {"near the top folds up", At(400, 40), &k96Dpi, false, kEdgeTop, true, 5 - 200},
      {"left wins over top", At(20, 20), &k96Dpi, false, kEdgeLeft, false, -295},
      {"300 from every edge stays", At(300, 300, 424, 200), &k96Dpi, false, kEdgeShown, false, 0},
      {"forced in the middle: nearer left", At(300, 300), &k96Dpi, true, kEdgeLeft, false, -295},
      {"forced in the middle: nearer right", At(500, 300), &k96Dpi, true, kEdgeRight, false, 1019},
      {"forced, top under half: up", At(300, 140), &k96Dpi, true, kEdgeTop, true, -195},
      {"144 DPI: zone 150, strip rounds to even", At(140, 300), &k144Dpi, false, kEdgeLeft, false, -292},
      {"144 DPI: right strip", At(kScreenWidth - 420, 300), &k144Dpi, false, kEdgeRight, false, 1016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EdgeSlide slide = PlanFold(c.window, *c.screen, c.forced);
    EXPECT_EQ(slide.side, c.side);
    EXPECT_EQ(slide.moves, c.side != kEdgeShown);
    // Without a movement the direction and target carry no meaning, so they are not compared.
    if (!slide.moves) continue;
    EXPECT_EQ(slide.vertical, c.vertical);
    EXPECT_EQ(slide.final, c.final);
  }
}

TEST(PlanFold, StepsRunFromThePositionUntilTheyPassTheTarget) {
  // Left fold of a 300-wide window at 50: steps of 20 from 50 down to -290.
  const EdgeSlide left = PlanFold(At(50, 300), k96Dpi, false);
  // 300 / 15 = 20 per step, and 50 - 17 * 20 = -290 is the 18th position. The next would be -310,
  // past the target of -295, so the slide ends with the jump to final.
  ASSERT_EQ(left.steps.size(), 18u);
  EXPECT_EQ(left.steps.front(), 50);
  EXPECT_EQ(left.steps.back(), -290);
  EXPECT_EQ(left.final, -295);
  // Right fold: from the left edge upwards in steps of 20 to the strip.
  const EdgeSlide right = PlanFold(At(700, 300), k96Dpi, false);
  EXPECT_EQ(right.steps.front(), 700);
  // 700 + 15 * 20 = 1000; one more step would give 1020, past 1019.
  EXPECT_EQ(right.steps.back(), 1000);
  EXPECT_EQ(right.final, 1019);
  // Top fold moves the top edge by a fifteenth of the height.
  const EdgeSlide up = PlanFold(At(400, 40, 300, 150), k96Dpi, true);
  ASSERT_TRUE(up.vertical);
  EXPECT_EQ(up.steps, (std::vector<int>{40, 30, 20, 10, 0, -10, -20, -30, -40, -50, -60, -70, -80, -90, -100, -110,
                                        -120, -130, -140}));
  EXPECT_EQ(up.final, -145);
  // Already past the target: no steps, straight to it.
  const EdgeSlide past = PlanFold(At(-400, 300), k96Dpi, false);
  EXPECT_TRUE(past.steps.empty());
  EXPECT_EQ(past.final, -295);
}

// A window narrower than its number of steps would have a step of 0 pixels
// and slide forever; it still ends, one pixel a step.
TEST(PlanFold, TinyWindowStillEnds) {
  // 7 / 15 rounds to 0 and is raised to 1. The target is 5 - 7 = -2, and the steps may land on it
  // exactly, so it appears both as the last step and as final.
  const EdgeSlide slide = PlanFold(At(3, 300, 7, 7), k96Dpi, false);
  EXPECT_EQ(slide.final, -2);
  EXPECT_EQ(slide.steps, (std::vector<int>{3, 2, 1, 0, -1, -2}));
  const EdgeSlide back = PlanUnfold(At(-2, 300, 7, 7), kScreenWidth, kEdgeLeft);
  EXPECT_EQ(back.steps, (std::vector<int>{-2, -1, 0}));
}

// Unfolding takes a tenth of the size per step, where folding takes a fifteenth: 30 pixels for a
// width of 300 and 20 for a height of 200. From the right, the window goes from 1019 down to 749
// and then to 1024 - 300 = 724.
TEST(PlanUnfold, BackFlushWithTheEdge) {
  struct Case {
    const char* name;
    Rect window;
    int side;
    bool vertical;
    std::vector<int> steps;
    int final;
  } cases[] = {
      {"left", At(-295, 300), kEdgeLeft, false, {-295, -265, -235, -205, -175, -145, -115, -85, -55, -25}, 0},
      {"right", At(1019, 300), kEdgeRight, false, {1019, 989, 959, 929, 899, 869, 839, 809, 779, 749}, 724},
      {"top", At(400, -195), kEdgeTop, true, {-195, -175, -155, -135, -115, -95, -75, -55, -35, -15}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EdgeSlide slide = PlanUnfold(c.window, kScreenWidth, c.side);
    EXPECT_TRUE(slide.moves);
    // The side of an unfolding slide is the state it leads to, so it is kEdgeShown and not the
    // edge the window came from.
    EXPECT_EQ(slide.side, kEdgeShown);
    EXPECT_EQ(slide.vertical, c.vertical);
    EXPECT_EQ(slide.steps, c.steps);
    EXPECT_EQ(slide.final, c.final);
  }
  EXPECT_FALSE(PlanUnfold(At(10, 10), kScreenWidth, kEdgeShown).moves);
  // A side that is none of the known edges plans no movement, the same as a window that isn't
  // folded.
  EXPECT_FALSE(PlanUnfold(At(10, 10), kScreenWidth, 7).moves);
}

}  // namespace
}  // namespace cb
