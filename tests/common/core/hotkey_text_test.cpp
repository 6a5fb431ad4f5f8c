/*
 * Checks that a hotkey text with exactly one known key packs into a number, and gives 0 otherwise.
 */
#include "common/core/hotkey_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseHotkeyText, Table) {
  struct Case {
    const char* text;
    unsigned expected;
  } const cases[] = {
      {"", 0},
      {"A", 0x0041},
      {"ctrl+alt+f9", 0x0678},
      {"SHIFT + CTRL + 5", 0x0335},
      {"ALT+F24", 0x0487},
      {"Ctrl+Home", 0x0224},
      {"EXT+Delete", 0x082E},
      {"CTRL+ALT", 0},  // no key
      {"CTRL+A+B", 0},  // two keys
      {"CTRL+F25", 0},
      {"CTRL+F0", 0},
      {"WIN+A", 0},  // unknown modifier
      {"CTRL+", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cb::ParseHotkeyText(c.text), c.expected);
  }
}

}  // namespace
