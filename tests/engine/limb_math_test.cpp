// The fast multiplication and division against the schoolbook ones, on random
// operands of every size across the thresholds: with the measured
// thresholds, and with thresholds of a few limbs so that short operands pass
// through every recursive step (odd halves, unbalanced blocks, estimates that
// need adding back).
#include "engine/limb_math.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/digit_math.h"

namespace cb::digits {
namespace {

enum class Shape { Random, SparseZeros, AllNines };

// n limbs (n > 0), the top one not zero.
Limbs RandomLimbs(std::size_t n, std::mt19937& rng, Shape shape) {
  std::uniform_int_distribution<Limb> limb(0, kLimbBase - 1);
  std::uniform_int_distribution<int> coin(0, 2);
  Limbs out(n);
  for (Limb& l : out) {
    switch (shape) {
      case Shape::Random: l = limb(rng); break;
      case Shape::SparseZeros: l = coin(rng) == 0 ? limb(rng) : 0; break;
      case Shape::AllNines: l = kLimbBase - 1; break;
    }
  }
  if (out.back() == 0) out.back() = 1 + limb(rng) % (kLimbBase - 1);
  return out;
}

std::string Show(const Limbs& limbs) { return std::to_string(limbs.size()) + " limbs"; }

void ExpectSameProduct(const Limbs& a, const Limbs& b, const FastThresholds& at) {
  SCOPED_TRACE(Show(a) + " x " + Show(b));
  ASSERT_EQ(MultiplyLimbs(a, b, at), MultiplyLimbsSchoolbook(a, b));
}

void ExpectSameDivision(const Limbs& u, const Limbs& v, const FastThresholds& at) {
  SCOPED_TRACE(Show(u) + " / " + Show(v));
  const LimbDivision fast = DivideLimbs(u, v, at);
  const LimbDivision slow = DivideLimbsSchoolbook(u, v);
  Limbs fastQuotient = fast.quotient, slowQuotient = slow.quotient;
  while (!fastQuotient.empty() && fastQuotient.back() == 0) fastQuotient.pop_back();
  while (!slowQuotient.empty() && slowQuotient.back() == 0) slowQuotient.pop_back();
  ASSERT_EQ(fastQuotient, slowQuotient);
  ASSERT_EQ(fast.exact, slow.exact);
}

const FastThresholds kTiny{2, 2};
const FastThresholds kSmall{3, 4};
const FastThresholds kMeasured{};

TEST(MultiplyLimbs, MatchesSchoolbookAtEverySmallSize) {
  std::mt19937 rng(1);
  for (const FastThresholds& at : {kTiny, kSmall, kMeasured}) {
    for (std::size_t n = 1; n <= 2 * kMeasured.karatsuba + 20; ++n) {
      for (Shape shape : {Shape::Random, Shape::SparseZeros, Shape::AllNines}) {
        ExpectSameProduct(RandomLimbs(n, rng, shape), RandomLimbs(n, rng, shape), at);
      }
      // Unbalanced: a short factor against longer ones, and the other way.
      const std::size_t other = 1 + rng() % (3 * n + 5);
      ExpectSameProduct(RandomLimbs(n, rng, Shape::Random), RandomLimbs(other, rng, Shape::SparseZeros), at);
    }
  }
}

TEST(MultiplyLimbs, MatchesSchoolbookOnLongOperands) {
  std::mt19937 rng(2);
  for (std::size_t n = 100; n <= 3000; n = n * 3 / 2 + 7) {
    ExpectSameProduct(RandomLimbs(n, rng, Shape::Random), RandomLimbs(n, rng, Shape::Random), kMeasured);
    ExpectSameProduct(RandomLimbs(n, rng, Shape::AllNines), RandomLimbs(n - 1, rng, Shape::AllNines), kMeasured);
    ExpectSameProduct(RandomLimbs(n, rng, Shape::SparseZeros), RandomLimbs(n / 3 + 1, rng, Shape::Random), kMeasured);
  }
}

TEST(MultiplyLimbs, ZeroFactorGivesNoLimbs) {
  const Limbs five{5};
  EXPECT_TRUE(MultiplyLimbs({}, five).empty());
  EXPECT_TRUE(MultiplyLimbs(five, {}, kTiny).empty());
}

// Divisors the recursive division finds hardest: just above a power of the
// base (1 followed by zeros and a small limb: the largest normalising
// factor), all nines, and random ones.
Limbs Divisor(std::size_t n, std::mt19937& rng, int kind) {
  if (kind == 0) {
    Limbs v(n, 0);
    v.back() = 1;
    v[0] = static_cast<Limb>(rng() % 3);
    return v;
  }
  return RandomLimbs(n, rng, kind == 1 ? Shape::AllNines : Shape::Random);
}

TEST(DivideLimbs, MatchesSchoolbookAtEverySmallSize) {
  std::mt19937 rng(3);
  for (const FastThresholds& at : {kTiny, kSmall, kMeasured}) {
    for (std::size_t n = 1; n <= 2 * kMeasured.division + 10; ++n) {
      for (int kind = 0; kind < 3; ++kind) {
        const Limbs v = Divisor(n, rng, kind);
        // Quotients shorter than, as long as and longer than the divisor.
        for (std::size_t extra : {std::size_t{0}, n / 2 + 1, n, n + 1 + rng() % (2 * n + 3)}) {
          ExpectSameDivision(RandomLimbs(n + extra, rng, kind == 2 ? Shape::SparseZeros : Shape::Random), v, at);
        }
      }
    }
  }
}

// a + b, or a - 1 when b is empty (a > 0).
Limbs Plus(const Limbs& a, const Limbs& b) {
  Limbs sum = a;
  sum.resize(std::max(a.size(), b.size()) + 1, 0);
  Limb carry = 0;
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const Limb s = sum[i] + (i < b.size() ? b[i] : 0) + carry;
    carry = s >= kLimbBase ? 1 : 0;
    sum[i] = s - carry * kLimbBase;
  }
  while (!sum.empty() && sum.back() == 0) sum.pop_back();
  return sum;
}
Limbs MinusOne(Limbs a) {
  for (Limb& l : a) {
    if (l != 0) {
      --l;
      break;
    }
    l = kLimbBase - 1;
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}

TEST(DivideLimbs, ExactQuotientsAndRemaindersNextToThem) {
  // u = q v, q v - 1 and q v + v - 1: the estimates land on the boundaries
  // and the exactness comes from the remainder alone.
  std::mt19937 rng(4);
  for (const FastThresholds& at : {kTiny, kSmall, kMeasured}) {
    for (std::size_t n : {2, 3, 7, 16, 61, 64, 100, 130}) {
      for (int kind = 0; kind < 3; ++kind) {
        const Limbs v = Divisor(n, rng, kind);
        const Limbs q = RandomLimbs(n + rng() % (n + 2) + 1, rng, kind == 1 ? Shape::AllNines : Shape::Random);
        const Limbs u = MultiplyLimbsSchoolbook(q, v);
        EXPECT_TRUE(DivideLimbs(u, v, at).exact);
        ExpectSameDivision(u, v, at);
        ExpectSameDivision(MinusOne(u), v, at);
        ExpectSameDivision(Plus(u, MinusOne(v)), v, at);
      }
    }
  }
}

TEST(DivideLimbs, MatchesSchoolbookOnLongOperands) {
  std::mt19937 rng(5);
  for (std::size_t n = 150; n <= 2500; n = n * 2 + 13) {
    for (int kind = 0; kind < 3; ++kind) {
      const Limbs v = Divisor(n, rng, kind);
      ExpectSameDivision(RandomLimbs(2 * n + 26, rng, Shape::Random), v, kMeasured);
    }
  }
}

// The eight-digit reading of texts, checked against one digit at a time:
// every byte that is not a digit counts as 0 wherever it stands.
TEST(LimbsFromDigits, ReadsOtherBytesAsZero) {
  std::mt19937 rng(6);
  const std::string odd = std::string("/:") + "\x80\xff\x7f @9a" + std::string(1, '\0');
  for (std::size_t length = 0; length <= 40; ++length) {
    for (int round = 0; round < 20; ++round) {
      std::string text(length, '0');
      std::string clean(length, '0');
      for (std::size_t i = 0; i < length; ++i) {
        if (rng() % 4 == 0) {
          text[i] = odd[rng() % odd.size()];
          clean[i] = text[i] >= '0' && text[i] <= '9' ? text[i] : '0';
        } else {
          text[i] = clean[i] = static_cast<char>('0' + rng() % 10);
        }
      }
      SCOPED_TRACE(clean);
      const Limbs limbs = LimbsFromDigits(text);
      EXPECT_TRUE(limbs.empty() || limbs.back() != 0);
      EXPECT_EQ(DigitsFromLimbs(limbs, length), clean);
    }
  }
}

// `count` random digits, the first not zero.
std::string RandomText(std::size_t count, std::mt19937& rng) {
  std::string text(count, '0');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  text[0] = static_cast<char>('1' + rng() % 9);
  return text;
}

// The text-level entry hands long operands to the recursive division and
// short ones to the base-10^9 long division: both give the same digits on
// either side of the length where it switches.
TEST(DivideDigits, LongAndShortPathsAgree) {
  std::mt19937 rng(7);
  const std::size_t edge = kMeasured.division * kLimbDigits;
  for (std::size_t digits : {std::size_t{40}, edge - 1, edge, edge + 1, std::size_t{1000}, std::size_t{4001}}) {
    SCOPED_TRACE(std::to_string(digits) + " digits");
    const std::string divisor = RandomText(digits, rng);
    for (std::size_t extra : {edge - 1, edge, digits + 203}) {
      const std::string dividend = RandomText(digits + extra, rng);
      const LimbDivision slow = DivideLimbsSchoolbook(LimbsFromDigits(dividend), LimbsFromDigits(divisor));
      const DivideOutcome got = DivideDigits(dividend, divisor, dividend.size());
      EXPECT_EQ(got.quotient, DigitsFromLimbs(slow.quotient, dividend.size()));
      EXPECT_EQ(got.exact, slow.exact);
      EXPECT_EQ(MultiplyDigits(dividend, divisor),
                DigitsFromLimbs(MultiplyLimbsSchoolbook(LimbsFromDigits(dividend), LimbsFromDigits(divisor)),
                                dividend.size() + divisor.size()));
    }
  }
}

}  // namespace
}  // namespace cb::digits
