// Colour schemes of the main window: the stored scheme texts of section
// "ThemesWin", the 29 built-in schemes, the colours in use and the twelve
// drawing colours derived from them. Window-free: the settings file is
// reached through the reader and writer of calculator_state.h, and the
// caller recolours its windows from the palette.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"
#include "common/core/colour_model.h"

namespace cb {

inline constexpr const wchar_t* kSchemeSection = L"ThemesWin";
inline constexpr const wchar_t* kSchemeInUseKey = L"WThemID";
inline constexpr int kDefaultSchemeCount = 29;

// The built-in schemes, key "1" first; entry 3 (key "4") is also the
// fallback when the scheme in use cannot be read.
const std::array<std::wstring_view, kDefaultSchemeCount>& DefaultSchemes();
std::wstring_view FallbackSchemeText();

// One stored scheme: "name|c1|c2|c3|c4", each colour a PackedHsb in
// upper-case hexadecimal without leading zeros. c1 title bar, c2 main window,
// c3 spare (carried, never applied), c4 line-number column.
struct ColorScheme {
  std::wstring Name;
  PackedHsb C1 = 0, C2 = 0, C3 = 0, C4 = 0;
};

// A colour field as hexadecimal, parse stopping at the first non-hex
// character (empty or non-hex reads 0; digits past 32 bits keep the low 32).
PackedHsb ParseSchemeColor(std::wstring_view field);
// "B4050", "4A", "0".
std::wstring FormatSchemeColor(PackedHsb colour);

// The scheme of a stored text when it has at least five "|"-separated
// fields (more are ignored); nothing otherwise.
std::optional<ColorScheme> ParseColorScheme(std::wstring_view text);
std::wstring FormatColorScheme(const ColorScheme& scheme);

// Writes the 29 built-in schemes as keys "1" to "29" in order, then
// WThemID = "2", each only where the key is missing or empty. Deletes and
// overwrites nothing: keys that hold a value stay as they are.
void WriteDefaultSchemes(const SettingsReader& read, const SettingsWriter& write);

// The section's key lines ("key=value" joined by CR LF, code page 936), as
// the ini reader of whole sections gives them; "" for no section.
using SectionReader = std::function<std::string(std::wstring_view section)>;

// True when the key lines hold at least one scheme: a key of decimal digits
// with a non-empty value. A section with only WThemID holds none.
bool SectionHoldsScheme(std::string_view keyLines);

// The four colours of the scheme in use, all 0 until the start-up load.
struct SchemeColors {
  PackedHsb TitleBarColor = 0;    // c1
  PackedHsb WindowColor = 0;      // c2
  PackedHsb LineNumberColor = 0;  // c4
  PackedHsb SpareColor = 0;       // c3, set once per run
};

// The process's colours in use (the main window and the colour-scheme window
// share them; tests use their own).
extern SchemeColors TheSchemeColors;

enum class SchemeLoad {
  FromKey,          // the scheme WThemID names was read and used
  DefaultsWritten,  // the section held no scheme: the defaults were written and read
  FellBack,         // schemes exist but WThemID names none: scheme 4's text, nothing written
  Unusable,         // the text had fewer than five fields: the colours stay as they were
};

// The start-up load of the scheme in use: WThemID (default 2) names a key;
// when that key is empty the defaults are written only if the section holds
// no scheme at all (so the user's schemes are never overwritten), else the
// text of built-in scheme 4 is used without writing anything. A usable text
// sets all four colours. The caller derives the palette afterwards.
SchemeLoad LoadSchemeInUse(SchemeColors& colours, const SettingsReader& read, const SettingsWriter& write,
                           const SectionReader& readSection);

// The twelve drawing colours (RGB, index order of SchemePaletteIndex) of the
// colours in use; system colours are read at this moment.
std::array<std::uint32_t, 12> DeriveSchemePalette(const SchemeColors& colours);

// The colours of the main window's button group on the caption colour b
// (the active or inactive caption colour, by the window's activation).
struct ButtonGroupColors {
  RgbColor Back;         // b
  RgbColor Text;         // ContrastRgb(b)
  RgbColor Hover;        // ShadeRgb(b, 20)
  RgbColor Pressed;      // AccentRgb(b, 90): pressed and checked items
  RgbColor PressedText;  // ContrastRgb(Pressed)
};
ButtonGroupColors SchemeButtonGroupColors(RgbColor captionColor);

}  // namespace cb
