#include "framework/core/color_value.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// A fixed system palette: index i reads 0x00i0i0i0-like values.
std::uint32_t FakeSystemColor(int index) {
  switch (index) {
    case 15: return 0x00F0F0F0;  // COLOR_BTNFACE
    case 8: return 0x00000000;   // COLOR_WINDOWTEXT
    case 5: return 0x00FFFFFF;   // COLOR_WINDOW
    case 0: return 0x00C8C8C8;   // COLOR_SCROLLBAR
    default: return 0x00123456;
  }
}

TEST(ResolveColor, Table) {
  struct Case {
    ColorValue value;
    std::uint32_t def;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0x197F7F7F, kNoColor, kNoColor},                                          // default colour
      {0x197F7F7F, 0x00ABCDEF, 0x00ABCDEF}, {0x0F7F7F7F, kNoColor, 0x00F0F0F0},  // system button face
      {0x087F7F7F, kNoColor, 0x00000000},   {0x057F7F7F, kNoColor, 0x00FFFFFF},
      {0x007F7F7F, kNoColor, 0x00C8C8C8},                                        // code 0 is a system colour
      {0x1E7F7F7F, kNoColor, 0x00123456},                                        // 30: still a system colour
      {0x1F7F7F7F, kNoColor, 0x007F7F7F},                                        // 31 and above: plain grey
      {0xFF7F7F7F, kNoColor, 0x007F7F7F},   {0xFF0000FF, kNoColor, 0x000000FF},  // alpha dropped
      {0x00123456, kNoColor, 0x00123456},   {0x7F7F7F00, kNoColor, 0x007F7F00},  // low 24 bits are not the marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.value);
    EXPECT_EQ(ResolveColorWith(c.value, c.def, FakeSystemColor), c.expected);
  }
}

TEST(ResolveColorArgb, Table) {
  struct Case {
    ColorValue value;
    std::uint32_t def;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0xFF0000FF, 0, 0xFFFF0000},           // opaque red
      {0x000000FF, 0, 0x00FF0000},           // transparent red
      {0x197F7F7F, 0x12345678, 0x12345678},  // default unchanged
      {0x0F7F7F7F, 0, 0xFFF0F0F0},           // system colour, opaque
      {0x807F7F7F, 0, 0x807F7F7F},           // plain grey, alpha 0x80
      {0xFF112233, 0, 0xFF332211},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.value);
    EXPECT_EQ(ResolveColorArgbWith(c.value, c.def, FakeSystemColor), c.expected);
  }
}

TEST(ColorValueFromSetter, PlainGreyReadsBackAsItself) {
  ColorValue stored = ColorValueFromSetter(0x007F7F7F);
  EXPECT_EQ(ResolveColorWith(stored, kNoColor, FakeSystemColor), 0x007F7F7Fu);
  EXPECT_EQ(ResolveColorArgbWith(stored, 0, FakeSystemColor), 0xFF7F7F7Fu);
  // A grey with a system code is also taken as a plain grey by a setter.
  EXPECT_EQ(ResolveColorWith(ColorValueFromSetter(0x0F7F7F7F), kNoColor, FakeSystemColor), 0x007F7F7Fu);
  // Other colours are stored unchanged.
  EXPECT_EQ(ColorValueFromSetter(0x00123456), 0x00123456u);
  EXPECT_EQ(ColorValueFromSetter(0xFF0000FF), 0xFF0000FFu);
  EXPECT_EQ(ColorValueFromSetter(0xFF7F7F7F), 0xFF7F7F7Fu);
}

TEST(SystemColorValue, Layout) {
  EXPECT_EQ(SystemColorValue(15), 0x0F7F7F7Fu);
  EXPECT_EQ(SystemColorValue(8), 0x087F7F7Fu);
  EXPECT_TRUE(IsDefaultColorValue(kDefaultColorValue));
}

}  // namespace
}  // namespace cb
