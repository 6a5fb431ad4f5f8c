// The picker pages of the colour dialog without their window: the palette
// grid with its value strip, the RGB(A) and HSB(A) slider rows, and the
// screen pick's colour.
//
// Geometry is in 96-DPI units relative to the page control; mouse points
// come in pixels with the window's horizontal and vertical scale factors
// (pixels per unit, 1.0 at 96 DPI). Functions that change the current
// colour return true when the page must repaint; the slider and screen-pick
// routines also rewrite the edit fields (RefreshColorFields(0)). Nothing
// here throws or touches a window.
#pragma once

#include <array>
#include <string>

#include "calculator/core/colour_fields.h"

namespace cb {

// The palette: 13 rows of 18 cells, cell number row * 18 + column. Rows 0-11
// are the HSL colours of hue 30 * row, saturation 100, lightness 95 - 5 *
// column; row 12 is grey 255 - 15 * column (white to black).
inline constexpr int kPaletteRows = 13;
inline constexpr int kPaletteColumns = 18;
inline constexpr int kPaletteCellPitch = 12;  // cells are 13 units, sharing their border lines

// The colour of a cell; 0 (black) for a cell outside the grid.
RgbColor PaletteCellColor(int row, int column);

// The cell under a point in pixels, or -1 (outside the grid, the value strip included).
int PaletteHitTest(int x, int y, double scaleX, double scaleY);

// The mouse moved onto `cell` (-1 for none): the hover cell and its colour
// follow. True when the hover cell changed (repaint).
bool PaletteMouseMove(ColorDialogState& state, int cell);

// The mouse left the palette: no hover cell. True when there was one.
bool PaletteMouseLeave(ColorDialogState& state);

// A left press on `cell`: when it is the hover cell, its colour becomes the
// current colour (no alpha). True when the colour was taken (repaint).
bool PaletteClick(ColorDialogState& state, int cell);

// The value strip under the grid: "RGB=r,g,b|HSB=h,s,b" of the current colour.
std::wstring PaletteStripText(const ColorDialogState& state);

// The slider pages: row i (0 to LastComponent) at y = 5 + 25 i, bar from
// x 20 to 185 (165 units wide, 15 high), marker triangle below the bar.
inline constexpr int kSliderLeft = 20;
inline constexpr int kSliderWidth = 165;
inline constexpr int kSliderBarHeight = 15;
inline constexpr int kSliderTop = 5;
inline constexpr int kSliderPitch = 25;

// A point on a slider page: the row and the value it sets, or Row -1 when
// it hits no bar (outside x 20-185, above the first row, below the last, or
// in the gap between two rows). Values: RGB page and any alpha row round(d
// * 256) cut to 255, so the right end reaches 255; hue round(d * 360) cut
// to 360; saturation and brightness round(d * 100) cut to 100; d is the
// fraction of the bar's width left of the point.
struct SliderHit {
  int Row;
  int Value;
};
SliderHit HitSlider(int page, int lastComponent, int x, int y, double scaleX, double scaleY);

// A press, or a move with a button held, at a point of the RGB page (page 3)
// or the HSB page (page 4): the hit row's channel takes the value, the other
// form of the colour follows (on the HSB page without the system bit and
// without alpha in the COLORREF), and every field is rewritten. True when a
// row was hit (repaint); false, nothing changed, otherwise.
bool SetColorFromSlider(ColorDialogState& state, int x, int y, double scaleX, double scaleY,
                        const ColorFieldWriter& write);

// How a slider row is drawn: its letter, its bar as one gradient from
// `From` to `To` (GDI+ ARGB, left to right; alpha rows over a light-grey
// hatch), and the x of its marker's tip, floor(value * factor) + 20. The hue
// bar is drawn from HueBarSegments instead of From and To.
struct SliderRow {
  wchar_t Letter;
  int Top;
  ArgbColor From, To;
  bool Hatched;
  bool Hue;
  int MarkerX;
};
// Rows 0 to LastComponent of the RGB page (page 3) or the HSB page (any other).
std::array<SliderRow, 4> SliderRows(const ColorDialogState& state, int page);

// The hue bar: six gradients of 28 x 15 at x 20, 47, 74, 101, 128 and 156,
// red to yellow, yellow to green, green to cyan, cyan to blue, blue to
// magenta, magenta to red.
struct HueSegment {
  int Left;
  ArgbColor From, To;
};
const std::array<HueSegment, 6>& HueBarSegments();
inline constexpr int kHueSegmentWidth = 28;

// A screen pixel taken while a screen pick is under way: it becomes the
// current colour without alpha and every field is rewritten.
void TakeScreenColor(ColorDialogState& state, RgbColor pixel, const ColorFieldWriter& write);

}  // namespace cb
