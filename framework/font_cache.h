// Fonts: the process-wide cache of FontSpec texts and the platform operation
// that makes a font. The cache is guarded by a lock (the on-screen keyboard's
// form runs on its own thread); its fonts live for the process and must never
// be deleted by callers.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cb {

// The font for a FontSpec text; the same text (exactly, blanks and case
// included) gives the same handle. 0 when the font cannot be made (and no
// entry is kept, so the next call tries again).
HFONT GetCachedFont(std::string_view spec);

// Makes a font: face (cut to 31 characters), point size, resolution (-1 = the
// screen's LOGPIXELSX; above 0 the size becomes size * resolution /
// LOGPIXELSY), weight, styles and character set; OUT_TT_PRECIS, anti-aliased
// quality above 23 points. The caller owns the font.
HFONT MakeFont(std::wstring_view face, int pointSize, int resolution, int weight, bool italic, bool underline,
               bool strikeout, BYTE charSet = DEFAULT_CHARSET);

// The screen's LOGPIXELSX and LOGPIXELSY, read once.
int ScreenLogPixelsX();
int ScreenLogPixelsY();

// Number of entries in the cache (tests).
std::size_t FontCacheSize();

}  // namespace cb
