/*
 * Checks the mouse-driven ways to choose a colour: a palette grid, slider bars and a pixel taken
 * from the screen. Hit tests turn scaled pixel positions into a cell or a row with a value, and
 * the setters then update the colour and packed HSB in the dialog state and rewrite the edit
 * fields through a callback. The palette needs a move before a press, because a press counts only
 * on the cell that the move has made the hover cell. The drawing data for the bars is compared as
 * plain numbers, so no window is needed.
 */
#include "calculator/core/colour_pickers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cb::MakePackedHsb;

// Returns how many fields one slider position rewrites, so 0 means that the position was ignored.
// The callback only counts and does not call the change handlers again.
int Writes(cb::ColorDialogState& state, int x, int y, double scale = 1.0) {
  int writes = 0;
  cb::SetColorFromSlider(state, x, y, scale, scale, [&](cb::ColorField, int, std::wstring_view) { ++writes; });
  return writes;
}

TEST(PaletteCellColor, CornersOfTheHueRowsAndTheGreyRow) {
  // Top left: the lightest red; its green and blue are equal and light.
  const cb::RgbColor topLeft = cb::PaletteCellColor(0, 0);
  // Rows 0 to 11 step the hue by 30 degrees, and the columns lower the lightness from 95 in steps
  // of 5. At lightness 95 green and blue are about 0.9 * 255 = 229, just above the 0xE0 checked
  // below.
  EXPECT_EQ(topLeft, cb::HslValuesToRgb(0, 100, 95));
  EXPECT_EQ(topLeft & 0xFF, 0xFFu);
  EXPECT_EQ(topLeft >> 8 & 0xFF, topLeft >> 16 & 0xFF);
  EXPECT_GT(topLeft >> 8 & 0xFF, 0xE0u);
  // Row 11, column 17: the darkest of hue 330 (lightness 10).
  const cb::RgbColor darkest = cb::PaletteCellColor(11, 17);
  EXPECT_EQ(darkest, cb::HslValuesToRgb(330, 100, 10));
  EXPECT_EQ(darkest >> 8 & 0xFF, 0u);
  EXPECT_GT(darkest & 0xFF, darkest >> 16 & 0xFF);
  // Row 5 is hue 5 * 30 = 150, and column 3 has lightness 95 - 3 * 5 = 80.
  EXPECT_EQ(cb::PaletteCellColor(5, 3), cb::HslValuesToRgb(150, 100, 80));
  // Row 12: white to black in steps of 15.
  for (int c = 0; c < 18; ++c) {
    SCOPED_TRACE(c);
    const std::uint32_t grey = static_cast<std::uint32_t>(255 - 15 * c);
    EXPECT_EQ(cb::PaletteCellColor(12, c), grey | grey << 8 | grey << 16);
  }
  EXPECT_EQ(cb::PaletteCellColor(12, 0), 0xFFFFFFu);
  EXPECT_EQ(cb::PaletteCellColor(12, 17), 0u);
  // Row 13 lies below the grid and yields black rather than an error value.
  EXPECT_EQ(cb::PaletteCellColor(13, 0), 0u);
}

TEST(PaletteHitTest, CellsAtTwelveUnitsAndNothingOutsideTheGrid) {
  struct Case {
    int x, y;
    double scale;
    int cell;
  };
  // The grid has 18 columns and 13 rows of 12 units, so it ends at 216 by 156. At scale 1.5 a cell
  // is 18 pixels wide, and point 18,18 falls in row 1, column 1, which is cell 1 * 18 + 1 = 19.
  // Position -1 needs its own check, since dividing it by 12 as an integer would give cell 0.
  const Case cases[] = {
      {0, 0, 1.0, 0},
      {11, 11, 1.0, 0},
      {12, 0, 1.0, 1},
      {0, 12, 1.0, 18},
      {215, 155, 1.0, 12 * 18 + 17},
      {216, 0, 1.0, -1},
      {0, 156, 1.0, -1},  // 156 is the strip
      {100, 165, 1.0, -1},
      {-1, 5, 1.0, -1},
      {5, -1, 1.0, -1},
      {17, 17, 1.5, 0},
      {18, 18, 1.5, 19},
      {323, 233, 1.5, 12 * 18 + 17},
      {324, 0, 1.5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.scale));
    EXPECT_EQ(cb::PaletteHitTest(c.x, c.y, c.scale, c.scale), c.cell);
  }
}

TEST(PaletteMouse, OnlyAPressOnTheHoverCellTakesItsColor) {
  cb::ColorDialogState state;
  state.CurrentColor = 0x123456;
  EXPECT_FALSE(cb::PaletteClick(state, 0));  // no hover cell yet
  EXPECT_TRUE(cb::PaletteMouseMove(state, 12 * 18 + 1));
  EXPECT_FALSE(cb::PaletteMouseMove(state, 12 * 18 + 1));  // same cell: no repaint
  // Cell 12 * 18 + 1 is the second grey: 255 - 15 = 240, or 0xF0.
  EXPECT_EQ(state.HoverColor, 0xF0F0F0u);
  EXPECT_FALSE(cb::PaletteClick(state, 5));
  EXPECT_EQ(state.CurrentColor, 0x123456u);
  EXPECT_TRUE(cb::PaletteClick(state, 12 * 18 + 1));
  EXPECT_EQ(state.CurrentColor, 0xF0F0F0u);
  EXPECT_EQ(state.CurrentHsb, cb::RgbToHsb(0xF0F0F0));
  // Onto the value strip: the hover frame goes, a press there takes nothing.
  EXPECT_TRUE(cb::PaletteMouseMove(state, -1));
  // The hover cell is -1 here as well, so comparing the two numbers is not enough: a press must
  // also refuse -1.
  EXPECT_FALSE(cb::PaletteClick(state, -1));
  // Sets a hover cell again, so that the first leave has something to remove and the second has
  // not.
  cb::PaletteMouseMove(state, 3);
  EXPECT_TRUE(cb::PaletteMouseLeave(state));
  EXPECT_EQ(state.HoverCell, -1);
  EXPECT_FALSE(cb::PaletteMouseLeave(state));
}

TEST(PaletteStripText, RgbThenHsb) {
  cb::ColorDialogState state;
  state.CurrentColor = 0x0000FF;
  state.CurrentHsb = MakePackedHsb(0, 100, 100);
  EXPECT_EQ(cb::PaletteStripText(state), L"RGB=255,0,0|HSB=0,100,100");
}

TEST(HitSlider, EndsGapsAndRows) {
  struct Case {
    const char* what;
    int page, last, x, y;
    double scale;
    int row, value;
  };
  // A row is 24 units high and the next one starts 25 units below it, so y 5 to 28 is row 0 and y
  // 29 is a gap. The bar runs from x 20 to x 185, both included, and maps to 0 up to the row's
  // maximum. At scale 1.5 the gap begins at 29 * 1.5 = 43.5, so pixel 44 misses and pixel 45 hits
  // row 1.
  const Case cases[] = {
      {"red left end", cb::kRgbPage, 2, 20, 5, 1.0, 0, 0},
      {"red right end reaches 255", cb::kRgbPage, 2, 185, 10, 1.0, 0, 255},
      {"middle", cb::kRgbPage, 2, 102, 15, 1.0, 0, 127},
      {"row 0 bottom", cb::kRgbPage, 2, 50, 28, 1.0, 0, 47},
      {"gap between rows", cb::kRgbPage, 2, 50, 29, 1.0, -1, 0},
      {"green top", cb::kRgbPage, 2, 185, 30, 1.0, 1, 255},
      {"blue", cb::kRgbPage, 2, 20, 78, 1.0, 2, 0},
      {"below blue without alpha", cb::kRgbPage, 2, 50, 80, 1.0, -1, 0},
      {"alpha row with alpha", cb::kRgbPage, 3, 185, 80, 1.0, 3, 255},
      {"below the alpha row", cb::kRgbPage, 3, 50, 106, 1.0, -1, 0},
      {"above the first row", cb::kRgbPage, 2, 50, 4, 1.0, -1, 0},
      {"left of the bar", cb::kRgbPage, 2, 19, 10, 1.0, -1, 0},
      {"right of the bar", cb::kRgbPage, 2, 186, 10, 1.0, -1, 0},
      {"hue right end", cb::kHsbPage, 2, 185, 10, 1.0, 0, 360},
      {"saturation right end", cb::kHsbPage, 2, 185, 35, 1.0, 1, 100},
      {"brightness middle", cb::kHsbPage, 2, 102, 60, 1.0, 2, 50},
      {"HSB alpha right end", cb::kHsbPage, 3, 185, 85, 1.0, 3, 255},
      {"scaled left end", cb::kRgbPage, 2, 30, 8, 1.5, 0, 0},
      {"scaled right end", cb::kRgbPage, 2, 277, 8, 1.5, 0, 255},
      {"scaled gap", cb::kRgbPage, 2, 100, 44, 1.5, -1, 0},
      {"scaled second row", cb::kRgbPage, 2, 100, 45, 1.5, 1, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const cb::SliderHit hit = cb::HitSlider(c.page, c.last, c.x, c.y, c.scale, c.scale);
    EXPECT_EQ(hit.Row, c.row);
    // A miss is recognised by its row alone; the value that comes with row -1 is not specified
    // here.
    if (c.row >= 0) {
      EXPECT_EQ(hit.Value, c.value);
    }
  }
}

TEST(SetColorFromSlider, RgbRowSetsItsByteAndRewritesEveryField) {
  cb::ColorDialogState state;
  state.Mode = cb::kRgbPage;
  state.CurrentColor = 0x000000;
  EXPECT_EQ(Writes(state, 185, 30), 4 + 3);  // green to 255: hex fields and three components
  EXPECT_EQ(state.CurrentColor, 0x00FF00u);
  EXPECT_EQ(state.CurrentHsb, MakePackedHsb(120, 100, 100));
  EXPECT_EQ(Writes(state, 185, 29), 0);  // the gap changes nothing
  EXPECT_EQ(state.CurrentColor, 0x00FF00u);
}

TEST(SetColorFromSlider, HsbRowClearsTheSystemBitAndKeepsAlphaOutOfTheColor) {
  cb::ColorDialogState state;
  state.Mode = cb::kHsbPage;
  state.LastComponent = 3;
  // The low bits hold a system colour index. Once the slider clears the flag, the same 15 is read
  // as brightness 15.
  state.CurrentHsb = cb::kHsbSystemFlag | 15;
  EXPECT_GT(Writes(state, 185, 35), 0);  // saturation 100
  EXPECT_EQ(state.CurrentHsb, MakePackedHsb(0, 100, 15));
  EXPECT_EQ(state.CurrentColor, cb::HsbToRgb(MakePackedHsb(0, 100, 15)));
  Writes(state, 185, 85);  // alpha 255
  EXPECT_EQ(state.CurrentHsb, MakePackedHsb(0, 100, 15, 255));
  EXPECT_EQ(state.CurrentColor >> 24, 0u);
  Writes(state, 185, 10);  // hue to the right end
  // The hue has nine bits, and the right end stores 360 itself instead of wrapping to 0.
  EXPECT_EQ(state.CurrentHsb >> 14 & 0x1FF, 360u);
}

TEST(SliderRows, GradientsAndMarkers) {
  cb::ColorDialogState state;
  state.CurrentColor = 0xFF1E1400;  // red 0, green 20, blue 30, alpha 255
  auto rgb = cb::SliderRows(state, cb::kRgbPage);
  EXPECT_EQ(rgb[0].Letter, L'R');
  // Each RGB bar keeps the other components and runs its own from 0 to 255. The ends are ARGB, so
  // the COLORREF 0x1E1400 appears with its bytes exchanged as 0x00141E.
  EXPECT_EQ(rgb[0].From, 0xFF00141Eu);
  EXPECT_EQ(rgb[0].To, 0xFFFF141Eu);
  EXPECT_EQ(rgb[2].From, 0xFF001400u);
  EXPECT_EQ(rgb[2].To, 0xFF0014FFu);
  EXPECT_EQ(rgb[0].MarkerX, 20);   // red 0 at the left end
  EXPECT_EQ(rgb[3].MarkerX, 185);  // alpha 255 at the right end
  EXPECT_EQ(rgb[3].From, 0x0000141Eu);
  EXPECT_TRUE(rgb[3].Hatched);
  EXPECT_EQ(rgb[1].Top, 30);

  state.CurrentHsb = MakePackedHsb(360, 50, 100, 128);
  auto hsb = cb::SliderRows(state, cb::kHsbPage);
  EXPECT_EQ(std::wstring({hsb[0].Letter, hsb[1].Letter, hsb[2].Letter, hsb[3].Letter}), L"HSBA");
  EXPECT_TRUE(hsb[0].Hue);
  EXPECT_EQ(hsb[0].MarkerX, 185);      // hue 360
  EXPECT_EQ(hsb[1].MarkerX, 20 + 82);  // floor(50 * 1.65)
  // The S and B bars are opaque although the colour has an alpha.
  EXPECT_EQ(hsb[1].From >> 24, 0xFFu);
  EXPECT_EQ(hsb[1].To, 0xFFFF0000u);  // hue 0 (360), saturation 100, brightness 100
  EXPECT_EQ(hsb[2].From, 0xFF000000u);
  EXPECT_EQ(hsb[3].From >> 24, 0u);
  EXPECT_EQ(hsb[3].To >> 24, 0xFFu);
}

TEST(HueBarSegments, SixSegmentsRoundTheHueCircle) {
  // The left edges advance by 27 units, but by 28 before the last segment. Each segment ends in
  // the colour that starts the next, and the modulo below leads the sixth from magenta back to
  // red.
  const auto& segments = cb::HueBarSegments();
  const int lefts[] = {20, 47, 74, 101, 128, 156};
  const cb::ArgbColor colours[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF};
  for (std::size_t i = 0; i < segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(segments[i].Left, lefts[i]);
    EXPECT_EQ(segments[i].From, colours[i]);
    EXPECT_EQ(segments[i].To, colours[(i + 1) % 6]);
  }
  // The last segment ends at the bar's right end.
  EXPECT_EQ(segments[5].Left + cb::kHueSegmentWidth, cb::kSliderLeft + cb::kSliderWidth - 1);
}

TEST(TakeScreenColor, PixelWithoutAlphaAndEveryField) {
  cb::ColorDialogState state;
  state.Mode = cb::kRgbPage;
  int writes = 0;
  // The high byte 0xAB must be dropped, or it would be taken for an alpha. The seven writes
  // counted below are four hex fields and three components.
  cb::TakeScreenColor(state, 0xAB0000FF, [&](cb::ColorField, int, std::wstring_view) { ++writes; });
  EXPECT_EQ(state.CurrentColor, 0x0000FFu);
  EXPECT_EQ(state.CurrentHsb, MakePackedHsb(0, 100, 100));
  EXPECT_EQ(writes, 7);
}

}  // namespace
