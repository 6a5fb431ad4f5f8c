// The colour scheme on the main window: the scheme in use loaded at
// creation, and ApplySchemeColors and ApplySchemeCaption, which the
// colour-scheme window reuses.
#pragma once

#include <windows.h>

#include <cstdint>

#include "calculator/main_form_record.h"
#include "framework/caption_bar.h"

namespace cb {

// The start-up load of the scheme in use into TheSchemeColors (the defaults
// are written only when "ThemesWin" holds no scheme at all), then
// ApplySchemeColors.
void LoadMainFormScheme(MainForm& main);

// Derives SchemePalette from TheSchemeColors and recolours the main window:
// caption bar, pad, toolbar (by the window's activation), frame and back
// colour.
void ApplySchemeColors(MainForm& main);

// SchemePalette's caption colours on a tool window's caption bar, its frame
// redrawn; nothing when `window` is gone.
void ApplySchemeCaption(CaptionBar& bar, HWND window);

// The main window toolbar's colours on caption colour `caption` (COLORREF):
// back, text, hover, pressed and pressed text, as on every change of
// activation.
void ColorToolbar(MainForm& main, std::uint32_t caption);

}  // namespace cb
