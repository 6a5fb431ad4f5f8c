/*
 * Checks how a comma-separated font text is split into face, size and style fields, and how a
 * point size becomes a logical font height. Parsing never fails in these cases: missing or
 * unusable fields take defaults, SimSun at 9 points without styles. The height tests also pin the
 * rounding of the multiply-and-divide helper.
 */
#include "framework/core/font_spec.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(ParseFontSpec, Table) {
  struct Case {
    const char* spec;
    const char* face;
    int size;
    bool bold, italic, underline, strikeout;
  };
  // Fields are trimmed, and a size is read from its leading number, so "12pt" gives 12 and "&HC"
  // is hexadecimal 12. A size of 0 or plain text gives 9. Style fields count as set when their low
  // byte is nonzero, so 2 means bold while 256 does not mean italic.
  const Case cases[] = {
      {"Microsoft YaHei,9,0", "Microsoft YaHei", 9, false, false, false, false},
      {",,", "SimSun", 9, false, false, false, false},
      {"", "SimSun", 9, false, false, false, false},
      {"Arial,12,1,0,1", "Arial", 12, true, false, true, false},
      {"  Arial  , 14 , 1 ", "Arial", 14, true, false, false, false},
      {"Arial,0", "Arial", 9, false, false, false, false},
      {"Arial,abc", "Arial", 9, false, false, false, false},
      {"Arial,12pt,2", "Arial", 12, true, false, false, false},
      {"Arial,&HC", "Arial", 12, false, false, false, false},
      {"Arial,10.5", "Arial", 10, false, false, false, false},  // 10.5 rounds half to even
      {"Arial,11.5", "Arial", 12, false, false, false, false},
      {"Arial,9,0,256,1,1", "Arial", 9, false, false, true, true},         // low byte of italic is 0
      {"Arial,9,0,0,0,0,1,junk", "Arial", 9, false, false, false, false},  // the seventh field is ignored
      {"Arial,9,0,0,0,1,", "Arial", 9, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    FontSpecFields f = ParseFontSpec(c.spec);
    EXPECT_EQ(f.face, c.face);
    EXPECT_EQ(f.pointSize, c.size);
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.Weight(), c.bold ? 700 : 400);
    EXPECT_EQ(f.italic, c.italic);
    EXPECT_EQ(f.underline, c.underline);
    EXPECT_EQ(f.strikeout, c.strikeout);
  }
}

TEST(FontHeightForSize, ResolutionAndQuality) {
  int converted = 0;
  // With equal resolutions the size stays 9, and 9 * 96 / 72 = 12. The result is negative, which
  // Windows takes as character height rather than cell height.
  EXPECT_EQ(FontHeightForSize(9, 96, 96, &converted), -12);
  EXPECT_EQ(converted, 9);
  // At 144 ppi for a screen of 96: 9 * 144 / 96 = 13 (truncated), height -MulDiv(13, 96, 72) = -17.
  EXPECT_EQ(FontHeightForSize(9, 144, 96, &converted), -17);
  EXPECT_EQ(converted, 13);
  // No resolution step when the resolution is 0 or below.
  EXPECT_EQ(FontHeightForSize(24, 0, 96, &converted), -32);
  // The size stays 24, so the height is 24 * 96 / 72 = 32, negated.
  EXPECT_EQ(converted, 24);
  EXPECT_EQ(MulDivRounded(9, 96, 72), 12);
  EXPECT_EQ(MulDivRounded(10, 1, 4), 3);  // 2.5 rounds away from zero
  EXPECT_EQ(MulDivRounded(-10, 1, 4), -3);
  // A zero divisor yields -1, as the Windows MulDiv does.
  EXPECT_EQ(MulDivRounded(1, 1, 0), -1);
}

}  // namespace
}  // namespace cb
