/*
 * Holds the calculator's shared globals, the table that ties settings keys to fields and defaults,
 * and the pure conversions between settings text and numbers. Code that loads settings can walk
 * SettingKeys, convert integer texts with SettingToInt and store through the member pointer that
 * is set. The margin key leaves that path: its default depends on the screen's pixels per inch, so
 * PadMarginDefaultText makes it and PadMarginToInt reads it. BuildFunctionNameList joins the
 * built-in names with those of the user formulas.
 */
#include "calculator/core/calculator_state.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/core/code_page.h"

namespace cb {

// CalculatorState holds the pad's 1000 string objects in place, tens of kilobytes before any text
// is stored, so hand it on by reference.
CalculatorState TheCalculatorState;
std::string IniPath;
std::vector<std::string> FunctionNameList;
std::wstring SeparatorSet;

namespace {

using S = CalculatorState;
using D = PadDocument;

// The three builders each set one member pointer and leave the other two null, so code walking the
// table learns the target's type by testing which pointer is set.
SettingKey IntKey(const wchar_t* key, const wchar_t* def, std::int32_t S::*field) {
  return {key, def, field, nullptr, nullptr};
}
SettingKey TextKey(const wchar_t* key, const wchar_t* def, std::string S::*field) {
  return {key, def, nullptr, field, nullptr};
}
// The field belongs to PadDocument, so this pointer is applied to the state's Document, not to the
// state itself.
SettingKey DocKey(const wchar_t* key, const wchar_t* def, std::int32_t D::*field) {
  return {key, def, nullptr, nullptr, field};
}

// Casting a double outside the int32 range is undefined behaviour, so both bounds are tested
// before the cast. NaN fails those comparisons and needs its own test. The cast drops the
// fraction; a caller that wants rounding does it first.
std::int32_t SaturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Hex digits are decoded first and then held against the base, so one function serves bases 2, 8
// and 16: '9' is a digit in base 16 but ends a number in base 8. *value is written only on
// success.
bool IsDigitIn(wchar_t c, int base, int* value) {
  int v;
  if (c >= L'0' && c <= L'9') v = c - L'0';
  else if (c >= L'a' && c <= L'f') v = c - L'a' + 10;
  else if (c >= L'A' && c <= L'F') v = c - L'A' + 10;
  else return false;
  if (v >= base) return false;
  *value = v;
  return true;
}

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
  namespace k = setting_keys;
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const std::vector<SettingKey> keys = {
      IntKey(k::kCopyResult, L"0", &S::CopyResult),
      IntKey(k::kSaveOnClose, L"-1", &S::SaveOnClose),
      IntKey(k::kGroupThousands, L"0", &S::GroupThousands),
      IntKey(k::kGroupTenThousands, L"0", &S::GroupTenThousands),
      IntKey(k::kDecimalPlaces, L"24", &S::DecimalPlaces),
      IntKey(k::kReplaceOperators, L"-1", &S::ReplaceOperators),
      IntKey(k::kNotebookMode, L"0", &S::NotebookMode),
      IntKey(k::kResultToClipboard, L"-1", &S::ResultToClipboard),
      IntKey(k::kGroupWithBlanks, L"0", &S::GroupWithBlanks),
      IntKey(k::kSpeakResults, L"-1", &S::SpeakResults),
      TextKey(k::kKeySound, L"键音01.WAV", &S::KeySound),
      IntKey(k::kWindowTransparency, L"0", &S::WindowTransparency),
      IntKey(k::kEdgeAutoHide, L"1", &S::EdgeAutoHide),
      IntKey(k::kPadMargin, nullptr, &S::PadMargin),
      IntKey(k::kKeyboardPosition, L"0", &S::KeyboardPosition),
      DocKey(k::kFirstLine, L"1", &D::FirstLine),
      DocKey(k::kScrollX, L"0", &D::ScrollX),
      DocKey(k::kCaretColumn, L"1", &D::CaretColumn),
      DocKey(k::kCaretLine, L"1", &D::CaretLine),
      TextKey(k::kFontName, L"宋体", &S::FontName),
      IntKey(k::kFontSize, L"12", &S::FontSize),
      IntKey(k::kShowLineNumbers, L"-1", &S::ShowLineNumbers),
  };
  return keys;
}

std::int32_t SettingToInt(std::wstring_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == L' ') ++i;
  t.remove_prefix(i);
  // "&" before any other letter leaves base at 0 and falls through to the decimal scan, which
  // finds no digit and gives 0.
  if (t.size() >= 2 && t[0] == L'&') {
    int base = 0;
    switch (t[1]) {
      case L'H':
      case L'h': base = 16; break;
      case L'O':
      case L'o': base = 8; break;
      case L'B':
      case L'b': base = 2; break;
      default: break;
    }
    if (base != 0) {
      double v = 0;
      int d = 0;
      // Summing in a double keeps a long run of digits from wrapping: "&HFFFFFFFF" reaches
      // 4294967295 and saturates to 2147483647 instead of becoming -1. "&H" with no digit after it
      // gives 0.
      for (std::size_t j = 2; j < t.size() && IsDigitIn(t[j], base, &d); ++j) v = v * base + d;
      return SaturateToInt32(v);
    }
  }
  if (t.size() >= 2 && t[0] == L'0' && (t[1] == L'x' || t[1] == L'X')) return 0;
  // Longest decimal beginning: sign, digits, point and fraction, exponent.
  std::string number;
  std::size_t j = 0;
  if (j < t.size() && (t[j] == L'+' || t[j] == L'-')) number += static_cast<char>(t[j++]);
  bool digits = false;
  while (j < t.size() && t[j] >= L'0' && t[j] <= L'9') {
    number += static_cast<char>(t[j++]);
    digits = true;
  }
  if (j < t.size() && t[j] == L'.') {
    number += '.';
    ++j;
    while (j < t.size() && t[j] >= L'0' && t[j] <= L'9') {
      number += static_cast<char>(t[j++]);
      digits = true;
    }
  }
  // "5." and ".5" both pass, while a lone sign or point has no digit and gives 0.
  if (!digits) return 0;
  if (j < t.size() && (t[j] == L'e' || t[j] == L'E' || t[j] == L'd' || t[j] == L'D')) {
    std::size_t k = j + 1;
    // Collected apart and joined only when it has a digit, so "12e+" still reads as 12. A "d" is
    // turned into "e" because strtod does not take "d" as an exponent mark.
    std::string exponent = "e";
    if (k < t.size() && (t[k] == L'+' || t[k] == L'-')) exponent += static_cast<char>(t[k++]);
    bool expDigits = false;
    while (k < t.size() && t[k] >= L'0' && t[k] <= L'9' && exponent.size() < 8) {
      exponent += static_cast<char>(t[k++]);
      expDigits = true;
    }
    if (expDigits) number += exponent;
  }
  double v = std::strtod(number.c_str(), nullptr);
  // "2.5" gives 2 and "3.5" gives 4; "1e99" is still huge here and saturates.
  return SaturateToInt32(std::nearbyint(v));  // default rounding mode: halves to even
}

std::int32_t PadMarginToInt(std::wstring_view text) {
  // The default is defined as the integer part of 3 × (ppi ÷ 96), so this key
  // truncates; a text with no digit before its point takes the general rule.
  std::size_t point = text.find(L'.');
  // With no point, find gives npos and substr takes the whole text. "3.75" is cut to "3", while
  // ".75" has nothing before its point and is rounded to 1 by the general rule.
  std::wstring_view whole = text.substr(0, point);
  if (point != std::wstring_view::npos && (whole.empty() || whole.back() < L'0' || whole.back() > L'9'))
    return SettingToInt(text);
  return SettingToInt(whole);
}

std::wstring PadMarginDefaultText(int pixelsPerInch) {
  float value = 3.0f * (static_cast<float>(pixelsPerInch) / 96.0f);
  char buffer[64];
  // Seven digits hide the single-precision error: at 110 pixels per inch the quotient is about
  // 1.1458333 and the product prints as "3.4375".
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  std::string text(buffer);
  if (text.find('e') == std::string::npos && text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return std::wstring(text.begin(), text.end());
}

// The order fixes positions in FunctionNameList: after the empty element 0, BYF stands at 1 and
// SIN at 26.
const std::array<std::string_view, 26>& BuiltinFunctionNames() {
  static const std::array<std::string_view, 26> names = {"BYF", "OCF", "HEF", "BYT", "OCT", "HEX", "RSD", "MIS", "MXS",
                                                         "PJS", "DDF", "DAD", "WDA", "E",   "PI",  "SQR", "SGN", "INT",
                                                         "FIX", "EXP", "ATN", "ABS", "LOG", "TAN", "COS", "SIN"};
  return names;
}

std::vector<std::string> BuildFunctionNameList(const UserFormulaTable& table) {
  std::vector<std::string> list;
  list.reserve(1 + 26 + kUserFormulaCount);
  list.emplace_back();
  for (std::string_view name : BuiltinFunctionNames()) list.emplace_back(name);
  for (const std::string& entry : table) {
    FormulaEntry f = ReadFormulaEntry(entry);
    // Skipped entries leave no gap, so a position in the list does not lead back to a position in
    // the table.
    if (!f.valid) continue;
    // The list is built as one text joined and split at ",": a name that
    // holds "," therefore adds several names.
    std::string name = UppercaseAscii(f.name);
    std::size_t start = 0;
    // The loop adds the pieces that end at a comma and the line after it adds the last one, even
    // when empty: "A,B" gives "A" and "B", "A," gives "A" and "".
    for (std::size_t comma; (comma = name.find(',', start)) != std::string::npos; start = comma + 1)
      list.push_back(name.substr(start, comma - start));
    list.push_back(name.substr(start));
  }
  return list;
}

// Nothing is put between folder and name, so a folder passed without its trailing separator would
// fuse with "zir.ini".
std::string MakeIniPath(std::string_view programFolder) {
  std::string path(programFolder);
  path += "zir.ini";
  return path;
}

}  // namespace cb
