/*
 * Checks the colour arithmetic between packed HSB, packed HSL, RGB with red in the low byte, and
 * ARGB with red above green and blue. The tables first fix the plain conversions with their
 * rounding and masking, then the shade, contrast and accent colours derived from them. The RGB
 * variants of those three have to agree with converting first and deriving afterwards. The closing
 * tests replace the source of system colours, so that flagged values resolve to known ones.
 */
#include "common/core/colour_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using cb::kHsbSystemFlag;
using cb::MakePackedHsb;

// Comparing text instead of numbers makes a failure show eight hex digits, in which the single
// channels can be read.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

struct HsbCase {
  cb::PackedHsb hsb;
  std::uint32_t expected;
};

TEST(ColorModel, PackedHsbLayout) {
  // Alpha starts at bit 24, hue at 14, saturation at 7 and brightness at 0: 359 << 14 is 0x59C000,
  // 100 << 7 is 0x3200 and 100 is 0x64, together 0x59F264 below the alpha.
  EXPECT_EQ(MakePackedHsb(359, 100, 100, 0xAB), 0xAB59F264u);
  EXPECT_EQ(MakePackedHsb(1, 1, 1), (1u << 14) | (1u << 7) | 1u);
}

TEST(HsbToRgb, Table) {
  // For (200, 40, 80) the top channel is 80 x 2.55 = 204 (CC) and the bottom one 60% of that, 122
  // (7A). Hue 200 lies 20 of 60 degrees past cyan, so green has fallen by a third of the 82
  // between them, 27, to 177 (B1).
  const HsbCase cases[] = {
      {MakePackedHsb(0, 100, 100), 0x0000FF},
      {MakePackedHsb(120, 100, 100), 0x00FF00},
      {MakePackedHsb(240, 50, 50), 0x7F4040},  // 50 x 2.55 lies just below 127.5
      {MakePackedHsb(0, 0, 50), 0x7F7F7F},
      {MakePackedHsb(30, 100, 100), 0x0080FF},  // rise 127.5 rounds to the even 128
      {MakePackedHsb(90, 100, 100), 0x00FF7F},
      {MakePackedHsb(200, 40, 80), 0xCCB17A},
      {MakePackedHsb(330, 100, 100), 0x7F00FF},      // blue 255 - 128
      {MakePackedHsb(360, 100, 100), 0x0000FF},      // 360 reads as 0
      {MakePackedHsb(361, 100, 100), 0x000000},      // above 360: black
      {MakePackedHsb(0, 100, 100, 0x80), 0x0000FF},  // alpha ignored
      {MakePackedHsb(0, 0, 0), 0x000000},
      {MakePackedHsb(0, 0, 127), 0x444444},  // 127 x 2.55 = 324 masked to 8 bits
  };
  for (const HsbCase& c : cases) {
    SCOPED_TRACE(Hex(c.hsb));
    EXPECT_EQ(Hex(cb::HsbToRgb(c.hsb)), Hex(c.expected));
  }
}

TEST(RgbToHsb, Table) {
  // Here the hsb field holds the RGB input and expected the packed HSB. For 0x7ACCA2 green leads
  // with 204 and the range is 204 - 122 = 82, so the hue is 120 - 60 x 40 / 82 = 91, the
  // saturation 82 / 204 = 40% and the brightness 204 / 255 = 80%. A hue just under 360 rounds up
  // to 360 and is not folded to 0.
  const HsbCase cases[] = {
      {0x808080, MakePackedHsb(0, 0, 50)},
      {0xFF0080, MakePackedHsb(270, 100, 100)},
      {0x0100FF, MakePackedHsb(360, 100, 100)},  // red is max, green < blue
      {0x800000FF, MakePackedHsb(0, 100, 100, 0x80)},
      {0x00FFFF, MakePackedHsb(60, 100, 100)},
      {0x00FF00, MakePackedHsb(120, 100, 100)},
      {0x000000, MakePackedHsb(0, 0, 0)},
      {0xFFFFFF, MakePackedHsb(0, 0, 100)},
      {0x7ACCA2 /* blue 7A, green CC, red A2 */, MakePackedHsb(91, 40, 80)},
  };
  for (const HsbCase& c : cases) {
    SCOPED_TRACE(Hex(c.hsb));
    EXPECT_EQ(Hex(cb::RgbToHsb(c.hsb)), Hex(c.expected));
  }
}

// An alpha of 0 is what MakePackedHsb gives when none is passed, so it counts as opaque; other
// values are kept, even for the black of an invalid hue.
TEST(HsbToArgb, AlphaZeroReadsOpaque) {
  EXPECT_EQ(Hex(cb::HsbToArgb(MakePackedHsb(0, 100, 100))), "FFFF0000");
  EXPECT_EQ(Hex(cb::HsbToArgb(MakePackedHsb(0, 100, 100, 0x40))), "40FF0000");
  EXPECT_EQ(Hex(cb::HsbToArgb(MakePackedHsb(240, 50, 50))), "FF40407F");
  EXPECT_EQ(Hex(cb::HsbToArgb(MakePackedHsb(400, 50, 50, 0x10))), "10000000");
}

TEST(RgbToArgb, SwapsRedAndBlue) {
  EXPECT_EQ(Hex(cb::RgbToArgb(0x123456)), "FF563412");
  // The input's top byte is dropped, not taken as alpha.
  EXPECT_EQ(Hex(cb::RgbToArgb(0x80123456)), "FF563412");
}

struct DerivedCase {
  const char* what;
  cb::PackedHsb hsb;
  // A percentage for shades, a turn in degrees for accents; the contrast table leaves it at 0.
  std::int32_t argument;
  cb::RgbColor expected;
};

TEST(ShadeHsb, Table) {
  // Bright colours lose the percentage of their brightness, dark ones gain it of what is missing
  // to 100: 20 + 50% of 80 = 60, which is 0x99. In the last row 100 - 2147483647 keeps 101 in its
  // low 7 bits, and 101 x 2.55 = 258 masked to 8 bits is 2.
  const DerivedCase cases[] = {
      {"bright: darker by 20%", MakePackedHsb(0, 100, 100), 20, 0x0000CC},
      {"dark: lighter by half the way", MakePackedHsb(0, 100, 20), 50, 0x000099},
      {"30 counts as bright", MakePackedHsb(0, 0, 30), 50, 0x262626},
      {"29 counts as dark; 64.5 rounds to 64", MakePackedHsb(0, 0, 29), 50, 0xA3A3A3},
      {"alpha dropped, hue kept", MakePackedHsb(120, 100, 100, 0x55), 20, 0x00CC00},
      {"huge percentage: brightness masked to 7 bits", MakePackedHsb(0, 0, 100), INT32_MAX, 0x020202},
  };
  for (const DerivedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(cb::ShadeHsb(c.hsb, c.argument)), Hex(c.expected));
  }
}

TEST(ContrastHsb, Table) {
  // The labels tell how the given colour counts, not the result: a light one gets black or a very
  // dark tone, a dark one white or a pale tint. 0x000033 is red at brightness 20, 0xCCCCFF red at
  // saturation 20. In the blue band with B 70 the limit B/4 is 17.5, between the S 10 and S 20
  // rows.
  const DerivedCase cases[] = {
      {"green band, pale and mid-bright: dark", MakePackedHsb(120, 30, 60), 0, 0xFFFFFF},
      {"green band, saturated: dark", MakePackedHsb(120, 60, 60), 0, 0xFFFFFF},
      {"green band, B 65 S 40: light", MakePackedHsb(120, 40, 65), 0, 0x000000},
      {"red, pale and bright: light", MakePackedHsb(0, 50, 100), 0, 0x000033},
      {"red, saturated: dark", MakePackedHsb(0, 100, 100), 0, 0xCCCCFF},
      {"blue band, S 10 B 70: light", MakePackedHsb(240, 10, 70), 0, 0x000000},
      {"blue band, S above B/4: dark", MakePackedHsb(240, 20, 70), 0, 0xFFFFFF},
      {"blue band, B 90 S 70: light", MakePackedHsb(240, 70, 90), 0, 0x1A0000},
      {"30 and below never light", MakePackedHsb(0, 0, 30), 0, 0xFFFFFF},
  };
  for (const DerivedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(cb::ContrastHsb(c.hsb)), Hex(c.expected));
  }
}

TEST(AccentHsb, Table) {
  // The turned hue is snapped before saturation and brightness are chosen: 350 + 20 = 370 works on
  // 10 and ends at 0, with S 90 giving the 1A channels. INT32_MAX leaves 127 modulo 360, yet the
  // result is red, so a huge turn is not reduced by a full modulo.
  const DerivedCase cases[] = {
      {"green band, pale: light (where contrast says dark)", MakePackedHsb(120, 30, 60), 0, 0x007F00},
      {"green band, saturated: dark", MakePackedHsb(120, 60, 60), 0, 0x00FF00},
      {"350 + 20 works on 10, snapped to 0", MakePackedHsb(350, 100, 100), 20, 0x1A1AFF},
      {"negative turn below 0 snaps to 0", MakePackedHsb(10, 100, 100), -20, 0x1A1AFF},
      {"turn 90 from red: 90 snaps to 120", MakePackedHsb(0, 100, 100), 90, 0x00FF00},
      {"dark to 240: S 60", MakePackedHsb(200, 100, 100), 40, 0xFF6666},
      {"light to 240: S 100 B 100", MakePackedHsb(0, 50, 100), 240, 0xFF0000},
      {"light to 300: B 90", MakePackedHsb(0, 50, 100), 300, 0xE500E5},
      {"331 snaps to 0", MakePackedHsb(0, 100, 100), 331, 0x1A1AFF},
      {"330 snaps to 300", MakePackedHsb(0, 100, 100), 330, 0xFF1AFF},
      {"huge turn stays defined", MakePackedHsb(0, 100, 100), INT32_MAX, 0x1A1AFF},
  };
  for (const DerivedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(cb::AccentHsb(c.hsb, c.argument)), Hex(c.expected));
  }
}

TEST(RgbDerived, GoThroughRgbToHsb) {
  for (cb::RgbColor rgb : {0x0000FFu, 0x7ACCA2u, 0x202020u, 0xF0F0F0u}) {
    SCOPED_TRACE(Hex(rgb));
    EXPECT_EQ(cb::ShadeRgb(rgb, 20), cb::ShadeHsb(cb::RgbToHsb(rgb), 20));
    EXPECT_EQ(cb::ContrastRgb(rgb), cb::ContrastHsb(cb::RgbToHsb(rgb)));
    EXPECT_EQ(cb::AccentRgb(rgb, 90), cb::AccentHsb(cb::RgbToHsb(rgb), 90));
  }
  EXPECT_EQ(Hex(cb::ShadeRgb(0x0000FF, 20)), "000000CC");
}

TEST(HslValuesToRgb, Table) {
  struct Case {
    int hue, saturation, lightness;
    cb::RgbColor expected;
  } const cases[] = {
      {0, 100, 50, 0x0000FF},   {120, 100, 50, 0x00FF00},  {240, 100, 25, 0x800000},  // 127.5 rounds to the even 128
      {360, 100, 50, 0x0000FF},                                                       // sextant 6 is red again
      {60, 100, 50, 0x00FFFF},  {0, 0, 100, 0xFFFFFF},     {0, 0, 0, 0x000000},
      {200, 50, 60, 0xCCAA66},  {-30, 100, 50, 0x0000FF},   // clamped to 0
      {0, -10, 50, 0x808080},                               // clamped to grey
      {0, 100, -50, 0x000000},  {400, 150, 150, 0xFFFFFF},  // clamped to 360, 100, 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hue) + "," + std::to_string(c.saturation) + "," + std::to_string(c.lightness));
    EXPECT_EQ(Hex(cb::HslValuesToRgb(c.hue, c.saturation, c.lightness)), Hex(c.expected));
  }
}

TEST(HsbToHsl, TableAndBack) {
  // Both forms share one packing, with lightness in the place of brightness. (200, 50, 80) has L =
  // 80 x (1 - 0.25) = 60 and S = (80 - 60) / 40 = 50; hue and alpha pass through unchanged.
  const struct {
    cb::PackedHsb hsb;
    cb::PackedHsl hsl;
  } cases[] = {
      {MakePackedHsb(0, 100, 100), MakePackedHsb(0, 100, 50)},
      {MakePackedHsb(200, 50, 80, 0x33), MakePackedHsb(200, 50, 60, 0x33)},
      {MakePackedHsb(359, 0, 100), MakePackedHsb(359, 0, 100)},  // L = 1: saturation 0
      {MakePackedHsb(10, 0, 0), MakePackedHsb(10, 0, 0)},        // L = 0: saturation 0
      {MakePackedHsb(120, 100, 50), MakePackedHsb(120, 100, 25)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.hsb));
    EXPECT_EQ(Hex(cb::HsbToHsl(c.hsb)), Hex(c.hsl));
    EXPECT_EQ(Hex(cb::HslToHsb(c.hsl)), Hex(c.hsb));
  }
}

// The source of system colours is shared by the whole process. Setting one returns the one before,
// which is kept and put back so that other tests are not affected.
class SystemColors : public ::testing::Test {
 protected:
  // Index 5 is pure red, whose derived colours the tables above already give. Elsewhere the index
  // shows in the low byte, so a wrong one is visible: 7 gives 0xFF07.
  static cb::RgbColor Fake(int index) { return index == 5 ? 0x0000FF : 0x00FF00 + static_cast<unsigned>(index); }
  void SetUp() override { previous_ = cb::SetModelSystemColorSource(&Fake); }
  void TearDown() override { cb::SetModelSystemColorSource(previous_); }
  cb::ModelSystemColorSource previous_ = nullptr;
};

TEST_F(SystemColors, ReadThroughTheSource) {
  // The hue and saturation bits are set on purpose and must not shift the index 5. The alpha byte
  // still counts when ARGB is asked for.
  const cb::PackedHsb system5 = kHsbSystemFlag | 5 | MakePackedHsb(200, 50, 0);  // other bits ignored
  EXPECT_EQ(Hex(cb::HsbToRgb(system5)), "000000FF");
  EXPECT_EQ(Hex(cb::HsbToRgb(kHsbSystemFlag | 7)), "0000FF07");
  EXPECT_EQ(Hex(cb::HsbToArgb(system5 | 0x40000000)), "40FF0000");
  EXPECT_EQ(Hex(cb::HsbToArgb(system5)), "FFFF0000");
}

TEST_F(SystemColors, DerivedColorsStartFromTheSystemColor) {
  const cb::PackedHsb system5 = kHsbSystemFlag | 5;
  EXPECT_EQ(Hex(cb::ShadeHsb(system5, 20)), "000000CC");
  EXPECT_EQ(Hex(cb::ContrastHsb(system5)), "00CCCCFF");
  EXPECT_EQ(Hex(cb::AccentHsb(system5, 0)), "001A1AFF");
  // A flagged value is an index and not a colour, so both HSL conversions hand it back as it is,
  // alpha included.
  EXPECT_EQ(cb::HsbToHsl(system5 | 0x12000000), system5 | 0x12000000);
  EXPECT_EQ(cb::HslToHsb(system5), system5);
}

}  // namespace
