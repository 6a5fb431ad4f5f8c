/*
 * Drives the calculator pad with Enter and typed characters, then checks its lines, its caret and
 * what reaches the host: sounds, clipboard text, prompts, beeps and commands. Input enters through
 * PadChar or PadKeyDown, an evaluator supplies the result, and the outcome is read from the rig's
 * document and recording host. Results prepared with rig.Result are keyed by the expression text
 * and must be registered before Enter; the PadEngine tests instead run a second PadModel with the
 * real engine on the same rig. State switches are ints, -1 for on and 0 for off. Lines and columns
 * count from 1, so a line's end is its length plus one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/core/pad_engine.h"
#include "pad_test_host.h"

namespace cb {
namespace {

using test::PadRig;

TEST(PadEnter, WritesTheResultBehindTheLineAndMovesToANewLine) {
  PadRig rig;
  // The key holds the full-width ＋ because the typed + is replaced before the line is evaluated; a
  // result registered under "1+2" would not match.
  rig.Result("1＋2", "3");
  rig.Type(L"1+2");
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.evaluated, std::vector<std::string>{"1＋2"});
  EXPECT_EQ(rig.Doc().Line(1), L"1＋2=3");
  EXPECT_EQ((PadPosition{rig.Doc().CaretLine, rig.Doc().CaretColumn}), (PadPosition{2, 1}));
}

// Formatting depends on the result's kind, not on its look: 10110.101 as Text keeps its three
// decimals although one is allowed and thousands grouping is on. For a Number the digits are cut
// first, so 2.5 with 0 decimals gives 2. Integer digits are grouped from the right and fraction
// digits from the left, as in 0.123,4.
TEST(PadEnter, ResultsAreCutAndGroupedOnlyWhenTheyAreNumbers) {
  struct Case {
    const char* name;
    const char* result;
    EvalKind kind;
    // A decimals value of 24 is large enough to keep all digits of the rows that use it, so those
    // rows show grouping alone.
    int decimals, thousands, tenThousands, blanks;
    const wchar_t* line;
  } cases[] = {
      {"decimals cut, not rounded", "2.5", EvalKind::Number, 0, 0, 0, 0, L"x=2"},
      {"zeros left by the cut go", "10.001", EvalKind::Number, 2, 0, 0, 0, L"x=10"},
      {"fewer fraction digits stay", "3.14159", EvalKind::Number, 10, 0, 0, 0, L"x=3.14159"},
      {"negative decimals count as 0", "7.9", EvalKind::Number, -3, 0, 0, 0, L"x=7"},
      {"a cut to minus zero writes 0", "-0.001", EvalKind::Number, 2, 0, 0, 0, L"x=0"},
      {"thousands", "1234567.891011", EvalKind::Number, 24, -1, 0, 0, L"x=1,234,567.891,011"},
      {"thousands, short", "-123", EvalKind::Number, 24, -1, 0, 0, L"x=-123"},
      {"thousands, negative", "-1234", EvalKind::Number, 24, -1, 0, 0, L"x=-1,234"},
      {"thousands by blanks", "1234.567", EvalKind::Number, 24, -1, 0, -1, L"x=1 234.567"},
      {"fraction grouped from the left", "0.1234", EvalKind::Number, 24, -1, 0, 0, L"x=0.123,4"},
      {"ten-thousands", "123456789.12345", EvalKind::Number, 24, 0, -1, 0, L"x=1'2345'6789.1234'5"},
      {"both on: thousands only", "123456789", EvalKind::Number, 24, -1, -1, 0, L"x=123,456,789"},
      {"a base conversion is written as it came", "10110.101", EvalKind::Text, 1, -1, 0, 0, L"x=10110.101"},
      {"a solver answer is no number", "无解", EvalKind::Text, 0, -1, -1, 0, L"x=无解"},
      {"errors are written unformatted", "除的表达式错误", EvalKind::Error, 0, -1, 0, 0, L"x=除的表达式错误"},
      {"an overflow is written unformatted", "1e+020", EvalKind::Overflow, 0, -1, 0, 0, L"x=1e+020"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    rig.state->DecimalPlaces = c.decimals;
    rig.state->GroupThousands = c.thousands;
    rig.state->GroupTenThousands = c.tenThousands;
    rig.state->GroupWithBlanks = c.blanks;
    // With the clipboard option on, each row also proves that the copy carries the same formatting
    // as the line.
    rig.state->ResultToClipboard = -1;
    rig.Result("x", c.result, c.kind);
    rig.Type(L"x");
    rig.pad.PadChar(13);
    EXPECT_EQ(rig.Doc().Line(1), c.line);
    // Text counts as a success here: a solver answer or a base conversion is copied like a number,
    // while errors and overflows leave the clipboard untouched.
    const bool failed = c.kind == EvalKind::Error || c.kind == EvalKind::Overflow;
    if (failed) {
      EXPECT_TRUE(rig.host.ansiClipboard.empty());
    } else {
      ASSERT_EQ(rig.host.ansiClipboard.size(), 1u);
      // substr(2) drops "x=", since the result is copied without its expression.
      EXPECT_EQ(AnsiToWide(rig.host.ansiClipboard[0]), std::wstring(c.line).substr(2));
    }
  }
}

TEST(PadEnter, AnEarlierResultIsDropped) {
  PadRig rig;
  rig.Result("1+2", "3");
  rig.Doc().Line(1) = L"1+2=5";
  // Column 6 is the end of "1+2=5". Only the part before the = is evaluated, so pressing Enter
  // again on a finished line replaces 5 with 3 and appends no second result.
  rig.SetCaret(1, 6);
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.Doc().Line(1), L"1+2=3");
  EXPECT_EQ(rig.evaluated, std::vector<std::string>{"1+2"});
}

// Enter at the line's end looks at the word after the last operator or bracket. If it names a
// function, the host is asked with the upper-cased name and an argument count, and evaluation
// waits. For a user formula the count comes from its stand-alone letters: A*B+SIN(C) has A, B and
// C, giving 3, while the letters of SIN don't count and 2*XX has none, so that line is evaluated.
TEST(PadEnter, AFunctionNameWithoutArgumentsAsksForThem) {
  struct Case {
    const char* name;
    std::wstring line;
    int column;  // 0: the line's end
    const char* formula;
    const wchar_t* request;  // nullptr: evaluated instead
  } cases[] = {
      {"built-in", L"sin", 0, "", L"SIN,1"},
      {"the word after an operator", L"2*Ddf", 0, "", L"DDF,6"},
      {"variadic", L"pjs", 0, "", L"PJS,10000"},
      {"after a bracket the word is empty", L"sin(30)", 0, "", nullptr},
      {"caret inside the line", L"sin", 2, "", nullptr},
      {"user formula with three parameters", L"abc", 0, "Abc|A*B+SIN(C)|x", L"ABC,3"},
      {"user formula without a stand-alone letter", L"xyz", 0, "Xyz|2*XX|y", nullptr},
      {"a default formula", L"1+Ssa", 0, nullptr, L"SSA,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    // A null formula selects the default table; otherwise the row's text goes into entry 0.
    if (c.formula == nullptr) rig.state->UserFormulaTable = DefaultUserFormulaTable();
    else rig.state->UserFormulaTable[0] = c.formula;
    rig.Doc().Line(1) = c.line;
    rig.SetCaret(1, c.column == 0 ? static_cast<int>(c.line.size()) + 1 : c.column);
    rig.host.answer = L"(30)";
    rig.pad.PadChar(13);
    if (c.request) {
      EXPECT_EQ(rig.host.requests, std::vector<std::wstring>{c.request});
      EXPECT_EQ(rig.Doc().Line(1), c.line + L"(30)");
      // The caret lands behind the inserted "(30)": its four characters plus one, so sin moves it
      // to column 8.
      EXPECT_EQ(rig.Doc().CaretColumn, static_cast<int>(c.line.size()) + 5);
      EXPECT_EQ(rig.Doc().CaretLine, 1);
      // The answer is only inserted; it takes another Enter to evaluate the completed line, and
      // this one makes no sound.
      EXPECT_TRUE(rig.evaluated.empty());
      EXPECT_TRUE(rig.host.sounds.empty());
    } else {
      EXPECT_TRUE(rig.host.requests.empty());
      EXPECT_EQ(rig.evaluated.size(), 1u);
    }
  }
}

TEST(PadEnter, ACancelledPromptLeavesTheLine) {
  PadRig rig;
  rig.Doc().Line(1) = L"hex";
  rig.SetCaret(1, 4);
  // No answer was prepared for the host, so the request is made but line and caret stay as they
  // were.
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.host.requests, std::vector<std::wstring>{L"HEX,1"});
  EXPECT_EQ(rig.Doc().Line(1), L"hex");
  EXPECT_EQ(rig.Doc().CaretColumn, 4);
}

TEST(PadEnter, SeveralResultLinesPushTheLinesBelowDown) {
  PadRig rig;
  rig.Result("r", "a\r\nb", EvalKind::Text);
  rig.Doc().Line(5) = L"r";
  rig.Doc().Line(6) = L"six";
  rig.Doc().Line(7) = L"seven";
  rig.SetCaret(5, 2);
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.Doc().Line(5), L"r=a");
  EXPECT_EQ(rig.Doc().Line(6), L"b");
  EXPECT_EQ(rig.Doc().Line(7), L"");
  EXPECT_EQ(rig.Doc().Line(8), L"six");
  EXPECT_EQ(rig.Doc().Line(9), L"seven");
  EXPECT_EQ(rig.Doc().CaretLine, 7);
}

TEST(PadEnter, TextIsNeverPushedPastLine1000) {
  PadRig rig;
  rig.Result("r", "a\r\nb", EvalKind::Text);
  rig.Doc().Line(5) = L"r";
  rig.Doc().Line(6) = L"six";
  rig.Doc().Line(1000) = L"last";
  rig.SetCaret(5, 2);
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.host.beeps, 1);
  EXPECT_EQ(rig.Doc().Line(5), L"r=a");
  EXPECT_EQ(rig.Doc().Line(6), L"six");
  EXPECT_EQ(rig.Doc().Line(1000), L"last");
  EXPECT_EQ((PadPosition{rig.Doc().CaretLine, rig.Doc().CaretColumn}), (PadPosition{6, 1}));
  // An empty-line Enter would push line 1000 out too.
  rig.SetCaret(3, 1);
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.host.beeps, 2);
  EXPECT_EQ(rig.Doc().Line(6), L"six");
  EXPECT_EQ(rig.Doc().Line(1000), L"last");
}

TEST(PadEnter, OnLine1000OnlyTheFirstPieceIsWritten) {
  PadRig rig;
  rig.Result("r", "a\r\nb", EvalKind::Text);
  rig.Doc().Line(1000) = L"r";
  rig.SetCaret(1000, 2);
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.Doc().Line(1000), L"r=a");
  EXPECT_EQ(rig.Doc().CaretLine, 1000);
  EXPECT_EQ(rig.Doc().CaretColumn, 3);
}

TEST(PadEnter, CopyOptionAndCtrlStartTheNextLineWithAPlainNumber) {
  struct Case {
    const char* name;
    bool ctrl;
    int copy;
    const char* result;
    EvalKind kind;
    const wchar_t* next;
  } cases[] = {
      {"ctrl+enter", true, 0, "2", EvalKind::Number, L"2"},
      {"copy option", false, -1, "1234", EvalKind::Number, L"1,234"},
      {"a date is no plain number", false, -1, "2024年01月02日", EvalKind::Text, L""},
      {"neither", false, 0, "2", EvalKind::Number, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    rig.state->CopyResult = c.copy;
    rig.state->GroupThousands = -1;
    rig.Result("1+1", c.result, c.kind);
    rig.Doc().Line(1) = L"1+1";
    rig.Doc().Line(2) = L"below";
    rig.SetCaret(1, 4);
    rig.host.ctrl = c.ctrl;
    // Ctrl+Enter is handled as a key-down, plain Enter as character 13, so the two rows take
    // different entry points.
    if (c.ctrl) rig.pad.PadKeyDown(kKeyReturn);
    else rig.pad.PadChar(13);
    EXPECT_EQ(rig.Doc().Line(2), c.next);
    EXPECT_EQ(rig.Doc().CaretColumn, static_cast<int>(std::wstring(c.next).size()) + 1);
    EXPECT_EQ(rig.Doc().Line(3), L"below");
  }
}

TEST(PadEnter, ThreeEmptyLineEntersClearThePad) {
  PadRig rig;
  rig.Doc().Line(1) = L"keep";
  rig.SetCaret(2, 1);
  for (int i = 0; i < 3; ++i) rig.pad.PadChar(13);
  EXPECT_EQ(rig.host.status,
            (std::vector<std::wstring>{L"第 1 次空行回车,连按3次回车将会清屏", L"第 2 次空行回车,连按3次回车将会清屏",
                                       L"第 3 次空行回车,连按3次回车将会清屏"}));
  EXPECT_EQ(rig.host.commands, std::vector<int>{kCommandClearPad});
  EXPECT_EQ(rig.pad.EmptyEnterCount(), 0);
  EXPECT_EQ(rig.Doc().CaretLine, 2);  // the caret stays on its line
  EXPECT_EQ(rig.Doc().Line(1), L"keep");
}

// A line of blanks is not evaluated and gets a new line below it, but it does not bring the pad
// closer to being cleared; only a truly empty line raises the count.
TEST(PadEnter, BlanksCountAsAnEmptyLineButRaiseNoCount) {
  PadRig rig;
  rig.Doc().Line(1) = L"   ";
  rig.Doc().Line(2) = L"two";
  rig.SetCaret(1, 4);
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.Doc().Line(1), L"   ");
  EXPECT_EQ(rig.Doc().Line(2), L"");
  EXPECT_EQ(rig.Doc().Line(3), L"two");
  EXPECT_EQ(rig.pad.EmptyEnterCount(), 0);
  EXPECT_TRUE(rig.evaluated.empty());
  // Enter in the middle of an empty-looking line splits it.
  rig.Doc().Line(4) = L"  ab";
  // Column 2 lies between the two blanks, with nothing but a blank before the caret. The line is
  // still evaluated, once, as "ab" without its leading blanks.
  rig.SetCaret(4, 2);
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.evaluated, std::vector<std::string>{"ab"});
}

// A spoken result replaces the key sound. An error is not read out: with speech on, 等于.wav plays
// instead, and with speech off the key sound does. The setting 没声 silences the key sound and
// 等于.wav, but not a spoken result.
TEST(PadEnter, SoundsComeInTheirOrder) {
  struct Case {
    const char* name;
    int speak;
    const char* keySound;
    const char* result;
    std::vector<std::wstring> sounds;
    EvalKind kind = EvalKind::Number;
  } cases[] = {
      {"key sound, then nothing spoken", 0, "键音01.WAV", "3", {L"键音01.WAV"}},
      {"spoken result, no key sound", -1, "键音01.WAV", "3", {L"speak:3"}},
      {"error with speech: 等于 only", -1, "键音01.WAV", "括号错误", {L"等于.wav"}, EvalKind::Error},
      {"error without speech: the key sound", 0, "键音01.WAV", "括号错误", {L"键音01.WAV"}, EvalKind::Error},
      {"no key sound: only the spoken result", -1, "没声", "3", {L"speak:3"}},
      {"no key sound, error: silence", -1, "没声", "括号错误", {}, EvalKind::Error},
      {"base digits reach the speaker as text", -1, "键音01.WAV", "101", {L"speak text:101"}, EvalKind::Text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    rig.state->SpeakResults = c.speak;
    // The state keeps this name in the ANSI code page, while the literals here are UTF-8.
    rig.state->KeySound = Utf8ToAnsi(c.keySound);
    rig.Result("9", c.result, c.kind);
    rig.Doc().Line(1) = L"9";
    rig.SetCaret(1, 2);
    rig.pad.PadChar(13);
    EXPECT_EQ(rig.host.sounds, c.sounds);
  }
}

// With speech on, a character that has a recording plays it in place of the key sound. The x has
// none, and neither does backspace (character 8), so both fall back to the key sound.
TEST(PadTyping, KeySoundsFollowTheInsertedCharacter) {
  PadRig rig;
  rig.state->SpeakResults = -1;
  rig.state->KeySound = Utf8ToAnsi("键音01.WAV");
  rig.Type(L"1+(x");
  rig.pad.PadChar(8);
  EXPECT_EQ(rig.host.sounds,
            (std::vector<std::wstring>{L"一.wav", L"加.wav", L"左括号.wav", L"键音01.WAV", L"键音01.WAV"}));
}

// In notebook mode letters act as a keypad: u, i and m give 4, 5 and 0, p gives ×, and the 0 key
// gives ÷. With both switches on, / ends as ＋. Replacement alone also turns the Chinese operator
// words into signs, and [ and } into round brackets.
TEST(PadTyping, NotebookKeypadAfterTheSubstitution) {
  struct Case {
    int replace, notebook;
    const wchar_t* typed;
    const wchar_t* line;
  } cases[] = {
      {0, -1, L"uimp0", L"450×÷"},
      {-1, -1, L"/", L"＋"},
      {-1, 0, L"加减乘除[}", L"＋－×÷()"},
      {0, 0, L"+", L"+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.typed));
    PadRig rig;
    rig.state->ReplaceOperators = c.replace;
    rig.state->NotebookMode = c.notebook;
    rig.Type(c.typed);
    EXPECT_EQ(rig.Doc().Line(1), c.line);
  }
}

// Enter through the real expression engine.
TEST(PadEngine, EvaluatesPlainArithmetic) {
  PadRig rig;
  // This model shares the rig's state and host, so its edits show in rig.Doc(); rig.pad takes no
  // part.
  PadModel pad(*rig.state, *rig.ring, rig.host, rig.separators, EngineEvaluator(rig.state->UserFormulaTable));
  rig.state->ReplaceOperators = 0;
  rig.state->DecimalPlaces = 4;
  for (wchar_t c : std::wstring(L"1+2")) pad.PadChar(c);
  pad.PadChar(13);
  for (wchar_t c : std::wstring(L"2/3")) pad.PadChar(c);
  pad.PadChar(13);
  for (wchar_t c : std::wstring(L"1/0")) pad.PadChar(c);
  pad.PadChar(13);
  EXPECT_EQ(rig.Doc().Line(1), L"1+2=3");
  EXPECT_EQ(rig.Doc().Line(2), L"2/3=0.6666");
  EXPECT_NE(rig.Doc().Line(3).find(L"错误"), std::wstring::npos);
  EXPECT_EQ(rig.Doc().CaretLine, 4);
}

// The product of two 30000-digit numbers would make a line of 120002
// characters: the line gets the error instead, and the file written from the
// pad reads back whole.
TEST(PadEngine, AResultTooLongForTheLineIsAnError) {
  PadRig rig;
  PadModel pad(*rig.state, *rig.ring, rig.host, rig.separators, EngineEvaluator(rig.state->UserFormulaTable));
  rig.state->ReplaceOperators = 0;
  // 60001 characters of expression, one = and a product of 60000 digits add up to the 120002.
  const std::wstring expression = std::wstring(30000, L'9') + L"*" + std::wstring(30000, L'9');
  rig.Doc().Line(1) = expression;
  rig.SetCaret(1, static_cast<int>(expression.size()) + 1);
  pad.PadChar(13);
  // EXPECT_TRUE on the comparison keeps a failure from printing both huge strings.
  EXPECT_TRUE(rig.Doc().Line(1) == expression + L"=错误：结果太长");
  EXPECT_EQ(rig.Doc().CaretLine, 2);
}

// The engine's kind decides: errors and overflows (an overflow inside
// brackets included) are neither spoken nor copied; numbers and texts are.
TEST(PadEngine, ErrorsAndOverflowsAreNeitherSpokenNorCopied) {
  // An overflow stays an overflow when it is the last operand, as in 5+10^20, but inside brackets
  // it turns into an error of the addition. Both count as failed. The unknown name abc comes back
  // as the text ABC and counts as a success.
  struct Case {
    const wchar_t* typed;
    const wchar_t* line;
    bool failed;
  } cases[] = {
      {L"10^20", L"10^20=1e+020", true},
      {L"5+10^20", L"5+10^20=1e+020", true},
      {L"(10^20)+1", L"(10^20)+1=加的表达式错误", true},
      {L"1/0", L"1/0=错误：除数不能为零", true},
      {L"6*7", L"6*7=42", false},
      {L"abc", L"abc=ABC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.typed));
    PadRig rig;
    PadModel pad(*rig.state, *rig.ring, rig.host, rig.separators, EngineEvaluator(rig.state->UserFormulaTable));
    rig.state->ReplaceOperators = 0;
    rig.state->SpeakResults = -1;
    rig.state->ResultToClipboard = -1;
    for (wchar_t ch : std::wstring(c.typed)) pad.PadChar(ch);
    pad.PadChar(13);
    EXPECT_EQ(rig.Doc().Line(1), c.line);
    EXPECT_EQ(rig.host.ansiClipboard.empty(), c.failed);
    // KeySound is left at the rig's setting. The failed rows expect no sound whatsoever, so typing
    // the expression must be silent under that setting too, even with speech on.
    EXPECT_EQ(rig.host.sounds.empty(), c.failed);
  }
}

// Operator replacement stays on here, so the engine itself must understand the ＋ that the pad puts
// in the line.
TEST(PadEngine, EvaluatesFullWidthOperators) {
  PadRig rig;
  PadModel pad(*rig.state, *rig.ring, rig.host, rig.separators, EngineEvaluator(rig.state->UserFormulaTable));
  for (wchar_t c : std::wstring(L"1+2")) pad.PadChar(c);
  pad.PadChar(13);
  EXPECT_EQ(rig.Doc().Line(1), L"1＋2=3");
  EXPECT_EQ((PadPosition{rig.Doc().CaretLine, rig.Doc().CaretColumn}), (PadPosition{2, 1}));
}

}  // namespace
}  // namespace cb
