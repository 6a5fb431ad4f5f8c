#include "engine/operator_passes.h"

#include <algorithm>

#include "engine/character_lists.h"
#include "engine/decimal_arithmetic.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/function_pass.h"
#include "engine/scratch_buffers.h"
#include "engine/signs.h"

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

// Index of the first byte of `text` that is one of `bytes` (one or two
// bytes: a pass's operators), npos when none; a loop beats find_first_of,
// which calls memchr on the set for every byte.
std::size_t FindOperatorByte(std::string_view text, std::string_view bytes) {
  const char first = bytes[0];
  const char second = bytes.back();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == first || text[i] == second) return i;
  }
  return std::string_view::npos;
}

// Bytes that may continue an operand after its first byte: digits, the
// point and the group separators.
bool IsOperandByte(char c) { return (c >= '0' && c <= '9') || c == '.' || IsSeparator(c); }

// The working text of a pass that takes its operators or names from left to
// right, rebuilt in one forward sweep: `done` is the text as it now stands
// from its beginning up to the sweep (untouched bytes and spliced values),
// `rest` the untouched end of the text the pass began with. A splice rewrites
// only the end of `done`, so n operators cost one copy of the line, not n.
// Every test of a pass reads `done`, which at each step holds all the bytes
// the test looks at, exactly as the text would stand after splicing in place.
class SweptText {
 public:
  // A short text is done whole from the start and spliced where it stands:
  // its splices move only its own few bytes, and a sweep would cost more
  // than it saves.
  explicit SweptText(std::string& text) : text_(text), done_(text.size() <= kShortText ? text : *built_) {
    if (&done_ == &text_) return;
    // The text's memory becomes the source and a borrowed buffer takes its
    // place, so nothing is allocated or freed here; the end swaps them back.
    source_->swap(text);
    rest_ = *source_;
    built_->reserve(source_->size());
  }
  SweptText(const SweptText&) = delete;
  SweptText& operator=(const SweptText&) = delete;

  const std::string& Done() const { return done_; }
  std::string_view Rest() const { return rest_; }

  // Moves up to `count` bytes from the beginning of the rest to done.
  void Take(std::size_t count) {
    count = std::min(count, rest_.size());
    done_.append(rest_.substr(0, count));
    rest_.remove_prefix(count);
  }

  // Makes done hold byte `index` of the text, when the text has one.
  void TakeThrough(std::size_t index) {
    if (index >= done_.size()) Take(index + 1 - done_.size());
  }

  // Makes done hold what GetOperands and IsOperatorOperand read after the
  // operator at 0-based `at`: the byte after it (a sign may stand there), the
  // operand bytes that follow and the first byte that is none (or the end).
  void TakeRightOperand(std::size_t at) {
    if (rest_.empty()) return;
    TakeThrough(at + 1);
    std::size_t i = at + 2;
    while (i < done_.size() && IsOperandByte(done_[i])) ++i;
    if (i < done_.size() || rest_.empty()) return;
    std::size_t end = 0;
    while (end < rest_.size() && IsOperandByte(rest_[end])) ++end;
    Take(end + 1);
  }

  // The first `needle` at or after 0-based `from` of the text as it now
  // stands (`from` within done), or npos; done may hold only its beginning.
  std::size_t Find(std::string_view needle, std::size_t from) const {
    const std::size_t inDone = done_.find(needle, from);
    if (inDone != std::string::npos) return inDone;
    // A match that begins in done and ends in the rest.
    for (std::size_t at = std::max(from, done_.size() - std::min(done_.size(), needle.size() - 1)); at < done_.size();
         ++at) {
      const std::size_t head = done_.size() - at;
      if (std::string_view(done_).substr(at) == needle.substr(0, head) &&
          rest_.substr(0, needle.size() - head) == needle.substr(head)) {
        return at;
      }
    }
    const std::size_t inRest = rest_.find(needle, from > done_.size() ? from - done_.size() : 0);
    return inRest == std::string_view::npos ? std::string::npos : done_.size() + inRest;
  }

  // Replaces `count` bytes of done from 0-based `start` by `value`; ends the
  // evaluation when the whole text would outgrow its bound. A negative value
  // right after a sign takes the sign's place without either ("2*-" and
  // "-6" give "2*6"), so the text still means the value.
  PassOutcome Splice(std::size_t start, std::size_t count, std::string_view value) {
    if (SignsMeet(std::string_view(done_).substr(0, start), value)) {
      --start;
      ++count;
      value.remove_prefix(1);
    }
    if (done_.size() - count + value.size() + rest_.size() > kMaxExpressionBytes) {
      return EndWith(text_, EngineError::ExpressionTooLong);
    }
    done_.replace(start, count, value);
    return PassOutcome::Continue;
  }

  // The sweep is over: the text becomes done and the rest.
  PassOutcome Finish() {
    if (&done_ != &text_) {
      done_.append(rest_);
      text_.swap(done_);
    }
    return PassOutcome::Continue;
  }

 private:
  static constexpr std::size_t kShortText = 128;

  std::string& text_;
  scratch::Text source_;  // a long text as the pass found it
  scratch::Text built_;   // a long text's done
  std::string_view rest_;
  std::string& done_;
};

// Replaces the operator at position p of done and both its operands by `value`.
PassOutcome SpliceOperation(SweptText& swept, std::size_t p, const Operands& operands, std::string_view value) {
  std::size_t start = p - 1 - operands.left.size();
  return swept.Splice(start, operands.left.size() + 1 + operands.right.size(), value);
}

// An operand without its group separators: the operand itself when it has
// none (most have none), else a copy cleaned in `store`.
std::string_view Cleaned(std::string_view operand, std::string& store) {
  if (std::none_of(operand.begin(), operand.end(), IsSeparator)) return operand;
  store.assign(operand);
  return CleanNumber(store);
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

// Finders of the operators of a pass in a text from 0-based `from`: the
// position from 1 of the first one, 0 when there is none.
std::size_t FindPlus(std::string_view text, std::size_t from) { return Find(text, '+', from); }
std::size_t FindTimes(std::string_view text, std::size_t from) { return Find(text, '*', from); }
std::size_t FindDivide(std::string_view text, std::size_t from) { return Find(text, '/', from); }

// The first "-" that is an operator: one in the first position, or one that
// opens a value of a list (right after ","), is a sign.
std::size_t FindMinus(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find('-', std::max<std::size_t>(from, 1)); at != std::string_view::npos;
       at = text.find('-', at + 1)) {
    if (text[at - 1] != ',') return at + 1;
  }
  return 0;
}

// The leftmost operator of a pass, with done holding it and its right
// operand. `find` looks for the pass's operators (written with `bytes`) in
// done from `from`, before which done holds none of them; where done holds
// none at all, the rest is taken in up to its next operator byte. Position 0
// when the text holds no operator of the pass.
template <typename FindIn>
Chosen NextOperator(SweptText& swept, std::size_t& from, std::string_view bytes, FindIn find) {
  for (;;) {
    const Chosen op = find(std::string_view(swept.Done()), from);
    if (op.position != 0) {
      swept.TakeRightOperand(op.position - 1);
      return op;
    }
    const std::size_t next = FindOperatorByte(swept.Rest(), bytes);
    if (next == std::string_view::npos) return {};
    from = swept.Done().size();
    swept.Take(next + 1);
  }
}

// The two operators of a left-to-right pass of equal rank and what each does.
struct OperatorPair {
  std::string_view bytes;  // both operators
  std::size_t (*findFirst)(std::string_view, std::size_t);
  std::size_t (*findSecond)(std::string_view, std::size_t);
  EngineError firstError;
  EngineError secondError;
  void (*firstApply)(std::string_view, std::string_view, std::string&);
  void (*secondApply)(std::string_view, std::string_view, std::string&);
};

PassOutcome EvaluatePair(std::string& text, const OperatorPair& pair) {
  SweptText swept(text);
  scratch::Text left, right, value;
  const auto findPair = [&pair](std::string_view done, std::size_t from) {
    return Choose(pair.findFirst(done, from), pair.findSecond(done, from));
  };
  for (std::size_t from = 0;;) {
    const Chosen op = NextOperator(swept, from, pair.bytes, findPair);
    if (op.position == 0) return swept.Finish();
    const std::string& done = swept.Done();
    if (!IsOperatorOperand(done, op.position, 1)) {
      return EndWith(text, op.isFirst ? pair.firstError : pair.secondError);
    }
    const Operands operands = GetOperands(done, op.position);
    (op.isFirst ? pair.firstApply : pair.secondApply)(Cleaned(operands.left, *left), Cleaned(operands.right, *right),
                                                      *value);
    if (IsErrorText(*value)) return EndWith(text, *value);
    if (SpliceOperation(swept, op.position, operands, *value) == PassOutcome::End) return PassOutcome::End;
    from = op.position - 1 - operands.left.size();
  }
}

// The finder of a pass with one operator.
template <char Operator>
Chosen FindSingle(std::string_view text, std::size_t from) {
  return {Find(text, Operator, from), true};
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
    // A sign belongs to the factor after it, and ends the operand.
    const bool sign = c == '-' && IsSignAt(text, begin - 1);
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
  scratch::Text doneStore;
  std::string& done = *doneStore;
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
    // Once spliced in (or ended on), the inner level's text has served its
    // purpose: its memory goes back to serve the next.
    scratch::Borrowed<std::string> innerStore(std::move(inner.text));
    const std::string& innerText = *innerStore;
    if (IsErrorText(innerText)) return EndWith(text, innerText);
    done.append(text, from, open - from);
    std::string_view value = innerText;
    // "-(-2)" is 2: a negative value cancels the sign before its bracket.
    if (SignsMeet(done, value)) {
      done.pop_back();
      value.remove_prefix(1);
    }
    if (done.size() + value.size() + (text.size() - partner - 1) > kMaxExpressionBytes) {
      return EndWith(text, EngineError::ExpressionTooLong);
    }
    holdsTextResult = done.empty() && partner + 1 == text.size() && inner.kind == EvalKind::Text;
    done += value;
    from = partner + 1;
  }
  if (from > 0) {
    done.append(text, from, std::string::npos);
    text.swap(done);
  }
  return PassOutcome::Continue;
}

PassOutcome ReplaceConstants(std::string& text, std::string_view nameList) {
  if (text.find("PI") != std::string::npos) {
    SweptText swept(text);
    for (std::size_t from = 0;;) {
      const std::size_t at = swept.Find("PI", from);
      if (at == std::string::npos) break;
      from = at + 1;
      swept.TakeThrough(at + 2);
      if (IsStandaloneName(swept.Done(), at + 1, 2, nameList) && swept.Splice(at, 2, kPi) == PassOutcome::End) {
        return PassOutcome::End;
      }
    }
    swept.Finish();
  }
  if (text.find('E') == std::string::npos) return PassOutcome::Continue;
  // An E inside a HEF argument (0x1E is HEF1E) is a digit. The arguments are
  // found once; each E replaced before them moves them by `shift` bytes.
  const std::vector<HexArgumentSpan> hex = FindHexArguments(text, nameList);
  SweptText swept(text);
  std::size_t next = 0;
  std::size_t shift = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = swept.Find("E", from);
    if (at == std::string::npos) break;
    from = at + 1;
    const std::size_t unshifted = at - shift;
    while (next < hex.size() && hex[next].end <= unshifted) ++next;
    if (next < hex.size() && hex[next].begin <= unshifted) continue;
    swept.TakeThrough(at + 1);
    if (IsStandaloneName(swept.Done(), at + 1, 1, nameList)) {
      if (swept.Splice(at, 1, kE) == PassOutcome::End) return PassOutcome::End;
      shift += kE.size() - 1;
      from = at + kE.size();
    }
  }
  return swept.Finish();
}

PassOutcome EvaluatePowers(std::string& text) {
  if (text.find('^') == std::string::npos) return PassOutcome::Continue;
  SweptText swept(text);
  for (std::size_t from = 0;;) {
    const std::size_t p = NextOperator(swept, from, "^", FindSingle<'^'>).position;
    if (p == 0) return swept.Finish();
    const std::string& done = swept.Done();
    if (!IsOperatorOperand(done, p, 1)) return EndWith(text, EngineError::PowerOperand);
    const Operands operands = GetOperands(done, p);
    scratch::Text base, exponent;
    std::string value = DecimalPower(Cleaned(operands.left, *base), Cleaned(operands.right, *exponent));
    if (IsErrorText(value) || value.find("e+") != std::string::npos) return EndWith(text, value);
    if (IsNonFinite(value)) {
      return EndWith(text, value.find("INF") != std::string::npos ? EngineError::PowerExponentTooLong
                                                                  : EngineError::PowerNotANumber);
    }
    // A power below 0.0001 comes in E notation with "e-"; its "-" would meet
    // the sums pass as an operator beside the letter e, so it goes in as digits.
    ExpandExponent(value);
    if (SpliceOperation(swept, p, operands, value) == PassOutcome::End) return PassOutcome::End;
    from = p - 1 - operands.left.size();
  }
}

PassOutcome EvaluatePercent(std::string& text) {
  if (text.find('%') == std::string::npos) return PassOutcome::Continue;
  SweptText swept(text);
  for (std::size_t from = 0;;) {
    const std::size_t p = NextOperator(swept, from, "%", FindSingle<'%'>).position;
    if (p == 0) return swept.Finish();
    const std::string& done = swept.Done();
    if (!InOperandList(static_cast<unsigned char>(done[0]))) return EndWith(text, EngineError::DivideOperand);
    const Operands operands = GetOperands(done, p);
    scratch::Text operand;
    std::string value = DecimalDivide(Cleaned(operands.left, *operand), "100");
    const std::size_t start = p - 1 - operands.left.size();
    if (swept.Splice(start, operands.left.size() + 1, value) == PassOutcome::End) return PassOutcome::End;
    from = start;
  }
}

PassOutcome EvaluateProducts(std::string& text) {
  static constexpr OperatorPair kProducts = {
      "*/",         FindTimes, FindDivide, EngineError::MultiplyOperand, EngineError::DivideOperand, DecimalMultiply,
      DecimalDivide};
  return EvaluatePair(text, kProducts);
}

PassOutcome EvaluateSums(std::string& text) {
  static constexpr OperatorPair kSums = {
      "+-", FindPlus, FindMinus, EngineError::AddOperand, EngineError::SubtractOperand, DecimalAdd, DecimalSubtract};
  return EvaluatePair(text, kSums);
}

}  // namespace cb
