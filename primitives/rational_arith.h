// Rationals whose numerator and denominator are one limb each ("small"
// rationals): sums, differences, products, quotients and comparisons in
// registers, with double-limb products and a binary gcd, the result written
// into its block afterwards.  No GMP call and no scratch are involved, so
// these paths skip the size checks.  The reductions are GMP's own (those of
// mpq_add and mpq_mul), so the results are in lowest terms as GMP's are.
#pragma once

#include <stdint.h>

#include <utility>

#include "rational_forms.h"

// An unsigned integer of two limbs, where the compiler has one.
#if GMP_NAIL_BITS == 0 && GMP_NUMB_BITS == 64 && defined(__SIZEOF_INT128__)
using limb_pair = unsigned __int128;
#define CALX_LIMB_PAIR 1
#elif GMP_NAIL_BITS == 0 && GMP_NUMB_BITS == 32
using limb_pair = uint64_t;
#define CALX_LIMB_PAIR 1
#else
#define CALX_LIMB_PAIR 0
#endif

// A small rational: magnitudes of its terms and its sign.
struct small_rational {
  mp_limb_t num;  // 0 for zero, whose den is 1
  mp_limb_t den;
  bool negative;
};

// Whether a rational block holds a small rational; read straight from the
// block, in either form.
inline bool is_small_rational(value v) {
  mpq_srcptr q = mpq_val(v);
  return static_cast<unsigned>(q->_mp_num._mp_size + 1) <= 2 && q->_mp_den._mp_size == 1;
}

inline small_rational small_rational_of(value v) {
  int size = mpq_val(v)->_mp_num._mp_size;
  return {size == 0 ? 0 : num_limbs(v)[0], den_limbs(v)[0], size < 0};
}

// The terms of a result: a numerator of up to three limbs (a sum of two
// double-limb products may carry), a denominator of up to two.
struct rational_terms {
  mp_limb_t num[3];
  mp_limb_t den[2];
  mp_size_t num_size;  // signed
  mp_size_t den_size;
};

inline value rational_of_terms(const rational_terms &r) {
  return rational_of_terms(r.num, r.num_size, r.den, r.den_size);
}
inline void assign_terms(value dest, const rational_terms &r) {
  assign_terms(dest, r.num, r.num_size, r.den, r.den_size);
}

// The greatest common divisor (binary; either may be 0).
inline mp_limb_t limb_gcd(mp_limb_t u, mp_limb_t v) {
  if (u == 1 || v == 1) return 1;
  if (u == 0) return v;
  if (v == 0) return u;
  int shift = __builtin_ctzll(u | v);
  u >>= __builtin_ctzll(u);
  do {
    v >>= __builtin_ctzll(v);
    if (u > v) std::swap(u, v);
    v -= u;
  } while (v != 0);
  return u << shift;
}

#if CALX_LIMB_PAIR

inline constexpr int pair_shift = GMP_NUMB_BITS;

inline limb_pair pair_product(mp_limb_t u, mp_limb_t v) { return static_cast<limb_pair>(u) * v; }

// Two limbs from x, least significant first; returns how many are needed.
inline mp_size_t split_pair(mp_limb_t *to, limb_pair x) {
  to[0] = static_cast<mp_limb_t>(x);
  to[1] = static_cast<mp_limb_t>(x >> pair_shift);
  return to[1] != 0 ? 2 : to[0] != 0 ? 1 : 0;
}

// x / d and x mod d, on one limb where x fits one.
inline limb_pair pair_quotient(limb_pair x, mp_limb_t d) {
  return x >> pair_shift == 0 ? static_cast<mp_limb_t>(x) / d : x / d;
}
inline mp_limb_t pair_remainder(limb_pair x, mp_limb_t d) {
  return static_cast<mp_limb_t>(x >> pair_shift == 0 ? static_cast<mp_limb_t>(x) % d : x % d);
}

// r := n / d, its numerator's magnitude n (with a carry limb above it),
// given in lowest terms.
inline void set_terms(rational_terms &r, limb_pair n, mp_limb_t carry, bool negative, limb_pair d) {
  mp_size_t size = split_pair(r.num, n);
  if (carry != 0) {
    r.num[2] = carry;
    size = 3;
  }
  r.num_size = negative ? -size : size;
  r.den_size = split_pair(r.den, d);
}

inline void set_zero(rational_terms &r) { set_terms(r, 0, 0, false, 1); }

// r := a + b, or a - b when `subtract`: mpq_add's reduction.  With
// g = gcd(a.den, b.den), t = a.num (b.den / g) +- b.num (a.den / g) and
// g2 = gcd(t, g), the sum is (t / g2) / ((a.den / g) (b.den / g2)).  Where
// g > 1 both cross products are below 2^(2 limbs - 1), so t does not carry.
inline void small_sum(rational_terms &r, small_rational a, small_rational b, bool subtract) {
  b.negative = b.negative != subtract;
  if (a.num == 0) return set_terms(r, b.num, 0, b.negative && b.num != 0, b.den);
  if (b.num == 0) return set_terms(r, a.num, 0, a.negative, a.den);
  mp_limb_t g = limb_gcd(a.den, b.den);
  mp_limb_t a_den = g == 1 ? a.den : a.den / g, b_den = g == 1 ? b.den : b.den / g;
  limb_pair p = pair_product(a.num, b_den), q = pair_product(b.num, a_den), t;
  mp_limb_t carry = 0;
  bool negative;
  if (a.negative == b.negative) {
    t = p + q;
    carry = t < p;
    negative = a.negative;
  } else {
    t = p >= q ? p - q : q - p;
    negative = p >= q ? a.negative : b.negative;
  }
  if (t == 0) return set_zero(r);
  mp_limb_t g2 = g == 1 ? 1 : limb_gcd(pair_remainder(t, g), g);
  if (g2 != 1) t = pair_quotient(t, g2);
  set_terms(r, t, carry, negative, pair_product(a_den, g2 == 1 ? b.den : b.den / g2));
}

// r := a b: mpq_mul's reduction, (a.num / g1) (b.num / g2) over
// (a.den / g2) (b.den / g1) with g1 = gcd(a.num, b.den) and
// g2 = gcd(b.num, a.den).
inline void small_product(rational_terms &r, small_rational a, small_rational b) {
  if (a.num == 0 || b.num == 0) return set_zero(r);
  mp_limb_t g1 = limb_gcd(a.num, b.den), g2 = limb_gcd(b.num, a.den);
  if (g1 != 1) {
    a.num /= g1;
    b.den /= g1;
  }
  if (g2 != 1) {
    b.num /= g2;
    a.den /= g2;
  }
  set_terms(r, pair_product(a.num, b.num), 0, a.negative != b.negative, pair_product(a.den, b.den));
}

// r := a / b, b not zero: a times the inverse of b.
inline void small_quotient(rational_terms &r, small_rational a, small_rational b) {
  small_product(r, a, {b.den, b.num, b.negative});
}

// The sign of a - b.
inline int small_compare(small_rational a, small_rational b) {
  int a_sign = a.num == 0 ? 0 : a.negative ? -1 : 1, b_sign = b.num == 0 ? 0 : b.negative ? -1 : 1;
  if (a_sign != b_sign || a_sign == 0) return a_sign - b_sign;
  limb_pair left = pair_product(a.num, b.den), right = pair_product(b.num, a.den);
  int order = left < right ? -1 : left > right ? 1 : 0;
  return a_sign < 0 ? -order : order;
}

#endif

// n / d in lowest terms, n a signed word and d an unsigned one, not both 0
// and d not 0 unless n is (0 / 0 is 0, as GMP stores it).
inline void words_in_lowest_terms(rational_terms &r, long n, unsigned long d) {
  static_assert(sizeof(long) <= sizeof(mp_limb_t), "a word fits a limb");
  mp_limb_t magnitude = n < 0 ? -static_cast<mp_limb_t>(n) : static_cast<mp_limb_t>(n);
  r.den_size = 1;
  if (magnitude == 0) {
    r.num[0] = 0;
    r.num_size = 0;
    r.den[0] = 1;
    return;
  }
  mp_limb_t g = limb_gcd(magnitude, d);
  r.num[0] = magnitude / g;
  r.den[0] = d / g;
  r.num_size = n < 0 ? -1 : 1;
}
