// The colour scheme on the main window: the scheme in use loaded at
// creation, and ApplySchemeColors, which the colour-scheme window reuses.
#pragma once

#include <windows.h>

#include <cstdint>

namespace cb {

// The start-up load of the scheme in use into TheSchemeColors (the defaults
// are written only when "ThemesWin" holds no scheme at all), then
// ApplySchemeColors.
void LoadMainFormScheme();

// Derives SchemePalette from TheSchemeColors and recolours Form1: caption
// bar, pad, toolbar (by the window's activation), frame and back colour;
// while the colour-scheme window is open, its caption bar too.
void ApplySchemeColors();

// The toolbar's colours on caption colour `caption` (COLORREF): back, text,
// hover, pressed and pressed text, as on every change of activation.
void ColorToolbar(std::uint32_t caption);

}  // namespace cb
