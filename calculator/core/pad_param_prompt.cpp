/*
 * Works out the argument request for the word a pad line ends in. ArgumentRequest takes that word
 * from LastWord, upper-cases it and looks it up among the built-in names, then among the user
 * formulas, whose count comes from CountFormulaParameters. An empty request means there is nothing
 * to ask for.
 */
#include "calculator/core/pad_param_prompt.h"

#include <bitset>
#include <utility>

#include "common/core/code_page.h"

namespace cb {

std::wstring_view LastWord(std::wstring_view line, std::wstring_view separators) {
  std::size_t last = line.find_last_of(separators);
  return last == std::wstring_view::npos ? line : line.substr(last + 1);
}

std::string_view BuiltinArgumentCount(std::string_view upperName) {
  // The counts carry their comma, so the caller only appends them to the name.
  static constexpr std::pair<std::string_view, std::string_view> counts[] = {
      {"SIN", ",1"}, {"COS", ",1"}, {"TAN", ",1"},     {"LOG", ",1"},    {"ABS", ",1"},    {"ATN", ",1"},
      {"EXP", ",1"}, {"FIX", ",1"}, {"INT", ",1"},     {"SGN", ",1"},    {"SQR", ",1"},    {"WDA", ",3"},
      {"DAD", ",4"}, {"DDF", ",6"}, {"PJS", ",10000"}, {"MXS", ",1000"}, {"MIS", ",1000"}, {"RSD", ",4"},
      {"HEX", ",1"}, {"OCT", ",1"}, {"BYT", ",1"},     {"HEF", ",1"},    {"OCF", ",1"},    {"BYF", ",1"},
  };
  if (upperName.empty()) return {};
  for (const auto& [name, count] : counts)
    if (name == upperName) return count;
  return {};
}

int CountFormulaParameters(std::string_view e) {
  auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
  std::bitset<26> seen;
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (!isLetter(e[i])) continue;
    bool leftLetter = i > 0 && isLetter(e[i - 1]);
    bool rightLetter = i + 1 < e.size() && isLetter(e[i + 1]);
    if (!leftLetter && !rightLetter) seen.set(static_cast<std::size_t>(e[i] - 'A'));
  }
  return static_cast<int>(seen.count());
}

std::string ArgumentRequest(std::wstring_view line, std::wstring_view separators, const UserFormulaTable& formulas) {
  std::wstring_view word = LastWord(line, separators);
  if (word.empty()) return {};
  std::string upper = UppercaseAscii(WideToAnsiString(word));
  // Built-in names are tried first, so a user formula of the same name is not reached.
  if (std::string_view count = BuiltinArgumentCount(upper); !count.empty()) return upper + std::string(count);
  int index = FindUserFormula(formulas, upper);
  if (index < 0) return {};
  FormulaEntry f = ReadFormulaEntry(formulas[static_cast<std::size_t>(index)]);
  int parameters = CountFormulaParameters(UppercaseAscii(f.expression));
  // With the request empty, PadModel's Enter goes on to evaluate the line.
  if (parameters <= 0) return {};
  return upper + "," + std::to_string(parameters);
}

}  // namespace cb
