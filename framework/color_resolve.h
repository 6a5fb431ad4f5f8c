// ColorValue resolution on Windows: system colours from GetSysColor, or from
// the source a test installs.
#pragma once

#include <windows.h>

#include "framework/core/color_value.h"

namespace cb {

// COLORREF of a ColorValue; `defaultColor` (kNoColor for -1) for 0x197F7F7F.
COLORREF ResolveColor(ColorValue value, COLORREF defaultColor);
// GDI+ ARGB of a ColorValue; `defaultArgb` unchanged for 0x197F7F7F.
std::uint32_t ResolveColorArgb(ColorValue value, std::uint32_t defaultArgb);

// Test seam: where system colours come from (null restores GetSysColor); the
// same reader as the colour models' (common/core/colour_model.h).
void SetSystemColorSource(SystemColorSource source);
COLORREF SystemColor(int index);

}  // namespace cb
