#include "engine/user_formula.h"

#include <array>
#include <vector>

#include "engine/character_lists.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/eval_expression.h"
#include "engine/function_pass.h"

namespace cb {
namespace {

// Bytes that end a name in the expression text.
bool IsSeparator(char c) {
  return std::string_view("()+-*/^0123456789. ,").find(c) != std::string_view::npos;
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Upper-cased byte by byte, as the evaluator's first step treats typed text,
// so that names compare the same way.
std::string Uppercased(std::string_view text) {
  std::string out(text);
  UppercaseExpression(out);
  return out;
}

bool IsLeadByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x81 && u <= 0xFE;
}

std::size_t FindBar(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '|') return i;
    if (IsLeadByte(text[i])) ++i;
  }
  return std::string_view::npos;
}

struct Formula {
  std::string spelled_name;  // as the entry spells it, for the error text
  std::string name;          // upper-cased
  std::string expression;    // upper-cased
};

std::vector<Formula> ReadFormulas(FormulaTexts formulas) {
  std::vector<Formula> list;
  for (const std::string& text : formulas) {
    if (text.empty()) break;
    const FormulaEntry entry = ReadFormulaEntry(text);
    if (!entry.valid) continue;
    list.push_back(Formula{std::string(entry.name), Uppercased(entry.name),
                           Uppercased(entry.expression)});
  }
  return list;
}

// The partner of the "(" at `open`, found as the bracket pass finds it;
// npos when there is none. Called once per expanded call with a bracket, so
// it is kept to a plain pointer walk, and a text with no ")" after the
// bracket is answered by one memchr.
std::size_t FindPartner(std::string_view text, std::size_t open) {
  if (text.find(')', open + 1) == std::string_view::npos) return std::string_view::npos;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  int depth = 0;
  for (const char* c = begin + open + 1; c != end; ++c) {
    if (*c == ')') {
      if (depth == 0) return static_cast<std::size_t>(c - begin);
      --depth;
    } else if (*c == '(') {
      ++depth;
    }
  }
  return std::string_view::npos;
}

std::string ArgumentError(const Formula& formula) {
  return "\xD7\xD4\xB6\xA8\xBA\xAF\xCA\xFD" + formula.spelled_name +   // 自定函数
         "\xB5\xC4\xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3";                    // 的参数错误
}

enum class Expansion { Done, ArgumentError, TooLong };

// The formula's expression with each parameter letter replaced by its
// argument. Stops at a letter that has no argument, and before the
// expression outgrows the working text's bound (long arguments put in for
// many letters would otherwise take memory without limit).
Expansion PutInArguments(const Formula& formula, std::string_view arguments, std::string& out) {
  constexpr std::size_t kSlots = 26;
  std::array<std::string_view, kSlots> slots{};
  std::size_t filled = 0;
  if (!arguments.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = arguments.find(',', start);
      const std::string_view piece = arguments.substr(
          start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      // An empty piece after the last comma is not counted.
      if (comma == std::string_view::npos && piece.empty()) break;
      if (filled == kSlots) return Expansion::ArgumentError;
      slots[filled++] = piece;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  out = formula.expression;
  // From the last byte to the first, so that a replacement never moves a
  // byte still to be examined.
  for (std::size_t i = out.size(); i-- > 0;) {
    if (!IsUpperLetter(out[i])) continue;
    if (i > 0 && IsUpperLetter(out[i - 1])) continue;
    if (i + 1 < out.size() && IsUpperLetter(out[i + 1])) continue;
    const std::string_view value = slots[static_cast<std::size_t>(out[i] - 'A')];
    if (value.empty()) return Expansion::ArgumentError;
    if (out.size() + value.size() > kMaxExpressionBytes) return Expansion::TooLong;
    out.replace(i, 1, value);
  }
  return Expansion::Done;
}

}  // namespace

FormulaEntry ReadFormulaEntry(std::string_view text) {
  FormulaEntry entry;
  const std::size_t first = FindBar(text, 0);
  if (first == std::string_view::npos) return entry;
  entry.valid = true;
  entry.name = text.substr(0, first);
  const std::size_t second = FindBar(text, first + 1);
  entry.expression = second == std::string_view::npos
                         ? text.substr(first + 1)
                         : text.substr(first + 1, second - first - 1);
  return entry;
}

PassOutcome ExpandUserFormula(std::string& text, FormulaTexts formulas) {
  const std::vector<Formula> list = ReadFormulas(formulas);
  if (list.empty()) return PassOutcome::Continue;
  const std::string names = BuildNameList(formulas);
  bool replaced = false;
  for (std::size_t pos = text.size(); pos-- > 0;) {
    if (pos > 0 && !IsSeparator(text[pos - 1])) continue;  // inside a name
    std::size_t end = pos;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end == pos) continue;
    const std::string name = Uppercased(std::string_view(text).substr(pos, end - pos));
    const Formula* formula = nullptr;
    for (const Formula& f : list) {
      if (f.name == name) {
        formula = &f;
        break;
      }
    }
    if (formula == nullptr) continue;
    if (!IsFunctionCall(text, pos + 1, name.size(), names)) continue;

    if (end < text.size() && text[end] == '(') {
      const std::size_t partner = FindPartner(text, end);
      if (partner != std::string::npos) text.erase(partner, 1);
      text.erase(end, 1);
    }
    const std::string_view arguments = GetFunctionArgument(text, end + 1);
    std::string expanded;
    const Expansion expansion = PutInArguments(*formula, arguments, expanded);
    if (expansion == Expansion::ArgumentError) {
      text = ArgumentError(*formula);
      return PassOutcome::End;
    }
    if (expansion == Expansion::TooLong ||
        text.size() - name.size() - arguments.size() + expanded.size() + 2 > kMaxExpressionBytes) {
      text = EngineErrorText(EngineError::ExpressionTooLong);
      return PassOutcome::End;
    }
    text.replace(pos, name.size() + arguments.size(), "(" + expanded + ")");
    replaced = true;
  }
  return replaced ? PassOutcome::Repeat : PassOutcome::Continue;
}

}  // namespace cb
