#include "engine/eval_expression.h"

#include <optional>

#include "engine/decimal_arithmetic.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/formula_entry.h"
#include "engine/function_pass.h"
#include "engine/normalize_expression.h"
#include "engine/operator_passes.h"
#include "engine/scratch_buffers.h"
#include "engine/signs.h"
#include "engine/user_formula.h"

namespace cb {
namespace {

constexpr std::size_t kResultFractionDigits = 200;

EvalResult ErrorResult(EngineError error) { return {std::string(EngineErrorText(error)), EvalKind::Error}; }

// A pass ended this level: its text is an error or a power's overflow.
EvalResult EndedResult(std::string text) {
  EvalKind kind = IsErrorText(text) ? EvalKind::Error : EvalKind::Overflow;
  return {std::move(text), kind};
}

// Runs one of the passes that leave a named function's text in place only
// while they do not change it.
template <typename Pass>
bool RunKeepingText(std::string& text, bool& holdsTextResult, Pass pass) {
  std::string before = holdsTextResult ? text : std::string();
  PassOutcome outcome = pass(text);
  if (holdsTextResult && text != before) holdsTextResult = false;
  return outcome == PassOutcome::End;
}

// The kind of a text that went through every step. An unreduced text that
// holds "错误" (typed by the user) is an error too, so that the kind never
// disagrees with the test callers apply to the text.
EvalKind FinishedKind(const std::string& text, bool holdsTextResult) {
  if (IsErrorText(text)) return EvalKind::Error;
  if (!holdsTextResult && IsNumberText(text)) return EvalKind::Number;
  return EvalKind::Text;
}

// One number that TrimNumber is meant for: a NumberText ("0.50", "007",
// ".5"), one with a bare trailing point ("5."), or a sign or point alone.
bool IsPlainNumber(std::string_view text) {
  if (!text.empty() && text.back() == '.' && text.find('.') + 1 == text.size()) text.remove_suffix(1);
  return text.empty() || text == "-" || IsNumberText(text);
}

bool IsNegativeZero(std::string_view text) {
  return text.size() > 1 && text.front() == '-' && IsNumberText(text) &&
         text.find_first_of("123456789") == std::string_view::npos;
}

// Quick tests that let a line skip a pass that cannot change it, which most
// typed lines allow: the two sweeps look at every position of the text.
//
// A user formula's name in the text is a run of bytes other than the
// separators "()+-*/^0123456789. ,"; a text of separators alone names none.
struct SeparatorBytes {
  bool byte[256] = {};
  constexpr SeparatorBytes() {
    for (char c : std::string_view("()+-*/^0123456789. ,")) byte[static_cast<unsigned char>(c)] = true;
  }
};
constexpr SeparatorBytes kSeparatorBytes;

bool MayNameFormula(std::string_view text) {
  for (char c : text) {
    if (!kSeparatorBytes.byte[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

// Every built-in function's name is three letters "A" to "Z", and the
// constants are "PI" and "E".
bool HasLetter(std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

// The formulas of one line, read when a level first needs them (most lines
// name none) and then kept for every level: they cannot change during an
// evaluation.
class LineFormulas {
 public:
  explicit LineFormulas(FormulaTexts texts) : texts_(texts) {}
  const UserFormulaList& Get() {
    if (!list_) list_ = ReadUserFormulas(texts_);
    return *list_;
  }

 private:
  FormulaTexts texts_;
  std::optional<UserFormulaList> list_;
};

EvalResult Evaluate(std::string_view input, LineFormulas& formulas, int depth) {
  if (depth > kMaxBracketDepth) return ErrorResult(EngineError::BracketsTooDeep);
  if (input.size() > kMaxExpressionBytes) return ErrorResult(EngineError::ExpressionTooLong);
  // A working text borrowed from the thread's buffers. A result moves it out
  // (the bracket pass gives an inner level's back, and EvalExpression the
  // outermost one's); an error ends the borrow and gives it back here.
  scratch::Borrowed<std::string> working;
  std::string& text = *working;
  text.assign(input);
  UppercaseExpression(text);

  for (int sweep = 1;; ++sweep) {
    NormalizeExpression(text);
    if (HoldsNegativeWord(text) && !TakeNegativeWords(text, formulas.Get().formulas)) {
      return ErrorResult(EngineError::SubtractOperand);
    }
    // Signs that stand together, typed ("Ssa(3,--4)") or from a formula's
    // expression ("-a" with a = -3), cancel in pairs.
    FoldSigns(text);
    if (!MayNameFormula(text)) break;
    PassOutcome outcome = ExpandUserFormula(text, formulas.Get());
    if (outcome == PassOutcome::End) return EndedResult(std::move(text));
    if (text.size() > kMaxExpressionBytes) return ErrorResult(EngineError::ExpressionTooLong);
    if (outcome != PassOutcome::Repeat) break;
    if (sweep >= kMaxFormulaSweeps) return ErrorResult(EngineError::FormulaExpansionTooDeep);
  }

  bool holdsTextResult = false;
  auto inner = [&formulas, depth](std::string_view part) { return Evaluate(part, formulas, depth + 1); };
  if (EvaluateBrackets(text, inner, holdsTextResult) == PassOutcome::End) {
    return EndedResult(std::move(text));
  }
  const auto constants = [&formulas](std::string& t) { return ReplaceConstants(t, formulas.Get().nameList); };
  if ((HasLetter(text) && RunKeepingText(text, holdsTextResult, constants)) ||
      RunKeepingText(text, holdsTextResult, EvaluatePowers)) {
    return EndedResult(std::move(text));
  }
  if (HasLetter(text)) {
    // The sweep marks a text it splices in; a bracket's text that was already
    // the whole line stays marked only while the sweep leaves it alone.
    const std::string before = holdsTextResult ? text : std::string();
    const bool held = holdsTextResult;
    holdsTextResult = false;
    if (EvaluateFunctions(text, formulas.Get().nameList, holdsTextResult) == PassOutcome::End) {
      return EndedResult(std::move(text));
    }
    if (held && text == before) holdsTextResult = true;
  }
  if (text.size() > kMaxExpressionBytes) return ErrorResult(EngineError::ExpressionTooLong);
  if (RunKeepingText(text, holdsTextResult, EvaluatePercent) ||
      RunKeepingText(text, holdsTextResult, EvaluateProducts) || RunKeepingText(text, holdsTextResult, EvaluateSums)) {
    return EndedResult(std::move(text));
  }
  FinishResult(text);
  const EvalKind kind = FinishedKind(text, holdsTextResult);
  return {std::move(text), kind};
}

}  // namespace

EvalResult EvalExpression(std::string_view text, FormulaTexts formulas) {
  const scratch::Evaluation evaluation;
  LineFormulas lineFormulas(formulas);
  EvalResult working = Evaluate(text, lineFormulas, 0);
  // The caller gets a text of its own size; the working text's memory stays
  // with the thread for the next evaluation.
  EvalResult result{std::string(working.text), working.kind};
  scratch::Give(std::move(working.text));
  return result;
}

void UppercaseExpression(std::string& text) {
  for (char& c : text) c = UppercaseAsciiByte(c);
}

void FinishResult(std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
  // Only one plain number is cut and trimmed: a list left in a bracket
  // ("1.5,20", "0,5") must reach its function with every digit, and a long
  // solver answer must not lose its tail.
  if (!IsPlainNumber(text)) return;
  std::size_t point = text.find('.');
  if (point != std::string::npos && text.size() - point - 1 >= kResultFractionDigits) {
    text.resize(point + 1 + kResultFractionDigits);
  }
  // The magnitude is trimmed and the sign put back: TrimNumber stops at a
  // sign, and would make "-.0" a lone "-".
  if (text.size() > 1 && text.front() == '-') {
    text.erase(0, 1);
    TrimNumber(text);
    text.insert(0, 1, '-');
  } else {
    TrimNumber(text);
  }
  if (IsNegativeZero(text)) text.assign(1, '0');
}

}  // namespace cb
