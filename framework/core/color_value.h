// ColorValue: a colour as the framework stores it, and its resolution to a
// COLORREF or a GDI+ ARGB. Window-free: system colours come through a function
// the caller passes (GetSysColor on Windows, a table in tests).
//
// When the low 24 bits are 0x7F7F7F the high byte is a code: 0x19 means no
// colour is set (the caller's default applies); another code below 0x1F is a
// system colour index; any other high byte leaves the plain colour 0x7F7F7F.
// Otherwise the low 24 bits are a COLORREF (0x00BBGGRR) and the high byte the
// alpha of GDI+ drawing.
#pragma once

#include <cstdint>

namespace cb {

using ColorValue = std::uint32_t;

inline constexpr ColorValue kDefaultColorValue = 0x197F7F7F;  // no colour set
inline constexpr std::uint32_t kNoColor = 0xFFFFFFFF;         // the COLORREF -1

// A system colour as a ColorValue (index 0-30): 0x0F7F7F7F is COLOR_BTNFACE.
constexpr ColorValue SystemColorValue(int index) { return (static_cast<std::uint32_t>(index) << 24) | 0x7F7F7Fu; }

// Reads a system colour (an index below 0x1F) as a COLORREF.
using SystemColorSource = std::uint32_t (*)(int index);

// COLORREF: the default for 0x19, the system colour for an index, else the
// low 24 bits (alpha dropped).
std::uint32_t ResolveColorWith(ColorValue value, std::uint32_t defaultColor, SystemColorSource systemColor);

// GDI+ ARGB: the default unchanged for 0x19; a system colour with alpha 0xFF;
// else red and blue exchanged and the high byte as alpha (a COLORREF with
// high byte 0 comes out fully transparent).
std::uint32_t ResolveColorArgbWith(ColorValue value, std::uint32_t defaultArgb, SystemColorSource systemColor);

// What a colour setter stores for a COLORREF, so that it reads back as
// itself: a plain 0x7F7F7F would read as system colour 0, so it is stored
// with high byte 0xFF (a plain colour, opaque). Everything else is stored
// unchanged.
ColorValue ColorValueFromSetter(std::uint32_t colorref);

// True when the value means "no colour set".
constexpr bool IsDefaultColorValue(ColorValue value) { return value == kDefaultColorValue; }

}  // namespace cb
