// FontSpec: a font named by an 8-bit text "face,size,bold,italic,underline,
// strikeout" ("Microsoft YaHei,9,0"), and the arithmetic of making a font at
// a resolution. Window-free.
#pragma once

#include <string>
#include <string_view>

namespace cb {

struct FontSpecFields {
  std::string face;   // "SimSun" when empty
  int pointSize = 9;  // 9 when the integer value is 0
  bool bold = false;  // weight 700 when on, else 400
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  int Weight() const { return bold ? 700 : 400; }
};

// Splits at most six comma-separated fields, trims blanks around each, and
// applies the defaults; text after a sixth comma is ignored; missing fields
// count as empty. Numbers are read by their numeric prefix
// (ReadIntegerPrefix: "12pt" is 12, "&HC" is 12, "x" is 0); italic, underline and strikeout look at the low
// byte only (256 is off). Never fails.
FontSpecFields ParseFontSpec(std::string_view spec);

// The font height of a LOGFONT for a point size at a resolution:
//   a resolution above 0 first makes size = size * resolution / logPixelsY
//   (integer division); then height = -MulDiv(size, logPixelsY, 72).
// `convertedSize` receives the size after the resolution step (it decides
// the quality: anti-aliased above 23).
int FontHeightForSize(int pointSize, int resolution, int logPixelsY, int* convertedSize = nullptr);

// MulDiv: a * b / c rounded to nearest (halves away from zero), -1 when c is 0.
int MulDivRounded(int a, int b, int c);

}  // namespace cb
