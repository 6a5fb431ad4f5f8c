// Shortcut hotkeys written as text ("CTRL+ALT+F9"), as the shortcut helper
// receives them, turned into the shell link's hotkey word. Window-free.
#pragma once

#include <cstdint>
#include <string_view>

namespace cb {

// The hotkey word of a shell link: the virtual-key code in the low byte and
// the modifiers in the high byte (1 Shift, 2 Ctrl, 4 Alt, 8 extended key).
// Modifiers are "SHIFT", "CTRL", "ALT" and "EXT", joined to the key by "+",
// any letter case, blanks around the parts ignored. Keys: A-Z, 0-9, F1-F24,
// and the names of the usual editing and navigation keys. An empty text, an
// unknown key or a text without a key gives 0 (no hotkey).
std::uint16_t ParseHotkeyText(std::string_view text);

}  // namespace cb
