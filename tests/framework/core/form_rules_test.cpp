/*
 * Checks the pure rules behind a form's window: transparency percent to alpha, fitting a rectangle
 * into the work area, default edges, and splitting a tooltip into title and text.
 */
#include "framework/core/form_rules.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(TransparencyAlpha, Table) {
  struct Case {
    int percent;
    int clamped;
    int alpha;
  };
  // Alpha is about 255 times the opaque share: 99 percent leaves 2.55, stored as 3, while the
  // halves in the table go down, so 50 percent leaves 127.5, stored as 127.
  const Case cases[] = {{0, 0, 255},   {50, 50, 127}, {30, 30, 178}, {70, 70, 76}, {99, 99, 3},
                        {100, 100, 0}, {150, 100, 0}, {-5, 0, 255},  {1, 1, 252}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(ClampTransparency(c.percent), c.clamped);
    EXPECT_EQ(TransparencyAlpha(c.percent), c.alpha);
  }
}

TEST(ClampToWorkArea, Table) {
  struct Case {
    const char* name;
    Rect in;
    Rect out;
  };
  // Work area right 1280, bottom 1000.
  const Case cases[] = {
      {"inside stays", {100, 100, 500, 400}, {100, 100, 500, 400}},
      {"wider than the work area", {-50, 10, 1500, 300}, {0, 10, 1280, 300}},
      {"taller than the work area", {10, 20, 300, 1100}, {10, 0, 300, 1000}},
      {"left of the screen shifts right", {-30, 10, 170, 110}, {0, 10, 200, 110}},
      {"past the right edge shifts left", {1200, 10, 1400, 110}, {1080, 10, 1280, 110}},
      {"above the screen shifts down", {10, -20, 110, 80}, {10, 0, 110, 100}},
      {"below the bottom shifts up", {10, 950, 110, 1050}, {10, 900, 110, 1000}},
  };
  // A rectangle that fits is moved with its size kept: 1200 to 1400 becomes 1080 to 1280. One that
  // is too large gets both edges of that axis replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClampToWorkArea(c.in, 1280, 1000), c.out);
  }
}

TEST(DefaultPlacementEdges, ZeroEdgesGetDefaults) {
  // The defaults are edges, not sizes: with left 10 the right edge is 750, not 760.
  EXPECT_EQ(DefaultPlacementEdges({10, 20, 0, 0}), (Rect{10, 20, 750, 450}));
  EXPECT_EQ(DefaultPlacementEdges({10, 20, 30, 40}), (Rect{10, 20, 30, 40}));
}

TEST(SplitToolTipText, TitleAndText) {
  ToolTipText t = SplitToolTipText(L"Title\r\nBody line");
  EXPECT_TRUE(t.hasTitle);
  EXPECT_EQ(t.title, L"Title");
  EXPECT_EQ(t.text, L"Body line");
  t = SplitToolTipText(L"no title");
  EXPECT_FALSE(t.hasTitle);
  EXPECT_EQ(t.text, L"no title");
  std::wstring longTitle(150, L'x');
  t = SplitToolTipText(longTitle + L"\r\nbody");
  // The title is cut to 99 characters, but the split uses the full text, so the body survives a
  // title of 150.
  EXPECT_EQ(t.title.size(), 99u);
  EXPECT_EQ(t.text, L"body");
  // Just the first line break separates; later ones stay in the text.
  t = SplitToolTipText(L"a\r\nb\r\nc");
  EXPECT_EQ(t.title, L"a");
  EXPECT_EQ(t.text, L"b\r\nc");
}

}  // namespace
}  // namespace cb
