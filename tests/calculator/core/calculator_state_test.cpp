#include "calculator/core/calculator_state.h"

#include <gtest/gtest.h>

#include <map>

#include "common/core/code_page.h"

namespace cb {
namespace {

// An in-memory settings file: section + key -> value.
struct FakeIni {
  std::map<std::wstring, std::wstring> values;
  std::vector<std::wstring> writes;
  SettingsReader Reader() {
    return [this](std::wstring_view section, std::wstring_view key, std::wstring_view def) {
      auto it = values.find(std::wstring(section) + L"|" + std::wstring(key));
      return it == values.end() ? std::wstring(def) : it->second;
    };
  }
  SettingsWriter Writer() {
    return [this](std::wstring_view section, std::wstring_view key, std::wstring_view value) {
      values[std::wstring(section) + L"|" + std::wstring(key)] = std::wstring(value);
      writes.push_back(std::wstring(key));
    };
  }
  void Set(std::wstring_view key, std::wstring_view value) {
    values[std::wstring(setting_keys::kSection) + L"|" + std::wstring(key)] = std::wstring(value);
  }
};

TEST(CalculatorState, StartsEmpty) {
  CalculatorState s;
  EXPECT_EQ(s.DecimalPlaces, 0);
  EXPECT_EQ(s.Document.CaretLine, 0);
  EXPECT_EQ(s.Document.FirstLine, 0);
  EXPECT_TRUE(s.FontName.empty());
  EXPECT_TRUE(s.UserFormulaTable[0].empty());
  for (const std::wstring& line : s.Document.Lines) EXPECT_TRUE(line.empty());
}

TEST(CalculatorState, MissingKeysGiveTheDefaultsOfThePart) {
  CalculatorState s;
  FakeIni ini;
  ReadSettingsKeys(s, ini.Reader(), 96);
  ReadCreationKeys(s, ini.Reader());
  EXPECT_EQ(s.CopyResult, 0);
  EXPECT_EQ(s.SaveOnClose, -1);
  EXPECT_EQ(s.GroupThousands, 0);
  EXPECT_EQ(s.GroupTenThousands, 0);
  EXPECT_EQ(s.DecimalPlaces, 24);
  EXPECT_EQ(s.ReplaceOperators, -1);
  EXPECT_EQ(s.NotebookMode, 0);
  EXPECT_EQ(s.ResultToClipboard, -1);
  EXPECT_EQ(s.GroupWithBlanks, 0);
  EXPECT_EQ(s.SpeakResults, -1);
  EXPECT_EQ(AnsiToWide(s.KeySound), L"键音01.WAV");
  EXPECT_EQ(s.WindowTransparency, 0);
  EXPECT_EQ(s.EdgeAutoHide, 1);
  EXPECT_EQ(s.PadMargin, 3);
  EXPECT_EQ(s.KeyboardPosition, 0);
  EXPECT_EQ(s.Document.FirstLine, 1);
  EXPECT_EQ(s.Document.ScrollX, 0);
  EXPECT_EQ(s.Document.CaretColumn, 1);
  EXPECT_EQ(s.Document.CaretLine, 1);
  EXPECT_EQ(AnsiToWide(s.FontName), L"宋体");
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_EQ(s.ShowLineNumbers, -1);
}

TEST(CalculatorState, ViewKeysAreBoundedBelowAndNothingElse) {
  CalculatorState s;
  FakeIni ini;
  ini.Set(setting_keys::kFirstLine, L"-5");
  ini.Set(setting_keys::kCaretColumn, L"0");
  ini.Set(setting_keys::kScrollX, L"-3");
  ini.Set(setting_keys::kCaretLine, L"abc");
  ini.Set(setting_keys::kDecimalPlaces, L"999");
  ini.Set(setting_keys::kPadMargin, L"-7");
  ReadSettingsKeys(s, ini.Reader(), 96);
  EXPECT_EQ(s.Document.FirstLine, 1);
  EXPECT_EQ(s.Document.CaretColumn, 1);
  EXPECT_EQ(s.Document.ScrollX, 0);
  EXPECT_EQ(s.Document.CaretLine, 1);
  EXPECT_EQ(s.DecimalPlaces, 999);
  EXPECT_EQ(s.PadMargin, -7);

  ini.Set(setting_keys::kFirstLine, L"5000");
  ReadSettingsKeys(s, ini.Reader(), 96);
  EXPECT_EQ(s.Document.FirstLine, 5000);
}

TEST(CalculatorState, PadMarginDefaultFollowsTheScreenResolution) {
  EXPECT_EQ(PadMarginDefaultText(96), L"3");
  EXPECT_EQ(PadMarginDefaultText(120), L"3.75");
  EXPECT_EQ(PadMarginDefaultText(144), L"4.5");
  CalculatorState s;
  FakeIni ini;
  ReadSettingsKeys(s, ini.Reader(), 120);
  EXPECT_EQ(s.PadMargin, 3);
  ReadSettingsKeys(s, ini.Reader(), 144);
  EXPECT_EQ(s.PadMargin, 4);
}

TEST(SettingToInt, FollowsTheIntegerRule) {
  struct Case { const wchar_t* text; std::int32_t value; } cases[] = {
      {L"", 0}, {L"abc", 0}, {L"-1", -1}, {L"  24", 24}, {L"2.5", 2}, {L"3.5", 4},
      {L"-2.5", -2}, {L"1e3", 1000}, {L"1d2", 100}, {L"12abc", 12}, {L"&H1F", 31},
      {L"&o17", 15}, {L"&B101", 5}, {L"0x1F", 0}, {L"+7", 7}, {L".5", 0}, {L".51", 1},
      {L"99999999999", 2147483647}, {L"-99999999999", -2147483647 - 1}, {L"1e999", 2147483647},
      {L"-", 0}, {L"1e", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    EXPECT_EQ(SettingToInt(c.text), c.value);
  }
}

TEST(UserFormulaTable, TenDefaultsDecodeToThePartsTexts) {
  const wchar_t* expected[] = {
      L"Ssa|a*b/2|计算三角形面积，Ssa(底,高)",
      L"Ssb|a*b*Sin(c*(180/pi))/2|计算三角形面积，Ssb(底,斜边,角)",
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
  std::string entry = "A\x83\x7C" "B|x*2|\x83\x7C";
  UserFormulaFields f = SplitUserFormula(entry);
  ASSERT_TRUE(f.HasBar);
  EXPECT_EQ(f.Name, "A\x83\x7C" "B");
  EXPECT_EQ(f.Expression, "x*2");
  EXPECT_TRUE(f.HasSecondBar);
  EXPECT_EQ(f.Description, "\x83\x7C");
  EXPECT_FALSE(SplitUserFormula("abc").HasBar);
  UserFormulaFields g = SplitUserFormula("n|e|d|more");
  EXPECT_EQ(g.Expression, "e");
  EXPECT_EQ(g.Description, "d|more");
}

TEST(UserFormulaTable, FindStopsAtTheFirstEmptyEntry) {
  UserFormulaTable table = DefaultUserFormulaTable();
  EXPECT_EQ(FindUserFormula(table, "SSA"), 0);
  EXPECT_EQ(FindUserFormula(table, "SYX"), 9);
  EXPECT_EQ(FindUserFormula(table, "ssa"), -1);
  table[12] = "Abc|a|x";
  EXPECT_EQ(FindUserFormula(table, "ABC"), -1);
}

TEST(UserFormulas, FirstRunWritesTheTenDefaultsButNotTheCount) {
  FakeIni ini;
  UserFormulaTable table;
  EXPECT_TRUE(ReadUserFormulas(table, ini.Reader(), ini.Writer()));
  ASSERT_EQ(ini.writes.size(), 10u);
  EXPECT_EQ(ini.writes[0], L"0");
  EXPECT_EQ(ini.writes[9], L"9");
  EXPECT_EQ(table[3], kDefaultUserFormulas[3]);
  std::vector<std::string> names = BuildFunctionNameList(table);
  ASSERT_EQ(names.size(), 37u);
  EXPECT_EQ(names[0], "");
  EXPECT_EQ(names[1], "BYF");
  EXPECT_EQ(names[14], "E");
  EXPECT_EQ(names[26], "SIN");
  EXPECT_EQ(names[27], "SSA");
  EXPECT_EQ(names[36], "SYX");
}

TEST(UserFormulas, CountIsCappedAndMissingKeysStayEmpty) {
  FakeIni ini;
  ini.values[L"公式|数量"] = L"3";
  ini.values[L"公式|0"] = L"abc|a+1|x";
  ini.values[L"公式|2"] = L"def";
  UserFormulaTable table;
  EXPECT_FALSE(ReadUserFormulas(table, ini.Reader(), ini.Writer()));
  EXPECT_TRUE(ini.writes.empty());
  EXPECT_EQ(table[0], "abc|a+1|x");
  EXPECT_TRUE(table[1].empty());
  EXPECT_EQ(table[2], "def");
  std::vector<std::string> names = BuildFunctionNameList(table);
  ASSERT_EQ(names.size(), 28u);
  EXPECT_EQ(names[27], "ABC");

  ini.values[L"公式|数量"] = L"250";
  for (int i = 0; i < 250; ++i) ini.values[L"公式|" + std::to_wstring(i)] = L"f|1|";
  ReadUserFormulas(table, ini.Reader(), ini.Writer());
  EXPECT_EQ(table[199], "f|1|");
  EXPECT_EQ(BuildFunctionNameList(table).size(), 227u);

  ini.values[L"公式|数量"] = L"-4";
  ReadUserFormulas(table, ini.Reader(), ini.Writer());
  EXPECT_TRUE(table[0].empty());
  EXPECT_EQ(BuildFunctionNameList(table).size(), 27u);
}

TEST(SeparatorSet, HasThirtyCharactersEndingInABlank) {
  EXPECT_EQ(kSeparatorCharacters.size(), 30u);
  EXPECT_EQ(kSeparatorCharacters.front(), L'\u201D');
  EXPECT_EQ(kSeparatorCharacters.back(), L' ');
  EXPECT_NE(kSeparatorCharacters.find(L'\\'), std::wstring_view::npos);
}

TEST(IniPath, IsTheProgramFolderAndZirIni) {
  EXPECT_EQ(MakeIniPath("C:\\calc\\"), "C:\\calc\\zir.ini");
}

TEST(PadDocument, LineAccessClampsToTheDocument) {
  PadDocument d;
  d.Line(1) = L"a";
  d.Line(1000) = L"z";
  EXPECT_EQ(d.Line(0), L"a");
  EXPECT_EQ(d.Line(-5), L"a");
  EXPECT_EQ(d.Line(1001), L"z");
  d.SelEndLine = 3;
  EXPECT_TRUE(d.HasAnySelectionField());
  EXPECT_FALSE(d.HasDeletableSelection());
}

}  // namespace
}  // namespace cb
