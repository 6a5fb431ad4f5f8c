/*
 * Holds the pad's character and number rules as functions that read CalculatorState without
 * changing it. MapTypedCharacter turns a typed character into the one to insert, KeySoundFileFor
 * picks its sound, and FormatNumberResult cuts a result's decimals and then groups its digits. The
 * flags are not tested alike: some options count as on only at -1, others at any nonzero value.
 */
#include "calculator/core/pad_typing_rules.h"

#include "common/core/code_page.h"

namespace cb {

wchar_t SubstituteOperator(wchar_t c) {
  switch (c) {
    case L'+':
    case L'加': return L'＋';
    case L'-':
    case L'_':
    case L'减': return L'－';
    case L'*':
    case L'＊':
    case L'乘': return L'×';
    case L'/':
    case L'\\':
    case L'／':
    case L'＼':
    case L'除': return L'÷';
    case L'[':
    case L'{':
    case L'（':
    case L'［':
    case L'｛': return L'(';
    case L']':
    case L'}':
    case L'）':
    case L'］':
    case L'｝': return L')';
    case L'^': return L'＾';
    default: return c;
  }
}

// Each character is looked up once, so the "0" made from "m" does not turn into "÷".
wchar_t MapNotebookKey(wchar_t c) {
  switch (c) {
    case L'0': return L'÷';
    case L'u':
    case L'U': return L'4';
    case L'i':
    case L'I': return L'5';
    case L'o':
    case L'O': return L'6';
    case L'j':
    case L'J': return L'1';
    case L'k':
    case L'K': return L'2';
    case L'l':
    case L'L': return L'3';
    case L'm':
    case L'M': return L'0';
    case L'p':
    case L'P': return L'×';
    case L'÷':
    case L'?': return L'＋';
    case L':':
    case L';': return L'－';
    default: return c;
  }
}

wchar_t MapTypedCharacter(wchar_t c, const CalculatorState& state) {
  // The order matters with both options on: "/" becomes "÷" here and MapNotebookKey then makes it
  // "＋", while with the notebook keys alone "/" stays as typed.
  if (state.ReplaceOperators == -1) c = SubstituteOperator(c);
  if (state.NotebookMode != 0) c = MapNotebookKey(c);
  return c;
}

bool KeySoundChosen(const CalculatorState& state) {
  static const std::string none = Utf8ToAnsi("没声");
  return !state.KeySound.empty() && state.KeySound != none;
}

std::string KeySoundFileFor(wchar_t c, const CalculatorState& state) {
  // EvaluateCaretLine passes 0, which plays nothing here.
  if (c == 0 || !KeySoundChosen(state)) return {};
  if (state.SpeakResults != -1) return state.KeySound;
  const char* word = nullptr;
  static const char* const digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (c >= L'0' && c <= L'9') {
    word = digits[c - L'0'];
  } else {
    switch (c) {
      case L'+':
      case L'＋': word = "加"; break;
      case L'-':
      case L'－': word = "减"; break;
      case L'*':
      case L'×': word = "乘以"; break;
      case L'/':
      case L'÷': word = "除以"; break;
      case L'(':
      case L'[':
      case L'{': word = "左括号"; break;
      case L')':
      case L']':
      case L'}': word = "右括号"; break;
      case L'.': word = "点"; break;
      case L'^':
      case L'＾': word = "乘方"; break;
      default: return state.KeySound;
    }
  }
  return Utf8ToAnsi(std::string(word) + ".wav");
}

// Checks the characters only, not their order, so "1/2", "1-2" and an empty text pass, while a
// letter fails.
bool IsPlainNumber(std::string_view text) {
  for (char c : text) {
    bool ok = (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' || c == '/' || c == '\'' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

std::string CutDecimals(std::string_view result, int places) {
  if (places < 0) places = 0;
  std::size_t point = result.find('.');
  if (point == std::string_view::npos || point == 0) return std::string(result);
  if (result.size() - point - 1 <= static_cast<std::size_t>(places)) return std::string(result);
  // Digits are dropped, not rounded: "2.999" at 2 places gives "2.99". The point is kept for now
  // so that stripping zeros stops there: "10.5" at 0 places goes through "10." to "10", not to
  // "1".
  std::string cut(result.substr(0, point + 1 + static_cast<std::size_t>(places)));
  while (!cut.empty() && cut.back() == '0') cut.pop_back();
  if (!cut.empty() && cut.back() == '.') cut.pop_back();
  // "-0.001" at 2 places has shrunk to "-0" by now.
  if (cut == "-0") cut = "0";
  return cut;
}

// Whole digits are grouped from the right and decimals from the left: "-1234567.12345" with size 3
// and "," gives "-1,234,567.123,45". A size of 0 or less returns the text as it is, which also
// keeps the remainder below from dividing by zero.
std::string GroupDigits(std::string_view result, int size, std::string_view separator) {
  if (size <= 0) return std::string(result);
  std::string sign;
  if (!result.empty() && result.front() == '-') {
    sign = "-";
    result.remove_prefix(1);
  }
  std::size_t point = result.find('.');
  std::string_view whole = result.substr(0, point);
  std::string out = sign;
  const std::size_t g = static_cast<std::size_t>(size);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    std::size_t left = whole.size() - i;  // digits from here to the end
    if (i > 0 && left % g == 0) out += separator;
    out += whole[i];
  }
  if (point == std::string_view::npos) return out;
  out += '.';
  std::string_view fraction = result.substr(point + 1);
  for (std::size_t i = 0; i < fraction.size(); ++i) {
    out += fraction[i];
    if ((i + 1) % g == 0 && i + 1 < fraction.size()) out += separator;
  }
  return out;
}

std::string FormatNumberResult(std::string_view result, const CalculatorState& state) {
  // Cutting comes first because CutDecimals counts characters after the point and would count
  // group separators as digits.
  std::string r = CutDecimals(result, state.DecimalPlaces);
  if (state.GroupThousands == -1) {
    if (IsPlainNumber(r)) r = GroupDigits(r, 3, state.GroupWithBlanks != 0 ? " " : ",");
  } else if (state.GroupTenThousands == -1) {
    if (IsPlainNumber(r)) r = GroupDigits(r, 4, state.GroupWithBlanks != 0 ? " " : "'");
  }
  return r;
}

}  // namespace cb
