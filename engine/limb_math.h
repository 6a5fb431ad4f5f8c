// Internal to the engine: whole numbers as little-endian arrays of decimal
// limbs, multiplied and divided fast (Karatsuba above a size, recursive
// division built on it) and, for the tests, by the schoolbook methods the
// fast ones must agree with. Used by digit_math.cpp; no text but digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb::digits {

using Limb = std::uint32_t;
// Little-endian: element 0 is the lowest limb. No top zero limbs unless a
// routine says otherwise.
using Limbs = std::vector<Limb>;

// 10^8 per limb: a product of two limbs is below 10^16, so 1024 of them and a
// carry add up in one 64-bit column.
inline constexpr Limb kLimbBase = 100000000;
inline constexpr int kLimbDigits = 8;

// The operand sizes, in limbs, from which the fast methods take over. The
// defaults are measured (bench/long_number_bench.cpp); tests pass small
// values so that short operands run through every recursive step.
struct FastThresholds {
  // Both factors at least this long: Karatsuba; below, schoolbook.
  std::size_t karatsuba = 80;
  // Divisor and quotient at least this long: recursive division.
  std::size_t division = 16;
};

// The forms with an output argument write into it, reusing its memory; the
// output must not be one of the inputs. Their working memory comes from the
// thread's buffers (scratch_buffers.h), so a long operation allocates
// nothing once one of its size has run on the thread.

// Digit text -> limbs, top zeros dropped. Characters other than 0-9 count as 0.
Limbs LimbsFromDigits(std::string_view text);
void LimbsFromDigits(std::string_view text, Limbs& limbs);

// Limbs -> digit text of exactly `width` characters, zeros in front; the
// value must fit.
std::string DigitsFromLimbs(const Limbs& limbs, std::size_t width);
void DigitsFromLimbs(const Limbs& limbs, std::size_t width, std::string& out);

// a × b without top zero limbs (empty for zero). Never throws but for memory.
Limbs MultiplyLimbs(const Limbs& a, const Limbs& b, const FastThresholds& at = {});
void MultiplyLimbs(const Limbs& a, const Limbs& b, Limbs& product, const FastThresholds& at = {});
Limbs MultiplyLimbsSchoolbook(const Limbs& a, const Limbs& b);

// The quotient of u by v (top zero limbs possible) and whether the division
// left no remainder. `v` must not be zero and carries no top zero limb.
struct LimbDivision {
  Limbs quotient;
  bool exact = false;
};
LimbDivision DivideLimbs(const Limbs& u, const Limbs& v, const FastThresholds& at = {});
void DivideLimbs(const Limbs& u, const Limbs& v, LimbDivision& out, const FastThresholds& at = {});
LimbDivision DivideLimbsSchoolbook(const Limbs& u, const Limbs& v);

}  // namespace cb::digits
