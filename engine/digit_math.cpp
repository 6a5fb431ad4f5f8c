/*
 * Multiplies and divides digit texts by packing them into arrays of limbs, least significant
 * first, and unpacking the result at a width fixed beforehand. Products and large divisions use
 * the limbs of limb_math.h in buffers borrowed from scratch; other divisions use local base-10^9
 * vectors and the schoolbook routines. The value-returning forms wrap the ones that write into
 * `out`.
 */
#include "engine/digit_math.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/limb_math.h"
#include "engine/schoolbook_division.h"
#include "engine/scratch_buffers.h"

namespace cb::digits {
namespace {

// Short divisions run on base-10^9 limbs, a ninth fewer steps than 10^8; the
// recursive division needs the multiplication's base.
using Limbs9 = std::vector<std::uint32_t>;
constexpr std::uint32_t kBase9 = 1000000000;
constexpr int kDigits9 = 9;

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Cuts nine digits at a time from the right, so only the last limb can be short: "1234567890123"
// gives {567890123, 1234}. Zero limbs at the top are dropped, which makes a text of value zero an
// empty vector.
Limbs9 ToLimbs9(std::string_view text) {
  Limbs9 limbs;
  limbs.reserve(text.size() / kDigits9 + 1);
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end > static_cast<std::size_t>(kDigits9) ? end - kDigits9 : 0;
    std::uint32_t value = 0;
    for (std::size_t i = start; i < end; ++i) value = value * 10 + DigitValue(text[i]);
    limbs.push_back(value);
    end = start;
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  return limbs;
}

// Fills from the right over a field of zeros, so a short value keeps its leading zeros. Digits
// beyond `width` are dropped silently, hence the caller must pass enough width.
void FromLimbs9(const Limbs9& limbs, std::size_t width, std::string& out) {
  out.assign(width, '0');
  std::size_t pos = width;
  for (std::uint32_t limb : limbs) {
    for (int k = 0; k < kDigits9 && pos > 0; ++k) {
      out[--pos] = static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
  }
}

// Digits from the first one that is not "0" (other characters count as 0
// but are not skipped: they are rare and only cost a longer operand).
std::size_t SignificantLength(std::string_view text) {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? 0 : text.size() - first;
}

}  // namespace

std::string MultiplyDigits(std::string_view a, std::string_view b) {
  std::string out;
  MultiplyDigits(a, b, out);
  return out;
}

DivideOutcome DivideDigits(std::string_view dividend, std::string_view divisor, std::size_t width) {
  DivideOutcome out;
  out.exact = DivideDigits(dividend, divisor, width, out.quotient);
  return out;
}

void MultiplyDigits(std::string_view a, std::string_view b, std::string& out) {
  scratch::Borrowed<Limbs> x, y, product;
  LimbsFromDigits(a, *x);
  LimbsFromDigits(b, *y);
  MultiplyLimbs(*x, *y, *product);
  // The product of m and n digits never needs more than m + n: "99" times "99" fills all four
  // places, "12" times "3" comes out as "036".
  DigitsFromLimbs(*product, a.size() + b.size(), out);
}

bool DivideDigits(std::string_view dividend, std::string_view divisor, std::size_t width, std::string& out) {
  const FastThresholds thresholds;
  const std::size_t divisorDigits = SignificantLength(divisor);
  const std::size_t dividendDigits = SignificantLength(dividend);
  const std::size_t fastDigits = thresholds.division * kLimbDigits;
  // The recursive method needs a long divisor and a long quotient, whose length is about the
  // difference of the two. Leading zeros are left out of both counts, so padding cannot select it.
  if (divisorDigits >= fastDigits && dividendDigits >= divisorDigits + fastDigits) {
    scratch::Borrowed<Limbs> u, v;
    LimbsFromDigits(dividend, *u);
    LimbsFromDigits(divisor, *v);
    LimbDivision division;
    division.quotient = scratch::Take<Limbs>();
    DivideLimbs(*u, *v, division, thresholds);
    DigitsFromLimbs(division.quotient, width, out);
    // The quotient's buffer goes back only after its digits have been written to `out`.
    scratch::Give(std::move(division.quotient));
    return division.exact;
  }
  Limbs9 u = ToLimbs9(dividend);
  Limbs9 v = ToLimbs9(divisor);
  Limbs9 q;
  bool exact = false;
  if (v.empty()) {  // the caller rules a zero divisor out
    out.clear();
    return false;
  }
  if (v.size() == 1) {
    exact = schoolbook::DivideShort<kBase9>(u, v[0], q);
  } else {
    exact = schoolbook::DivideLong<kBase9>(std::move(u), std::move(v), q);
  }
  FromLimbs9(q, width, out);
  return exact;
}

}  // namespace cb::digits
