// The pad's geometry, shared by the model (caret, hit test, scrolling), the
// painter and the tests, so that caret, paint and hit test agree by
// construction. Pure arithmetic; never touches a window.
#pragma once

namespace cb {

// One line is 1.2 times the height of "A" in the pad font.
inline constexpr double kLinePitchFactor = 1.2;
// The line-number column is as wide as this text plus kNumberColumnGap units (96 DPI).
inline constexpr const wchar_t* kNumberColumnText = L"888";
inline constexpr double kNumberColumnGap = 3.0;
// One step of the horizontal scroll bar moves the text by this many pixels.
inline constexpr double kScrollStepPixels = 5.0;

// Rounds to the nearest pixel. A hostile setting (a huge ScrollX or
// PadMargin) can push a value past the int range: it is clamped to
// ±1e9, which leaves room to add a line's width without overflow.
int ToPixel(double value);

// The line pitch for a font whose "A" is `heightOfA` pixels high; at least 1,
// so that a font of size 0 never makes a zero pitch that a division meets.
int LinePitch(double heightOfA);

// The width of the line-number column: the width of kNumberColumnText plus
// the gap in pixels (unrounded).
double NumberColumnWidth(double numberTextWidth, double gapPixels);

// The pixels the text is moved left by `steps` of the horizontal scroll bar.
double ScrollOffset(double steps);

}  // namespace cb
