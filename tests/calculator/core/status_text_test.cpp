/*
 * Checks the status line built from a pad document. Without a selection it gives the caret's line
 * and column, the word there and any help for that word; with a selection it gives the number of
 * selected characters instead. The table tests build a fresh document, write its lines, set the
 * caret or selection fields and compare the whole string. Lines and columns count from 1, and
 * column n lies just before the nth character. The last test calls the word search directly with
 * extreme columns.
 */
#include "calculator/core/status_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculator/core/selected_text.h"
#include "common/core/code_page.h"

namespace {

using cb::PadDocument;

// A new one is made for each case, so a caret, selection or line left by one case cannot reach the
// next. Tests about the format of the formula entries overwrite the default table.
struct Fixture {
  std::unique_ptr<PadDocument> doc = std::make_unique<PadDocument>();
  cb::UserFormulaTable formulas = cb::DefaultUserFormulaTable();
};

struct CaretCase {
  const char* name;
  std::wstring line;
  int caretLine, caretColumn;
  std::wstring expected;
};

TEST(StatusText, CaretLineColumnAndHelpOfTheWord) {
  const std::vector<CaretCase> cases = {
      {"sin in degrees", L"2*sin(30)", 3, 5, L"行3,列5  sin : 正弦，Sin(以度为单位的角)"},
      {"cos", L"Cos(60)", 1, 1, L"行1,列1  Cos : 余弦，Cos(以度为单位的角)"},
      {"tan at its end", L"1+TAN", 2, 6, L"行2,列6  TAN : 正切，Tan(以度为单位的角)"},
      {"number has no help", L"1+2", 1, 3, L"行1,列3  2"},
      {"empty line", L"", 7, 1, L"行7,列1  "},
      {"user formula", L"Ssa(3,4)", 1, 2, L"行1,列2  Ssa : 计算三角形面积，Ssa(底,高)"},
      {"constant pi", L"pi*2", 1, 3, L"行1,列3  pi : 常数 pi(π) 的值大约是 3.1415926535897932384626433832795"},
      {"full-width separators", L"3×sqr＋1", 1, 4, L"行1,列4  sqr : 平方根，Sqr(任何有效的大于或等于 0 的数值表达式)"},
      {"chinese word", L"三加四", 1, 2, L"行1,列2  三"},
      {"caret past the line's end", L"1+hex", 1, 40, L"行1,列40  hex : 将 10 进制数转换成 16 进制数。"},
      {"caret right after a separator", L"1+", 1, 3, L"行1,列3  "},
  };
  for (const CaretCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection fields stay as a new document has them, which is what makes the status
    // describe the caret. In "1+TAN", column 6 is one past the N, and the word to the left of the
    // caret is still found.
    Fixture f;
    f.doc->Line(c.caretLine) = c.line;
    f.doc->CaretLine = c.caretLine;
    f.doc->CaretColumn = c.caretColumn;
    EXPECT_EQ(cb::StatusText(*f.doc, cb::kSeparatorCharacters, f.formulas), c.expected);
  }
}

TEST(StatusText, UserFormulaHelpFields) {
  struct Case {
    std::string entry;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {"abc|a+1|x", L"行1,列1  abc : x"},
      {"abc|a+1", L"行1,列1  abc : abc|a+1"},  // no second "|": the whole entry
      {"abc", L"行1,列1  abc"},                // no "|": names nothing
      {"abc|a+1|", L"行1,列1  abc"},           // empty help
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Fixture f;
    // With the defaults cleared, the entry in slot 0 is the only one the search can match.
    f.formulas = {};
    f.formulas[0] = c.entry;
    f.doc->Line(1) = L"abc";
    f.doc->CaretLine = 1;
    f.doc->CaretColumn = 1;
    EXPECT_EQ(cb::StatusText(*f.doc, cb::kSeparatorCharacters, f.formulas), c.expected);
  }
}

TEST(StatusText, FormulaSearchStopsAtTheFirstEmptyEntry) {
  Fixture f;
  f.formulas = {};
  // Slot 0 stays empty in front of this entry, so the matching name in slot 1 is not reached and
  // the status shows the word without help.
  f.formulas[1] = "abc|1|late";
  f.doc->Line(1) = L"abc";
  f.doc->CaretLine = f.doc->CaretColumn = 1;
  EXPECT_EQ(cb::StatusText(*f.doc, cb::kSeparatorCharacters, f.formulas), L"行1,列1  abc");
}

// The end column is exclusive: columns 2 to 5 of "xabcx" select "abc". A line break counts as two
// characters, so the three-line case gives 2 + 2 + 4 + 2 + 1 = 11. Zeros in the other fields
// select from the start of the first line.
struct SelectionCase {
  const char* name;
  std::vector<std::wstring> lines;
  int startLine, startColumn, endLine, endColumn;
  std::wstring selected;
  std::wstring status;
};

TEST(StatusText, SelectionSize) {
  const std::vector<SelectionCase> cases = {
      {"three on one line", {L"xabcx"}, 1, 2, 1, 5, L"abc", L"选择：3个字符，"},
      {"line break counts two", {L"ab", L""}, 1, 1, 2, 1, L"ab\r\n", L"选择：4个字符，"},
      {"over three lines", {L"abcd", L"efgh", L"ijkl"}, 1, 3, 3, 2, L"cd\r\nefgh\r\ni", L"选择：11个字符，"},
      {"chinese counts per character", {L"三加四"}, 1, 1, 1, 4, L"三加四", L"选择：3个字符，"},
      {"columns past the end", {L"ab"}, 1, 2, 1, 90, L"b", L"选择：1个字符，"},
      {"start after end is empty", {L"ab", L"cd"}, 2, 1, 1, 2, L"", L"选择：0个字符，"},
      {"only the end column set", {L"abc"}, 0, 0, 0, 3, L"ab", L"选择：2个字符，"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    for (std::size_t i = 0; i < c.lines.size(); ++i) f.doc->Line(static_cast<int>(i) + 1) = c.lines[i];
    f.doc->SelStartLine = c.startLine;
    f.doc->SelStartColumn = c.startColumn;
    f.doc->SelEndLine = c.endLine;
    f.doc->SelEndColumn = c.endColumn;
    EXPECT_EQ(cb::SelectedText(*f.doc), c.selected);
    EXPECT_EQ(cb::StatusText(*f.doc, cb::kSeparatorCharacters, f.formulas), c.status);
  }
}

TEST(StatusText, CharacterOutsideCodePage936CountsAsOne) {
  Fixture f;
  f.doc->Line(1) = L"a\u0E01";  // a Thai letter: "?" after code page 936
  f.doc->SelStartLine = f.doc->SelEndLine = 1;
  f.doc->SelStartColumn = 1;
  // The exclusive end is one past the last character, here 2 + 1 = 3, so both characters are
  // selected.
  f.doc->SelEndColumn = static_cast<int>(f.doc->Line(1).size()) + 1;
  EXPECT_EQ(cb::StatusText(*f.doc, cb::kSeparatorCharacters, f.formulas), L"选择：2个字符，");
}

TEST(WordAtCaret, HostileCaretsStayInsideTheLine) {
  // The lowest int is written as a subtraction because 2147483648 does not fit an int. Both
  // extremes would expose column arithmetic that overflows or indexes outside the line.
  for (int column : {-2147483647 - 1, -1, 0, 1, 2, 3, 4, 5, 2147483647}) {
    SCOPED_TRACE(column);
    std::wstring word = cb::WordAtCaret(L"ab+cd", column, cb::kSeparatorCharacters);
    // Which word a column yields is left open; the result only has to be one whole word or
    // nothing.
    EXPECT_TRUE(word == L"ab" || word == L"cd" || word.empty()) << cb::WideToUtf8(word);
  }
}

}  // namespace
