#include "engine/operator_passes.h"

#include "engine/character_lists.h"
#include "engine/decimal_arithmetic.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/function_pass.h"

namespace cb {
namespace {

constexpr std::string_view kPi = "3.1415926535897932384626433832795";
constexpr std::string_view kE = "2.718282";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes an operand may hold besides digits, "-" and the point.
bool IsSeparator(char c) { return c == ',' || c == '\'' || c == ' '; }

PassOutcome EndWith(std::string& text, std::string_view result) {
  text.assign(result);
  return PassOutcome::End;
}

PassOutcome EndWith(std::string& text, EngineError error) { return EndWith(text, EngineErrorText(error)); }

// Replaces `count` bytes from 0-based `start` by `value`; ends the evaluation
// when the text would outgrow its bound.
PassOutcome Splice(std::string& text, std::size_t start, std::size_t count, std::string_view value) {
  if (text.size() - count + value.size() > kMaxExpressionBytes) {
    return EndWith(text, EngineError::ExpressionTooLong);
  }
  text.replace(start, count, value);
  return PassOutcome::Continue;
}

// Replaces the operator at position p and both its operands by `value`.
PassOutcome SpliceOperation(std::string& text, std::size_t p, const Operands& operands, std::string_view value) {
  std::size_t start = p - 1 - operands.left.size();
  return Splice(text, start, operands.left.size() + 1 + operands.right.size(), value);
}

std::string Cleaned(std::string_view operand) {
  std::string text(operand);
  CleanNumber(text);
  return text;
}

std::size_t Find(std::string_view text, char c, std::size_t from = 0) {
  std::size_t at = text.find(c, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

// "1.#INF", "-1.#INF", "-1.#IND": what DoubleToText writes for a power that
// is no finite number.
bool IsNonFinite(std::string_view value) { return value.find('#') != std::string_view::npos; }

bool IsHexDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// Whether the "(" at byte offset `open` follows HEF and encloses hexadecimal
// digits only.
bool IsHexArgumentBracket(std::string_view text, std::size_t open, std::string_view inside) {
  return open >= 3 && text.substr(open - 3, 3) == "HEF" && IsHexDigits(inside);
}

// One operator of a two-operator pass: `first` and `second` are the
// positions of the nearer of each kind (0 when absent); an absent operator is
// absent, however long the text.
struct Chosen {
  std::size_t position = 0;
  bool isFirst = false;
};
Chosen Choose(std::size_t first, std::size_t second) {
  if (first == 0 && second == 0) return {};
  if (second == 0 || (first != 0 && first < second)) return {first, true};
  return {second, false};
}

std::size_t FindPlus(std::string_view text) { return Find(text, '+'); }
std::size_t FindTimes(std::string_view text) { return Find(text, '*'); }
std::size_t FindDivide(std::string_view text) { return Find(text, '/'); }

// The first "-" that is an operator: one in the first position, or one that
// opens a value of a list (right after ","), is a sign.
std::size_t FindMinus(std::string_view text) {
  for (std::size_t at = text.find('-', 1); at != std::string_view::npos; at = text.find('-', at + 1)) {
    if (text[at - 1] != ',') return at + 1;
  }
  return 0;
}

// The two operators of a left-to-right pass of equal rank and what each does.
struct OperatorPair {
  std::size_t (*findFirst)(std::string_view);  // position from 1, 0 when absent
  std::size_t (*findSecond)(std::string_view);
  EngineError firstError;
  EngineError secondError;
  std::string (*firstApply)(std::string_view, std::string_view);
  std::string (*secondApply)(std::string_view, std::string_view);
};

PassOutcome EvaluatePair(std::string& text, const OperatorPair& pair) {
  for (;;) {
    Chosen op = Choose(pair.findFirst(text), pair.findSecond(text));
    if (op.position == 0) return PassOutcome::Continue;
    if (!IsOperatorOperand(text, op.position, 1)) {
      return EndWith(text, op.isFirst ? pair.firstError : pair.secondError);
    }
    Operands operands = GetOperands(text, op.position);
    std::string value =
        (op.isFirst ? pair.firstApply : pair.secondApply)(Cleaned(operands.left), Cleaned(operands.right));
    if (IsErrorText(value)) return EndWith(text, value);
    if (SpliceOperation(text, op.position, operands, value) == PassOutcome::End) return PassOutcome::End;
  }
}

}  // namespace

bool IsStandaloneName(std::string_view text, std::size_t p, std::size_t length, std::string_view nameList) {
  if (!InOperatorList(CharacterAfter(text, p, length))) return false;
  if (InOperatorList(CharacterBefore(text, p))) return true;
  return p > 4 && ThreeBytesInNameList(text, p - 4, nameList);
}

bool IsOperatorOperand(std::string_view text, std::size_t p, std::size_t length) {
  // Group apostrophes beside the operator belong to its operands (1“000”*2).
  std::size_t before = p;
  while (before > 1 && text[before - 2] == '\'') --before;
  std::size_t after = p;
  while (after + length - 1 < text.size() && text[after + length - 1] == '\'') ++after;
  return InOperandList(CharacterBefore(text, before)) && InOperandList(CharacterAfter(text, after, length));
}

Operands GetOperands(std::string_view text, std::size_t p) {
  Operands operands;
  std::size_t begin = p - 1;  // 0-based index of the operator
  bool point = false;
  while (begin > 0) {
    char c = text[begin - 1];
    // A sign opens the text or a value of a list, and ends the operand.
    const bool sign = c == '-' && (begin == 1 || text[begin - 2] == ',');
    bool take = IsDigit(c) || IsSeparator(c) || (c == '.' && !point) || sign;
    if (!take) break;
    point = point || c == '.';
    --begin;
    if (sign) break;
  }
  operands.left = text.substr(begin, p - 1 - begin);
  std::size_t end = p;  // 0-based index just after the operator
  point = false;
  while (end < text.size()) {
    char c = text[end];
    bool take = IsDigit(c) || IsSeparator(c) || (c == '.' && !point) || (c == '-' && end == p);
    if (!take) break;
    point = point || c == '.';
    ++end;
  }
  operands.right = text.substr(p, end - p);
  return operands;
}

std::size_t FindBracketPartner(std::string_view text, std::size_t open) {
  // A text with no ")" after the bracket is answered by one memchr.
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

PassOutcome EvaluateBrackets(std::string& text, const std::function<EvalResult(std::string_view)>& evaluate,
                             bool& holdsTextResult) {
  // Taking the first "(" again and again is a scan from left to right: the
  // text before a replaced pair holds no "(" (an inner result never does),
  // so it is final and goes to `done` once, instead of being copied again
  // with every pair.
  std::string done;
  std::size_t from = 0;
  for (;;) {
    std::size_t open = text.find('(', from);
    if (open == std::string::npos) break;
    const std::size_t partner = FindBracketPartner(text, open);
    if (partner == std::string::npos) return EndWith(text, EngineError::BracketMismatch);
    const std::string_view inside = std::string_view(text).substr(open + 1, partner - open - 1);
    // Hexadecimal digits in HEF's bracket are its argument as written: the
    // level below would take a lone E for the constant e.
    EvalResult inner =
        IsHexArgumentBracket(text, open, inside) ? EvalResult{std::string(inside), EvalKind::Text} : evaluate(inside);
    if (IsErrorText(inner.text)) return EndWith(text, inner.text);
    done.append(text, from, open - from);
    if (done.size() + inner.text.size() + (text.size() - partner - 1) > kMaxExpressionBytes) {
      return EndWith(text, EngineError::ExpressionTooLong);
    }
    holdsTextResult = done.empty() && partner + 1 == text.size() && inner.kind == EvalKind::Text;
    done += inner.text;
    from = partner + 1;
  }
  if (from > 0) {
    done.append(text, from, std::string::npos);
    text = std::move(done);
  }
  return PassOutcome::Continue;
}

PassOutcome ReplaceConstants(std::string& text, std::string_view nameList) {
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find("PI", from);
    if (at == std::string::npos) break;
    from = at + 1;
    if (IsStandaloneName(text, at + 1, 2, nameList) && Splice(text, at, 2, kPi) == PassOutcome::End) {
      return PassOutcome::End;
    }
  }
  // An E inside a HEF argument (0x1E is HEF1E) is a digit. The arguments are
  // found once; each E replaced before them moves them by `shift` bytes.
  const std::vector<HexArgumentSpan> hex = FindHexArguments(text, nameList);
  std::size_t next = 0;
  std::size_t shift = 0;
  from = 0;
  for (;;) {
    std::size_t at = text.find('E', from);
    if (at == std::string::npos) break;
    from = at + 1;
    const std::size_t unshifted = at - shift;
    while (next < hex.size() && hex[next].end <= unshifted) ++next;
    if (next < hex.size() && hex[next].begin <= unshifted) continue;
    if (IsStandaloneName(text, at + 1, 1, nameList)) {
      if (Splice(text, at, 1, kE) == PassOutcome::End) return PassOutcome::End;
      shift += kE.size() - 1;
      from = at + kE.size();
    }
  }
  return PassOutcome::Continue;
}

PassOutcome EvaluatePowers(std::string& text) {
  for (;;) {
    std::size_t p = Find(text, '^');
    if (p == 0) return PassOutcome::Continue;
    if (!IsOperatorOperand(text, p, 1)) return EndWith(text, EngineError::PowerOperand);
    Operands operands = GetOperands(text, p);
    std::string base = Cleaned(operands.left);
    std::string value = DecimalPower(base, Cleaned(operands.right));
    if (IsErrorText(value) || value.find("e+") != std::string::npos) return EndWith(text, value);
    if (IsNonFinite(value)) {
      return EndWith(text, value.find("INF") != std::string::npos ? EngineError::PowerExponentTooLong
                                                                  : EngineError::PowerNotANumber);
    }
    // A power below 0.0001 comes in E notation with "e-"; its "-" would meet
    // the sums pass as an operator beside the letter e, so it goes in as digits.
    ExpandExponent(value);
    if (SpliceOperation(text, p, operands, value) == PassOutcome::End) return PassOutcome::End;
  }
}

PassOutcome EvaluatePercent(std::string& text) {
  for (;;) {
    std::size_t p = Find(text, '%');
    if (p == 0) return PassOutcome::Continue;
    if (!InOperandList(static_cast<unsigned char>(text[0]))) {
      return EndWith(text, EngineError::DivideOperand);
    }
    Operands operands = GetOperands(text, p);
    std::string value = DecimalDivide(Cleaned(operands.left), "100");
    std::size_t start = p - 1 - operands.left.size();
    if (Splice(text, start, operands.left.size() + 1, value) == PassOutcome::End) return PassOutcome::End;
  }
}

PassOutcome EvaluateProducts(std::string& text) {
  static constexpr OperatorPair kProducts = {
      FindTimes, FindDivide, EngineError::MultiplyOperand, EngineError::DivideOperand, DecimalMultiply, DecimalDivide};
  return EvaluatePair(text, kProducts);
}

PassOutcome EvaluateSums(std::string& text) {
  static constexpr OperatorPair kSums = {
      FindPlus, FindMinus, EngineError::AddOperand, EngineError::SubtractOperand, DecimalAdd, DecimalSubtract};
  return EvaluatePair(text, kSums);
}

}  // namespace cb
