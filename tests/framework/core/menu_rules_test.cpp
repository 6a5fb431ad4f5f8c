/*
 * Checks the rules that turn menu texts into accelerators, captions and pictures. A shortcut text
 * is parsed into flags and a key code, or into nothing when it is not usable, and the same text is
 * shown after a tab in the caption. Picture texts are sorted into kinds by prefix, with the icon
 * font form carrying its own face, colour and glyph.
 */
#include "framework/core/menu_rules.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(ParseShortcut, ModifiersInTheirOrderAndKeys) {
  struct Case {
    const char* text;
    bool ok;
    std::uint8_t flags;
    std::uint16_t key;
  };
  // Every accepted shortcut carries these two flags, even a bare F1.
  const std::uint8_t base = kAccelVirtKey | kAccelNoInvert;
  // Function keys map to 0x70 + n - 1, so F5 is 0x74 and F12 is 0x7B. Order of modifiers matters:
  // "Alt+Ctrl+K" keeps Control alone, while "Shift+Alt+z" keeps both. Letters are stored in upper
  // case.
  const Case cases[] = {
      {"ctrl+shift+f5", true, static_cast<std::uint8_t>(base | kAccelControl | kAccelShift), 0x74},
      {"Alt+Ctrl+K", true, static_cast<std::uint8_t>(base | kAccelControl), 0x4B},
      {"Ctrl+N", true, static_cast<std::uint8_t>(base | kAccelControl), 'N'},
      {"alt+1", true, static_cast<std::uint8_t>(base | kAccelAlt), '1'},
      {"F1", true, base, 0x70},
      {"f12", true, base, 0x7B},
      {"Shift+Alt+z", true, static_cast<std::uint8_t>(base | kAccelShift | kAccelAlt), 'Z'},
      {"Ctrl+F13", false, 0, 0},
      {"Ctrl+Del", false, 0, 0},
      {"Ctrl+", false, 0, 0},
      {"Ctrl+F0", false, 0, 0},
      {"Ctrl+F01", false, 0, 0},
      {"", false, 0, 0},
      {"Ctrl+AB", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto key = ParseShortcut(c.text);
    // A mismatch has to end the test here, since the lines below dereference the optional.
    ASSERT_EQ(key.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(key->Flags, c.flags);
      EXPECT_EQ(key->Key, c.key);
    }
  }
}

TEST(MenuItemText, ShortcutAfterATab) {
  EXPECT_EQ(MenuItemText(L"复制", "Ctrl+C"), L"复制\tCtrl+C");
  // Without a shortcut no tab is appended.
  EXPECT_EQ(MenuItemText(L"复制", ""), L"复制");
}

TEST(ParseMenuPicture, KindsByTheFirstMatchingRule) {
  EXPECT_EQ(ParseMenuPicture("").Kind, MenuPictureKind::None);
  EXPECT_EQ(ParseMenuPicture("RCDATA_PNG1").Kind, MenuPictureKind::RcData);
  EXPECT_EQ(ParseMenuPicture("x|BITMAP_OPEN").Kind, MenuPictureKind::Bitmap);
  EXPECT_EQ(ParseMenuPicture("x|BITMAP_OPEN").Name, "BITMAP_OPEN");
  EXPECT_EQ(ParseMenuPicture("ICON_A").Kind, MenuPictureKind::Icon);
  EXPECT_EQ(ParseMenuPicture("AAAAA_APPICON").Kind, MenuPictureKind::Icon);
  EXPECT_EQ(ParseMenuPicture("OTHER").Kind, MenuPictureKind::None);

  const MenuPicture glyph = ParseMenuPicture("iconfont|iconfont|&H0|&HE601");
  EXPECT_EQ(glyph.Kind, MenuPictureKind::IconFont);
  EXPECT_EQ(glyph.FontFace, "iconfont");
  EXPECT_EQ(glyph.Color, 0u);
  EXPECT_EQ(glyph.Glyph, 0xE601);

  // The prefix is matched without regard to case, and a missing fourth field leaves the glyph at
  // 0.
  const MenuPicture red = ParseMenuPicture("ICONFONT|Arial|&HFF");
  EXPECT_EQ(red.Kind, MenuPictureKind::IconFont);
  EXPECT_EQ(red.FontFace, "Arial");
  EXPECT_EQ(red.Color, 0xFFu);
  EXPECT_EQ(red.Glyph, 0);
}

TEST(MenuGlyphPointSize, BySystemAndScale) {
  // The first argument matters by itself: at scale 1 the value 6 gives 12 and 5 gives 10.
  EXPECT_EQ(MenuGlyphPointSize(6, 1.0f), 12);
  EXPECT_EQ(MenuGlyphPointSize(10, 1.25f), 11);
  EXPECT_EQ(MenuGlyphPointSize(5, 1.0f), 10);
}

}  // namespace
}  // namespace cb
