// Colour models of the colour schemes and the colour dialog: the packed HSB
// colour, its HSL twin, RGB (COLORREF) and GDI+ ARGB, and the shade, contrast
// and accent colours the windows derive from a scheme colour.
//
// Pure arithmetic, window-free. The one platform value, a system colour
// (GetSysColor), is read through a replaceable function (SetModelSystemColorSource),
// so tests and the native build decide what a system colour is.
//
// Every real-to-integer step rounds to nearest with halves to even (rint) on
// the double (or, where noted, single-precision) result. None of these
// functions throws; every 32-bit input is accepted, out-of-range fields give a
// defined colour, never undefined behaviour.
#pragma once

#include <cstdint>

namespace cb {

// Packed HSB: brightness 0-100 in bits 0-6, saturation 0-100 in bits 7-13,
// hue 0-359 in bits 14-22 (360 reads as 0), bit 23 a system colour whose index
// is in bits 0-6, alpha in bits 24-31 (0 = opaque where alpha is used).
using PackedHsb = std::uint32_t;
// The same bits with lightness in bits 0-6 and the HSL saturation in bits 7-13.
using PackedHsl = std::uint32_t;
// COLORREF: red bits 0-7, green 8-15, blue 16-23.
using RgbColor = std::uint32_t;
// GDI+ colour: blue bits 0-7, green 8-15, red 16-23, alpha 24-31.
using ArgbColor = std::uint32_t;

inline constexpr PackedHsb kHsbSystemFlag = 0x800000;

// Builds a PackedHsb from its fields (each masked to its bits).
constexpr PackedHsb MakePackedHsb(unsigned hue, unsigned saturation, unsigned brightness, unsigned alpha = 0) {
  return (alpha & 0xFF) << 24 | (hue & 0x1FF) << 14 | (saturation & 0x7F) << 7 | (brightness & 0x7F);
}

// The system colour of an index as a COLORREF (GetSysColor on Windows).
using ModelSystemColorSource = RgbColor (*)(int index);
// Replaces the reader of system colours and returns the previous one; nullptr
// restores the default (GetSysColor on Windows, black in the native build).
ModelSystemColorSource SetModelSystemColorSource(ModelSystemColorSource source);
// The system colour of `index` through the current reader.
RgbColor ModelSystemColor(int index);

// HSB -> RGB. A system colour gives its system colour; a hue above 360 gives
// black; alpha is ignored and the result's top byte is 0.
RgbColor HsbToRgb(PackedHsb colour);

// RGB -> HSB; the input's top byte becomes the alpha, the system flag is clear.
// The hue can come out as 360 (red 255, green 0, blue 1), which reads as 0.
PackedHsb RgbToHsb(RgbColor colour);

// HSB -> ARGB: alpha 0 reads as 255; a system colour keeps the alpha byte.
ArgbColor HsbToArgb(PackedHsb colour);

// RGB -> ARGB: red and blue swapped, alpha 255.
ArgbColor RgbToArgb(RgbColor colour);

// Darker by `percent` of the brightness when it is 30 or more, else lighter by
// `percent` of the way to 100; hue and saturation kept. A system colour is
// first taken as the HSB of its system colour.
RgbColor ShadeHsb(PackedHsb colour, std::int32_t percent);

// A readable colour of the same hue: dark and saturated on a light colour,
// light and pale on a dark one.
RgbColor ContrastHsb(PackedHsb colour);

// A strong colour of the hue turned by `turn` degrees, snapped to a multiple
// of 60, its saturation and brightness chosen by how light the input is.
RgbColor AccentHsb(PackedHsb colour, std::int32_t turn);

// The three operations above on RgbToHsb of an RGB colour.
RgbColor ShadeRgb(RgbColor colour, std::int32_t percent);
RgbColor ContrastRgb(RgbColor colour);
RgbColor AccentRgb(RgbColor colour, std::int32_t turn);

// HSL values (hue 0-360, saturation and lightness 0-100) -> RGB, computed in
// single precision. Each value is clamped to its range first.
RgbColor HslValuesToRgb(std::int32_t hue, std::int32_t saturation, std::int32_t lightness);

// HSB packing <-> HSL packing (single precision); hue and alpha are kept and
// a system colour is returned unchanged.
PackedHsl HsbToHsl(PackedHsb colour);
PackedHsb HslToHsb(PackedHsl colour);

}  // namespace cb
