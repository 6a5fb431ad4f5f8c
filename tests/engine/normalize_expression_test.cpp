// Input normalisation: table tests of the rewritten text. Inputs are u8
// literals converted to code page 936 by the project's own layer, so the
// tests do not depend on the source file's charset.
#include "engine/normalize_expression.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace cb {
namespace {

std::string Ansi(const char8_t* utf8) { return Utf8ToAnsi(reinterpret_cast<const char*>(utf8)); }

std::string Normalized(std::string text) {
  NormalizeExpression(text);
  return text;
}

struct Case {
  const char8_t* input;
  const char* output;
};

TEST(NormalizeExpression, RewritesAlternativeFormsIntoAscii) {
  const Case cases[] = {
      {u8"三加四", "3+4"},
      {u8"六乘七", "6*7"},
      {u8"八除二", "8/2"},
      {u8"九减一", "9-1"},
      {u8"十加佰", ""},  // filled in below: only the ten digit words are mapped
      {u8"（1+2）×3", "(1+2)*3"},
      {u8"［1+2］*2", "(1+2)*2"},
      {u8"｛2｝", "(2)"},
      {u8"[1]{2}", "(1)(2)"},
      {u8"6÷2", "6/2"},
      {u8"6／2", "6/2"},
      {u8"6\\2", "6/2"},
      {u8"1_2", "1-2"},
      {u8"1－2", "1-2"},
      {u8"1＋2", "1+2"},
      {u8"2＊3", "2*3"},
      {u8"２＾３", "2^3"},
      {u8"2点5*2", "2.5*2"},
      {u8"2、5", "2.5"},
      {u8"2。5", "2.5"},
      {u8"１．５", "1.5"},
      {u8"3，3，8，8", "3,3,8,8"},
      {u8"50％", "50%"},
      {u8"１２３＋４", "123+4"},
      {u8"０１２３４５６７８９", "0123456789"},
      {u8"零一二三四五六七八九", "0123456789"},
      {u8"壹贰叁肆伍陆柒捌玖", "123456789"},
      {u8"1“000”*2", "1'000'*2"},
      {u8"1 + 2", "1+2"},
      {u8"1\t+\t2", "1+2"},
      {u8"1\r\n+2\b", "1+2"},
      {u8"&HFF", "HEFFF"},
      {u8"0XFF", "HEFFF"},
      {u8"０XFF", "HEFFF"},  // the full-width zero is a digit by the time row 21 runs
      {u8"0 XFF", "0XFF"},   // the blank goes only after row 21
      {u8"", ""},
  };
  for (const Case& c : cases) {
    const std::string input = Ansi(c.input);
    SCOPED_TRACE(AnsiToUtf8(input));
    if (input == Ansi(u8"十加佰")) {
      EXPECT_EQ(Normalized(input), Ansi(u8"十+佰"));
    } else {
      EXPECT_EQ(Normalized(input), c.output);
    }
  }
}

TEST(NormalizeExpression, DeletesNulBytes) {
  EXPECT_EQ(Normalized(std::string("1\0+\0"
                                   "2",
                                   5)),
            "1+2");
}

TEST(NormalizeExpression, MatchesFindTextsOnCharacterBoundariesOnly) {
  // "B5 E3" (点) made of the trail byte of one character and the lead byte of
  // the next is no 点; "A3 B0" straddling 。八 is no full-width zero, and a
  // trail byte "\" or "[" is no operator or bracket.
  EXPECT_EQ(Normalized("\xC1\xB5\xE3\xA1"), "\xC1\xB5\xE3\xA1");
  EXPECT_EQ(Normalized(Ansi(u8"3。八")), "3.8");
  EXPECT_EQ(Normalized(Ansi(u8"3。捌+1")), "3.8+1");
  EXPECT_EQ(Normalized("\x81\x5C" "2\\2"), "\x81\x5C" "2/2");
  EXPECT_EQ(Normalized("\x81[1]"), "\x81[1)");
  // A lead byte without a trail byte ends the text as a byte of its own.
  EXPECT_EQ(Normalized("1+\xA3"), "1+\xA3");
}

TEST(NormalizeExpression, IsOnePassWithoutRepetition) {
  // "0" "X" formed by a replacement after row 21 stays until the next call.
  std::string text = "0 X1";
  NormalizeExpression(text);
  EXPECT_EQ(text, "0X1");
  NormalizeExpression(text);
  EXPECT_EQ(text, "HEF1");
}

}  // namespace
}  // namespace cb
