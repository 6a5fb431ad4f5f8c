// Painting of the expression pad: the visible lines with the caret band, the
// selection, the recoloured result, operators and names, and the line-number
// column. Everything is measured and drawn in pixels of one device context
// with the one pad font, so painting, caret and hit tests agree at any DPI.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/calculator_state.h"

namespace cb {

// What one paint reads.
struct PadPaintView {
  const PadDocument* Document = nullptr;
  const std::array<std::uint32_t, 12>* Palette = nullptr;  // COLORREF values, SchemePalette order
  std::wstring_view Separators;
  const std::vector<std::wstring>* Names = nullptr;  // PaintNames(FunctionNameList)
  bool ShowLineNumbers = false;
  int Margin = 0;       // PadMargin, pixels
  float ScaleX = 1.0f;  // pixels per 96-DPI unit
};

// Where the caret goes and how wide the widest visible line is.
struct PadPaintResult {
  int CaretX = 0;
  int CaretY = 0;
  int Widest = 0;
  int Pitch = 1;
};

// Paints the pad onto `dc` (width × height pixels; the pad font already
// selected into it): background, visible lines from FirstLine (1 when it lies
// outside 1..1000), line numbers. Never draws outside lines 1..1000; never throws.
PadPaintResult PaintPad(HDC dc, int width, int height, const PadPaintView& view);

// The horizontal scroll range after a paint: rint((widest - w + w / 2) / 5), at least 1.
int PadHorizontalRange(int widest, int width);

// The pad font for measuring and painting: face and size in points, made for
// 96 dots per inch whatever the screen (anti-aliased from 24 points). The
// caller deletes it.
HFONT MakePadFont(const std::string& faceAnsi, int pointSize);

}  // namespace cb
