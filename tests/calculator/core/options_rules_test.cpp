/*
 * Saves options into a calculator state and a fake ini that records its writes, then compares
 * both. The recorded writes must match in section, key, text and order, so an extra or missing
 * write fails too. Number and check options are described by records that hold a pointer to the
 * state field they fill, which lets one loop cover many options.
 */
#include "calculator/core/options_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/core/code_page.h"
#include "fake_ini.h"

namespace cb {
namespace {

using test::FakeIni;

TEST(NumberOptionValue, IntegerPrefixHeldWithinEachBoxsBounds) {
  struct Case {
    const NumberOption* option;
    const wchar_t* text;
    std::int32_t stored;
  };
  // Text without a leading number counts as 0 and is then raised to the box's minimum, so an empty
  // font size becomes 7. Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4), and &H
  // introduces hexadecimal, so &H10 is 16.
  const Case cases[] = {
      {&kFontSizeOption, L"1", 7},         {&kFontSizeOption, L"12", 12},        {&kFontSizeOption, L"99", 99},
      {&kFontSizeOption, L"150", 99},      {&kFontSizeOption, L"", 7},           {&kFontSizeOption, L"ab", 7},
      {&kTransparencyOption, L"150", 100}, {&kTransparencyOption, L"0", 0},      {&kTransparencyOption, L"-5", 0},
      {&kTransparencyOption, L" 42x", 42}, {&kDecimalPlacesOption, L"250", 200}, {&kDecimalPlacesOption, L"2.5", 2},
      {&kDecimalPlacesOption, L"3.5", 4},  {&kDecimalPlacesOption, L"1e9", 200}, {&kWindowEdgeOption, L"100", 99},
      {&kWindowEdgeOption, L"&H10", 16},   {&kWindowEdgeOption, L"x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(std::wstring(c.option->Key) + L"=" + c.text));
    FakeIni ini;
    auto state = std::make_unique<CalculatorState>();
    EXPECT_EQ(SaveNumberOption(*state, *c.option, c.text, ini.Writer()), c.stored);
    // The arrow binds tighter than the member-pointer operator, so this reads the state field that
    // the option's Field points to.
    EXPECT_EQ((*state).*c.option->Field, c.stored);
    // The file receives the bounded number, not the typed text: 150 as a font size is written as
    // 99.
    EXPECT_EQ(ini.Writes, (std::vector<FakeIni::Write>{{L"设置", c.option->Key, std::to_wstring(c.stored)}}));
  }
}

TEST(SaveCheckOption, EachBoxWritesItsKeyAsMinusOneOrZero) {
  // The order must match CheckOptions(), because one index picks both the field and the expected
  // key.
  const wchar_t* keys[] = {L"关闭时保存", L"复制",       L"每千", L"每万",     L"替换", L"笔记本模式",
                           L"到剪贴板",   L"用空格替换", L"语音", L"自动透明", L"行号"};
  for (int index = 0; index < kCheckOptionCount; ++index) {
    SCOPED_TRACE(index);
    FakeIni ini;
    auto state = std::make_unique<CalculatorState>();
    const auto field = CheckOptions()[static_cast<std::size_t>(index)].Field;
    SaveCheckOption(*state, index, true, ini.Writer());
    EXPECT_EQ((*state).*field, -1);
    SaveCheckOption(*state, index, false, ini.Writer());
    EXPECT_EQ((*state).*field, 0);
    EXPECT_EQ(ini.Writes, (std::vector<FakeIni::Write>{{L"设置", keys[index], L"-1"}, {L"设置", keys[index], L"0"}}));
  }
  FakeIni ini;
  auto state = std::make_unique<CalculatorState>();
  // Valid indexes run from 0 to 10, so 11 and -1 are the nearest ones outside; both must be
  // ignored without a write.
  SaveCheckOption(*state, 11, true, ini.Writer());
  SaveCheckOption(*state, -1, true, ini.Writer());
  EXPECT_TRUE(ini.Writes.empty());
}

TEST(OptionCombos, StoreAndWriteTheirChoice) {
  FakeIni ini;
  auto state = std::make_unique<CalculatorState>();
  SaveKeyboardPosition(*state, 2, ini.Writer());
  SaveFontName(*state, L"微软雅黑", ini.Writer());
  // A false result is no failed save: this choice is written like the next one, as the list of
  // writes below shows.
  EXPECT_FALSE(SaveKeySound(*state, L"没声", ini.Writer()));
  EXPECT_TRUE(SaveKeySound(*state, L"键音02.wav", ini.Writer()));
  EXPECT_EQ(state->KeyboardPosition, 2);
  // The state holds names in the ANSI code page while the ini gets wide text, so the expected
  // value is converted first.
  EXPECT_EQ(state->FontName, WideToAnsiString(L"微软雅黑"));
  EXPECT_EQ(state->KeySound, WideToAnsiString(L"键音02.wav"));
  EXPECT_EQ(ini.Writes, (std::vector<FakeIni::Write>{{L"设置", L"键盘位置", L"2"},
                                                     {L"设置", L"字体名", L"微软雅黑"},
                                                     {L"设置", L"键音", L"没声"},
                                                     {L"设置", L"键音", L"键音02.wav"}}));
}

TEST(KeySoundItemMatches, FileNamesIgnoreTheCaseOfLetters) {
  const std::string stored = WideToAnsiString(L"键音01.WAV");
  EXPECT_TRUE(KeySoundItemMatches(L"键音01.wav", stored));
  EXPECT_TRUE(KeySoundItemMatches(L"键音01.WAV", stored));
  // A name that is merely the beginning of the stored one must not match; the whole length counts.
  EXPECT_FALSE(KeySoundItemMatches(L"键音01.wa", stored));
  EXPECT_FALSE(KeySoundItemMatches(L"键音02.wav", stored));
  EXPECT_TRUE(KeySoundItemMatches(kNoKeySound, WideToAnsiString(L"没声")));
  EXPECT_FALSE(KeySoundItemMatches(kNoKeySound, stored));
}

}  // namespace
}  // namespace cb
