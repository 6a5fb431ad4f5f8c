/*
 * Builds the pad's status line from the document's caret and selection. A selection takes
 * precedence and yields only a character count; otherwise the word around the caret is cut out at
 * the separators and shown with its position. That word is upper-cased for the lookup, which tries
 * the built-in table first and the user's formulas only when that finds nothing.
 */
#include "calculator/core/status_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "calculator/core/selected_text.h"
#include "common/core/code_page.h"

namespace cb {

namespace {

struct BuiltinHelp {
  std::string_view Word;
  const wchar_t* Help;
};

// The engine takes angles in degrees, so the trigonometric helps say so.
constexpr std::array<BuiltinHelp, 26> kBuiltinHelp = {{
    {"E", L"常数 e 的值大约是 2.718282"},
    {"PI", L"常数 pi(π) 的值大约是 3.1415926535897932384626433832795"},
    {"SIN", L"正弦，Sin(以度为单位的角)"},
    {"COS", L"余弦，Cos(以度为单位的角)"},
    {"TAN", L"正切，Tan(以度为单位的角)"},
    {"LOG", L"自然对数，Log(任何有效的大于 0 的数值表达式)"},
    {"ABS", L"绝对值，Abs(任何有效的数值表达式)"},
    {"ATN", L"反正切，Atn(任何有效的数值表达式)"},
    {"EXP", L"指定 e 的某次方，Exp(任何有效的数值表达式)"},
    {"FIX", L"取整数，Fix(任何有效的数值表达式)"},
    {"INT", L"取整数，Int(任何有效的数值表达式)"},
    {"SGN", L"指出正负号，Sgn(任何有效的数值表达式)"},
    {"SQR", L"平方根，Sqr(任何有效的大于或等于 0 的数值表达式)"},
    {"WDA", L"计算星期几，Wda(年,月,日)"},
    {"DAD", L"计算日期，Dad(年,月,日,天数)"},
    {"DDF", L"计算多少天，Ddf(年,月,日,年,月,日)"},
    {"PJS", L"计算平均数，Pjs(x1,x2,x3.....)"},
    {"MXS", L"求最大公约数，Mxs(x1,x2,x3.....)"},
    {"MIS", L"求最小公倍数，Mis(x1,x2,x3.....)"},
    {"RSD", L"24点计算，Rsd(x1,x2,x3,x4)，有此存在，其它的都将忽略。"},
    {"HEX", L"将 10 进制数转换成 16 进制数。"},
    {"OCT", L"将 10 进制数转换成 8 进制数。"},
    {"BYT", L"将 10 进制数转换成 2 进制数。"},
    {"HEF", L"将 16 十六进制数转换成 10 进制数。"},
    {"OCF", L"将 8 进制数转换成 10 进制数。"},
    {"BYF", L"将 2 进制数转换成 10 进制数。"},
}};

// UTF-16 units of a wide text (UTF-32 natively).
std::size_t Utf16Length(std::wstring_view text) {
  if constexpr (sizeof(wchar_t) == 2) {
    return text.size();
  } else {
    std::size_t n = 0;
    // A value above 0xFFFF takes a surrogate pair in UTF-16, so it counts as 2 and the total is
    // the same whatever the width of wchar_t.
    for (wchar_t c : text) n += (static_cast<std::uint32_t>(c) >> 16) != 0 ? 2 : 1;
    return n;
  }
}

bool IsSeparator(wchar_t c, std::wstring_view separators) { return separators.find(c) != std::wstring_view::npos; }

std::wstring FormulaHelp(const UserFormulaTable& formulas, std::string_view upperWord) {
  int index = FindUserFormula(formulas, upperWord);
  if (index < 0) return {};
  const std::string& entry = formulas[static_cast<std::size_t>(index)];
  FormulaEntry fields = ReadFormulaEntry(entry);
  // An entry without a description is shown whole, so the user still sees the formula itself.
  return AnsiToWide(fields.hasDescription ? fields.description : std::string_view(entry));
}

}  // namespace

std::wstring_view BuiltinHelpText(std::string_view upperWord) {
  // The comparison is exact and the table is in capitals, so the caller must upper-case the word
  // first; an empty answer means no match.
  for (const BuiltinHelp& h : kBuiltinHelp)
    if (h.Word == upperWord) return h.Help;
  return {};
}

std::wstring WordAtCaret(std::wstring_view line, int caretColumn, std::wstring_view separators) {
  const long long length = static_cast<long long>(line.size());
  long long caret = caretColumn < 1 ? 1 : caretColumn;
  // Columns from 1; scan left from caret - 1, right from caret.
  long long start = 1;
  // Starting at no more than the line's length keeps the index valid when the caret stands past
  // the end. With "+" as a separator, "12+SIN" and caret column 5, this stops at column 3 and sets
  // start to 4; the scan to the right finds no separator, so end stays 6 and the word is "SIN".
  for (long long c = std::min(caret - 1, length); c >= 1; --c) {
    if (IsSeparator(line[static_cast<std::size_t>(c - 1)], separators)) {
      start = c + 1;
      break;
    }
  }
  long long end = length;  // last column of the word
  for (long long c = caret; c <= length; ++c) {
    if (IsSeparator(line[static_cast<std::size_t>(c - 1)], separators)) {
      end = c - 1;
      break;
    }
  }
  // A caret between two adjacent separators leaves end one below start, as does an empty line, and
  // there is no word.
  if (end < start) return {};
  return std::wstring(line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1)));
}

std::wstring StatusText(const PadDocument& document, std::wstring_view separators, const UserFormulaTable& formulas) {
  if (document.HasAnySelectionField()) {
    // The round trip through the 8-bit code page comes before counting, so the count is that of
    // the converted text. Line breaks count too: "12" and "3" on two lines give 5.
    std::wstring passed = AnsiToWide(WideToAnsiString(SelectedText(document)));
    return L"选择：" + std::to_wstring(Utf16Length(passed)) + L"个字符，";
  }
  std::wstring word = WordAtCaret(document.Line(document.CaretLine), document.CaretColumn, separators);
  std::wstring info = word;
  if (!word.empty()) {
    // Only the lookup key is upper-cased; info keeps the word as typed.
    std::string upper = UppercaseAscii(WideToAnsiString(word));
    std::wstring help(BuiltinHelpText(upper));
    if (help.empty()) help = FormulaHelp(formulas, upper);
    if (!help.empty()) info += L" : " + help;
  }
  return L"行" + std::to_wstring(document.CaretLine) + L",列" + std::to_wstring(document.CaretColumn) + L"  " + info;
}

}  // namespace cb
