/*
 * Translates mouse points into colours for the palette and slider pages, and colours back into
 * what those pages draw. On the palette a move records the hover cell and its colour, and a click
 * then takes that recorded colour. On a slider page a point is resolved to a row and value, one
 * channel is replaced, and the other colour form is recomputed before the edit fields are
 * refreshed. Hit testing scales the layout units to pixels, while the drawing data stays in
 * unscaled units.
 */
#include "calculator/core/colour_pickers.h"

#include <algorithm>
#include <cmath>

#include "common/core/colour_text.h"

namespace cb {

namespace {

constexpr ArgbColor kOpaque = 0xFF000000u;

ArgbColor Argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// Each segment starts with the colour the one before ended on. Most starts are 27 units apart
// against a width of 28, so neighbours overlap by a unit and leave no gap.
constexpr std::array<HueSegment, 6> kHueSegments = {{
    {20, 0xFFFF0000u, 0xFFFFFF00u},
    {47, 0xFFFFFF00u, 0xFF00FF00u},
    {74, 0xFF00FF00u, 0xFF00FFFFu},
    {101, 0xFF00FFFFu, 0xFF0000FFu},
    {128, 0xFF0000FFu, 0xFFFF00FFu},
    {156, 0xFFFF00FFu, 0xFFFF0000u},
}};

// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// floor(value * 165 / range) + 20: the marker's tip over the value on a bar
// that spans `range` (255, 360 or 100) in 165 units.
int MarkerX(std::uint32_t value, int range) {
  // Hue 180 of 360 gives floor(82.5) + 20 = 102.
  return static_cast<int>(std::floor(value * static_cast<double>(kSliderWidth) / range)) + kSliderLeft;
}

}  // namespace

RgbColor PaletteCellColor(int row, int column) {
  if (row < 0 || row >= kPaletteRows || column < 0 || column >= kPaletteColumns) return 0;
  if (row == kPaletteRows - 1) {
    // Column 1 gives 240 and column 17 gives 0. With three equal bytes the channel order does not
    // matter.
    const auto grey = static_cast<std::uint32_t>(255 - 15 * column);
    return grey | grey << 8 | grey << 16;
  }
  // Row 4, column 9 is hue 120 at lightness 50; the last column stops at lightness 10.
  return HslValuesToRgb(30 * row, 100, 95 - 5 * column);
}

int PaletteHitTest(int x, int y, double scaleX, double scaleY) {
  if (scaleX <= 0 || scaleY <= 0) return -1;
  // Flooring keeps a point just left of or above the grid at -1, where truncation would put it in
  // cell 0. At scale 1.5 a cell is 18 pixels, so point (40, 20) is column 2, row 1, cell 20.
  const double column = std::floor(x / (kPaletteCellPitch * scaleX));
  const double row = std::floor(y / (kPaletteCellPitch * scaleY));
  if (column < 0 || column >= kPaletteColumns || row < 0 || row >= kPaletteRows) return -1;
  return static_cast<int>(row) * kPaletteColumns + static_cast<int>(column);
}

bool PaletteMouseMove(ColorDialogState& s, int cell) {
  if (cell == s.HoverCell) return false;
  s.HoverCell = cell;
  // With no cell the old HoverColor stays behind; PaletteClick reads it only when the pressed cell
  // equals HoverCell.
  if (cell >= 0) s.HoverColor = PaletteCellColor(cell / kPaletteColumns, cell % kPaletteColumns);
  return true;
}

bool PaletteMouseLeave(ColorDialogState& s) {
  if (s.HoverCell < 0) return false;
  s.HoverCell = -1;
  return true;
}

bool PaletteClick(ColorDialogState& s, int cell) {
  // The colour comes from HoverColor, so a press counts only after PaletteMouseMove has reported
  // the same cell.
  if (cell < 0 || cell != s.HoverCell) return false;
  s.CurrentColor = s.HoverColor;
  s.CurrentHsb = RgbToHsb(s.HoverColor);
  return true;
}

std::wstring PaletteStripText(const ColorDialogState& s) {
  const std::uint32_t c = s.CurrentColor;
  return L"RGB=" + std::to_wstring(c & 0xFF) + L"," + std::to_wstring(c >> 8 & 0xFF) + L"," +
         std::to_wstring(c >> 16 & 0xFF) + L"|HSB=" + PackedFieldsText(s.CurrentHsb);
}

SliderHit HitSlider(int page, int lastComponent, int x, int y, double scaleX, double scaleY) {
  constexpr SliderHit kNone{-1, 0};
  if (x < kSliderLeft * scaleX || x > (kSliderLeft + kSliderWidth) * scaleX) return kNone;
  // With lastComponent 2 the lower limit is 5 + 25 * 3 = 80 units, so the place of the alpha row
  // is out of reach.
  if (y < kSliderTop * scaleY || y > (kSliderTop + kSliderPitch * (lastComponent + 1)) * scaleY) return kNone;
  int row = -1;
  for (int i = 0; i <= lastComponent && row < 0; ++i) {
    const int top = Round((kSliderPitch * i + kSliderTop) * scaleY);
    // A row answers over 23 of its 25 units, marker included: at scale 1 row 0 takes y 5 to 28 and
    // row 1 starts at 30, so y 29 hits nothing.
    if (y >= top && y <= top + Round(23 * scaleY)) row = i;
  }
  if (row < 0) return kNone;
  const double d = (x - kSliderLeft * scaleX) / (kSliderWidth * scaleX);
  int value = 0;
  // At scale 1, x 53 gives d = 33 / 165 = 0.2: 51 for a colour byte or alpha, 72 for hue, 20 for
  // saturation or brightness. The clamp also absorbs rounding at the ends.
  if (page == kRgbPage || row == 3) value = std::clamp(Round(d * 256), 0, 255);
  else if (row == 0) value = std::clamp(Round(d * 360), 0, 360);
  else value = std::clamp(Round(d * 100), 0, 100);
  return {row, value};
}

bool SetColorFromSlider(ColorDialogState& s, int x, int y, double scaleX, double scaleY,
                        const ColorFieldWriter& write) {
  const SliderHit hit = HitSlider(s.Mode, s.LastComponent, x, y, scaleX, scaleY);
  if (hit.Row < 0) return false;
  const auto value = static_cast<std::uint32_t>(hit.Value);
  if (s.Mode == kRgbPage) {
    const int shift = 8 * hit.Row;
    s.CurrentColor = (s.CurrentColor & ~(0xFFu << shift)) | value << shift;
    s.CurrentHsb = RgbToHsb(s.CurrentColor);
  } else {
    std::uint32_t hue = s.CurrentHsb >> 14 & 0x1FF, saturation = s.CurrentHsb >> 7 & 0x7F,
                  brightness = s.CurrentHsb & 0x7F, alpha = s.CurrentHsb >> 24;
    // The order must match the row numbers from HitSlider: hue, saturation, brightness, alpha.
    std::uint32_t* parts[] = {&hue, &saturation, &brightness, &alpha};
    *parts[hit.Row] = value;
    s.CurrentHsb = ClampPackedHsb(MakePackedHsb(hue, saturation, brightness, alpha));
    s.CurrentColor = HsbToRgb(s.CurrentHsb);
  }
  // No edit field is being typed in here, so none is spared.
  RefreshColorFields(s, 0, write);
  return true;
}

// Four rows are filled whatever LastComponent is. Top is set first because each row is then
// rebuilt as a whole and reads its own Top back.
std::array<SliderRow, 4> SliderRows(const ColorDialogState& s, int page) {
  std::array<SliderRow, 4> rows{};
  for (int i = 0; i < 4; ++i) {
    rows[static_cast<std::size_t>(i)].Top = kSliderTop + kSliderPitch * i;
    rows[static_cast<std::size_t>(i)].Hatched = i == 3;
  }
  if (page == kRgbPage) {
    const std::uint32_t c = s.CurrentColor;
    const std::uint32_t r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
    // Each bar shows what its channel would do with the others held: for colour 10,20,30 the R bar
    // runs from 0,20,30 to 255,20,30.
    rows[0] = {L'R', rows[0].Top, Argb(255, 0, g, b), Argb(255, 255, g, b), false, false, MarkerX(r, 255)};
    rows[1] = {L'G', rows[1].Top, Argb(255, r, 0, b), Argb(255, r, 255, b), false, false, MarkerX(g, 255)};
    rows[2] = {L'B', rows[2].Top, Argb(255, r, g, 0), Argb(255, r, g, 255), false, false, MarkerX(b, 255)};
    rows[3] = {L'A', rows[3].Top, Argb(0, r, g, b), Argb(255, r, g, b), true, false, MarkerX(c >> 24, 255)};
    return rows;
  }
  // The raw fields of the current HSB, a system colour's index read as its brightness.
  const std::uint32_t h = s.CurrentHsb >> 14 & 0x1FF, sat = s.CurrentHsb >> 7 & 0x7F, v = s.CurrentHsb & 0x7F;
  const std::uint32_t alpha = s.CurrentHsb >> 24;
  // Packed without alpha, this is the plain colour that the alpha bar fades in from transparent to
  // opaque.
  const RgbColor plain = HsbToRgb(MakePackedHsb(h, sat, v));
  const std::uint32_t pr = plain & 0xFF, pg = plain >> 8 & 0xFF, pb = plain >> 16 & 0xFF;
  // HsbToArgb reads alpha 0 as opaque: the S and B bars are always opaque.
  rows[0] = {L'H', rows[0].Top, kOpaque, kOpaque, false, true, MarkerX(h, 360)};
  rows[1] = {L'S',  rows[1].Top,      HsbToArgb(MakePackedHsb(h, 0, v)), HsbToArgb(MakePackedHsb(h, 100, v)), false,
             false, MarkerX(sat, 100)};
  rows[2] = {L'B',  rows[2].Top,    HsbToArgb(MakePackedHsb(h, sat, 0)), HsbToArgb(MakePackedHsb(h, sat, 100)), false,
             false, MarkerX(v, 100)};
  rows[3] = {L'A', rows[3].Top, Argb(0, pr, pg, pb), Argb(255, pr, pg, pb), true, false, MarkerX(alpha, 255)};
  return rows;
}

const std::array<HueSegment, 6>& HueBarSegments() { return kHueSegments; }

void TakeScreenColor(ColorDialogState& s, RgbColor pixel, const ColorFieldWriter& write) {
  // Clearing the high byte also keeps hex field 0 at six digits.
  s.CurrentColor = pixel & 0xFFFFFFu;
  s.CurrentHsb = RgbToHsb(s.CurrentColor);
  RefreshColorFields(s, 0, write);
}

}  // namespace cb
