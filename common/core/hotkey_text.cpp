/*
 * Cuts a hotkey text at each "+", normalises the parts and sorts each into a modifier bit or the
 * one key code, then packs both into a 16-bit word. Names are compared in upper case, so
 * UpperTrimmed has to run before the comparisons and before KeyCode. A part that fits neither role
 * makes the whole text give 0.
 */
#include "common/core/hotkey_text.h"

#include <string>

namespace cb {

namespace {

std::string UpperTrimmed(std::string_view part) {
  const std::size_t first = part.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  part = part.substr(first, part.find_last_not_of(" \t") - first + 1);
  std::string upper(part);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Virtual-key codes of the named keys (the platform's VK_ values).
struct NamedKey {
  std::string_view name;
  std::uint8_t code;
};
constexpr NamedKey kNamedKeys[] = {
    {"BACKSPACE", 0x08}, {"TAB", 0x09},    {"ENTER", 0x0D}, {"ESC", 0x1B},      {"ESCAPE", 0x1B},
    {"SPACE", 0x20},     {"PAGEUP", 0x21}, {"PGUP", 0x21},  {"PAGEDOWN", 0x22}, {"PGDN", 0x22},
    {"END", 0x23},       {"HOME", 0x24},   {"LEFT", 0x25},  {"UP", 0x26},       {"RIGHT", 0x27},
    {"DOWN", 0x28},      {"INSERT", 0x2D}, {"INS", 0x2D},   {"DELETE", 0x2E},   {"DEL", 0x2E},
};

// 0 for a text that names no key.
std::uint8_t KeyCode(const std::string& key) {
  if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) {
    return static_cast<std::uint8_t>(key[0]);
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int number = 0;
    for (std::size_t i = 1; i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9') return 0;
      number = number * 10 + (key[i] - '0');
    }
    // F1 to F24 have consecutive codes: "F9" gives 0x70 + 9 - 1 = 0x78, while "F0" and "F25" give
    // 0.
    if (number >= 1 && number <= 24) return static_cast<std::uint8_t>(0x70 + number - 1);  // VK_F1...
    return 0;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == key) return named.code;
  }
  return 0;
}

}  // namespace

std::uint16_t ParseHotkeyText(std::string_view text) {
  unsigned modifiers = 0;
  std::uint8_t key = 0;
  while (!text.empty()) {
    const std::size_t plus = text.find('+');
    const std::string part = UpperTrimmed(text.substr(0, plus));
    // A final "+" leaves an empty rest, which ends the loop; an empty part in the middle, as in
    // "CTRL++F9", reaches KeyCode and is refused.
    text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    if (part == "SHIFT") {
      modifiers |= 1;
    } else if (part == "CTRL") {
      modifiers |= 2;
    } else if (part == "ALT") {
      modifiers |= 4;
    } else if (part == "EXT") {
      modifiers |= 8;
    } else if (key == 0 && (key = KeyCode(part)) != 0) {
      continue;
    } else {
      return 0;  // an unknown part or a second key
    }
  }
  if (key == 0) return 0;
  // "CTRL+ALT+F9" has modifiers 2 | 4 = 6 and key 0x78, so the word is 0x0678.
  return static_cast<std::uint16_t>(modifiers << 8 | key);
}

}  // namespace cb
