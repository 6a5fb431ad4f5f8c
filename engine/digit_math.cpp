#include "engine/digit_math.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cb::digits {
namespace {

using Limbs = std::vector<std::uint32_t>;  // little-endian

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Digit text -> limbs of `limbDigits` decimal digits each, top zeros dropped.
Limbs ToLimbs(std::string_view text, int limbDigits) {
  Limbs limbs;
  limbs.reserve(text.size() / static_cast<std::size_t>(limbDigits) + 1);
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end > static_cast<std::size_t>(limbDigits) ? end - limbDigits : 0;
    std::uint32_t value = 0;
    for (std::size_t i = start; i < end; ++i) value = value * 10 + DigitValue(text[i]);
    limbs.push_back(value);
    end = start;
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  return limbs;
}

// Limbs -> digit text of exactly `width` characters (the value must fit).
std::string ToDigits(const Limbs& limbs, int limbDigits, std::size_t width) {
  std::string out(width, '0');
  std::size_t pos = width;
  for (std::uint32_t limb : limbs) {
    for (int k = 0; k < limbDigits && pos > 0; ++k) {
      out[--pos] = static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
  }
  return out;
}

constexpr std::uint32_t kMulBase = 100000000;  // 10^8: a product is below 10^16
constexpr int kMulDigits = 8;
// Products of 10^8 limbs added into one 64-bit column: 1024 of them stay
// below 2^64 together with a carried limb.
constexpr std::size_t kRowsPerNormalise = 1024;

void Normalise(std::vector<std::uint64_t>& columns) {
  std::uint64_t carry = 0;
  for (auto& c : columns) {
    std::uint64_t t = c + carry;
    c = t % kMulBase;
    carry = t / kMulBase;
  }
}

constexpr std::uint32_t kDivBase = 1000000000;  // 10^9
constexpr int kDivDigits = 9;

// Divides `u` by a one-limb divisor; returns whether the remainder is zero.
bool DivideShort(const Limbs& u, std::uint32_t v, Limbs& q) {
  q.assign(u.size(), 0);
  std::uint64_t rem = 0;
  for (std::size_t i = u.size(); i-- > 0;) {
    std::uint64_t cur = rem * kDivBase + u[i];
    q[i] = static_cast<std::uint32_t>(cur / v);
    rem = cur % v;
  }
  return rem == 0;
}

void MultiplySmall(Limbs& a, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (auto& x : a) {
    std::uint64_t t = static_cast<std::uint64_t>(x) * m + carry;
    x = static_cast<std::uint32_t>(t % kDivBase);
    carry = t / kDivBase;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

// Long division of limbs (Knuth's algorithm D in base 10^9); `v` has at least
// two limbs and no top zero. Returns whether the remainder is zero.
bool DivideLong(Limbs u, Limbs v, Limbs& q) {
  const std::size_t n = v.size();
  if (u.size() < n) {
    q.clear();
    return u.empty();
  }
  const std::size_t m = u.size() - n;
  const std::uint32_t d = kDivBase / (v.back() + 1);
  MultiplySmall(u, d);
  MultiplySmall(v, d);
  u.resize(m + n + 1, 0);
  q.assign(m + 1, 0);
  const std::uint64_t vTop = v[n - 1];
  const std::uint64_t vNext = v[n - 2];
  for (std::size_t j = m + 1; j-- > 0;) {
    std::uint64_t numerator = static_cast<std::uint64_t>(u[j + n]) * kDivBase + u[j + n - 1];
    std::uint64_t qhat = numerator / vTop;
    std::uint64_t rhat = numerator % vTop;
    while (qhat >= kDivBase || qhat * vNext > rhat * kDivBase + u[j + n - 2]) {
      --qhat;
      rhat += vTop;
      if (rhat >= kDivBase) break;
    }
    std::uint64_t carry = 0;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t p = qhat * v[i] + carry;
      carry = p / kDivBase;
      std::int64_t t = static_cast<std::int64_t>(u[i + j]) - static_cast<std::int64_t>(p % kDivBase) - borrow;
      borrow = t < 0 ? 1 : 0;
      u[i + j] = static_cast<std::uint32_t>(t < 0 ? t + kDivBase : t);
    }
    std::int64_t top = static_cast<std::int64_t>(u[j + n]) - static_cast<std::int64_t>(carry) - borrow;
    if (top < 0) {
      // qhat was one too large: add the divisor back once.
      --qhat;
      std::uint64_t add = 0;
      for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t s = static_cast<std::uint64_t>(u[i + j]) + v[i] + add;
        u[i + j] = static_cast<std::uint32_t>(s % kDivBase);
        add = s / kDivBase;
      }
      top = (top + kDivBase + static_cast<std::int64_t>(add)) % kDivBase;
    }
    u[j + n] = static_cast<std::uint32_t>(top);
    q[j] = static_cast<std::uint32_t>(qhat);
  }
  return std::all_of(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(n), [](std::uint32_t x) { return x == 0; });
}

}  // namespace

std::string MultiplyDigits(std::string_view a, std::string_view b) {
  const std::size_t width = a.size() + b.size();
  Limbs x = ToLimbs(a, kMulDigits);
  Limbs y = ToLimbs(b, kMulDigits);
  if (x.empty() || y.empty()) return std::string(width, '0');
  if (x.size() < y.size()) std::swap(x, y);
  std::vector<std::uint64_t> columns(x.size() + y.size() + 1, 0);
  for (std::size_t first = 0; first < y.size(); first += kRowsPerNormalise) {
    std::size_t last = std::min(y.size(), first + kRowsPerNormalise);
    for (std::size_t j = first; j < last; ++j) {
      const std::uint64_t m = y[j];
      if (m == 0) continue;
      std::uint64_t* column = columns.data() + j;
      for (std::size_t i = 0; i < x.size(); ++i) column[i] += m * x[i];
    }
    Normalise(columns);
  }
  Limbs product(columns.begin(), columns.end());
  return ToDigits(product, kMulDigits, width);
}

DivideOutcome DivideDigits(std::string_view dividend, std::string_view divisor, std::size_t width) {
  Limbs u = ToLimbs(dividend, kDivDigits);
  Limbs v = ToLimbs(divisor, kDivDigits);
  Limbs q;
  DivideOutcome out;
  if (v.empty()) return out;  // the caller rules a zero divisor out
  if (v.size() == 1) {
    out.exact = DivideShort(u, v[0], q);
  } else {
    out.exact = DivideLong(std::move(u), std::move(v), q);
  }
  out.quotient = ToDigits(q, kDivDigits, width);
  return out;
}

}  // namespace cb::digits
