#include "engine/function_pass.h"

#include <cmath>

#include "engine/base_conversion.h"
#include "engine/character_lists.h"
#include "engine/date_functions.h"
#include "engine/decimal_arithmetic.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/function_errors.h"
#include "engine/list_functions.h"
#include "common/core/number_text.h"
#include "engine/signs.h"
#include "engine/solver24.h"

namespace cb {
namespace {

// Lists of characters: a byte belongs to a list when the byte followed by ","
// occurs in it; no byte at all (past the end of the text) belongs to every list.
constexpr std::string_view kCallFollowList = "0,1,2,3,4,5,6,7,8,9,-,.,(,+,*,/,),^,";
constexpr std::string_view kHexFollowList = "A,B,C,E,F,D,0,1,2,3,4,5,6,7,8,9,-,.,(,+,*,/,),^,";

bool InFollowList(std::string_view list, int byte) {
  if (byte == kNoCharacter) return true;
  const char item[2] = {static_cast<char>(byte), ','};
  return list.find(std::string_view(item, 2)) != std::string_view::npos;
}

bool IsCallWith(std::string_view text, std::size_t p, std::size_t length, std::string_view nameList,
                std::string_view followList) {
  if (!InFollowList(followList, CharacterAfter(text, p, length))) return false;
  if (InOperatorList(CharacterBefore(text, p))) return true;
  return p > 3 && ThreeBytesInNameList(text, p - 3, nameList);
}

// The argument list from position p: digits, one point per comma-separated
// value, ",", "'" and a "-" opening a value; for HEF also "A" to "F" but no
// blank, for every other function also blanks.
std::string_view ReadArgument(std::string_view text, std::size_t p, bool hex) {
  if (p < 1 || p > text.size()) return std::string_view();
  const std::size_t start = p - 1;
  std::size_t end = start;
  bool point_taken = false;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if ((c >= '0' && c <= '9') || c == '\'') continue;
    if (hex ? (c >= 'A' && c <= 'F') : c == ' ') continue;
    // Each value of a list may carry its own point (PJS(1.5,2.5)).
    if (c == ',') {
      point_taken = false;
      continue;
    }
    if (c == '.' && !point_taken) {
      point_taken = true;
      continue;
    }
    // A sign opens the argument or any value of a list (PJS(5,-3)).
    if (c == '-' && (end == start || text[end - 1] == ',')) continue;
    break;
  }
  return text.substr(start, end - start);
}

enum class Builtin {
  Sin,
  Cos,
  Tan,
  Log,
  Abs,
  Atn,
  Exp,
  Fix,
  Int,
  Sgn,
  Sqr,
  Wda,
  Dad,
  Ddf,
  Pjs,
  Mxs,
  Mis,
  Rsd,
  Hex,
  Hef,
  Oct,
  Ocf,
  Byt,
  Byf,
  None
};

struct BuiltinName {
  std::string_view upper;
  std::string_view title;  // as the error texts spell it
  // The result is a text, not a number, even where it looks like one: base
  // digits ("101" from BYT5), a date, the solver's list.
  bool givesText = false;
};

constexpr BuiltinName kBuiltins[] = {
    {"SIN", "Sin"},       {"COS", "Cos"}, {"TAN", "Tan"},       {"LOG", "Log"},       {"ABS", "Abs"},
    {"ATN", "Atn"},       {"EXP", "Exp"}, {"FIX", "Fix"},       {"INT", "Int"},       {"SGN", "Sgn"},
    {"SQR", "Sqr"},       {"WDA", "Wda"}, {"DAD", "Dad", true}, {"DDF", "Ddf"},       {"PJS", "Pjs"},
    {"MXS", "Mxs"},       {"MIS", "Mis"}, {"RSD", "Rsd", true}, {"HEX", "Hex", true}, {"HEF", "Hef"},
    {"OCT", "Oct", true}, {"OCF", "Ocf"}, {"BYT", "Byt", true}, {"BYF", "Byf"},
};

Builtin FindBuiltin(std::string_view three) {
  if (three[0] < 'A' || three[0] > 'Z') return Builtin::None;  // most positions: digits, operators
  for (std::size_t i = 0; i < sizeof kBuiltins / sizeof kBuiltins[0]; ++i) {
    if (kBuiltins[i].upper == three) return static_cast<Builtin>(i);
  }
  return Builtin::None;
}

// The long doubles nearest to pi/180 and 180/pi. With these, and the
// functions in extended precision, SIN(30), TAN(45) and ATN(1) come out as
// 0.5, 1 and 45 at 16 significant digits; constants derived from a shortened
// pi would make users read 0.4999999999999996.
constexpr long double kRadiansPerDegree = 0.0174532925199432957692369076848861271L;
constexpr long double kDegreesPerRadian = 57.2957795130823208767981548141051703L;

// Sine and cosine of an angle in degrees. The angle is first reduced exactly
// (fmod is exact) to a quadrant and a rest of 0 to 90 degrees, so that the
// multiples of 90 give exact 0 and 1 instead of the traces of pi's rounding
// (COS(90) would read -2.5e-20 here and -2.7e-20 with the x87 reduction of
// the Windows build), and the two builds agree on every angle.
struct SineCosine {
  long double sine;
  long double cosine;
};

SineCosine SineCosineOfDegrees(long double degrees) {
  // Callers pass finite angles only: the quadrant of an infinity is NaN.
  // The magnitude is reduced and the sign put back (the sine is odd, the
  // cosine even): adding 360 to a small negative angle would lose its digits.
  const bool negative = degrees < 0;
  const long double reduced = std::fmod(std::fabs(degrees), 360.0L);
  const int quadrant = static_cast<int>(reduced / 90.0L) % 4;
  const long double rest = reduced - 90.0L * quadrant;
  const long double s = rest == 0 ? 0.0L : std::sin(rest * kRadiansPerDegree);
  const long double c = rest == 0 ? 1.0L : std::cos(rest * kRadiansPerDegree);
  SineCosine value;
  switch (quadrant) {
    case 0: value = {s, c}; break;
    case 1: value = {c, -s}; break;
    case 2: value = {-s, -c}; break;
    default: value = {-c, s}; break;
  }
  if (negative) value.sine = -value.sine;
  return value;
}

// The value of a mathematical function, or nothing when it is not finite.
bool MathValue(Builtin f, double x, double& value) {
  const long double lx = x;
  // An angle beyond the double range (a long row of nines) has no sine.
  const bool angle = f == Builtin::Sin || f == Builtin::Cos || f == Builtin::Tan;
  if (angle && !std::isfinite(x)) return false;
  long double v = 0;
  switch (f) {
    case Builtin::Sin: v = SineCosineOfDegrees(lx).sine; break;
    case Builtin::Cos: v = SineCosineOfDegrees(lx).cosine; break;
    case Builtin::Tan: {
      // TAN(90) and its odd multiples have no value: the cosine is exactly 0.
      const SineCosine sc = SineCosineOfDegrees(lx);
      if (sc.cosine == 0) return false;
      v = sc.sine / sc.cosine;
      break;
    }
    case Builtin::Log: v = std::log(lx); break;
    case Builtin::Abs: v = std::fabs(lx); break;
    case Builtin::Atn: v = std::atan(lx) * kDegreesPerRadian; break;
    case Builtin::Exp: v = std::exp(lx); break;
    case Builtin::Fix: v = std::trunc(lx); break;
    case Builtin::Int: v = std::floor(lx); break;
    case Builtin::Sgn: v = lx > 0 ? 1 : lx < 0 ? -1 : 0; break;
    case Builtin::Sqr: v = std::sqrt(lx); break;
    default: return false;
  }
  value = static_cast<double>(v);
  return std::isfinite(value);
}

std::string NamedValue(Builtin f, const std::string& argument) {
  switch (f) {
    case Builtin::Wda: return FuncWda(argument);
    case Builtin::Dad: return FuncDad(argument);
    case Builtin::Ddf: return FuncDdf(argument);
    case Builtin::Pjs: return FuncPjs(argument);
    case Builtin::Mxs: return FuncMxs(argument);
    case Builtin::Mis: return FuncMis(argument);
    case Builtin::Rsd: return FuncRsd(argument);
    case Builtin::Hex: return ToBase(argument, 16);
    case Builtin::Oct: return ToBase(argument, 8);
    case Builtin::Byt: return ToBase(argument, 2);
    case Builtin::Hef: return FromBase(argument, 16);
    case Builtin::Ocf: return FromBase(argument, 8);
    case Builtin::Byf: return FromBase(argument, 2);
    default: return std::string();
  }
}

}  // namespace

bool IsFunctionCall(std::string_view text, std::size_t p, std::size_t length, std::string_view nameList) {
  return IsCallWith(text, p, length, nameList, kCallFollowList);
}

bool IsHexCall(std::string_view text, std::size_t p, std::size_t length, std::string_view nameList) {
  return IsCallWith(text, p, length, nameList, kHexFollowList);
}

std::string_view GetFunctionArgument(std::string_view text, std::size_t p) { return ReadArgument(text, p, false); }

std::vector<HexArgumentSpan> FindHexArguments(std::string_view text, std::string_view nameList) {
  std::vector<HexArgumentSpan> spans;
  for (std::size_t at = text.find("HEF"); at != std::string_view::npos; at = text.find("HEF", at + 1)) {
    if (!IsHexCall(text, at + 1, 3, nameList)) continue;
    const std::size_t length = ReadArgument(text, at + 4, true).size();
    if (length > 0) spans.push_back({at + 3, at + 3 + length});
  }
  return spans;
}

PassOutcome EvaluateFunctions(std::string& text, std::string_view names, bool& holdsTextResult) {
  if (text.size() < 3) return PassOutcome::Continue;
  // From the last name position to the first: results are spliced to the
  // right of p, so the sweep never meets them again.
  for (std::size_t p = text.size() - 2; p >= 1; --p) {
    const Builtin f = FindBuiltin(std::string_view(text).substr(p - 1, 3));
    if (f == Builtin::None) continue;
    const bool hex = f == Builtin::Hef;
    if (!(hex ? IsHexCall(text, p, 3, names) : IsFunctionCall(text, p, 3, names))) continue;
    const std::string argument(ReadArgument(text, p + 3, hex));
    std::string value;
    if (f <= Builtin::Sqr) {
      std::string number = argument;
      double x = 0;
      if (!MathValue(f, ReadNumberPrefix(CleanNumber(number)), x)) {
        text = FunctionArgumentError(kBuiltins[static_cast<int>(f)].title);
        return PassOutcome::End;
      }
      value = DoubleToText(x);
      ExpandExponent(value);
    } else {
      value = NamedValue(f, argument);
      if (IsErrorText(value)) {
        text = std::move(value);
        return PassOutcome::End;
      }
      if (kBuiltins[static_cast<int>(f)].givesText) holdsTextResult = true;
    }
    // A solver answer is a hundred times longer than its call: a line of many
    // calls must stop at the bound here, not after thousands of long splices.
    if (text.size() - 3 - argument.size() + value.size() > kMaxExpressionBytes) {
      text.assign(EngineErrorText(EngineError::ExpressionTooLong));
      return PassOutcome::End;
    }
    // "-SGN(-2)" is 1: a negative value cancels the sign before its call. The
    // sweep then goes on left of the sign.
    if (SignsMeet(std::string_view(text).substr(0, p - 1), value)) {
      text.replace(p - 2, 4 + argument.size(), value, 1);
      if (--p == 1) break;
    } else {
      text.replace(p - 1, 3 + argument.size(), value);
    }
  }
  return PassOutcome::Continue;
}

}  // namespace cb
