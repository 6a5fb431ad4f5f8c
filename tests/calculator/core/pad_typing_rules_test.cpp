/*
 * Runs the rules behind typing in the pad against tables of inputs and expected outputs: which
 * results count as plain numbers, how digits are grouped and decimals cut, which request for
 * arguments a line ends in, and which sound a key makes. The functions are called directly,
 * without a pad or a host, and the last two topics get their own formula table and state. Sound
 * file names are stored in code page 936, so they are turned into UTF-8 before being compared with
 * the Chinese literals.
 */
#include "calculator/core/pad_typing_rules.h"

#include <gtest/gtest.h>

#include "calculator/core/pad_param_prompt.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

// An empty text passes and so does "3/4", so a true answer does not promise that the text is one
// decimal number.
TEST(IsPlainNumber, AcceptsOnlyDigitsAndTheGroupingSigns) {
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"", true},    {"-1,234.5", true}, {"1'2345", true}, {"1 234", true},
      {"3/4", true}, {"1e+020", false},  {"ABC", false},   {"\xCE\xDE\xBD\xE2", false},  // 无解
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainNumber(c.text), c.plain) << c.text;
}

// The sign is not counted as a digit, so "-123" gets no separator behind its minus. With groups of
// 4, "123456789.12345" splits into 1, 2345, 6789 before the point and 1234, 5 after it.
TEST(GroupDigits, GroupsTheIntegerFromTheRightAndTheFractionFromTheLeft) {
  struct Case {
    const char* text;
    int size;
    const char* sep;
    const char* grouped;
  } cases[] = {
      {"1234567.891011", 3, ",", "1,234,567.891,011"},
      {"1234.567", 3, ",", "1,234.567"},
      {"0.1234", 3, ",", "0.123,4"},
      {"-123456", 3, ",", "-123,456"},
      {"-123", 3, ",", "-123"},
      {"123456789.12345", 4, "'", "1'2345'6789.1234'5"},
      {"1234", 4, "'", "1234"},
      {"12345678", 4, " ", "1234 5678"},
      {"", 3, ",", ""},
      {"-", 3, ",", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupDigits(c.text, c.size, c.sep), c.grouped) << c.text;
}

// Zeros left at the end by the cut go too, and the point with them: "10.001" at 2 places is first
// 10.00, then "10". "-0.001" also loses its sign and gives "0". A negative count works like 0, yet
// ".5" at 0 places stays as it is.
TEST(CutDecimals, CutsWithoutRounding) {
  struct Case {
    const char* text;
    int places;
    const char* cut;
  } cases[] = {
      {"2.5", 0, "2"},      {"10.001", 2, "10"},      {"3.14159", 10, "3.14159"},
      {"1.999", 2, "1.99"}, {"100.000001", 2, "100"}, {"-0.001", 2, "0"},
      {"7.25", -1, "7"},    {"42", 0, "42"},          {".5", 0, ".5"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutDecimals(c.text, c.places), c.cut) << c.text << " " << c.places;
}

TEST(ArgumentRequest, NamesTheFunctionAndItsCount) {
  // Entry 13 is not set here, and the formula at 14 behind it gets no request: "late" gives an
  // empty answer.
  UserFormulaTable formulas = DefaultUserFormulaTable();
  formulas[10] = "Abc|A*B+SIN(C)|x";
  formulas[11] = "Xyz|2*XX|y";
  formulas[12] = "Big|a+b+c+d+e+f+g|z";
  formulas[14] = "Late|a|after the gap";
  struct Case {
    const wchar_t* line;
    const char* request;
  } cases[] = {
      {L"sin", "SIN,1"},   {L"1+Cos", "COS,1"},   {L"wda", "WDA,3"},    {L"dad", "DAD,4"},
      {L"2*Ddf", "DDF,6"}, {L"pjs", "PJS,10000"}, {L"mxs", "MXS,1000"}, {L"MIS", "MIS,1000"},
      {L"rsd", "RSD,4"},   {L"byf", "BYF,1"},     {L"abc", "ABC,3"},    {L"xyz", ""},
      {L"big", "BIG,7"},   {L"ssb", "SSB,3"},     {L"late", ""},        {L"sin(30)", ""},
      {L"", ""},           {L"pi", ""},           {L"3÷hex", "HEX,1"},  {L"x sin", "SIN,1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArgumentRequest(c.line, kSeparatorCharacters, formulas), c.request) << WideToUtf8(c.line);
}

// A letter inside a longer run is part of a name, so SIN, PI and XX add nothing.
// "A*B*SIN(C*(180/PI))/2" therefore counts A, B and C, and "A+A+A" counts A once.
TEST(CountFormulaParameters, CountsDifferentStandAloneLetters) {
  struct Case {
    const char* expression;
    int count;
  } cases[] = {
      {"A*B/2", 2}, {"A*B*SIN(C*(180/PI))/2", 3}, {"2*PI*A", 1}, {"A+A+A", 1}, {"2*XX", 0}, {"", 0}, {"Z", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CountFormulaParameters(c.expression), c.count) << c.expression;
}

TEST(KeySoundFileFor, SpokenWordsOnlyWhenResultsAreSpoken) {
  CalculatorState state;
  state.KeySound = Utf8ToAnsi("键音02.WAV");
  state.SpeakResults = -1;
  struct Case {
    wchar_t c;
    const char* file;
  } cases[] = {
      {L'0', "零.wav"},
      {L'9', "九.wav"},
      {L'＋', "加.wav"},
      {L'－', "减.wav"},
      {L'×', "乘以.wav"},
      {L'÷', "除以.wav"},
      {L'{', "左括号.wav"},
      {L']', "右括号.wav"},
      {L'.', "点.wav"},
      {L'＾', "乘方.wav"},
      {L'a', "键音02.WAV"},
      {8, "键音02.WAV"},
      {0, ""},
  };
  // The character is printed as a number because 8 and 0 have no visible form.
  for (const Case& c : cases) EXPECT_EQ(AnsiToUtf8(KeySoundFileFor(c.c, state)), c.file) << int(c.c);
  // With speech off, a digit makes the ordinary key sound; 没声 or an empty setting then makes it
  // silent.
  state.SpeakResults = 0;
  EXPECT_EQ(AnsiToUtf8(KeySoundFileFor(L'1', state)), "键音02.WAV");
  state.KeySound = Utf8ToAnsi("没声");
  EXPECT_EQ(KeySoundFileFor(L'1', state), "");
  state.KeySound.clear();
  EXPECT_EQ(KeySoundFileFor(L'1', state), "");
}

}  // namespace
}  // namespace cb
