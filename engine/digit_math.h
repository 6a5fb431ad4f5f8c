// Internal to the engine: whole-number arithmetic on digit texts, done on
// arrays of decimal limbs (limb_math.h) so that long operands cost one
// multiply-add per limb pair, or fewer past the fast methods' thresholds,
// instead of one text operation per digit. Used by decimal_arithmetic.cpp
// only; the texts it returns are plain digits.
#pragma once

#include <string>
#include <string_view>

namespace cb::digits {

// The forms with `out` write their digits into it, reusing its memory; `out`
// must not share memory with an operand.

// The product of two digit texts, as exactly a.size() + b.size() digits
// (leading zeros possible). Characters other than 0-9 count as 0.
std::string MultiplyDigits(std::string_view a, std::string_view b);
void MultiplyDigits(std::string_view a, std::string_view b, std::string& out);

// The quotient of two digit texts as digits, padded with leading zeros to
// `width` characters (width must be at least the quotient's length), and
// whether the division left no remainder (the form with `out` returns it).
// `divisor` must not be all zeros. Characters other than 0-9 count as 0.
struct DivideOutcome {
  std::string quotient;
  bool exact = false;
};
DivideOutcome DivideDigits(std::string_view dividend, std::string_view divisor, std::size_t width);
bool DivideDigits(std::string_view dividend, std::string_view divisor, std::size_t width, std::string& out);

}  // namespace cb::digits
