// Exact arithmetic on decimal number texts (NumberText): an optional "-",
// digits, an optional "." and fraction digits, in code page 936 (ASCII).
//
// Operands may carry blanks around them (ignored), may be empty (0 for
// addition, subtraction and multiplication), may start or end with "." (".5",
// "5.") and may carry leading zeros and trailing fraction zeros. A digit
// position holding any other character counts as 0. Results are normalised by
// TrimNumber; a negative result is "-" before the normalised magnitude, and a
// result of value zero never carries a sign. Errors are results that contain
// "错误". Pure functions: no state, never throw, safe on any thread.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// a + b, exact.
std::string DecimalAdd(std::string_view a, std::string_view b);

// a - b, exact.
std::string DecimalSubtract(std::string_view a, std::string_view b);

// a × b, exact.
std::string DecimalMultiply(std::string_view a, std::string_view b);

// a ÷ b. An exact quotient comes out whole; one that does not end stops 203
// places after the scaled dividend's last digit and gains one unit in its last
// place ("1" ÷ "3" is "0." with 202 threes and a 4). A divisor of value 0
// gives "错误：除数不能为零", whatever the dividend (0 ÷ 0 too); otherwise a
// dividend of value 0 gives "0". Zero is decided on the digits, so values
// below the smallest double are not zero.
std::string DecimalDivide(std::string_view a, std::string_view b);

// The four operations writing their result into `out`, whose memory is
// reused: the evaluator's passes keep one such text between operations. `out`
// must not share memory with an operand.
void DecimalAdd(std::string_view a, std::string_view b, std::string& out);
void DecimalSubtract(std::string_view a, std::string_view b, std::string& out);
void DecimalMultiply(std::string_view a, std::string_view b, std::string& out);
void DecimalDivide(std::string_view a, std::string_view b, std::string& out);

// base ^ exponent, through double precision. The texts are tested in this
// order: a base of value zero ("", "0", "-0", "-.0", "0.00") gives "0"; an
// exponent of value zero ("", "0", "-0") gives "1"; exponent "1" exactly
// gives the base unchanged; a base longer than 100 characters
// gives "错误：被乘方数太大"; an exponent longer than 5 characters gives
// "错误：次方数太大" when its whole part has more than 5 digits (leading
// zeros and sign aside; "0.333333" is a root, "123456" too large).
// A whole exponent from 2 to 9999 on a plain number gives the exact product
// while it has at most 16 digits from its first non-zero one ("0.2"^"3" is
// "0.008", the same in every build). Otherwise the power of the two
// numeric-prefix readings, computed in extended precision and rounded once to
// a double, is written by DoubleToText: a large result holds
// "e+" (10^20 is "1e+020"), a small one "e-"; an infinite or NaN result is
// DoubleToText's spelling.
std::string DecimalPower(std::string_view base, std::string_view exponent);

// Normalises `text` in place and returns it: trailing fraction zeros and a
// trailing point go, leading zeros go (the last character is always kept and
// a zero before "." stays), and a leading "." gets "0" in front. A text
// without "." keeps its trailing zeros ("100"). A text that held a digit is
// never trimmed to nothing (".00" is "0"); a bare "." is. The sign is not
// looked at: callers trim the magnitude.
std::string& TrimNumber(std::string& text);

// Removes every ",", "'" and blank from `text` in place and returns it.
std::string& CleanNumber(std::string& text);

// Rewrites a double written in E notation ("1.5e+020", "-2.5e-007") into plain
// digits ("150000000000000000000", "-0.00000025"). A text without "e" is left
// unchanged, and so is one whose exponent exceeds any double's (past 400).
void ExpandExponent(std::string& text);

// True when `text` is a NumberText as results come out: an optional "-",
// digits, and optionally "." followed by digits. The digits before the point
// may be missing: TrimNumber leaves "-.5" as it is, since the sign stops it.
bool IsNumberText(std::string_view text);

}  // namespace cb
