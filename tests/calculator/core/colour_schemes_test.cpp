/*
 * Pins down how colour schemes travel between the ini section ThemesWin, their text form and the
 * colours the calculator paints with. A scheme text splits at bars into a name and four
 * hexadecimal colours, is loaded into SchemeColors, and from there a palette is derived. FakeIni
 * stands in for the settings file: a test seeds it with Set, hands its Reader and Writer to the
 * code, then inspects Writes and Get. Much of the loading part guards one rule, that schemes a
 * user has stored are not overwritten by the built-in ones.
 */
#include "calculator/core/colour_schemes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "common/core/ini_section.h"
#include "fake_ini.h"

namespace {

using cb::test::FakeIni;

// Key lines of section ThemesWin as the whole-section reader gives them.
cb::SectionReader SectionOf(const FakeIni& ini) {
  // The lambda holds a reference, so the FakeIni must outlive the reader. It walks ini.Values at
  // each call and not when the reader is made, so it shows the state at the moment the loader
  // asks.
  return [&ini](std::wstring_view section) {
    std::string lines;
    for (const auto& [where, value] : ini.Values) {
      if (where.first != section) continue;
      // The break goes between lines and not after the last one, so an empty section gives an
      // empty string, which counts as holding no scheme.
      if (!lines.empty()) lines += "\r\n";
      lines += cb::WideToAnsiString(where.second + L"=" + value);
    }
    return lines;
  };
}

TEST(DefaultSchemes, TwentyNineUsableSchemesWithTheirNames) {
  const auto& schemes = cb::DefaultSchemes();
  ASSERT_EQ(schemes.size(), 29u);
  // The list counts from 0 while the ini keys count from 1, so index 1 is the scheme stored under
  // key 2. Its last colour has five digits because texts carry no leading zeros.
  EXPECT_EQ(schemes[1], L"灰度|1A8043|38405F|328058|B4050");
  EXPECT_EQ(schemes[11].substr(0, 3), L"少女、");
  EXPECT_EQ(cb::FallbackSchemeText(), L"绿色，自然，高雅|2A2891|25CD51|2C103D|1C9045");
  for (std::wstring_view text : schemes) {
    SCOPED_TRACE(cb::WideToUtf8(text));
    auto scheme = cb::ParseColorScheme(text);
    // ASSERT and not EXPECT, because the next check dereferences the optional.
    ASSERT_TRUE(scheme.has_value());
    // Every built-in text is written back exactly: upper case, no leading zeros.
    EXPECT_EQ(cb::FormatColorScheme(*scheme), text);
  }
}

TEST(ParseSchemeColor, HexadecimalUpToTheFirstOtherCharacter) {
  struct Case {
    const wchar_t* field;
    cb::PackedHsb value;
  };
  // Digits are taken in either case until the first character that is not hexadecimal, so "12G4"
  // gives 0x12 and a field without leading digits gives 0. Nine digits overflow 32 bits and the
  // low ones stay: "123456789" loses its leading 1 and becomes 0x23456789.
  const std::vector<Case> cases = {
      {L"B4050", 0xB4050},
      {L"4A", 0x4A},
      {L"4a", 0x4A},
      {L"", 0},
      {L"xyz", 0},
      {L"12G4", 0x12},
      {L"800002", 0x800002},
      {L"FFFFFFFF", 0xFFFFFFFF},
      {L"123456789", 0x23456789},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.field));
    EXPECT_EQ(cb::ParseSchemeColor(c.field), c.value);
  }
  EXPECT_EQ(cb::FormatSchemeColor(0xB4050), L"B4050");
  EXPECT_EQ(cb::FormatSchemeColor(0x4A), L"4A");
  // Zero still needs one digit; an empty field would read back as 0 but would change the stored
  // text.
  EXPECT_EQ(cb::FormatSchemeColor(0), L"0");
}

TEST(ParseColorScheme, NeedsFiveFieldsAndIgnoresMore) {
  // Three bars make four fields, one too few. Five is the minimum because a name and four colours
  // are needed; a sixth field is dropped and must not leak into C4.
  EXPECT_FALSE(cb::ParseColorScheme(L"a|1|2|3").has_value());
  EXPECT_FALSE(cb::ParseColorScheme(L"").has_value());
  auto scheme = cb::ParseColorScheme(L"名|1|2|3|4|extra");
  ASSERT_TRUE(scheme.has_value());
  EXPECT_EQ(scheme->Name, L"名");
  EXPECT_EQ(scheme->C4, 4u);
  // Four bars make five empty fields. That is enough: only the number of fields decides whether a
  // text is accepted, and an empty colour field reads as 0.
  auto blank = cb::ParseColorScheme(L"||||");
  ASSERT_TRUE(blank.has_value());
  EXPECT_EQ(blank->C1, 0u);
}

TEST(WriteDefaultSchemes, WritesKeysOneToTwentyNineThenTheSchemeInUse) {
  FakeIni ini;
  // Key 30 lies just past the built-in range of 1 to 29, so writing the defaults must leave it
  // alone.
  ini.Set(L"ThemesWin", L"30", L"mine|1|2|3|4");
  cb::WriteDefaultSchemes(ini.Reader(), ini.Writer());
  // 29 schemes plus the key WThemID make 30 writes. Values seeded with Set are not logged in
  // Writes.
  ASSERT_EQ(ini.Writes.size(), 30u);
  for (int i = 0; i < 29; ++i)
    EXPECT_EQ(ini.Writes[static_cast<std::size_t>(i)],
              (FakeIni::Write{L"ThemesWin", std::to_wstring(i + 1),
                              std::wstring(cb::DefaultSchemes()[static_cast<std::size_t>(i)])}));
  // The number of the scheme in use is written last, after the schemes it can point to.
  EXPECT_EQ(ini.Writes[29], (FakeIni::Write{L"ThemesWin", L"WThemID", L"2"}));
  EXPECT_EQ(ini.Get(L"ThemesWin", L"30"), L"mine|1|2|3|4");  // other keys stay
}

TEST(WriteDefaultSchemes, KeysThatHoldAValueStay) {
  FakeIni ini;
  ini.Set(L"ThemesWin", L"5", L"mine|1|2|3|4");
  ini.Set(L"ThemesWin", L"WThemID", L"5");
  // A key that exists with an empty value counts as missing, so key 7 is filled with the built-in
  // scheme at index 6.
  ini.Set(L"ThemesWin", L"7", L"");
  cb::WriteDefaultSchemes(ini.Reader(), ini.Writer());
  // Of the 30 possible writes, keys 5 and WThemID are skipped because they hold values: 30 - 2 =
  // 28.
  EXPECT_EQ(ini.Writes.size(), 28u);
  EXPECT_EQ(ini.Get(L"ThemesWin", L"5"), L"mine|1|2|3|4");
  EXPECT_EQ(ini.Get(L"ThemesWin", L"WThemID"), L"5");
  EXPECT_EQ(ini.Get(L"ThemesWin", L"7"), cb::DefaultSchemes()[6]);
  EXPECT_EQ(ini.Get(L"ThemesWin", L"1"), cb::DefaultSchemes()[0]);
}

TEST(SectionHoldsScheme, NumberedKeysWithValues) {
  struct Case {
    const char* lines;
    bool holds;
  };
  // A line counts when its key is a number, with blanks around it allowed, and its value is more
  // than blanks. The value need not be a valid scheme: "7=x" is enough, since the question is
  // whether the user has stored anything that defaults could overwrite. WThemID does not count, as
  // it only names a scheme.
  const std::vector<Case> cases = {
      {"", false},     {"WThemID=2", false},  {"1=", false},
      {"1=  ", false}, {"1=a|1|2|3|4", true}, {"WThemID=3\r\n7=x", true},
      {"x1=a", false}, {" 12 =a", true},      {"no equals", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(cb::SectionHoldsScheme(c.lines), c.holds);
  }
}

TEST(LoadSchemeInUse, FirstStartWritesDefaultsAndUsesSchemeTwo) {
  FakeIni ini;
  cb::SchemeColors colours;
  // With an empty section the loader writes the defaults, among them WThemID=2, and then takes its
  // colours from scheme 2.
  EXPECT_EQ(cb::LoadSchemeInUse(colours, ini.Reader(), ini.Writer(), SectionOf(ini)), cb::SchemeLoad::DefaultsWritten);
  EXPECT_EQ(ini.Writes.size(), 30u);
  EXPECT_EQ(ini.Get(L"ThemesWin", L"29"), L"系统色|800002|800005|80000F|800006");
  // 灰度|1A8043|38405F|328058|B4050: c3 is the spare colour, c4 the line numbers.
  EXPECT_EQ(colours.TitleBarColor, 0x1A8043u);
  EXPECT_EQ(colours.WindowColor, 0x38405Fu);
  EXPECT_EQ(colours.SpareColor, 0x328058u);
  EXPECT_EQ(colours.LineNumberColor, 0xB4050u);
}

TEST(LoadSchemeInUse, UnwritableFileFallsBackToSchemeFour) {
  FakeIni ini;
  // With writing refused, nothing can be read back from the section, so the colours come from
  // FallbackSchemeText: 2A2891 is its first colour and 1C9045 its last. The result is still
  // DefaultsWritten, so callers can't tell from it whether the file took the values.
  ini.Writable = false;
  cb::SchemeColors colours;
  EXPECT_EQ(cb::LoadSchemeInUse(colours, ini.Reader(), ini.Writer(), SectionOf(ini)), cb::SchemeLoad::DefaultsWritten);
  EXPECT_EQ(colours.TitleBarColor, 0x2A2891u);
  EXPECT_EQ(colours.LineNumberColor, 0x1C9045u);
}

TEST(LoadSchemeInUse, MissingSchemeInUseNeverOverwritesTheUsersSchemes) {
  // Each id fails to name a stored scheme: 9 and 2 have no key here, 0 and -3 are below the first
  // key, and abc is no number. Id 2 matters most, because it is also the built-in choice and must
  // still not cause that scheme to be written.
  for (const wchar_t* id : {L"9", L"0", L"-3", L"abc", L"2"}) {
    SCOPED_TRACE(cb::WideToUtf8(id));
    FakeIni ini;
    ini.Set(L"ThemesWin", L"1", L"我的|1|2|3|4");
    ini.Set(L"ThemesWin", L"3", L"另一个|5|6|7|8");
    ini.Set(L"ThemesWin", L"WThemID", id);
    cb::SchemeColors colours;
    EXPECT_EQ(cb::LoadSchemeInUse(colours, ini.Reader(), ini.Writer(), SectionOf(ini)), cb::SchemeLoad::FellBack);
    // Keys 1 and 3 show that the section is in use, so the loader only borrows the fallback
    // colours for this run and stores nothing.
    EXPECT_TRUE(ini.Writes.empty());
    EXPECT_EQ(ini.Get(L"ThemesWin", L"1"), L"我的|1|2|3|4");
    EXPECT_EQ(colours.WindowColor, 0x25CD51u);  // scheme 4's main-window colour
  }
}

TEST(LoadSchemeInUse, FileWithLfLineEndsKeepsTheUsersScheme) {
  // zir.ini as an editor with Unix line ends saved it: one user scheme, and a
  // WThemID that names no key, so the start-up looks at the whole section.
  const std::string file = cb::Utf8ToAnsi("[设置]\n边缘=3\n[ThemesWin]\n5=我的|1|2|3|4\nWThemID=30\n");
  FakeIni ini;
  ini.Set(L"ThemesWin", L"5", L"我的|1|2|3|4");
  ini.Set(L"ThemesWin", L"WThemID", L"30");
  // This reader cuts the section out of the raw file text instead of building it from FakeIni. If
  // line ends of a lone LF were not recognised, key 5 would go unseen, the section would look
  // empty and the defaults would be written.
  cb::SectionReader fromFile = [&file](std::wstring_view section) {
    return cb::ExtractIniSection(cb::IniFileTextToAnsi(file), cb::WideToAnsiString(std::wstring(section)));
  };
  cb::SchemeColors colours;
  EXPECT_EQ(cb::LoadSchemeInUse(colours, ini.Reader(), ini.Writer(), fromFile), cb::SchemeLoad::FellBack);
  EXPECT_TRUE(ini.Writes.empty());
  EXPECT_EQ(ini.Get(L"ThemesWin", L"5"), L"我的|1|2|3|4");
}

TEST(LoadSchemeInUse, NamedSchemeIsUsedAsStored) {
  FakeIni ini;
  ini.Set(L"ThemesWin", L"3", L"另一个|5|6|7|8");
  ini.Set(L"ThemesWin", L"WThemID", L"3");
  cb::SchemeColors colours;
  EXPECT_EQ(cb::LoadSchemeInUse(colours, ini.Reader(), ini.Writer(), SectionOf(ini)), cb::SchemeLoad::FromKey);
  EXPECT_EQ(colours.TitleBarColor, 5u);
  EXPECT_EQ(colours.WindowColor, 6u);
  // The third field of the text goes to the spare colour and the fourth to the line numbers, so 7
  // and 8 must not be swapped.
  EXPECT_EQ(colours.SpareColor, 7u);
  EXPECT_EQ(colours.LineNumberColor, 8u);
  EXPECT_TRUE(ini.Writes.empty());
}

TEST(LoadSchemeInUse, FourFieldTextKeepsTheColors) {
  FakeIni ini;
  // No WThemID is stored, and the loader then looks at key 2. Its text exists but has only four
  // fields, which gives Unusable and not FellBack.
  ini.Set(L"ThemesWin", L"2", L"坏|1|2|3");
  // Distinct starting values show that an unusable text leaves the colours as they were. The
  // initialiser order is title bar, window, line numbers, spare, which differs from the field
  // order of a scheme text.
  cb::SchemeColors colours{11, 22, 33, 44};
  EXPECT_EQ(cb::LoadSchemeInUse(colours, ini.Reader(), ini.Writer(), SectionOf(ini)), cb::SchemeLoad::Unusable);
  EXPECT_EQ(colours.TitleBarColor, 11u);
  EXPECT_EQ(colours.SpareColor, 44u);
  EXPECT_TRUE(ini.Writes.empty());
}

TEST(DeriveSchemePalette, EachEntryFromItsSchemeColor) {
  // Three different colours, so that a colour taken from the wrong field shows.
  const cb::SchemeColors c{cb::MakePackedHsb(200, 60, 40), cb::MakePackedHsb(30, 20, 90),
                           cb::MakePackedHsb(120, 80, 20), cb::MakePackedHsb(300, 50, 50)};
  auto p = cb::DeriveSchemePalette(c);
  EXPECT_EQ(p[cb::kPadBackColor], cb::HsbToRgb(c.WindowColor));
  EXPECT_EQ(p[cb::kCaptionActiveColor], cb::HsbToRgb(c.TitleBarColor));
  EXPECT_EQ(p[cb::kCaptionInactiveColor], cb::ShadeHsb(c.TitleBarColor, 30));
  EXPECT_EQ(p[cb::kCurrentLineColor], cb::ShadeHsb(c.WindowColor, 10));
  EXPECT_EQ(p[cb::kPadTextColor], cb::ContrastHsb(c.WindowColor));
  EXPECT_EQ(p[cb::kSelectionBackColor], cb::AccentHsb(c.WindowColor, 180));
  // The selection text contrasts with the derived selection background, not with the window
  // colour. That background is already RGB, hence ContrastRgb where the entries above use
  // ContrastHsb.
  EXPECT_EQ(p[cb::kSelectionTextColor], cb::ContrastRgb(p[cb::kSelectionBackColor]));
  EXPECT_EQ(p[cb::kResultColor], cb::AccentHsb(c.WindowColor, 300));
  EXPECT_EQ(p[cb::kOperatorColor], cb::AccentHsb(c.WindowColor, 120));
  EXPECT_EQ(p[cb::kNameColor], cb::AccentHsb(c.WindowColor, 60));
  EXPECT_EQ(p[cb::kLineNumberTextColor], cb::ContrastHsb(c.LineNumberColor));
  EXPECT_EQ(p[cb::kLineNumberBackColor], cb::HsbToRgb(c.LineNumberColor));
  // The spare colour is carried, never applied.
  cb::SchemeColors otherSpare = c;
  otherSpare.SpareColor = 0;
  EXPECT_EQ(cb::DeriveSchemePalette(otherSpare), p);
}

// Kept at namespace scope because the fake source is a plain function and can't capture a value
// the test changes.
cb::RgbColor g_window = 0x00FFFFFF;
// Each index other than 5 gives its own colour, so a result tells which one was asked for:
// 0x00102032 can only come from index 2.
cb::RgbColor FakeModelSystemColor(int index) {
  return index == 5 ? g_window : 0x00102030u + static_cast<cb::RgbColor>(index);
}

TEST(DeriveSchemePalette, SystemSchemeFollowsTheSystemColorsAtEachApplication) {
  // The colour source is shared by the whole process, so the previous one is kept and put back on
  // the last line of the test.
  cb::ModelSystemColorSource previous = cb::SetModelSystemColorSource(&FakeModelSystemColor);
  auto scheme = cb::ParseColorScheme(cb::DefaultSchemes()[28]);
  ASSERT_TRUE(scheme.has_value());
  // C4 comes before C3 because SchemeColors lists the line-number colour ahead of the spare one.
  const cb::SchemeColors c{scheme->C1, scheme->C2, scheme->C4, scheme->C3};
  g_window = 0x00FFFFFF;
  EXPECT_EQ(cb::DeriveSchemePalette(c)[cb::kPadBackColor], 0x00FFFFFFu);
  EXPECT_EQ(cb::DeriveSchemePalette(c)[cb::kCaptionActiveColor], 0x00102032u);  // system colour 2
  // The same SchemeColors must now give another pad colour. This fails if system colours are
  // resolved when the text is parsed, or are cached between calls.
  g_window = 0x00203040;
  EXPECT_EQ(cb::DeriveSchemePalette(c)[cb::kPadBackColor], 0x00203040u);
  cb::SetModelSystemColorSource(previous);
}

TEST(DeriveSchemePalette, AllZeroColorsStillGiveAPalette) {
  auto p = cb::DeriveSchemePalette({});
  EXPECT_EQ(p[cb::kPadBackColor], 0u);                    // black pad
  EXPECT_NE(p[cb::kPadTextColor], p[cb::kPadBackColor]);  // with a readable text colour
}

TEST(SchemeButtonGroupColors, DerivedFromTheCaptionColor) {
  const cb::RgbColor b = 0x00336699;
  cb::ButtonGroupColors g = cb::SchemeButtonGroupColors(b);
  EXPECT_EQ(g.Back, b);
  EXPECT_EQ(g.Text, cb::ContrastRgb(b));
  EXPECT_EQ(g.Hover, cb::ShadeRgb(b, 20));
  EXPECT_EQ(g.Pressed, cb::AccentRgb(b, 90));
  // The text of a pressed button contrasts with the pressed shade, not with the base colour,
  // because the two can differ in brightness.
  EXPECT_EQ(g.PressedText, cb::ContrastRgb(g.Pressed));
}

}  // namespace
