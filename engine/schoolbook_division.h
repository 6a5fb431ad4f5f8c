// Internal to the engine: long division of limb arrays in a decimal base
// (Knuth's algorithm D), shared by the base-10^9 division of short operands
// and the base-10^8 recursive division, whose smallest steps it does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cb::digits::schoolbook {

// u / v for a one-limb divisor; returns whether the remainder is zero.
template <std::uint32_t Base>
bool DivideShort(const std::vector<std::uint32_t>& u, std::uint32_t v, std::vector<std::uint32_t>& q) {
  q.assign(u.size(), 0);
  std::uint64_t rem = 0;
  for (std::size_t i = u.size(); i-- > 0;) {
    std::uint64_t cur = rem * Base + u[i];
    q[i] = static_cast<std::uint32_t>(cur / v);
    rem = cur % v;
  }
  return rem == 0;
}

template <std::uint32_t Base>
void MultiplySmall(std::vector<std::uint32_t>& a, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (auto& x : a) {
    std::uint64_t t = static_cast<std::uint64_t>(x) * m + carry;
    x = static_cast<std::uint32_t>(t % Base);
    carry = t / Base;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

// The multiplier that brings a divisor's top limb to at least Base / 2, where
// each estimated quotient limb is at most two too large.
template <std::uint32_t Base>
std::uint32_t NormalisingFactor(std::uint32_t top) {
  return Base / (top + 1);
}

// The steps of algorithm D on a normalised divisor `v` of n >= 2 limbs and
// `u` of n + k limbs whose top n limbs are below v: the k quotient limbs go to
// q[0..k), the remainder stays in u[0..n) and u's top k limbs become zero.
template <std::uint32_t Base>
void DivideNormalised(std::uint32_t* u, const std::uint32_t* v, std::size_t n, std::size_t k, std::uint32_t* q) {
  const std::uint64_t vTop = v[n - 1];
  const std::uint64_t vNext = v[n - 2];
  for (std::size_t j = k; j-- > 0;) {
    std::uint64_t numerator = static_cast<std::uint64_t>(u[j + n]) * Base + u[j + n - 1];
    std::uint64_t qhat = numerator / vTop;
    std::uint64_t rhat = numerator % vTop;
    while (qhat >= Base || qhat * vNext > rhat * Base + u[j + n - 2]) {
      --qhat;
      rhat += vTop;
      if (rhat >= Base) break;
    }
    std::uint64_t carry = 0;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t p = qhat * v[i] + carry;
      carry = p / Base;
      std::int64_t t = static_cast<std::int64_t>(u[i + j]) - static_cast<std::int64_t>(p % Base) - borrow;
      borrow = t < 0 ? 1 : 0;
      u[i + j] = static_cast<std::uint32_t>(t < 0 ? t + Base : t);
    }
    std::int64_t top = static_cast<std::int64_t>(u[j + n]) - static_cast<std::int64_t>(carry) - borrow;
    if (top < 0) {
      // qhat was one too large: add the divisor back once.
      --qhat;
      std::uint64_t add = 0;
      for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t s = static_cast<std::uint64_t>(u[i + j]) + v[i] + add;
        u[i + j] = static_cast<std::uint32_t>(s % Base);
        add = s / Base;
      }
      top = (top + Base + static_cast<std::int64_t>(add)) % Base;
    }
    u[j + n] = static_cast<std::uint32_t>(top);
    q[j] = static_cast<std::uint32_t>(qhat);
  }
}

// u / v, where `v` has at least two limbs and no top zero. Returns whether
// the remainder is zero.
template <std::uint32_t Base>
bool DivideLong(std::vector<std::uint32_t> u, std::vector<std::uint32_t> v, std::vector<std::uint32_t>& q) {
  const std::size_t n = v.size();
  if (u.size() < n) {
    q.clear();
    return std::all_of(u.begin(), u.end(), [](std::uint32_t x) { return x == 0; });
  }
  const std::size_t m = u.size() - n;
  const std::uint32_t d = NormalisingFactor<Base>(v.back());
  MultiplySmall<Base>(u, d);
  MultiplySmall<Base>(v, d);
  u.resize(m + n + 1, 0);
  q.assign(m + 1, 0);
  DivideNormalised<Base>(u.data(), v.data(), n, m + 1, q.data());
  return std::all_of(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(n), [](std::uint32_t x) { return x == 0; });
}

}  // namespace cb::digits::schoolbook
