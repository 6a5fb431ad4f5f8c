#include "engine/user_formula.h"

#include <array>
#include <vector>

#include "engine/character_lists.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/formula_entry.h"
#include "engine/function_pass.h"
#include "engine/operator_passes.h"

namespace cb {
namespace {

// Bytes that end a name in the expression text.
bool IsSeparator(char c) { return std::string_view("()+-*/^0123456789. ,").find(c) != std::string_view::npos; }

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Whether `spelled`, upper-cased as UppercaseAscii does it, equals `upper`.
bool UppercaseEquals(std::string_view spelled, std::string_view upper) {
  if (spelled.size() != upper.size()) return false;
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    if (UppercaseAsciiByte(spelled[i]) != upper[i]) return false;
  }
  return true;
}

std::string ArgumentError(const UserFormula& formula) {
  return "\xD7\xD4\xB6\xA8\xBA\xAF\xCA\xFD" + std::string(formula.name) +  // 自定函数
         "\xB5\xC4\xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3";                       // 的参数错误
}

enum class Expansion { Done, ArgumentError, TooLong };

// The formula's expression with each parameter letter replaced by its
// argument. Stops at a letter that has no argument, and before the
// expression outgrows the working text's bound (long arguments put in for
// many letters would otherwise take memory without limit).
Expansion PutInArguments(const UserFormula& formula, std::string_view arguments, std::string& out) {
  constexpr std::size_t kSlots = 26;
  std::array<std::string_view, kSlots> slots{};
  std::size_t filled = 0;
  if (!arguments.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = arguments.find(',', start);
      const std::string_view piece =
          arguments.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      // An empty piece after the last comma is not counted.
      if (comma == std::string_view::npos && piece.empty()) break;
      if (filled == kSlots) return Expansion::ArgumentError;
      slots[filled++] = piece;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  out = UppercaseAscii(formula.expression);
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

UserFormulaList ReadUserFormulas(FormulaTexts formulas) {
  UserFormulaList list;
  list.nameList = kBuiltinFunctionTable;
  ForEachFormulaEntry(formulas, [&list](std::size_t, const FormulaEntry& entry) {
    list.nameList += UppercaseAscii(entry.name);
    list.nameList += ',';
    list.formulas.push_back({entry.name, entry.expression});
    return true;
  });
  return list;
}

std::string BuildNameList(FormulaTexts formulas) { return ReadUserFormulas(formulas).nameList; }

PassOutcome ExpandUserFormula(std::string& text, const UserFormulaList& formulas) {
  const std::vector<UserFormula>& list = formulas.formulas;
  if (list.empty()) return PassOutcome::Continue;
  const std::string& names = formulas.nameList;
  bool replaced = false;
  for (std::size_t pos = text.size(); pos-- > 0;) {
    if (pos > 0 && !IsSeparator(text[pos - 1])) continue;  // inside a name
    std::size_t end = pos;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end == pos) continue;
    const std::string name = UppercaseAscii(std::string_view(text).substr(pos, end - pos));
    const UserFormula* formula = nullptr;
    for (const UserFormula& f : list) {
      if (UppercaseEquals(f.name, name)) {
        formula = &f;
        break;
      }
    }
    if (formula == nullptr) continue;
    if (!IsFunctionCall(text, pos + 1, name.size(), names)) continue;

    if (end < text.size() && text[end] == '(') {
      const std::size_t partner = FindBracketPartner(text, end);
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
