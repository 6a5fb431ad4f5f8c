/*
 * Checks what a key of the on-screen keyboard types, shows on its face and gives as help, all
 * looked up by key index. Tabs come first, then the standard keys, the function cells and the user
 * formula cells, whose content is read from a table of "name|formula|description" entries in code
 * page 936. The typed inputs are turned into readable text by Spell, and a simple width function
 * stands in for a font when faces are clipped.
 */
#include "calculator/core/keyboard_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/code_page.h"

namespace cb {
namespace {

// The inputs spelled readably: characters as they are, control characters
// as <8> and <13>, the caret step as <LEFT>.
std::wstring Spell(const std::vector<PadInput>& inputs) {
  // Any key press other than the left arrow shows as <key>, so an unexpected one makes the
  // comparison fail instead of vanishing.
  std::wstring out;
  for (const PadInput& in : inputs) {
    if (in.Type == PadInput::Kind::KeyDown) out += in.Code == kKeyLeft ? L"<LEFT>" : L"<key>";
    else if (in.Code < 32) out += L"<" + std::to_wstring(in.Code) + L">";
    else out += static_cast<wchar_t>(in.Code);
  }
  return out;
}

// Entry i of the result belongs to key 56 + i, the first formula cell being 56.
std::vector<std::string> Formulas(std::initializer_list<std::wstring> entries) {
  std::vector<std::string> table;
  for (const std::wstring& e : entries) table.push_back(WideToAnsiString(e));
  return table;
}

TEST(KeyboardKeyInputs, StandardKeysTypeOneCharacterEach) {
  // Character i belongs to key 6 + i: key 10 is the backspace and key 25 the carriage return. The
  // typed character can differ from the face, as key 22 shows "Λ" and types "^".
  const std::wstring typed = L"789/\b456*(123-)0^.+\r";
  for (int key = kFirstStandardKey; key < kFirstFunctionCell; ++key) {
    SCOPED_TRACE(key);
    const std::vector<PadInput> inputs = KeyboardKeyInputs(key, {});
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].Type, PadInput::Kind::Char);
    EXPECT_EQ(inputs[0].Code, typed[static_cast<std::size_t>(key - kFirstStandardKey)]);
  }
}

TEST(KeyboardKeyInputs, FunctionCellsTypeTheirNameAndBrackets) {
  struct Case {
    int key;
    const wchar_t* spelled;
  };
  // A function types its name and both brackets, then steps left so that the caret stands between
  // them. Constants and number prefixes get no brackets, and 40 and 55 are empty cells. Cell 52
  // types "OCf" but shows "Ocf", which is why the loop below leaves it out.
  const Case cases[] = {
      {26, L"Sin()<LEFT>"},
      {29, L"Mxs()<LEFT>"},
      {30, L"pi"},
      {35, L"e"},
      {39, L"Rsd()<LEFT>"},
      {40, L""},
      {45, L"&H"},
      {50, L"0x"},
      {52, L"OCf()<LEFT>"},
      {54, L"Byf()<LEFT>"},
      {55, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Spell(KeyboardKeyInputs(c.key, {})), c.spelled);
  }
  // Every other cell: its face, then the brackets.
  for (int key = kFirstFunctionCell; key < kFirstFormulaCell; ++key) {
    SCOPED_TRACE(key);
    const std::wstring face = KeyboardKeyFace(key, {});
    if (face.empty() || face == L"pi" || face == L"e" || face == L"&H" || face == L"0x" || key == 52) continue;
    EXPECT_EQ(Spell(KeyboardKeyInputs(key, {})), face + L"()<LEFT>");
  }
}

TEST(KeyboardKeyInputs, TabsAndIndicesOutsideTheKeysTypeNothing) {
  // Below the keys, the tabs, and from 256 on past the last formula cell, 56 + 199 = 255.
  for (int key : {-1, 0, 1, 3, 5, 256, 1000}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(KeyboardKeyInputs(key, {}).empty());
  }
}

TEST(KeyboardKeyInputs, UserFormulaCellsFollowThePlainNumberRule) {
  const std::vector<std::string> table = Formulas({
      L"Ab|a*2|doubles",    // 56: a formula with parameters
      L"Pn|3,5.1-2/4' |x",  // 57: a plain number
      L"Blank||x",          // 58: an empty formula text is a plain number
      L"One|a*b",           // 59: one "|": the name alone
      L"NoBar",             // 60: no "|": nothing
      L"|a*b|x",            // 61: no name: nothing
      L"億万|a|x",          // 62: a name whose first character ends in the byte 7C
  });
  // Makes sure that the name really holds a byte equal to "|". A split by bytes would cut it after
  // one byte.
  ASSERT_EQ(table[6].substr(0, 2), "\x83\x7C");
  struct Case {
    int key;
    std::wstring spelled;
  };
  const Case cases[] = {
      {56, L"Ab()<LEFT>"}, {57, L"Pn"}, {58, L"Blank"},        {59, L"One"},
      {60, L""},           {61, L""},   {62, L"億万()<LEFT>"}, {63, L""},  // past the table's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Spell(KeyboardKeyInputs(c.key, table)), c.spelled);
  }
}

TEST(KeyboardKeyFace, FacesOfTabsKeysAndCells) {
  const std::vector<std::string> table = Formulas({L"Ab|a|x", L"NoBar", L"億|a"});
  struct Case {
    int key;
    const wchar_t* face;
  };
  // One bar is enough for a face, so "億|a" shows its name, while "NoBar" shows nothing.
  const Case cases[] = {
      {1, L"标准"}, {5, L"关闭"}, {6, L"７"}, {9, L"÷"},   {10, L"←"},   {22, L"Λ"}, {23, L"·"},
      {25, L"＝"},  {26, L"Sin"}, {40, L""},  {45, L"&H"}, {52, L"Ocf"}, {55, L""},  {56, L"Ab"},
      {57, L""},    {58, L"億"},  {59, L""},  {0, L""},    {256, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeyboardKeyFace(c.key, table), c.face);
  }
}

// Widths as a font gives them: 10 a Latin letter or "…", 12 a CJK character,
// 14 a character outside the BMP (its two units measured together).
int Measure(std::wstring_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A surrogate pair is one character and is measured as one. The check catches a clip that has
    // cut a pair in half.
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
      EXPECT_LT(i + 1, text.size()) << "a lone high surrogate";
      width += 14;
      ++i;
    } else {
      width += text[i] < 0x2E80 ? 10 : 12;
    }
  }
  return width;
}

TEST(ClipKeyFace, AFaceTooWideEndsWithAnEllipsisThatFits) {
  struct Case {
    const wchar_t* face;
    int width;
    const wchar_t* shown;
  };
  // The text is cut until it fits together with the ellipsis. "億表x" is 12 + 12 + 10 = 34 wide:
  // "億表…" would still be 34, so "億…" at 22 is shown. At width 34 the emoji stays, as 10 + 14 + 10
  // just fits. At width 5 nothing fits, and the ellipsis is shown all the same.
  const Case cases[] = {
      {L"Ab", 30, L"Ab"},
      {L"Abc", 30, L"Abc"},
      {L"Abcd", 30, L"Ab…"},
      {L"億表x", 30, L"億…"},
      {L"一二三四五六七八九十一二三四五六七八九十", 30, L"一…"},
      {L"a\U0001F600b", 30, L"a…"},
      {L"a\U0001F600bc", 34, L"a\U0001F600…"},
      {L"", 30, L""},
      {L"Abcd", 5, L"…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.face) + " in " + std::to_string(c.width));
    const std::wstring shown = ClipKeyFace(c.face, c.width, Measure);
    EXPECT_EQ(shown, c.shown);
    // Below 10 the ellipsis itself is too wide, so the limit cannot be asked for.
    if (Measure(c.face) > c.width && c.width >= 10) {
      EXPECT_LE(Measure(shown), c.width);
    }
  }
}

TEST(KeyboardHelpText, TablesAndUserFormulas) {
  const std::vector<std::string> table = Formulas({L"Ab|a*2|乘以二", L"One|a*b", L"NoBar", L"Pn|3|x|y", L"Nd|a+1|"});
  struct Case {
    int key;
    std::wstring help;
  };
  // User help is the formula, a line break and the rest of the entry. Further bars belong to the
  // description, as in "x|y", and an empty description still leaves the line break.
  const Case cases[] = {
      {1, L"标准键盘"},
      {4, L"单位转换表"},
      {5, L"关闭屏幕键盘"},
      {10, L"退格键，消除光标前一个字符"},
      {14, L"计算符号，也可以是：乘 、＊ 、× "},
      {25, L"等号，开始计算，然后显示结果。"},
      {49, L"将十六进制数转换成十进制数。\r\n格式：Hef(x)"},
      {52, L"将八进制数转换成十进制数。\r\n格式：Ocf(x)"},
      {0, L""},
      {40, L""},
      {55, L""},
      {56, L"公式：a*2\r\n乘以二"},
      {57, L""},  // one "|": no help
      {58, L""},
      {59, L"公式：3\r\nx|y"},
      {60, L"公式：a+1\r\n"},
      {61, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeyboardHelpText(c.key, table), c.help);
  }
  // rfind from position 0 finds the text only at the very start, so this compares the beginning of
  // a longer help text.
  EXPECT_EQ(KeyboardHelpText(26, {}).rfind(L"格式：Sin(X)或SinX(不区分大小写)\r\n指定一个角的正弦值", 0), 0u);
  for (int key = 1; key < kFirstFormulaCell; ++key) {
    SCOPED_TRACE(key);
    // The two empty function cells are the ones without help among the fixed keys.
    EXPECT_EQ(KeyboardHelpText(key, {}).empty(), key == 40 || key == 55);
  }
}

}  // namespace
}  // namespace cb
