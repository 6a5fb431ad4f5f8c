// Reading numbers from texts and writing doubles as texts, the way the whole
// system does it: the numeric-prefix reading, integer rounding half to even,
// and the double-to-text form with 16 (single precision: 7) significant
// digits and a three-digit exponent ("1e+020").
//
// Written here rather than left to the C runtime: printf's exponent width and
// its spelling of infinity and NaN differ between glibc and msvcrt, and the
// texts must be the same on every build. Pure functions; never throw.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The numeric-prefix reading. Leading blanks (space, tab, CR, LF) are
// skipped. "&H", "&O", "&B" (either case) read the digits of base 16, 8, 2
// that follow, up to the first other character. "0x"/"0X" reads as 0.
// Otherwise the longest beginning that forms a decimal number (sign, digits,
// point and fraction, exponent written with "e" or "d" in either case) is
// read as the nearest double; too large a value reads as an infinity, too
// small a one as 0. A text without such a beginning reads as 0.
double ReadNumberPrefix(std::string_view text);

// True when the numeric-prefix reading of `text` is zero, decided on its
// digits rather than on the double, so that a value below the smallest
// positive double ("0.000…0001" with 400 zeros, "1e-400") is not zero.
bool IsZeroNumberPrefix(std::string_view text);

// The whole number nearest to `value`, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Infinities and NaN come back unchanged.
double RoundHalfEven(double value);

// The numeric-prefix reading rounded half to even, as settings are read.
// Values outside the 32-bit range are clamped to it; NaN reads as 0.
int ReadIntegerPrefix(std::string_view text);

// A double as text: at most 16 significant digits (correctly rounded), plain
// when the decimal exponent lies from -4 to 15, otherwise one digit, the
// fraction if any, "e", the exponent's sign and at least three exponent digits
// ("1e+020", "1.5e-007"). No trailing fraction zeros, no trailing point;
// zero (either sign) is "0". Infinities read "1.#INF" and "-1.#INF", NaN
// "-1.#IND".
std::string DoubleToText(double value);

// A single-precision value written the same way with at most 7 significant
// digits.
std::string SingleToText(float value);

}  // namespace cb
