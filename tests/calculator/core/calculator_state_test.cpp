/*
 * Pins down the calculator's starting state, the table that ties ini keys to fields, and the text
 * rules around them. The setting tests compare member pointers, so a key wired to the wrong field
 * fails even where both fields hold equal values. The formula tests work on code page bytes and
 * follow an entry through splitting, lookup and the function name list. Each test builds its own
 * state or table, so none depends on another having run.
 */
#include "calculator/core/calculator_state.h"

#include <gtest/gtest.h>

#include "common/core/code_page.h"

namespace cb {
namespace {

// A constructed state holds zeros, not the setting defaults: DecimalPlaces is 0 here although its
// key's default text is 24, and FirstLine is 0 although its default is 1.
TEST(CalculatorState, StartsEmpty) {
  CalculatorState s;
  EXPECT_EQ(s.DecimalPlaces, 0);
  EXPECT_EQ(s.Document.CaretLine, 0);
  EXPECT_EQ(s.Document.FirstLine, 0);
  EXPECT_TRUE(s.FontName.empty());
  EXPECT_TRUE(s.UserFormulaTable[0].empty());
  for (const std::wstring& line : s.Document.Lines) EXPECT_TRUE(line.empty());
}

TEST(SettingKeys, EveryKeyHasItsFieldAndDefault) {
  struct Case {
    const wchar_t* key;
    const wchar_t* def;
    std::int32_t CalculatorState::*field;
  } cases[] = {
      {L"复制", L"0", &CalculatorState::CopyResult},
      {L"关闭时保存", L"-1", &CalculatorState::SaveOnClose},
      {L"每千", L"0", &CalculatorState::GroupThousands},
      {L"每万", L"0", &CalculatorState::GroupTenThousands},
      {L"小数点", L"24", &CalculatorState::DecimalPlaces},
      {L"替换", L"-1", &CalculatorState::ReplaceOperators},
      {L"笔记本模式", L"0", &CalculatorState::NotebookMode},
      {L"到剪贴板", L"-1", &CalculatorState::ResultToClipboard},
      {L"用空格替换", L"0", &CalculatorState::GroupWithBlanks},
      {L"语音", L"-1", &CalculatorState::SpeakResults},
      {L"透明度", L"0", &CalculatorState::WindowTransparency},
      {L"自动透明", L"1", &CalculatorState::EdgeAutoHide},
      {L"边缘", nullptr, &CalculatorState::PadMargin},
      {L"键盘位置", L"0", &CalculatorState::KeyboardPosition},
      {L"字体尺寸", L"12", &CalculatorState::FontSize},
      {L"行号", L"-1", &CalculatorState::ShowLineNumbers},
  };
  const std::vector<SettingKey>& keys = SettingKeys();
  // The 16 integer keys, 4 document keys and 2 text keys checked below add up to 22, so an added
  // key fails here until it gets a case. Stopping here also protects the fixed indexes 10 and 19.
  ASSERT_EQ(keys.size(), 22u);
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.key));
    const SettingKey* found = nullptr;
    for (const SettingKey& k : keys)
      if (std::wstring_view(k.Key) == c.key) found = &k;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->IntField, c.field);
    // The null default belongs to 边缘, whose text depends on the screen resolution. It needs its
    // own branch because a wstring_view must not be built from a null pointer.
    if (c.def) {
      EXPECT_EQ(std::wstring_view(found->Default), c.def);
    }
    else EXPECT_EQ(found->Default, nullptr);
  }
  struct DocCase {
    const wchar_t* key;
    const wchar_t* def;
    std::int32_t PadDocument::*field;
  } docCases[] = {
      {L"滚动条Y", L"1", &PadDocument::FirstLine},
      {L"滚动条X", L"0", &PadDocument::ScrollX},
      {L"光标x", L"1", &PadDocument::CaretColumn},
      {L"光标y", L"1", &PadDocument::CaretLine},
  };
  for (const DocCase& c : docCases) {
    SCOPED_TRACE(WideToUtf8(c.key));
    bool seen = false;
    for (const SettingKey& k : keys)
      if (std::wstring_view(k.Key) == c.key) {
        seen = true;
        EXPECT_EQ(k.DocumentField, c.field);
        EXPECT_EQ(std::wstring_view(k.Default), c.def);
      }
    EXPECT_TRUE(seen);
  }
  EXPECT_EQ(std::wstring_view(keys[10].Key), L"键音");
  EXPECT_EQ(std::wstring_view(keys[10].Default), L"键音01.WAV");
  EXPECT_EQ(keys[10].TextField, &CalculatorState::KeySound);
  EXPECT_EQ(std::wstring_view(keys[19].Key), L"字体名");
  EXPECT_EQ(std::wstring_view(keys[19].Default), L"宋体");
}

// The default is ppi / 32 as decimal text, so 120 gives 3.75. PadMarginToInt makes 3 of it where
// the rounding of SettingToInt would give 4, so the two conversions cannot replace each other.
TEST(CalculatorState, PadMarginDefaultFollowsTheScreenResolution) {
  struct Case {
    int ppi;
    const wchar_t* text;
    std::int32_t value;
  } cases[] = {
      {96, L"3", 3},
      {120, L"3.75", 3},
      {144, L"4.5", 4},
      {192, L"6", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    EXPECT_EQ(PadMarginDefaultText(c.ppi), c.text);
    EXPECT_EQ(PadMarginToInt(PadMarginDefaultText(c.ppi)), c.value);
  }
  EXPECT_EQ(PadMarginToInt(L".6"), 1);
  EXPECT_EQ(PadMarginToInt(L"x"), 0);
}

// Halves go to the even neighbour (2.5 to 2, 3.5 to 4), and values beyond 32 bits stop at the
// nearest limit. Reading ends at the first character that does not fit: 12abc gives 12, and 0x1F
// gives 0 because the x ends the number. An exponent may use e or d; without digits it is dropped,
// so 1e gives 1.
TEST(SettingToInt, FollowsTheIntegerRule) {
  struct Case {
    const wchar_t* text;
    std::int32_t value;
  } cases[] = {
      {L"", 0},
      {L"abc", 0},
      {L"-1", -1},
      {L"  24", 24},
      {L"2.5", 2},
      {L"3.5", 4},
      {L"-2.5", -2},
      {L"1e3", 1000},
      {L"1d2", 100},
      {L"12abc", 12},
      {L"&H1F", 31},
      {L"&o17", 15},
      {L"&B101", 5},
      {L"0x1F", 0},
      {L"+7", 7},
      {L".5", 0},
      {L".51", 1},
      {L"99999999999", 2147483647},
      {L"-99999999999", -2147483647 - 1},
      {L"1e999", 2147483647},
      {L"-", 0},
      {L"1e", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    EXPECT_EQ(SettingToInt(c.text), c.value);
  }
}

TEST(UserFormulaTable, TenDefaultsDecodeToTheirTexts) {
  const wchar_t* expected[] = {
      L"Ssa|a*b/2|计算三角形面积，Ssa(底,高)",
      L"Ssb|a*b*Sin(c)/2|计算三角形面积，Ssb(底,斜边,角)",
      L"Spx|a*b|计算平行四边形面积，Spx(底,高)",
      L"Sla|a*b/2|计算菱形面积，Sla(对角,对角)",
      L"Slb|a*b|计算菱形面积，Slb(边,高)",
      L"Stx|(a+b)*c/2|计算梯形面积，Stx(边,边,高)",
      L"Cyc|2*pi*a|计算圆周长，Cyc(半径)",
      L"Lhc|a*pi*b/180|计算弧长，Lhc(角,半径)",
      L"Ssx|a*pi*b^2/360|计算扇形面积，Ssx(角,半径)",
      L"Syx|pi*a^2|计算圆形面积，Ssa(半径)",
  };
  UserFormulaTable table = DefaultUserFormulaTable();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(AnsiToWide(table[i]), expected[i]) << i;
  EXPECT_TRUE(table[10].empty());
}

TEST(UserFormulaTable, SplitSkipsTheTrailByteOfDoubleByteCharacters) {
  // 億 is 83 7C in code page 936: its second byte is no separator.
  std::string entry =
      "A\x83\x7C"
      "B|x*2|\x83\x7C";
  // The literals are split before B because a hex escape takes in every hex digit that follows it,
  // B included.
  FormulaEntry f = ReadFormulaEntry(entry);
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(f.name,
            "A\x83\x7C"
            "B");
  EXPECT_EQ(f.expression, "x*2");
  EXPECT_TRUE(f.hasDescription);
  EXPECT_EQ(f.description, "\x83\x7C");
  EXPECT_FALSE(ReadFormulaEntry("abc").valid);
  FormulaEntry g = ReadFormulaEntry("n|e|d|more");
  EXPECT_EQ(g.expression, "e");
  EXPECT_EQ(g.description, "d|more");
}

// The stored name is matched in upper case but the searched name as given, so SSA finds Ssa and
// ssa finds nothing. Entry 10 is empty, which ends the search before Abc at 12.
TEST(UserFormulaTable, FindStopsAtTheFirstEmptyEntry) {
  UserFormulaTable table = DefaultUserFormulaTable();
  EXPECT_EQ(FindUserFormula(table, "SSA"), 0);
  EXPECT_EQ(FindUserFormula(table, "SYX"), 9);
  EXPECT_EQ(FindUserFormula(table, "ssa"), -1);
  table[12] = "Abc|a|x";
  EXPECT_EQ(FindUserFormula(table, "ABC"), -1);
}

TEST(FunctionNameList, BuiltinsThenTheNamesOfFormulasWithABar) {
  std::vector<std::string> names = BuildFunctionNameList(DefaultUserFormulaTable());
  // 27 built-in names, at 0 to 26 with an empty one in front, and ten formulas.
  ASSERT_EQ(names.size(), 37u);
  EXPECT_EQ(names[0], "");
  EXPECT_EQ(names[1], "BYF");
  EXPECT_EQ(names[14], "E");
  EXPECT_EQ(names[26], "SIN");
  EXPECT_EQ(names[27], "SSA");
  EXPECT_EQ(names[36], "SYX");

  // Unlike the search, this walk goes on past the empty entry 1. To the 27 built-in names abc adds
  // one, the empty name one and p,q two, which makes 31.
  UserFormulaTable table;
  table[0] = "abc|a+1|x";
  table[2] = "def";     // no bar: stays in the table, adds no name
  table[3] = "|a|";     // empty name
  table[4] = "p,q|a|";  // split at "," like the joined list
  names = BuildFunctionNameList(table);
  ASSERT_EQ(names.size(), 31u);
  EXPECT_EQ(names[27], "ABC");
  EXPECT_EQ(names[28], "");
  EXPECT_EQ(names[29], "P");
  EXPECT_EQ(names[30], "Q");
}

TEST(SeparatorSet, HasThirtyCharactersEndingInABlank) {
  EXPECT_EQ(kSeparatorCharacters.size(), 30u);
  EXPECT_EQ(kSeparatorCharacters.front(), L'\u201D');
  EXPECT_EQ(kSeparatorCharacters.back(), L' ');
  EXPECT_NE(kSeparatorCharacters.find(L'\\'), std::wstring_view::npos);
}

TEST(IniPath, IsTheProgramFolderAndZirIni) { EXPECT_EQ(MakeIniPath("C:\\calc\\"), "C:\\calc\\zir.ini"); }

// Lines count from 1 to 1000, and an index outside that range reaches the nearest end instead of
// failing.
TEST(PadDocument, LineAccessClampsToTheDocument) {
  PadDocument d;
  d.Line(1) = L"a";
  d.Line(1000) = L"z";
  EXPECT_EQ(d.Line(0), L"a");
  EXPECT_EQ(d.Line(-5), L"a");
  EXPECT_EQ(d.Line(1001), L"z");
  // A lone end line satisfies the any-field check but does not make a range that can be deleted.
  d.SelEndLine = 3;
  EXPECT_TRUE(d.HasAnySelectionField());
  EXPECT_FALSE(d.HasDeletableSelection());
}

}  // namespace
}  // namespace cb
