/*
 * Converts colours between packed RGB, ARGB, HSB and HSL and derives shaded, contrasting and
 * accent colours. HSB is the working form: the RGB variants convert with RgbToHsb and call their
 * HSB counterparts, which unpack the fields, change them and return through Pack and HsbToRgb. A
 * packed value with the system flag carries a system colour index in its low seven bits instead of
 * components, so it must be resolved before its fields are read. The lookup source is the only
 * shared state, and it is atomic.
 */
#include "common/core/colour_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#ifdef _WIN32
// The one user32 function this file needs; declared here so that the
// window-free core does not pull in windows.h.
extern "C" __declspec(dllimport) unsigned long __stdcall GetSysColor(int index);
#endif

namespace cb {

namespace {

RgbColor PlatformSystemColor(int index) {
#ifdef _WIN32
  return static_cast<RgbColor>(GetSysColor(index));
#else
  (void)index;
  return 0;
#endif
}

std::atomic<ModelSystemColorSource> systemColorSource{&PlatformSystemColor};

struct Hsb {
  int hue;
  int saturation;
  int brightness;
};

// Hue takes nine bits from bit 14, saturation seven from bit 7 and brightness the lowest seven.
Hsb Unpack(PackedHsb colour) {
  return {static_cast<int>(colour >> 14 & 0x1FF), static_cast<int>(colour >> 7 & 0x7F),
          static_cast<int>(colour & 0x7F)};
}

PackedHsb Pack(Hsb hsb) {
  return MakePackedHsb(static_cast<unsigned>(hsb.hue), static_cast<unsigned>(hsb.saturation),
                       static_cast<unsigned>(hsb.brightness));
}

bool IsSystem(PackedHsb colour) { return (colour & kHsbSystemFlag) != 0; }

// rint into an integer without overflow: callers mask the result to a few bits,
// so saturating far outside that range changes nothing they can see. Single-
// precision products convert to double exactly, so they round the same here.
long long Rint(double value) {
  if (!(value > -1e15)) return static_cast<long long>(-1e15);  // also NaN
  if (value > 1e15) return static_cast<long long>(1e15);
  // Halves go to the even neighbour in the default rounding mode: 127.5 becomes 128, 2.5 becomes
  // 2.
  return static_cast<long long>(std::nearbyint(value));
}

struct Channels {
  int red;
  int green;
  int blue;
};

Channels RgbChannels(RgbColor colour) {
  return {static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour >> 16 & 0xFF)};
}

// Red sits in the lowest byte. Values are masked, not clamped, so 256 would turn into 0.
RgbColor PackRgb(long long red, long long green, long long blue) {
  return static_cast<RgbColor>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

// HSV -> channels, each masked to 8 bits; hues above 360 are black.
Channels HsbChannels(Hsb hsb) {
  const long long top = Rint(hsb.brightness * 2.55);
  const long long saturation = Rint(hsb.saturation * 2.55);
  long long red = 0, green = 0, blue = 0;
  // A grey ignores its hue, so even a hue above 360 gives grey here and not black.
  if (saturation == 0) {
    red = green = blue = top;
  } else {
    const int hue = hsb.hue == 360 ? 0 : hsb.hue;
    const long long bottom = Rint((255 - saturation) * top / 255.0);
    // The distance of the middle channel from bottom, or from top in the falling sectors. Hue 30
    // at full saturation and brightness has top 255, bottom 0 and rise 128, which gives 255, 128,
    // 0.
    const long long rise = Rint((top - bottom) * (hue % 60) / 60.0);
    if (hue < 60) {
      red = top, green = bottom + rise, blue = bottom;
    } else if (hue < 120) {
      red = top - rise, green = top, blue = bottom;
    } else if (hue < 180) {
      red = bottom, green = top, blue = bottom + rise;
    } else if (hue < 240) {
      red = bottom, green = top - rise, blue = top;
    } else if (hue < 300) {
      red = bottom + rise, green = bottom, blue = top;
    } else if (hue < 360) {
      red = top, green = bottom, blue = top - rise;
    }
  }
  return {static_cast<int>(red & 0xFF), static_cast<int>(green & 0xFF), static_cast<int>(blue & 0xFF)};
}

// The HSB fields of a colour, a system colour replaced by its system colour.
Hsb ResolveSystem(PackedHsb colour) {
  // Going through RGB replaces the index with real components, which the callers can then change.
  if (IsSystem(colour)) colour = RgbToHsb(ModelSystemColor(static_cast<int>(colour & 0x7F)));
  return Unpack(colour);
}

// Light colours get a dark contrast; hues 46-199 (yellows to cyans) look
// lighter than their brightness says, blues (200-279) darker.
bool IsLightForContrast(Hsb c) {
  if (c.brightness <= 30) return false;
  if (c.hue >= 46 && c.hue <= 199) return c.brightness > 80 || (c.brightness >= 65 && c.saturation <= 40);
  if (c.hue >= 200 && c.hue <= 279) {
    // Darker blues count as light only when nearly grey: at brightness 60, saturation 15 is light
    // and 16 is not.
    if (c.brightness < 80) return !(c.saturation * 4 > c.brightness || c.brightness < 50);
    return c.saturation <= 70;
  }
  return c.brightness > 50 && c.saturation <= 70;
}

bool IsLightForAccent(Hsb c) {
  if (c.brightness <= 30) return false;
  // Differs from the contrast rule in this hue band only: brightness 31 to 50 also counts as light
  // here, as does any saturation up to 50.
  if (c.hue >= 46 && c.hue <= 199) return c.brightness > 80 || c.brightness <= 50 || c.saturation <= 50;
  return IsLightForContrast(c);
}

// Snaps to the nearest multiple of 60, with 330 to 360 wrapping towards red. The borders are
// uneven: 30 goes up to 60, while 330 goes down to 300.
int SnapHue(long long hue) {
  if (hue < 30 || hue > 330) return 0;
  if (hue < 90) return 60;
  if (hue < 150) return 120;
  if (hue < 210) return 180;
  if (hue < 270) return 240;
  return 300;
}

}  // namespace

// Returns the previous source so that a caller can restore it. Null selects the platform's own
// source, so the stored pointer is never null and ModelSystemColor can call it unchecked.
ModelSystemColorSource SetModelSystemColorSource(ModelSystemColorSource source) {
  return systemColorSource.exchange(source ? source : &PlatformSystemColor);
}

RgbColor ModelSystemColor(int index) { return systemColorSource.load()(index); }

RgbColor HsbToRgb(PackedHsb colour) {
  // A system colour is returned directly, without the rounding of a trip through HSB.
  if (IsSystem(colour)) return ModelSystemColor(static_cast<int>(colour & 0x7F));
  const Channels c = HsbChannels(Unpack(colour));
  return PackRgb(c.red, c.green, c.blue);
}

PackedHsb RgbToHsb(RgbColor colour) {
  const Channels c = RgbChannels(colour);
  const int max = std::max({c.red, c.green, c.blue});
  const int min = std::min({c.red, c.green, c.blue});
  const int d = max - min;
  long long hue = 0;
  if (d != 0) {
    if (c.red == max && c.green >= c.blue) {
      hue = Rint(60.0 * (c.green - c.blue) / d);
    } else if (c.red == max) {
      // With green below blue the angle is negative, so a full turn is added: 255, 0, 128 gives
      // -30.1 + 360, rounded to 330. Rounding can reach 360 itself, as for 255, 0, 1, and
      // HsbChannels reads that as 0.
      hue = Rint(60.0 * (c.green - c.blue) / d + 360);
    } else if (c.green == max) {
      hue = Rint(60.0 * (c.blue - c.red) / d + 120);
    } else {
      hue = Rint(60.0 * (c.red - c.green) / d + 240);
    }
  }
  const long long brightness = Rint(max / 2.55);
  // Black has no largest channel to divide by, so its saturation is set to 0.
  const long long saturation = max == 0 ? 0 : Rint(static_cast<double>(d) / max * 100.0);
  return MakePackedHsb(static_cast<unsigned>(hue), static_cast<unsigned>(saturation), static_cast<unsigned>(brightness),
                       colour >> 24);
}

ArgbColor HsbToArgb(PackedHsb colour) {
  std::uint32_t alpha = colour >> 24;
  // Alpha 0 stands for "not given" and means opaque, so a fully transparent colour cannot be
  // expressed this way.
  if (alpha == 0) alpha = 255;
  Channels c;
  if (IsSystem(colour)) {
    c = RgbChannels(ModelSystemColor(static_cast<int>(colour & 0x7F)));
  } else {
    c = HsbChannels(Unpack(colour));
  }
  return alpha << 24 | static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 |
         static_cast<std::uint32_t>(c.blue);
}

ArgbColor RgbToArgb(RgbColor colour) {
  const Channels c = RgbChannels(colour);
  // Red moves from the lowest byte to bits 16-23 and blue the other way; the input's top byte is
  // ignored.
  return 0xFF000000u | static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 |
         static_cast<std::uint32_t>(c.blue);
}

RgbColor ShadeHsb(PackedHsb colour, std::int32_t percent) {
  Hsb hsb = ResolveSystem(colour);
  const double part = percent / 100.0;
  const double b = hsb.brightness;
  // Dark colours are lightened instead, as they have little room to go down. At 25 percent,
  // brightness 80 becomes 60 and brightness 20 becomes 40. A percent of 0 to 100 keeps the result
  // within 0 to 100; beyond that the mask below wraps it.
  const long long shaded = hsb.brightness >= 30 ? Rint(b - b * part) : Rint(b + (100 - b) * part);
  hsb.brightness = static_cast<int>(shaded & 0x7F);
  return HsbToRgb(Pack(hsb));
}

RgbColor ContrastHsb(PackedHsb colour) {
  Hsb hsb = ResolveSystem(colour);
  // The hue stays while brightness and saturation move 80 points in opposite directions, stopping
  // at 0 and 100. White (0, 0, 100) becomes (0, 80, 20), a very dark red.
  if (IsLightForContrast(hsb)) {
    hsb.brightness = std::max(hsb.brightness - 80, 0);
    hsb.saturation = std::min(hsb.saturation + 80, 100);
  } else {
    hsb.brightness = std::min(hsb.brightness + 80, 100);
    hsb.saturation = std::max(hsb.saturation - 80, 0);
  }
  return HsbToRgb(Pack(hsb));
}

RgbColor AccentHsb(PackedHsb colour, std::int32_t turn) {
  const Hsb hsb = ResolveSystem(colour);
  const bool light = IsLightForAccent(hsb);
  // Widened first so that adding a large turn cannot overflow. The single subtraction suits turns
  // from 0 to 360.
  long long hue = static_cast<long long>(hsb.hue) + turn;
  if (hue > 359) hue -= 360;
  Hsb accent{SnapHue(hue), 100, 100};
  if (light) {
    // On a light colour the accent is darkened, except blue, which is dark enough at full
    // strength: yellow turned by 180 gives pure blue.
    accent.brightness = accent.hue == 240 ? 100 : (accent.hue == 0 || accent.hue == 300) ? 90 : 50;
  } else {
    // On a dark colour the accent stays bright, and blue is paled the most to stand out.
    accent.saturation = accent.hue == 240 ? 60 : (accent.hue == 0 || accent.hue == 300) ? 90 : 100;
  }
  return HsbToRgb(Pack(accent));
}

RgbColor ShadeRgb(RgbColor colour, std::int32_t percent) { return ShadeHsb(RgbToHsb(colour), percent); }

RgbColor ContrastRgb(RgbColor colour) { return ContrastHsb(RgbToHsb(colour)); }

RgbColor AccentRgb(RgbColor colour, std::int32_t turn) { return AccentHsb(RgbToHsb(colour), turn); }

RgbColor HslValuesToRgb(std::int32_t hue, std::int32_t saturation, std::int32_t lightness) {
  // Clamped at both ends: a negative input would otherwise give channels
  // outside 0-255 that the packing below cannot hold.
  const float l = std::clamp(static_cast<float>(lightness) / 100.0f, 0.0f, 1.0f);
  const float s = std::clamp(static_cast<float>(saturation) / 100.0f, 0.0f, 1.0f);
  const float h = std::clamp(static_cast<float>(hue) / 360.0f, 0.0f, 1.0f);
  // v is the largest channel and m, below, the smallest; f is the position inside the sextant. Hue
  // 180, saturation 100, lightness 50 gives v 1, m 0, sextant 3 and f 0, hence 0, 255, 255.
  const float v = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  // Black leaves early, which also keeps the division by v below from dividing by zero.
  if (v <= 0.0f) return 0;
  const float m = 2.0f * l - v;
  const int sextant = static_cast<int>(std::floor(6.0f * h));
  const float f = 6.0f * h - static_cast<float>(sextant);
  const float k = v * ((v - m) / v);
  float red = 0, green = 0, blue = 0;
  switch (sextant) {
    case 0:
    // Hue 360 gives sextant 6 with f 0, the same red as hue 0.
    case 6: red = v, green = m + k * f, blue = m; break;
    case 1: red = v - k * f, green = v, blue = m; break;
    case 2: red = m, green = v, blue = m + k * f; break;
    case 3: red = m, green = v - k * f, blue = v; break;
    case 4: red = m + k * f, green = m, blue = v; break;
    default: red = v, green = m, blue = v - k * f; break;
  }
  return PackRgb(Rint(255.0f * red), Rint(255.0f * green), Rint(255.0f * blue));
}

PackedHsl HsbToHsl(PackedHsb colour) {
  // The low bits are an index here, and recomputing them would select another system colour.
  if (IsSystem(colour)) return colour;
  const Hsb hsb = Unpack(colour);
  const float s = static_cast<float>(hsb.saturation) / 100.0f;
  const float v = static_cast<float>(hsb.brightness) / 100.0f;
  const float l = v * (2.0f - s) * 0.5f;
  const float divisor = 1.0f - std::fabs(2.0f * l - 1.0f);
  // The divisor is 0 for black and white, where saturation has no meaning. Full saturation and
  // brightness give l 0.5, divisor 1 and sl 1, so lightness 50 and saturation 100.
  const float sl = divisor == 0.0f ? 0.0f : s * v / divisor;
  const long long slBits = Rint(100.0f * sl) & 0x7F;
  const long long lBits = Rint(100.0f * l) & 0x7F;
  // The mask keeps the top byte and the hue, and clears bit 23 and both seven-bit fields before
  // they are filled.
  return (colour & 0xFF7FC000u) | static_cast<std::uint32_t>(slBits) << 7 | static_cast<std::uint32_t>(lBits);
}

// The inverse of HsbToHsl, but both round to whole percents, so a round trip can shift a field:
// brightness 99 at full saturation needs lightness 49.5 and cannot come back as 99.
PackedHsb HslToHsb(PackedHsl colour) {
  if (IsSystem(colour)) return colour;
  const float l = static_cast<float>(colour & 0x7F) / 100.0f;
  const float sl = static_cast<float>(colour >> 7 & 0x7F) / 100.0f;
  const float v = (2.0f * l + (1.0f - std::fabs(2.0f * l - 1.0f)) * sl) / 2.0f;
  const float s = v == 0.0f ? 0.0f : 2.0f * (v - l) / v;
  const long long sBits = Rint(100.0f * s) & 0x7F;
  const long long vBits = Rint(100.0f * v) & 0x7F;
  return (colour & 0xFF7FC000u) | static_cast<std::uint32_t>(sBits) << 7 | static_cast<std::uint32_t>(vBits);
}

}  // namespace cb
