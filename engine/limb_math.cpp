#include "engine/limb_math.h"

#include <algorithm>
#include <cstring>

#include "engine/schoolbook_division.h"
#include "engine/scratch_buffers.h"

namespace cb::digits {
namespace {

constexpr std::uint64_t kBase = kLimbBase;
// Products of limbs added into one 64-bit column: 1024 of them stay below
// 2^64 together with a carried limb.
constexpr std::size_t kRowsPerNormalise = 1024;

void TrimTop(Limbs& limbs) {
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
}

// ---- Text --------------------------------------------------------------

// Eight ASCII digits read as one number, or -1 when any byte is not a digit.
std::int64_t EightDigits(const char* text) {
  std::uint64_t chunk;
  std::memcpy(&chunk, text, 8);
  // Little-endian bytes: text[0] is the lowest. A byte is a digit when its high half is 3 both as it is and with 6
  // added (0x3A to 0x3F become 0x40 to 0x45); no byte carries into the next.
  constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ULL;
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  if ((chunk & kHighHalves) != kZeros || ((chunk + 0x0606060606060606ULL) & kHighHalves) != kZeros) return -1;
  // Pairs, then fours, then all eight; the first byte is the most significant.
  std::uint64_t v = chunk - kZeros;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
  v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFULL;
  return static_cast<std::int64_t>(v);
}

Limb SlowDigits(const char* text, std::size_t count) {
  Limb value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[i];
    value = value * 10 + (c >= '0' && c <= '9' ? static_cast<Limb>(c - '0') : 0);
  }
  return value;
}

// "00" to "99".
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

void WriteEightDigits(Limb limb, char* out) {
  const Limb high = limb / 10000;
  const Limb low = limb % 10000;
  std::memcpy(out, kDigitPairs.text + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs.text + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs.text + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs.text + 2 * (low % 100), 2);
}

// ---- Multiplication ----------------------------------------------------

// Carries of column sums settled into limbs, in place.
void Normalise(std::uint64_t* columns, std::size_t count) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t t = columns[i] + carry;
    columns[i] = t % kBase;
    carry = t / kBase;
  }
}

// Rows first..last of b times a added into the column sums. Written once and
// compiled twice: for the baseline processor and, chosen when the processor
// has it, with AVX2, whose vector multiply does four limb products at once.
[[gnu::always_inline]] inline void AddRows(const Limb* a, std::size_t an, const Limb* b, std::size_t first,
                                           std::size_t last, std::uint64_t* columns) {
  // Two rows at a time: each column is read and written once for both.
  std::size_t j = first;
  for (; j + 1 < last; j += 2) {
    const std::uint64_t m0 = b[j];
    const std::uint64_t m1 = b[j + 1];
    std::uint64_t* column = columns + j;
    column[0] += m0 * a[0];
    for (std::size_t i = 1; i < an; ++i) column[i] += m0 * a[i] + m1 * a[i - 1];
    column[an] += m1 * a[an - 1];
  }
  if (j < last) {
    const std::uint64_t m = b[j];
    std::uint64_t* column = columns + j;
    for (std::size_t i = 0; i < an; ++i) column[i] += m * a[i];
  }
}

void AddRowsBaseline(const Limb* a, std::size_t an, const Limb* b, std::size_t first, std::size_t last,
                     std::uint64_t* columns) {
  AddRows(a, an, b, first, last, columns);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
[[gnu::target("avx2")]] void AddRowsAvx2(const Limb* a, std::size_t an, const Limb* b, std::size_t first,
                                         std::size_t last, std::uint64_t* columns) {
  AddRows(a, an, b, first, last, columns);
}
#endif

using AddRowsFunction = void (*)(const Limb*, std::size_t, const Limb*, std::size_t, std::size_t, std::uint64_t*);

// Asked on first use rather than at start-up, so that no other static
// initialiser can find it unset.
AddRowsFunction AddRowsForThisProcessor() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  static const AddRowsFunction chosen = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? AddRowsAvx2 : AddRowsBaseline;
  }();
  return chosen;
#else
  return AddRowsBaseline;
#endif
}

// r[0..an+bn) = a × b by rows of column sums; `columns` holds an + bn + 1.
void MultiplyRows(const Limb* a, std::size_t an, const Limb* b, std::size_t bn, Limb* r, std::uint64_t* columns) {
  if (an < bn) {
    std::swap(a, b);
    std::swap(an, bn);
  }
  std::fill(columns, columns + an + bn + 1, 0);
  const AddRowsFunction addRows = AddRowsForThisProcessor();
  for (std::size_t first = 0; first < bn; first += kRowsPerNormalise) {
    addRows(a, an, b, first, std::min(bn, first + kRowsPerNormalise), columns);
    Normalise(columns, an + bn + 1);
  }
  for (std::size_t i = 0; i < an + bn; ++i) r[i] = static_cast<Limb>(columns[i]);
}

// Compares a and b, both n limbs.
int Compare(const Limb* a, const Limb* b, std::size_t n) {
  for (std::size_t i = n; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// r[0..xn) = |x - y| for x of xn limbs and y of yn <= xn limbs; returns
// whether y was the larger.
bool AbsoluteDifference(const Limb* x, std::size_t xn, const Limb* y, std::size_t yn, Limb* r) {
  bool yLarger = false;
  if (std::all_of(x + yn, x + xn, [](Limb l) { return l == 0; })) yLarger = Compare(x, y, yn) < 0;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < xn; ++i) {
    const std::int64_t xi = x[i];
    const std::int64_t yi = i < yn ? y[i] : 0;
    const std::int64_t t = (yLarger ? yi - xi : xi - yi) - borrow;
    borrow = t < 0 ? 1 : 0;
    r[i] = static_cast<Limb>(t < 0 ? t + static_cast<std::int64_t>(kBase) : t);
  }
  return yLarger;
}

// r[0..n) += a[0..n); returns the carry out.
Limb AddInPlace(Limb* r, const Limb* a, std::size_t n) {
  Limb carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Limb s = r[i] + a[i] + carry;
    carry = s >= kBase ? 1 : 0;
    r[i] = carry != 0 ? s - static_cast<Limb>(kBase) : s;
  }
  return carry;
}

// r[0..n) -= a[0..n); returns the borrow out.
Limb SubtractInPlace(Limb* r, const Limb* a, std::size_t n) {
  Limb borrow = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Limb take = a[i] + borrow;
    borrow = r[i] < take ? 1 : 0;
    r[i] = borrow != 0 ? r[i] + static_cast<Limb>(kBase) - take : r[i] - take;
  }
  return borrow;
}

// Adds a carry into r[0..n) from its lowest limb on; returns what is left.
Limb PropagateCarry(Limb* r, std::size_t n, Limb carry) {
  for (std::size_t i = 0; i < n && carry != 0; ++i) {
    Limb s = r[i] + carry;
    carry = s >= kBase ? 1 : 0;
    r[i] = carry != 0 ? s - static_cast<Limb>(kBase) : s;
  }
  return carry;
}

// Its column sums and Karatsuba scratch are borrowed from the
// thread's store (scratch_buffers.h): a long product reuses the memory of
// the one before.
struct Multiplier {
  const FastThresholds& at;
  scratch::Borrowed<std::vector<std::uint64_t>> columnStore;
  scratch::Borrowed<Limbs> scratchStore;
  std::vector<std::uint64_t>& columns = *columnStore;
  std::vector<Limb>& scratch = *scratchStore;

  explicit Multiplier(const FastThresholds& thresholds) : at(thresholds) {}
  Multiplier(const Multiplier&) = delete;
  Multiplier& operator=(const Multiplier&) = delete;

  // Room for products whose shorter factor has `small` limbs.
  void Prepare(std::size_t small) {
    columns.resize(std::min(small, at.karatsuba) * 2 + 2);
    scratch.resize(ScratchFor(small, at.karatsuba));
  }

  // Scratch limbs a Karatsuba step on n limbs needs for itself and below.
  static std::size_t ScratchFor(std::size_t n, std::size_t threshold) {
    std::size_t total = 0;
    while (n >= threshold && n > 1) {
      const std::size_t m = n - n / 2;
      total += 4 * m + 2;
      n = m;
    }
    return total;
  }

  // r[0..2n) = a × b, both n limbs; `work` holds ScratchFor(n) limbs.
  void Karatsuba(const Limb* a, const Limb* b, std::size_t n, Limb* r, Limb* work) {
    if (n < at.karatsuba || n < 2) {
      MultiplyRows(a, n, b, n, r, columns.data());
      return;
    }
    const std::size_t low = n / 2;
    const std::size_t high = n - low;
    Limb* da = work;
    Limb* db = da + high;
    Limb* middle = db + high;  // 2 * high + 2 limbs
    Limb* below = middle + 2 * high + 2;
    // (a_low - a_high)(b_high - b_low) + a_low b_low + a_high b_high is the
    // middle term a_low b_high + a_high b_low.
    // da = |a_high - a_low| and db = |b_high - b_low|; the flags say the low
    // half was the larger. a_low - a_high is positive when aLower is set,
    // b_high - b_low when bLower is not: the product of the two differences
    // is subtracted when both flags agree.
    const bool aLower = AbsoluteDifference(a + low, high, a, low, da);
    const bool bLower = AbsoluteDifference(b + low, high, b, low, db);
    const bool subtract = aLower == bLower;
    Karatsuba(da, db, high, middle, below);
    Karatsuba(a, b, low, r, below);
    Karatsuba(a + low, b + low, high, r + 2 * low, below);
    // z1 = z0 + z2 ± middle limb by limb, unsettled: each lies between
    // -base and 3 base, an int32 in middle's place.
    const Limb* z0 = r;
    const Limb* z2 = r + 2 * low;
    auto* z1 = reinterpret_cast<std::int32_t*>(middle);
    const std::int32_t sign = subtract ? -1 : 1;
    for (std::size_t i = 0; i < 2 * low; ++i) {
      z1[i] = static_cast<std::int32_t>(z0[i] + z2[i]) + sign * static_cast<std::int32_t>(middle[i]);
    }
    for (std::size_t i = 2 * low; i < 2 * high; ++i) {
      z1[i] = static_cast<std::int32_t>(z2[i]) + sign * static_cast<std::int32_t>(middle[i]);
    }
    // r += z1 at limb `low`, carries settled in one pass: a column lies
    // between -base - 1 and 4 base + 4, so its carry is -1 to 4.
    constexpr std::int32_t kB = static_cast<std::int32_t>(kBase);
    Limb* out = r + low;
    std::int32_t carry = 0;
    for (std::size_t i = 0; i < 2 * high; ++i) {
      const std::int32_t s = static_cast<std::int32_t>(out[i]) + z1[i] + carry;
      carry = (s >= kB) + (s >= 2 * kB) + (s >= 3 * kB) + (s >= 4 * kB) - (s < 0);
      out[i] = static_cast<Limb>(s - carry * kB);
    }
    // z1 is not negative, so neither is what carries past it.
    PropagateCarry(out + 2 * high, 2 * n - low - 2 * high, static_cast<Limb>(carry));
  }

  // r[0..an+bn) = a × b for an >= bn >= at.karatsuba: blocks of a of bn
  // limbs, each by Karatsuba.
  void Unbalanced(const Limb* a, std::size_t an, const Limb* b, std::size_t bn, Limb* r) {
    std::fill(r, r + an + bn, 0);
    // Borrowed here: the short last block's product can come back here.
    scratch::Borrowed<Limbs> blockStore;
    Limbs& block = *blockStore;
    block.assign(2 * bn, 0);
    for (std::size_t start = 0; start < an; start += bn) {
      const std::size_t size = std::min(bn, an - start);
      if (size == bn) {
        Karatsuba(a + start, b, bn, block.data(), scratch.data());
      } else {
        Product(b, bn, a + start, size, block.data());
      }
      const Limb carry = AddInPlace(r + start, block.data(), size + bn);
      PropagateCarry(r + start + size + bn, an + bn - start - size - bn, carry);
    }
  }

  // r[0..an+bn) = a × b, any sizes (an, bn > 0).
  void Product(const Limb* a, std::size_t an, const Limb* b, std::size_t bn, Limb* r) {
    if (an < bn) {
      std::swap(a, b);
      std::swap(an, bn);
    }
    if (bn < at.karatsuba || bn < 2) {
      if (columns.size() < an + bn + 1) columns.resize(an + bn + 1);
      MultiplyRows(a, an, b, bn, r, columns.data());
    } else if (an == bn) {
      Karatsuba(a, b, an, r, scratch.data());
    } else {
      Unbalanced(a, an, b, bn, r);
    }
  }
};

// ---- Division ----------------------------------------------------------

struct Divider {
  const FastThresholds& at;
  Multiplier multiplier{at};
  scratch::Borrowed<Limbs> productStore;
  Limbs& product = *productStore;

  explicit Divider(const FastThresholds& thresholds) : at(thresholds) {}
  Divider(const Divider&) = delete;
  Divider& operator=(const Divider&) = delete;

  // The k quotient limbs of u (n + k limbs, its top n below v) by the
  // normalised v (n limbs), k <= n: quotient to q[0..k), remainder to
  // u[0..n).
  void DivideTop(Limb* u, const Limb* v, std::size_t n, std::size_t k, Limb* q) {
    // A short quotient over a long divisor still takes the estimate from the
    // top: algorithm D would cost k divisions per divisor limb.
    if (n < at.division || k < 2) {
      schoolbook::DivideNormalised<kLimbBase>(u, v, n, k, q);
      return;
    }
    if (k == n) {
      // Two halves of the quotient, the top first.
      const std::size_t low = k / 2;
      DivideTop(u + low, v, n, k - low, q + low);
      DivideTop(u, v, n, low, q);
      return;
    }
    // Estimate the k limbs from the top 2k limbs of u over the top k limbs
    // of v, then take the estimate times the rest of v away: the estimate is
    // at most two too large, each excess costing one addition of v.
    Limb* top = u + (n - k);
    const Limb* vTop = v + (n - k);
    Limb carry = 0;
    if (Compare(top + k, vTop, k) < 0) {
      DivideTop(top, vTop, k, k, q);
    } else {
      // The top limbs equal vTop: the estimate is base^k - 1, and the
      // partial remainder top - (base^k - 1) vTop.
      std::fill(q, q + k, static_cast<Limb>(kBase - 1));
      std::fill(top + k, top + 2 * k, 0);
      carry = AddInPlace(top, vTop, k);
    }
    if (product.size() < n) product.resize(n);
    multiplier.Product(q, k, v, n - k, product.data());
    std::int64_t high = static_cast<std::int64_t>(carry) - SubtractInPlace(u, product.data(), n);
    while (high < 0) {
      SubtractOne(q, k);
      high += AddInPlace(u, v, n);
    }
  }

  static void SubtractOne(Limb* q, std::size_t k) {
    for (std::size_t i = 0; i < k; ++i) {
      if (q[i] != 0) {
        --q[i];
        return;
      }
      q[i] = static_cast<Limb>(kBase - 1);
    }
  }
};

void DivideSchoolbook(const Limbs& u, const Limbs& v, LimbDivision& out) {
  if (v.size() == 1) {
    out.exact = schoolbook::DivideShort<kLimbBase>(u, v[0], out.quotient);
  } else {
    out.exact = schoolbook::DivideLong<kLimbBase>(u, v, out.quotient);
  }
}

}  // namespace

Limbs LimbsFromDigits(std::string_view text) {
  Limbs limbs;
  LimbsFromDigits(text, limbs);
  return limbs;
}

void LimbsFromDigits(std::string_view text, Limbs& limbs) {
  limbs.resize(text.size() / kLimbDigits + 1);
  std::size_t count = 0;
  std::size_t end = text.size();
  while (end >= static_cast<std::size_t>(kLimbDigits)) {
    end -= kLimbDigits;
    const std::int64_t value = EightDigits(text.data() + end);
    limbs[count++] = value >= 0 ? static_cast<Limb>(value) : SlowDigits(text.data() + end, kLimbDigits);
  }
  if (end > 0) limbs[count++] = SlowDigits(text.data(), end);
  limbs.resize(count);
  TrimTop(limbs);
}

std::string DigitsFromLimbs(const Limbs& limbs, std::size_t width) {
  std::string out;
  DigitsFromLimbs(limbs, width, out);
  return out;
}

void DigitsFromLimbs(const Limbs& limbs, std::size_t width, std::string& out) {
  out.assign(width, '0');
  std::size_t pos = width;
  char eight[kLimbDigits];
  for (Limb limb : limbs) {
    if (pos == 0) break;
    const std::size_t take = std::min<std::size_t>(pos, kLimbDigits);
    WriteEightDigits(limb, eight);
    pos -= take;
    std::memcpy(out.data() + pos, eight + (kLimbDigits - take), take);
  }
}

Limbs MultiplyLimbs(const Limbs& a, const Limbs& b, const FastThresholds& at) {
  Limbs product;
  MultiplyLimbs(a, b, product, at);
  return product;
}

void MultiplyLimbs(const Limbs& a, const Limbs& b, Limbs& product, const FastThresholds& at) {
  product.clear();
  if (a.empty() || b.empty()) return;
  product.resize(a.size() + b.size());
  Multiplier multiplier(at);
  multiplier.Prepare(std::min(a.size(), b.size()));
  multiplier.Product(a.data(), a.size(), b.data(), b.size(), product.data());
  TrimTop(product);
}

Limbs MultiplyLimbsSchoolbook(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return {};
  Limbs product(a.size() + b.size());
  std::vector<std::uint64_t> columns(a.size() + b.size() + 1);
  MultiplyRows(a.data(), a.size(), b.data(), b.size(), product.data(), columns.data());
  TrimTop(product);
  return product;
}

LimbDivision DivideLimbsSchoolbook(const Limbs& u, const Limbs& v) {
  LimbDivision out;
  DivideSchoolbook(u, v, out);
  return out;
}

LimbDivision DivideLimbs(const Limbs& u, const Limbs& v, const FastThresholds& at) {
  LimbDivision out;
  DivideLimbs(u, v, out, at);
  return out;
}

void DivideLimbs(const Limbs& u, const Limbs& v, LimbDivision& out, const FastThresholds& at) {
  const std::size_t n = v.size();
  if (n < at.division || n < 2 || u.size() < n + at.division) {
    DivideSchoolbook(u, v, out);
    return;
  }
  // Normalised as algorithm D wants it, with a zero limb on top so that the
  // top n limbs of the dividend are below the divisor.
  const Limb d = schoolbook::NormalisingFactor<kLimbBase>(v.back());
  scratch::Borrowed<Limbs> xStore, yStore;
  Limbs& x = *xStore;
  Limbs& y = *yStore;
  x.assign(u.begin(), u.end());
  y.assign(v.begin(), v.end());
  schoolbook::MultiplySmall<kLimbBase>(x, d);
  schoolbook::MultiplySmall<kLimbBase>(y, d);
  x.push_back(0);
  const std::size_t quotientSize = x.size() - n;
  out.quotient.assign(quotientSize, 0);
  Divider divider(at);
  divider.multiplier.columns.resize(at.karatsuba * 2 + 2);
  divider.multiplier.scratch.resize(Multiplier::ScratchFor(n, at.karatsuba));
  // Blocks of n quotient limbs from the top, the first one shorter.
  std::size_t done = quotientSize;
  std::size_t block = quotientSize % n == 0 ? n : quotientSize % n;
  while (done > 0) {
    done -= block;
    divider.DivideTop(x.data() + done, y.data(), n, block, out.quotient.data() + done);
    block = n;
  }
  out.exact = std::all_of(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), [](Limb l) { return l == 0; });
}

}  // namespace cb::digits
