// Whole lines through EvalExpression for normalisation, user formulas, the
// function pass and the named functions (dates, lists, solver, bases): input
// line -> exact result text, with the ten default user formulas in force.
// Lines and results are u8 literals converted by the project's code-page
// layer, so the tests do not depend on the source file's charset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/default_formulas.h"
#include "common/core/code_page.h"
#include "engine/eval_expression.h"

namespace cb {
namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct Line {
  const char8_t* input;
  const char8_t* result;
};

std::string Evaluate(const std::string& utf8_line, FormulaTexts formulas) {
  return AnsiToUtf8(EvalExpression(Utf8ToAnsi(utf8_line), formulas).text);
}

void ExpectLines(const std::vector<Line>& lines, FormulaTexts formulas) {
  for (const Line& line : lines) {
    const std::string input = Utf8(line.input);
    SCOPED_TRACE(input);
    EXPECT_EQ(Evaluate(input, formulas), Utf8(line.result));
  }
}

const UserFormulaTable& Defaults() {
  static const UserFormulaTable table = DefaultUserFormulaTable();
  return table;
}

TEST(NormalizedLines, ChineseAndFullWidthFormsEvaluate) {
  ExpectLines(
      {
          {u8"三加四", u8"7"},
          {u8"六乘七", u8"42"},
          {u8"八除二", u8"4"},
          {u8"九减一", u8"8"},
          {u8"十", u8"十"},  // only the ten digit words are mapped
          {u8"（1+2）×3", u8"9"},
          {u8"［1+2］*2", u8"6"},
          {u8"{2}", u8"2"},
          {u8"6÷2", u8"3"},
          {u8"6／2", u8"3"},
          {u8"6\\2", u8"3"},
          {u8"1_2", u8"-1"},
          {u8"２＾３", u8"8"},
          {u8"2点5*2", u8"5"},
          {u8"50％", u8"0.5"},
          {u8"１２３＋４", u8"127"},
          // Forms are matched on whole characters: the bytes of 。八 hold
          // those of ０ across the two.
          {u8"3。八", u8"3.8"},
          {u8"3。捌+1", u8"4.8"},
          {u8"负3加5", u8"2"},
          {u8"９", u8"9"},
          {u8"壹佰", u8"1佰"},
          // The quote marks become group separators inside an operand.
          {u8"2*1“000”", u8"2000"},
          {u8"1“000”*2", u8"2000"},
          {u8"1'000+1", u8"1001"},
          {u8"1'000'+1", u8"1001"},
          // The full-width point and comma: a point that stayed would read
          // as part of a number ("1．6" for １．５＋１).
          {u8"１．５＋１", u8"2.5"},
          {u8"３．５×２", u8"7"},
          {u8"RSD(3，3，8，8)", u8"共有1种解法，如下：\r\n8÷(3－8÷3)=24"},
          {u8"1 + 2", u8"3"},
          {u8"1\t+\t2", u8"3"},
          {u8"1\r\n+2", u8"3"},
          {u8"&HFF+1", u8"256"},
          {u8"0xff+1", u8"256"},
          {u8"&hff", u8"255"},
          {u8"０xff", u8"255"},
      },
      Defaults());
}

// 309 digits: past the largest double.
#define NINES_10 "9999999999"
#define NINES_100 NINES_10 NINES_10 NINES_10 NINES_10 NINES_10 NINES_10 NINES_10 NINES_10 NINES_10 NINES_10
#define NINES NINES_100 NINES_100 NINES_100 "99999999"

TEST(FunctionLines, MathematicalFunctions) {
  // Pinned values agree between glibc and the MinGW runtime.
  ExpectLines(
      {
          {u8"ABS(-5)", u8"5"},
          {u8"ABS-5", u8"5"},
          {u8"abs(-5)", u8"5"},
          {u8"SQR(16)", u8"4"},
          {u8"SQR16", u8"4"},
          {u8"SQRSQR16", u8"2"},
          {u8"SQR(SQR(16))", u8"2"},
          {u8"SQR1,600", u8"40"},
          {u8"INT(-2.5)", u8"-3"},
          {u8"FIX(-2.5)", u8"-2"},
          {u8"INT(2.5)", u8"2"},
          {u8"SGN(-7)", u8"-1"},
          {u8"SGN(0)", u8"0"},
          {u8"SGN3", u8"1"},
          {u8"EXP(0)", u8"1"},
          {u8"COS(0)", u8"1"},
          {u8"LOG(1)", u8"0"},
          {u8"SIN(0)", u8"0"},
          {u8"ATN(0)", u8"0"},
          {u8"SIN", u8"0"},
          {u8"SIN+5", u8"5"},
          {u8"SIN*2", u8"0"},
          {u8"2SIN30", u8"2SIN30"},
          {u8"INT(2.5)^2", u8"6"},
          {u8"(INT(2.5))^2", u8"4"},
          {u8"2^SQR(4)", u8"乘方表达式错误"},
          {u8"2^(SQR(4))", u8"4"},
          {u8"HEX(14)", u8"E"},
          {u8"(HEX(14))", u8"2.718282"},
          // Degrees through the long double nearest to pi/180.
          {u8"SIN(30)", u8"0.5"},
          {u8"sin30", u8"0.5"},
          {u8"COS(60)", u8"0.5"},
          {u8"TAN(45)", u8"1"},
          {u8"ATN(1)", u8"45"},
          {u8"SIN(90)", u8"1"},
          {u8"2*SIN(30)+1", u8"2"},
          {u8"SQR(2)", u8"1.414213562373095"},
          {u8"EXP(-20)", u8"0.000000002061153622438558"},
          {u8"EXP(40)", u8"235385266837020000"},
          // Values that are not finite end with an error, never "inf" or "nan".
          {u8"LOG(0)", u8"Log 参数错误"},
          {u8"LOG(-1)", u8"Log 参数错误"},
          {u8"SQR(-1)", u8"Sqr 参数错误"},
          {u8"EXP(1000)", u8"Exp 参数错误"},
          {u8"1+EXP(1000)", u8"Exp 参数错误"},
          {u8"(EXP(1000))+1", u8"Exp 参数错误"},
          // An angle beyond the double range has no sine.
          {u8"COS9" NINES, u8"Cos 参数错误"},
          {u8"SIN(-9" NINES ")", u8"Sin 参数错误"},
          {u8"TAN9" NINES, u8"Tan 参数错误"},
      },
      Defaults());
}

TEST(FunctionLines, NamedFunctions) {
  ExpectLines(
      {
          {u8"WDA(2024,1,1)", u8"1"},
          {u8"wda(2024,1,7)", u8"7"},
          {u8"WDA(2022)", u8"Wda 参数错误"},
          {u8"1+WDA(2022)*3", u8"Wda 参数错误"},
          {u8"WDA(10000,1,1)", u8"Wda 参数错误"},
          {u8"DAD(2024,1,15,10)", u8"2024年01月25日"},
          {u8"DAD(2024,2,28,2)", u8"2024年03月01日"},
          {u8"DAD(2024,1,15)", u8"Dad 参数错误"},
          {u8"DDF(2024,1,1,2024,12,31)", u8"365"},
          {u8"DDF(2024,3,1,2024,2,1)", u8"-29"},
          {u8"DDF(2024,1,1,2024,12)", u8"Ddf 参数错误"},
          {u8"DDF(2024,1,1,2024,12,31)+1", u8"366"},
          {u8"PJS(1,2)", u8"1.5"},
          {u8"PJS(2,4,6)", u8"4"},
          {u8"PJS(5)", u8"Pjs 参数错误"},
          {u8"PJS(1.5,2.5)", u8"2"},
          {u8"MXS(12,18)", u8"6"},
          {u8"MXS(12,18,8)", u8"2"},
          {u8"MXS(12)", u8"Mxs 参数错误"},
          {u8"MIS(4,6)", u8"12"},
          {u8"MIS(4,6,8)", u8"24"},
          {u8"MIS(6,9,15)", u8"90"},
          {u8"MIS(2147483647,2147483646)", u8"4611686011984936962"},
          {u8"RSD(3,3,8,8)", u8"共有1种解法，如下：\r\n8÷(3－8÷3)=24"},
          {u8"rsd(6,6,6,6)", u8"共有1种解法，如下：\r\n6＋6＋6＋6=24"},
          {u8"RSD(1,1,1,1)", u8"无解"},
          {u8"RSD(21,1,1,1)", u8"Rsd 第1个参数错误"},
          {u8"RSD(1,2,3)", u8"Rsd 参数错误"},
          {u8"HEX(255)", u8"FF"},
          {u8"HEX(-255)", u8"-FF"},
          {u8"HEX(1,000)", u8"3E8"},
          {u8"HEX(123456789012345678901234567890)", u8"18EE90FF6C373E0EE4E3F0AD2"},
          {u8"HEX(1.5)", u8"Hex 参数错误"},
          {u8"OCT(64)", u8"100"},
          {u8"OCT(0.5)", u8"Oct 参数错误"},
          {u8"BYT(5)", u8"101"},
          {u8"BYT(2.5)", u8"Byt 参数错误"},
          {u8"HEF(FF)", u8"255"},
          {u8"HEFFF+1", u8"256"},
          {u8"&HFFFFFFFFFFFFFFFF", u8"18446744073709551615"},
          {u8"OCF(777)", u8"511"},
          {u8"OCF(8)", u8"8进制逆转换错误，参数不正确。"},
          {u8"BYF(101)", u8"5"},
          {u8"BYF(2)", u8"2进制逆转换错误，参数不正确。"},
          {u8"HEF(-1)", u8"16进制逆转换错误，参数不正确。"},
          {u8"HEF1.5", u8"16进制逆转换错误，参数不正确。"},
          {u8"HEF(G)", u8"HEFG"},  // G cannot follow a call of HEF
      },
      Defaults());
}

// Lists in brackets reach the named functions with every digit: only a
// result that is one plain number is trimmed.
TEST(FunctionLines, ListsInsideBracketsKeepEveryDigit) {
  ExpectLines(
      {
          {u8"PJS(1.5,20)", u8"10.75"},
          {u8"MXS(0,5)", u8"Mxs 参数错误"},
          {u8"MIS(10,20)", u8"20"},
          {u8"PJS(0.5,0.5)", u8"0.5"},
          {u8"PJS(1,0.10)*2", u8"1.1"},
      },
      Defaults());
}

// A "-" that opens a value of a list is its sign, with or without brackets,
// as the argument prompt writes the call.
TEST(FunctionLines, SignedValuesOfLists) {
  ExpectLines(
      {
          {u8"PJS5,-3", u8"1"},
          {u8"PJS(5,-3)", u8"1"},
          {u8"PJS(-1,-3)", u8"-2"},
          {u8"PJS(5,-3+1)", u8"1.5"},
          {u8"PJS(5,-3*2)", u8"-0.5"},
          {u8"PJS(5,-3-1)", u8"0.5"},
          {u8"PJS(5,3)-1", u8"3"},
          {u8"DAD(2024,1,1,-1)", u8"2023年12月31日"},
          {u8"DAD(2024,3,1,-30)", u8"2024年01月31日"},
          {u8"DAD2024,3,1,-30", u8"2024年01月31日"},
          {u8"MXS(12,-18)", u8"Mxs 参数错误"},
      },
      Defaults());
}

// The E of a hexadecimal argument is a digit, not the constant e.
TEST(FunctionLines, HexadecimalEStaysADigit) {
  ExpectLines(
      {
          {u8"0x1E", u8"30"},
          {u8"&H1E", u8"30"},
          {u8"HEF(1E)+1", u8"31"},
          {u8"&HE", u8"14"},
          {u8"&H1E+E", u8"32.718282"},
          {u8"&HEE*2", u8"476"},
          {u8"2*&H1E1E", u8"15420"},
          {u8"SQR&H1E", u8"5.477225575051661"},
          {u8"1E", u8"1E"},
          // A bracket of hexadecimal digits after HEF is its argument as written.
          {u8"HEF(E)", u8"14"},
          {u8"hef(e)+1", u8"15"},
          {u8"HEF(FE)", u8"254"},
          {u8"HEF(E+1)", u8"16进制逆转换错误，参数不正确。"},
      },
      Defaults());
}

TEST(FunctionLines, ResultKinds) {
  // Base digits are a text even where they read like a number.
  for (const char* line : {"HEX(255)", "BYT5", "BYT(5)", "OCT(64)", "HEX(9)", "(BYT(5))", "((OCT8))"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(EvalExpression(line, Defaults()).kind, EvalKind::Text);
  }
  EXPECT_EQ(EvalExpression("BYT(5)+1", Defaults()).text, "102");
  EXPECT_EQ(EvalExpression("BYT(5)+1", Defaults()).kind, EvalKind::Number);
  EXPECT_EQ(EvalExpression("HEF(FF)", Defaults()).kind, EvalKind::Number);
  EXPECT_EQ(EvalExpression("DDF(2024,1,1,2024,12,31)", Defaults()).kind, EvalKind::Number);
  EXPECT_EQ(EvalExpression("DAD(2024,1,15,10)", Defaults()).kind, EvalKind::Text);
  EXPECT_EQ(EvalExpression("RSD(1,1,1,1)", Defaults()).kind, EvalKind::Text);
  EXPECT_EQ(EvalExpression("WDA(2024,1,1)", Defaults()).kind, EvalKind::Number);
  EXPECT_EQ(EvalExpression("SIN(30)", Defaults()).kind, EvalKind::Number);
  EXPECT_EQ(EvalExpression("LOG(0)", Defaults()).kind, EvalKind::Error);
  EXPECT_EQ(EvalExpression("HEX(1.5)", Defaults()).kind, EvalKind::Error);
  EXPECT_EQ(EvalExpression("HEF1.5", Defaults()).kind, EvalKind::Error);
}

TEST(UserFormulaLines, DefaultFormulas) {
  ExpectLines(
      {
          {u8"Ssa(3,4)", u8"6"},
          {u8"ssa(3,4)", u8"6"},
          {u8"Ssa3,4", u8"6"},
          {u8"2*Ssa(3,4)", u8"12"},
          {u8"Ssa(3,4)+Ssa(1,2)", u8"7"},
          {u8"Stx(1,2,3)", u8"4.5"},
          {u8"Stx(1,2,3)*Ssa(1,2)", u8"4.5"},
          {u8"2*(1+1)+Ssa(3,4)", u8"10"},
          {u8"Spx(3,4)", u8"12"},
          {u8"Cyc(1)", u8"6.283185307179586476925286766559"},
          {u8"Syx(2)", u8"12.566370614359172953850573533118"},
          {u8"Lhc(180,1)", u8"3.1415926535897932384626433832795"},
          {u8"Ssa(1)", u8"自定函数Ssa的参数错误"},
          {u8"Ssa(1,,2)", u8"自定函数Ssa的参数错误"},
          {u8"Ssa", u8"自定函数Ssa的参数错误"},
          {u8"Ssa*2", u8"自定函数Ssa的参数错误"},
          {u8"Ssa(1+2,3)", u8"自定函数Ssa的参数错误"},
          {u8"Ssa(1,2,3)", u8"1"},
          {u8"Ssa(3,4,)", u8"6"},
          {u8"Ssa(-3,4)", u8"-6"},
          {u8"Ssa(1.5,2)", u8"1.5"},
          {u8"Ssa(1.5,2.5)", u8"1.875"},
          {u8"Ssa(1,000,2)", u8"0"},
          {u8"2Ssa(3,4)", u8"2SSA3,4"},
          {u8"Ssa（3，4）", u8"6"},
          {u8"Ssa(3,-4)", u8"-6"},
          {u8"Ssa3,-4", u8"-6"},
          // The angle in degrees, as every angle of the calculator.
          {u8"Ssb(3,4,90)", u8"6"},
          {u8"Ssb(3,4,30)", u8"3"},
          {u8"Ssa（3,4）", u8"6"},
          // A negative argument is the whole factor it stands for.
          {u8"Syx(-2)", u8"12.566370614359172953850573533118"},
          {u8"Ssx(90,-2)", u8"3.1415926535897932384626433832795"},
          {u8"-Ssa(3,4)", u8"-6"},
          {u8"-Ssa(-3,4)", u8"6"},
          {u8"2*-Ssa(3,-4)", u8"12"},
          {u8"Ssa(负3,4)", u8"-6"},
          // Signs typed together in an argument cancel before it is read.
          {u8"Ssa(3,--4)", u8"6"},
          {u8"Ssa(--3,4)", u8"6"},
          {u8"Ssa(3,---4)", u8"-6"},
      },
      Defaults());
}

TEST(UserFormulaLines, FormulasOfTheTable) {
  const std::vector<std::string> formulas = {"Ssa|a*b/2|x",
                                             "Stx|(a+b)*c/2|x",
                                             "Ab|a+1|x",
                                             "Dbl|Ssa(a,2)*2|x",
                                             "Half|a/2|",
                                             "Pie|pi*a|",
                                             "Ch|" + Utf8ToAnsi(Utf8(u8"三乘a")) + "|",
                                             "Neg|-a|",
                                             "Sq|a^2|",
                                             Utf8ToAnsi(Utf8(u8"负数|-a|")),
                                             ""};
  ExpectLines(
      {
          {u8"Ab(5)", u8"6"},
          {u8"Dbl(3)", u8"6"},
          // An argument is a plain number: a call as argument leaves "a" empty.
          {u8"Half(Half(8))", u8"自定函数Half的参数错误"},
          {u8"Half(8)+Half(4)", u8"6"},
          {u8"Pie(2)", u8"6.283185307179586476925286766559"},
          {u8"Ch(2)", u8"6"},  // a formula's Chinese forms are normalised after splicing
          {u8"Late(1)", u8"LATE1"},
          // The expression's sign meets the argument's.
          {u8"Neg(-3)", u8"3"},
          {u8"-Neg(-3)", u8"-3"},
          {u8"2*Neg(-3)", u8"6"},
          {u8"Sq(-3)", u8"9"},
          {u8"1-Sq(-3)", u8"-8"},
          // 负 that begins a formula's name is the name, not a sign.
          {u8"负数(3)", u8"-3"},
          {u8"负负数(-3)", u8"-3"},
          {u8"2*负数(-3)", u8"6"},
      },
      formulas);
  // An empty entry hides every formula after it.
  const std::vector<std::string> hidden = {"Ssa|a*b/2|x", "", "Ab|a+1|x"};
  ExpectLines({{u8"Ab(5)", u8"AB5"}}, hidden);
}

TEST(UserFormulaLines, SelfCallingFormulasEndWithAnError) {
  const std::vector<std::string> formulas = {"Rec|Rec(a)+1|", "Pa|Pb(a)*2|", "Pb|Pa(a)+1|", "Grow|Grow(a,a)+Grow(a,a)|",
                                             ""};
  for (const char* line : {"Rec(1)", "Pa(1)", "Pb(2)+1", "Grow(1)", "(Rec(1))", "1+(2*(Rec(1)))"}) {
    SCOPED_TRACE(line);
    const EvalResult result = EvalExpression(line, formulas);
    EXPECT_EQ(result.kind, EvalKind::Error);
    EXPECT_NE(result.text.find("\xB4\xED\xCE\xF3"), std::string::npos);  // 错误
  }
}

}  // namespace
}  // namespace cb
