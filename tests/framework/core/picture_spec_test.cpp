/*
 * Checks how a picture text is sorted into a kind and a resource name. One leading tag up to the
 * first bar is dropped, then the prefix decides; a nonempty name with no known prefix counts as an
 * image. Icon font texts are the exception, because their bars separate face, colour and glyph.
 */
#include "framework/core/picture_spec.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(ParsePictureSpec, Table) {
  struct Case {
    const char* spec;
    PictureKind kind;
    const char* name;
  };
  // AAAAA_APPICON is matched as a whole name, so one extra letter makes it an image. A tag with
  // nothing after it gives no picture.
  const Case cases[] = {
      {"BITMAP_OK", PictureKind::Bitmap, "BITMAP_OK"},
      {"ICON_KF", PictureKind::Icon, "ICON_KF"},
      {"AAAAA_APPICON", PictureKind::Icon, "AAAAA_APPICON"},
      {"AAAAA_APPICONX", PictureKind::Image, "AAAAA_APPICONX"},
      {"RCDATA_LOGO", PictureKind::Image, "RCDATA_LOGO"},
      {"PNG_STAR", PictureKind::Image, "PNG_STAR"},
      {"tag|ICON_KF", PictureKind::Icon, "ICON_KF"},
      {"a|b|BITMAP_X", PictureKind::Image, "b|BITMAP_X"},  // only the first tag goes
      {"", PictureKind::None, ""},
      {"tag|", PictureKind::None, ""},
      {"bitmap_lower", PictureKind::Image, "bitmap_lower"},  // prefixes are case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    PictureSpecFields p = ParsePictureSpec(c.spec);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.name, c.name);
  }
}

TEST(ParsePictureSpec, IconFontGlyph) {
  PictureSpecFields p = ParsePictureSpec("iconfont|iconfont|&H0|&HE601");
  EXPECT_EQ(p.kind, PictureKind::IconFont);
  EXPECT_EQ(p.fontFace, "iconfont");
  EXPECT_EQ(p.fontColor, 0u);
  EXPECT_EQ(p.glyph, 0xE601u);
  // Numbers may be decimal as well as &H hexadecimal: 255 and 65 are read as they stand.
  p = ParsePictureSpec("ICONFONT|Symbols|255|65");
  EXPECT_EQ(p.kind, PictureKind::IconFont);
  EXPECT_EQ(p.fontFace, "Symbols");
  EXPECT_EQ(p.fontColor, 255u);
  EXPECT_EQ(p.glyph, 65u);
  // Fields left out do not change the kind; the glyph just stays 0.
  p = ParsePictureSpec("IconFont|only");
  EXPECT_EQ(p.fontFace, "only");
  EXPECT_EQ(p.glyph, 0u);
}

TEST(StripPictureTag, KeepsTheNameAfterTheFirstBar) {
  EXPECT_EQ(StripPictureTag("menu|ICON_A"), "ICON_A");
  EXPECT_EQ(StripPictureTag("ICON_A"), "ICON_A");
  EXPECT_EQ(StripPictureTag("|"), "");
}

}  // namespace
}  // namespace cb
