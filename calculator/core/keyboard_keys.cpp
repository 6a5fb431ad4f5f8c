/*
 * Turns a screen keyboard key number into its face, its help text and the input it sends to the
 * pad. The lower numbers come from a constant table and the cells after them from the user's
 * formula entries, so each public lookup tries FindFixedKey first and falls back to FormulaOfCell
 * with ReadFormulaEntry. The formulas are read anew on each call and nothing is cached, so an
 * edited table shows at the next lookup. ClipKeyFace stands apart and shortens a face to a pixel
 * width with the caller's measure.
 */
#include "calculator/core/keyboard_keys.h"

#include <array>
#include <string_view>

#include "calculator/core/pad_typing_rules.h"
#include "common/core/code_page.h"
#include "engine/formula_entry.h"

namespace cb {
namespace {

// Face is what the key shows and Types what it sends, and the two often differ: key 9 shows ÷ but
// types "/". The views point at string literals, so rows own no memory.
struct FixedKey {
  std::wstring_view Face;
  std::wstring_view Types;  // typed unit by unit; empty: types nothing
  bool Brackets;            // then "(", ")" and VK_LEFT
  std::wstring_view Help;
};

// Keys 1 to 55, index key - 1: the tabs, the standard keys (rows of five
// from the top left), the function cells.
constexpr std::array<FixedKey, kFirstFormulaCell - 1> kFixedKeys = {{
    {L"标准", L"", false, L"标准键盘"},                                      // 1
    {L"函数", L"", false, L"常用数学函数"},                                  // 2
    {L"自定", L"", false, L"自定义函数"},                                    // 3
    {L"转换", L"", false, L"单位转换表"},                                    // 4
    {L"关闭", L"", false, L"关闭屏幕键盘"},                                  // 5
    {L"７", L"7", false, L"数字符号，也可以是：七 、７ 、柒"},               // 6
    {L"８", L"8", false, L"数字符号，也可以是：八 、８ 、捌"},               // 7
    {L"９", L"9", false, L"数字符号，也可以是：九 、９ 、玖"},               // 8
    {L"÷", L"/", false, L"计算符号，也可以是：除 、／ 、÷"},                 // 9
    {L"←", L"\b", false, L"退格键，消除光标前一个字符"},                     // 10
    {L"４", L"4", false, L"数字符号，也可以是：四 、４ 、肆"},               // 11
    {L"５", L"5", false, L"数字符号，也可以是：五 、５ 、伍"},               // 12
    {L"６", L"6", false, L"数字符号，也可以是：六 、６ 、陆"},               // 13
    {L"×", L"*", false, L"计算符号，也可以是：乘 、＊ 、× "},                // 14
    {L"（", L"(", false, L"左括号，也可以是：（ 、［ 、｛ 、[ 、{"},         // 15
    {L"１", L"1", false, L"数字符号，也可以是：一 、１ 、壹"},               // 16
    {L"２", L"2", false, L"数字符号，也可以是：二 、２ 、贰"},               // 17
    {L"３", L"3", false, L"数字符号，也可以是：三 、３ 、叁"},               // 18
    {L"－", L"-", false, L"计算符号，也可以是：减 、－ 、_"},                // 19
    {L"）", L")", false, L"右括号，也可以是：） 、］ 、｝ 、] 、}"},         // 20
    {L"０", L"0", false, L"数字符号，也可以是：零 、０"},                    // 21
    {L"Λ", L"^", false, L"乘方，也可以是：＾ 其格式为 X^Y ，就是X的Y次方"},  // 22
    {L"·", L".", false, L"数字符号，也可以是：点 、、、。"},                 // 23
    {L"＋", L"+", false, L"计算符号，也可以是：加 、＋"},                    // 24
    {L"＝", L"\r", false, L"等号，开始计算，然后显示结果。"},                // 25
    {L"Sin", L"Sin", true,
     L"格式：Sin(X)或SinX(不区分大小写)\r\n指定一个角的正弦值，Sin "
     L"函数取一个角，并返回角的对边长度除以斜边长度的比值。\r\n结果的取值范围在 -1 到 1 之间。"},  // 26
    {L"Log", L"Log", true,
     L"格式：Log(X)或LogX(不区分大小写)\r\n指定参数的自然对数值，参数是任何有效的大于 0 的数值表达式。\r\n自然对数是以 "
     L"e 为底的对数。常数 e 的值大约是 2.718282。\r\n如下所示，将 x 的自然对数值除以 n 的自然对数值，就可以对任意底 n "
     L"来计算数值 x 的对数值：\r\nLogn(X) = Log(X) / Log(N)"},  // 27
    {L"Abs", L"Abs", true,
     L"格式：Abs(X)或AbsX(不区分大小写)"
     L"\r\n返回参数的绝对值，其类型和参数相同。\r\n一个数的绝对值是将正负号去掉以后的值。例如，ABS(-1) 和 ABS(1) "
     L"都返回 1。"},  // 28
    {L"Mxs", L"Mxs", true,
     L"求最大公约数，提供2～1000个参数(正整数)，中间用逗号割开，\r\n就能计算出其参数的最大公约数是多少\r\n格式：Mxs(x1,"
     L"x2,x3.....)"},  // 29
    {L"pi", L"pi", false,
     L"格式：PI (不区分大小写，如果常数前面有，必需是计算符或函数，\r\n如果常数后面有，必需是计算符，否则无效)\r\n常数 "
     L"pi(π) 的值大约是 3.1415926535897932384626433832795"},  // 30
    {L"Cos", L"Cos", true,
     L"格式：Cos(X)或CosX(不区分大小写)\r\n指定一个角的余弦值，Cos "
     L"函数的参数为一个角，并返回直角三角形两边的比值。该比值为角的邻边长度除以斜边长度之商。\r\n结果的取值范围在-1 到 "
     L"1 之间。"},  // 31
    {L"Sqr", L"Sqr", true,
     L"格式：Sqr(X)或SqrX(不区分大小写)\r\n指定参数的平方根，必要的 参数 任何有效的大于或等于 0 的数值表达式。"},  // 32
    {L"Atn", L"Atn", true,
     L"格式：Atn(X)或AtnX(不区分大小写)\r\n指定一个数的反正切值，Atn 函数的参数值 (number) "
     L"为直角三角形两边的比值并返回角。\r\n这个比值是角的对边长度除以角的邻边长度之商。\r\n值的范围在 -pi/2 和 pi/2 "
     L"弧度之间。\r\n注意   Atn 是 Tan 的反三角函数，Tan 的参数值为角度，返回直角三角形的两条边的比值。\r\n不要将 Atn "
     L"和余切函数混淆，余切函数值是正切函数值的倒数，cotangent = (1/tangent)。"},  // 33
    {L"Mis", L"Mis", true,
     L"求最小公倍数，提供2～1000个参数(正整数)，中间用逗号割开，\r\n就能计算出其参数的最小公倍数是多少\r\n格式：Mis(x1,"
     L"x2,x3.....)"},  // 34
    {L"e", L"e", false,
     L"格式：e (不区分大小写，如果常数前面有，必需是计算符或函数，\r\n如果常数后面有，必需是计算符，否则无效)\r\n常数 "
     L"e 的值大约是 2.718282。"},  // 35
    {L"Tan", L"Tan", true,
     L"格式：Tan(X)或TanX(不区分大小写)\r\n指定一个角的正切值，Tan "
     L"函数的参数为一个角，并返回直角的两条邻边的比值。\r\n该比值是角的对边长度除以角的邻边长度的商。"},  // 36
    {L"Sgn", L"Sgn", true,
     L"格式：Sgn(X)或SgnX(不区分大小写)\r\n指出参数的正负号，如果 参数 大于 0 Sgn 返回 1，\r\n如果 参数 等于 0 Sgn "
     L"返回 0，如果 参数 小于 0 Sgn 返回 -1"},  // 37
    {L"Exp", L"Exp", true,
     L"格式：Exp(X)或ExpX(不区分大小写)\r\n指定 e（自然对数的底）的某次方，如果 参数 的值超过 "
     L"709.782712893，则会导致错误发生。\r\n常数 e 的值大约是 2.718282。\r\n注意   Exp 函数的作用和 Log "
     L"的作用互补，所以有时也称做反对数。"},  // 38
    {L"Rsd", L"Rsd", true,
     L"24点计算，提供4个参数( 0>x>20 "
     L")，中间用逗号割开，\r\n得到如何用4个数通过加减乘除计算得到结果为24，\r\n这个函数比较特别，因为它的结果是计算表达"
     L"式而非数字，\r\n所以，只要有这个函数存在，其它的都将忽略。\r\n格式：Rsd(x1,x2,x3,x4)"},  // 39
    {L"", L"", false, L""},                                                                     // 40
    {L"Fix", L"Fix", true,
     L"格式：Fix(X)或FixX(不区分大小写)\r\n返回参数的整数部分，删除参数的小数部份。Fix(number) 等于：Sgn(number) * "
     L"Int(Abs(number))"},  // 41
    {L"Int", L"Int", true,
     L"格式：Int(X)或IntX(不区分大小写)\r\n返回参数的整数部分，删除参数的小数部份。Int 和 Fix 的不同之处在于，\r\n如果 "
     L"参数 为负数，则 Int 返回小于或等于 参数 的第一个负整数，\r\n而 Fix 则会返回大于或等于 参数 "
     L"的第一个负整数。\r\n例如，Int 将 -8.4 转换成 -9，而 Fix 将 -8.4 转换成 -8。"},  // 42
    {L"Pjs", L"Pjs", true,
     L"计算平均数，提供2～10000个参数( x>0 "
     L")，中间用逗号割开，\r\n就能计算出其参数的平均数是多少\r\n格式：Pjs(x1,x2,x3.....)"},  // 43
    {L"Hex", L"Hex", true,
     L"将十进制数转换成十六进制数。\r\n注：转换后的数如果参加计算，视其为10进制数计算，结果是不正确的。\r\n格式：Hex("
     L"x)"},                                                                                           // 44
    {L"&H", L"&H", false, L"Basic编程语言的 16进制数前缀，表示后面的数值是16进制。\r\n格式：&H12AB"},  // 45
    {L"Ddf", L"Ddf", true,
     L"计算某日到某日是多少天，必需提供2个正确的年月日。\r\n格式：Ddf年,月,日,年,月,"
     L"日\r\n前面的是开始日期，如果开始日期大于结束日期，则返回负数。"},  // 46
    {L"Dad", L"Dad", true,
     L"计算某日经过了几天后是多少日期，必需提供正确的年月日和天数，中间用逗号割开。\r\n格式：Dad年,月,日,天数 或 "
     L"Wda(年,月,日,天数)\r\n注意：该函数返回是年月日的日期：年,月,日。"},  // 47
    {L"Wda", L"Wda", true,
     L"计算某日是星期几，必需提供正确的日期，年月日用逗号割开。\r\n格式：Wda年,月,日 或 Wda(年,月,日)"},  // 48
    {L"Hef", L"Hef", true, L"将十六进制数转换成十进制数。\r\n格式：Hef(x)"},                              // 49
    {L"0x", L"0x", false, L"C 编程语言的 16进制数前缀，表示后面的数值是16进制。\r\n格式：0x12AA"},        // 50
    {L"Oct", L"Oct", true,
     L"将十进制数转换成八进制数。\r\n注：转换后的数如果参加计算，视其为10进制数计算，结果是不正确的。\r\n格式：Oct("
     L"x)"},                                                                // 51
    {L"Ocf", L"OCf", true, L"将八进制数转换成十进制数。\r\n格式：Ocf(x)"},  // 52
    {L"Byt", L"Byt", true,
     L"将十进制数转换成二进制数。\r\n注：转换后的数如果参加计算，视其为10进制数计算，结果是不正确的。\r\n格式：Byt("
     L"x)"},                                                                // 53
    {L"Byf", L"Byf", true, L"将二进制数转换成十进制数。\r\n格式：Byf(x)"},  // 54
    {L"", L"", false, L""},                                                 // 55
}};

// Null means the number has no row here, not that it is a formula cell: 0 and negative numbers
// also end up null, and FormulaOfCell then rejects them.
const FixedKey* FindFixedKey(int key) {
  if (key < 1 || key >= kFirstFormulaCell) return nullptr;
  return &kFixedKeys[static_cast<std::size_t>(key - 1)];
}

// The entry of a user-formula cell, or an empty view for any other index.
std::string_view FormulaOfCell(int key, FormulaTexts formulas) {
  if (key < kFirstFormulaCell || key > kLastKeyboardKey) return {};
  const std::size_t i = static_cast<std::size_t>(key - kFirstFormulaCell);
  // The first formula cell maps to entry 0. A table shorter than the keyboard gives an empty view
  // instead of a read past its end. The view borrows the entry's text, so it must be used before
  // the table changes.
  return i < formulas.size() ? std::string_view(formulas[i]) : std::string_view();
}

void AppendCharacters(std::vector<PadInput>& inputs, std::wstring_view text) {
  // Control characters travel the same way as letters: key 10 sends "\b" and key 25 sends "\r" as
  // Char inputs, not as KeyDown.
  for (wchar_t unit : text) inputs.push_back({PadInput::Kind::Char, static_cast<int>(unit)});
}

}  // namespace

std::wstring KeyboardKeyFace(int key, FormulaTexts formulas) {
  if (const FixedKey* fixed = FindFixedKey(key)) return std::wstring(fixed->Face);
  const FormulaEntry entry = ReadFormulaEntry(FormulaOfCell(key, formulas));
  // A cell whose entry is not valid gets an empty face, just as the blank fixed keys 40 and 55 do.
  return entry.valid ? AnsiToWide(entry.name) : std::wstring();
}

std::wstring ClipKeyFace(std::wstring_view face, int width, const TextMeasure& measure) {
  if (measure(face) <= width) return std::wstring(face);
  constexpr wchar_t kEllipsis = L'\u2026';
  // `length` is a copy, so stepping back over a half pair leaves the search bounds alone. Two
  // neighbouring lengths can therefore give the same text, which still keeps the widths from
  // shrinking as the length grows.
  auto withEllipsis = [&](std::size_t length) {
    // A high surrogate never ends the kept part: its pair goes with it.
    if (length > 0 && face[length - 1] >= 0xD800 && face[length - 1] <= 0xDBFF) --length;
    std::wstring clipped(face.substr(0, length));
    clipped += kEllipsis;
    return clipped;
  };
  // The widths of the beginnings grow with their length: the longest that
  // fits is found by halving.
  std::size_t low = 0, high = face.size();
  // `low` is the longest length known to fit, `high` the longest still possible. With 10 pixels
  // per character, a 6 character face and width 45, the tries are 3 (40 fits), 5 (60 too wide) and
  // 4 (50 too wide), so 3 characters and the ellipsis remain.
  while (low < high) {
    // Rounding up is needed for the loop to end: at low 3 and high 4, rounding down would try 3
    // again and leave `low` where it was.
    const std::size_t mid = (low + high + 1) / 2;
    if (measure(withEllipsis(mid)) <= width) low = mid;
    else high = mid - 1;
  }
  // Length 0 is never measured, so when no character fits the result is the ellipsis alone, even
  // if that is wider than `width`.
  return withEllipsis(low);
}

// Builds the inputs in the order the pad must receive them: the text, then the bracket pair, then
// the caret move. Key 26 gives S, i, n, "(", ")" and a left arrow, six inputs in all, so a number
// typed next lands inside the brackets.
std::vector<PadInput> KeyboardKeyInputs(int key, FormulaTexts formulas) {
  std::wstring text;
  bool brackets = false;
  if (key < kFirstStandardKey) return {};
  if (const FixedKey* fixed = FindFixedKey(key)) {
    text = fixed->Types;
    brackets = fixed->Brackets;
  } else {
    const FormulaEntry entry = ReadFormulaEntry(FormulaOfCell(key, formulas));
    if (!entry.valid) return {};
    text = AnsiToWide(entry.name);
    // Brackets are for entries that take an argument. One whose expression is a plain number acts
    // as a constant, so its name is typed alone, as with the fixed keys pi and e.
    brackets = entry.hasDescription && !IsPlainNumber(entry.expression);
  }
  std::vector<PadInput> inputs;
  // This must come before the brackets: an entry with an empty name would otherwise still type
  // "()" and move the caret.
  if (text.empty()) return inputs;
  AppendCharacters(inputs, text);
  if (brackets) {
    AppendCharacters(inputs, L"()");
    // The caret move is a key press, not a character, so it goes in as KeyDown. It must come last,
    // since the caret stands behind ")" until then.
    inputs.push_back({PadInput::Kind::KeyDown, kKeyLeft});
  }
  return inputs;
}

std::wstring KeyboardHelpText(int key, FormulaTexts formulas) {
  if (const FixedKey* fixed = FindFixedKey(key)) return std::wstring(fixed->Help);
  const FormulaEntry entry = ReadFormulaEntry(FormulaOfCell(key, formulas));
  // The test is on the description and not on `valid`, unlike the face, so a cell can show a name
  // and still have no help. An entry "f|x*2|double" gives "公式：x*2", a line break and "double".
  if (!entry.hasDescription) return {};
  return L"公式：" + AnsiToWide(entry.expression) + L"\r\n" + AnsiToWide(entry.description);
}

}  // namespace cb
