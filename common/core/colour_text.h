// Colour values as text: the "&H" hexadecimal notation of the colour dialog
// and the colour schemes, and the display form of a packed HSB colour.
//
// Window-free and pure; nothing here throws. Wide texts throughout (the
// callers put them straight into controls or compare them with typed text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/core/colour_model.h"

namespace cb {

// Exactly `digits` upper-case hexadecimal digits of `value` (1 to 8): leading
// zeros kept, higher digits dropped. HexDigits(0xFF, 6) = "0000FF".
std::wstring HexDigits(std::uint32_t value, int digits);

// "&H" + HexDigits(value, digits): "&H0000FF", "&HFFFFFFFF".
std::wstring HexColorText(std::uint32_t value, int digits);

// Reads typed or stored hexadecimal text as an unsigned 32-bit value: an
// optional "&H" prefix (either case), then blanks skipped, then hexadecimal
// digits (either case) up to the first other character. No digit gives 0;
// more than eight digits keep the low 32 bits. "ff", "&HFF", "&hff" and
// " FF " all give 255; "xyz" gives 0.
std::uint32_t ParseHexColorText(std::wstring_view text);

// The display form of a PackedHsb: with the system-colour bit (bit 23) set,
// "SYS," and the index (bits 0-6) in decimal ("SYS,15"); otherwise "HSB="
// hue "," saturation "," brightness in decimal ("HSB=0,0,100"), followed by
// ":" and the alpha in decimal when the alpha byte is not 0 ("HSB=0,100,100:128").
// Fields are shown as stored, not clamped.
std::wstring FormatPackedHsb(PackedHsb value);

// "h,s,b" of a PackedHsb's raw fields (hue bits 14-22, saturation 7-13,
// brightness 0-6), the system-colour bit ignored; also the "h,s,l" of a PackedHsl.
std::wstring PackedFieldsText(std::uint32_t value);

}  // namespace cb
