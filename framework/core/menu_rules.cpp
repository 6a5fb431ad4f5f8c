/*
 * Turns the text fields of a menu item into values the menu code can use: an accelerator from its
 * shortcut, a display string, and a picture kind with its parts. Shortcut parsing upper-cases a
 * copy and eats modifiers from the front until a single key name is left. Picture parsing cuts the
 * spec at its bars and leaves the kind at None when no rule matches. The functions share no state.
 */
#include "framework/core/menu_rules.h"

#include "common/core/number_text.h"
#include "framework/core/font_spec.h"

namespace cb {

namespace {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Drops everything up to and including `marker`; true when it was there.
bool TakeModifier(std::string& text, std::string_view marker) {
  // The search is not tied to the start, so earlier text goes too: "ALT+CTRL+K" shrinks to "K" on
  // the CTRL+ call, and the later ALT+ call finds nothing.
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  text.erase(0, at + marker.size());
  return true;
}

}  // namespace

std::optional<ShortcutKey> ParseShortcut(std::string_view text) {
  std::string rest = UpperAscii(text);
  ShortcutKey key;
  key.Flags = kAccelVirtKey | kAccelNoInvert;
  if (TakeModifier(rest, "CTRL+")) key.Flags |= kAccelControl;
  if (TakeModifier(rest, "SHIFT+")) key.Flags |= kAccelShift;
  if (TakeModifier(rest, "ALT+")) key.Flags |= kAccelAlt;
  if (rest.size() == 1 && ((rest[0] >= '0' && rest[0] <= '9') || (rest[0] >= 'A' && rest[0] <= 'Z'))) {
    // For 0-9 and A-Z the virtual-key code equals the ASCII code, hence the upper-casing first.
    key.Key = static_cast<std::uint8_t>(rest[0]);
    return key;
  }
  // A lone "F" was already taken as a letter key above.
  if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'F') {
    int n = 0;
    for (std::size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
      n = n * 10 + (rest[i] - '0');
    }
    // The leading zero test refuses "F01", which would otherwise read as 1.
    if (rest[1] == '0' || n < 1 || n > 12) return std::nullopt;
    key.Key = static_cast<std::uint16_t>(0x70 + n - 1);  // VK_F1..VK_F12
    return key;
  }
  return std::nullopt;
}

std::wstring MenuItemText(const std::wstring& caption, const std::string& shortcut) {
  std::wstring text = caption;
  if (!shortcut.empty()) {
    text += L'\t';
    for (unsigned char c : shortcut) text += static_cast<wchar_t>(c);  // ASCII key names
  }
  return text;
}

MenuPicture ParseMenuPicture(std::string_view spec) {
  MenuPicture pic;
  if (spec.empty()) return pic;
  const std::size_t bar = spec.find('|');
  const std::string_view name = bar == std::string_view::npos ? spec : spec.substr(bar + 1);
  pic.Name = std::string(name);
  auto starts = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
  // Name prefixes are tested before the tag, so an ICONFONT spec whose face starts with "ICON_"
  // becomes an icon.
  if (starts("RCDATA_")) {
    pic.Kind = MenuPictureKind::RcData;
  } else if (starts("BITMAP_")) {
    pic.Kind = MenuPictureKind::Bitmap;
  } else if (starts("ICON_") || name == "AAAAA_APPICON") {
    pic.Kind = MenuPictureKind::Icon;
  } else if (bar != std::string_view::npos && UpperAscii(spec.substr(0, bar)) == "ICONFONT") {
    pic.Kind = MenuPictureKind::IconFont;
    const std::size_t bar2 = name.find('|');
    // Without a second bar, bar2 is npos and the whole name is the face; colour and glyph stay 0.
    pic.FontFace = std::string(name.substr(0, bar2));
    if (bar2 != std::string_view::npos) {
      const std::string_view rest = name.substr(bar2 + 1);
      const std::size_t bar3 = rest.find('|');
      pic.Color = static_cast<std::uint32_t>(ReadIntegerPrefix(rest.substr(0, bar3)));
      if (bar3 != std::string_view::npos) pic.Glyph = static_cast<int>(ReadIntegerPrefix(rest.substr(bar3 + 1)));
    }
  }
  return pic;
}

int MenuGlyphPointSize(int ntMajorVersion, float scaleX1) {
  if (ntMajorVersion < 6) return 10;
  return scaleX1 == 1.0f ? 12 : 11;
}

}  // namespace cb
