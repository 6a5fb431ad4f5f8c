// Window-free core of the popup menu: shortcut parsing for the
// accelerator table, the picture spec's kinds, the fixed field cuts and the
// item text. framework/popup_menu.cpp makes the Win32 menu from these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

// The accelerator flag values of ACCEL.fVirt (same numbers as winuser.h).
inline constexpr std::uint8_t kAccelVirtKey = 0x01;   // FVIRTKEY
inline constexpr std::uint8_t kAccelNoInvert = 0x02;  // FNOINVERT
inline constexpr std::uint8_t kAccelShift = 0x04;     // FSHIFT
inline constexpr std::uint8_t kAccelControl = 0x08;   // FCONTROL
inline constexpr std::uint8_t kAccelAlt = 0x10;       // FALT

struct ShortcutKey {
  std::uint8_t Flags = 0;  // fVirt
  std::uint16_t Key = 0;   // virtual-key code
};

// The shortcut text of a menu item: upper-case the text; "CTRL+", then "SHIFT+", then "ALT+"
// each add their flag and drop everything up to and including them; the rest
// must be exactly F1-F12, 0-9 or A-Z. Anything else: no accelerator.
// "Alt+Ctrl+K" gives FCONTROL with 'K'; "Ctrl+F13" gives none.
std::optional<ShortcutKey> ParseShortcut(std::string_view text);

// The fixed fields of a menu item node (bounded copies).
inline constexpr std::size_t kMenuCaptionMax = 50;   // UTF-16 units
inline constexpr std::size_t kMenuShortcutMax = 15;  // bytes
inline constexpr std::size_t kMenuPictureMax = 30;   // bytes

// The item's string: the caption, then "\t" and the shortcut when one is given.
std::wstring MenuItemText(const std::wstring& caption, const std::string& shortcut);

// What an item's picture spec names, by the first matching rule of picture resolution
// that matches (unlike PictureSpec, another name gives no picture). Numbers
// are read with ReadIntegerPrefix (common/core/number_text.h).
enum class MenuPictureKind { None, RcData, Bitmap, Icon, IconFont };
struct MenuPicture {
  MenuPictureKind Kind = MenuPictureKind::None;
  std::string Name;         // the resource name (after the first "|")
  std::string FontFace;     // IconFont: the face
  std::uint32_t Color = 0;  // IconFont: COLORREF
  int Glyph = 0;            // IconFont: character code, 0 when missing
};
MenuPicture ParseMenuPicture(std::string_view spec);

// The glyph font's point size: 12 on NT 6 or later at scale exactly 1, 11 on
// NT 6 or later at any other scale, 10 on older systems.
int MenuGlyphPointSize(int ntMajorVersion, float scaleX1);

}  // namespace cb
