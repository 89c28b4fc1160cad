// What each integer operation needs (size_limits.h), keyed by the GMP call:
// the frames of calx_z.cpp ask need_of<op>(operands...) before they call op,
// so that an operation's fresh and in-place primitives share one estimate.
//
// By default a call with integer operands is a sum's shape (one limb more
// than the longer operand), and one with an unsigned-word operand or a
// single operand a copy's; the operations below that can make more than
// that, or need much scratch space, are named with their shape.  Calls of
// other shapes (three operands, words alone, a random state) have no
// default: each names its own estimate, here or next to its primitive.
#pragma once

#include <math.h>

#include "size_limits.h"

template <auto op>
inline call_need need_of(mpz_srcptr a, mpz_srcptr b) {
  return sum_need(limbs_of(a), limbs_of(b));
}
template <auto op>
inline call_need need_of(mpz_srcptr a, unsigned long) {
  return copy_need(limbs_of(a));
}
template <auto op>
inline call_need need_of(mpz_srcptr a) {
  return copy_need(limbs_of(a));
}
template <auto op>
call_need need_of(unsigned long);
template <auto op>
call_need need_of(unsigned long, unsigned long);
template <auto op>
call_need need_of(mpz_srcptr, mpz_srcptr, mpz_srcptr);
template <auto op>
call_need need_of(mpz_srcptr, unsigned long, mpz_srcptr);
template <auto op>
call_need need_of(__gmp_randstate_struct *, unsigned long);
template <auto op>
call_need need_of(__gmp_randstate_struct *, mpz_srcptr);

#define INTEGER_NEED(op, shape)                              \
  template <>                                                \
  inline call_need need_of<op>(mpz_srcptr a, mpz_srcptr b) { \
    return shape;                                            \
  }

INTEGER_NEED(mpz_mul, product_need(limbs_of(a), limbs_of(b)))
INTEGER_NEED(mpz_lcm, lcm_need(limbs_of(a), limbs_of(b)))
INTEGER_NEED(mpz_gcd, gcd_need(limbs_of(a), limbs_of(b), false))
INTEGER_NEED(mpz_divexact, quotient_need(limbs_of(a), limbs_of(b)))
INTEGER_NEED(mpz_mod, quotient_need(limbs_of(a), limbs_of(b)))
#define INTEGER_DIVISION_NEEDS(round)                                    \
  INTEGER_NEED(mpz_##round##_q, quotient_need(limbs_of(a), limbs_of(b))) \
  INTEGER_NEED(mpz_##round##_r, quotient_need(limbs_of(a), limbs_of(b))) \
  INTEGER_NEED(mpz_##round##_qr, quotient_need(limbs_of(a), limbs_of(b)))
INTEGER_DIVISION_NEEDS(tdiv)
INTEGER_DIVISION_NEEDS(fdiv)
INTEGER_DIVISION_NEEDS(cdiv)
#undef INTEGER_DIVISION_NEEDS
#undef INTEGER_NEED

// Roots, with or without their remainder.
template <>
inline call_need need_of<mpz_sqrt>(mpz_srcptr a) {
  return root_need(limbs_of(a), 2);
}
template <>
inline call_need need_of<mpz_sqrtrem>(mpz_srcptr a) {
  return root_need(limbs_of(a), 2);
}
template <>
inline call_need need_of<mpz_root>(mpz_srcptr a, unsigned long k) {
  return root_need(limbs_of(a), k);
}
template <>
inline call_need need_of<mpz_rootrem>(mpz_srcptr a, unsigned long k) {
  return root_need(limbs_of(a), k);
}

// Shifts: a 2^k is k bits longer; the remainders of a division by 2^k are up
// to k bits long.
template <>
inline call_need need_of<mpz_mul_2exp>(mpz_srcptr a, unsigned long k) {
  return mpz_sgn(a) == 0 ? copy_need(0) : copy_need(limbs_of(a) + limbs_of_bits(k));
}
#define INTEGER_REMAINDER_2EXP_NEED(op)                         \
  template <>                                                   \
  inline call_need need_of<op>(mpz_srcptr a, unsigned long k) { \
    size_t r = limbs_of_bits(k);                                \
    return copy_need(r < limbs_of(a) ? r : limbs_of(a));        \
  }
INTEGER_REMAINDER_2EXP_NEED(mpz_tdiv_r_2exp)
#undef INTEGER_REMAINDER_2EXP_NEED
template <>
inline call_need need_of<mpz_fdiv_r_2exp>(mpz_srcptr a, unsigned long k) {
  return copy_need(mpz_sgn(a) < 0 ? limbs_of_bits(k) : limbs_of(a));
}
template <>
inline call_need need_of<mpz_cdiv_r_2exp>(mpz_srcptr a, unsigned long k) {
  return copy_need(mpz_sgn(a) > 0 ? limbs_of_bits(k) : limbs_of(a));
}

// A power's size is checked against the bound by its own check; this adds
// the scratch of the squarings.
inline double log2_magnitude(mpz_srcptr z) {
  long exp;
  double mantissa = mpz_get_d_2exp(&exp, z);
  return mpz_sgn(z) == 0 ? 0 : static_cast<double>(exp) + log2(fabs(mantissa));
}
template <>
inline call_need need_of<mpz_pow_ui>(mpz_srcptr a, unsigned long k) {
  return mpz_cmpabs_ui(a, 1) <= 0 ? copy_need(1) : power_need(log2_magnitude(a) * static_cast<double>(k));
}

// Modular powers: the table of powers of the modulus that the exponent's
// length calls for.
template <>
inline call_need need_of<mpz_powm>(mpz_srcptr a, mpz_srcptr e, mpz_srcptr m) {
  return powm_need(limbs_of(a), mpz_sizeinbase(e, 2), limbs_of(m));
}
template <>
inline call_need need_of<mpz_powm_ui>(mpz_srcptr a, unsigned long e, mpz_srcptr m) {
  return powm_need(limbs_of(a), e == 0 ? 0 : 64 - __builtin_clzl(e), limbs_of(m));
}

// ---------------------------------------------------------------------------
// Numbers of words alone: their sizes are known from the arguments.

// lgamma_r, for lgamma stores the sign in a global that domains computing
// at once would race on.
inline double log2_factorial(double n) {
  int sign;
  return lgamma_r(n + 1, &sign) / M_LN2;
}

// An upper bound on the bits of the binomial coefficient n over k, for
// 0 <= k <= n, with n also given by its base-2 logarithm (n may be infinite).
inline double binomial_bits(double n, double log2n, double k) {
  if (k > n - k) k = n - k;
  if (n < 9007199254740992.0) return log2_factorial(n) - log2_factorial(k) - log2_factorial(n - k) + 2;
  return k * log2n + 2;
}

// A power of a word by a word: its size is known from the operands alone.
template <>
inline call_need need_of<mpz_ui_pow_ui>(unsigned long a, unsigned long e) {
  if (a > 1) return power_need(log2(static_cast<double>(a)) * e);
  return {0, 0};
}

// Numbers of a word's argument: their sizes are known from it alone.
template <>
inline call_need need_of<mpz_fac_ui>(unsigned long n) {
  return power_need(log2_factorial(static_cast<double>(n)));
}
// F(n) has about n log2(golden ratio) bits.
template <>
inline call_need need_of<mpz_fib_ui>(unsigned long n) {
  return built_need(0.6943 * static_cast<double>(n) + 1, 8);
}
template <>
inline call_need need_of<mpz_bin_uiui>(unsigned long n, unsigned long k) {
  double dn = static_cast<double>(n), dk = static_cast<double>(k);
  if (dk <= dn) return built_need(binomial_bits(dn, log2(dn), dk), 11);
  return {0, 0};
}
// n over k for an integer n; a negative n gives (-1)^k ((k - n - 1) over k).
// GMP's general binomial takes up to about 35 results' size of scratch for
// a word-sized n, and more as k grows; its binomial of two words 8.3.  So
// a word-sized n goes to the latter.
inline void binomial(mpz_ptr r, mpz_srcptr n, unsigned long k) {
  if (mpz_sgn(n) >= 0 && mpz_fits_ulong_p(n))
    mpz_bin_uiui(r, mpz_get_ui(n), k);
  else
    mpz_bin_ui(r, n, k);
}
template <>
inline call_need need_of<binomial>(mpz_srcptr z, unsigned long k) {
  int sign = mpz_sgn(z);
  if (sign == 0 || k == 0 || (sign > 0 && mpz_cmp_ui(z, k) < 0)) return copy_need(1);  // 0 or 1
  double dk = static_cast<double>(k), log2n = log2_magnitude(z);
  double dn = log2n < 53 ? fabs(mpz_get_d(z)) : exp2(log2n);  // exact when small
  if (sign < 0) {
    dn = dn + dk - 1;
    log2n = log2n < 64 ? log2(dn) : log2n + 1;  // |n| + k - 1 <= 2|n| when |n| >= 2^64
  }
  return built_need(binomial_bits(dn, log2n, dk), 11);
}

// The product of the primes up to n is below e^(1.01624 n).
template <>
inline call_need need_of<mpz_primorial_ui>(unsigned long n) {
  return built_need(1.4662 * static_cast<double>(n) + 64, 9);
}
// n!! squared is n! times n!! / (n - 1)!!, which is at most n.
template <>
inline call_need need_of<mpz_2fac_ui>(unsigned long n) {
  double dn = static_cast<double>(n);
  return power_need((log2_factorial(dn) + log2(dn + 1)) / 2 + 2);
}
// L(n) has about n log2(golden ratio) bits, like F(n).
template <>
inline call_need need_of<mpz_lucnum_ui>(unsigned long n) {
  return built_need(0.6943 * static_cast<double>(n) + 2, 8);
}

// Cofactors of a gcd (and an inverse).
inline call_need need_of_gcdext(mpz_srcptr a, mpz_srcptr b) { return gcd_need(limbs_of(a), limbs_of(b), true); }

// Tests and searches on one integer of n limbs.  A perfect power test takes
// roots of several degrees (up to about 12.8 n limbs at once), a perfect
// square test a square root (3.6 n).  A probable-prime test makes modular
// powers of the candidate by exponents as long as it (Miller-Rabin), and the
// next prime tests candidates one by one: both as a modular power.
template <>
inline call_need need_of<mpz_perfect_power_p>(mpz_srcptr a) {
  return of_limbs(0, 16 * (limbs_of(a) + 1) * limb_bytes);
}
template <>
inline call_need need_of<mpz_perfect_square_p>(mpz_srcptr a) {
  return of_limbs(0, root_need(limbs_of(a), 2).bytes);
}
inline call_need prime_test_need(mpz_srcptr a) { return powm_need(limbs_of(a), mpz_sizeinbase(a, 2), limbs_of(a)); }
template <>
inline call_need need_of<mpz_probab_prime_p>(mpz_srcptr a, unsigned long) {
  return {0, prime_test_need(a).bytes};
}
template <>
inline call_need need_of<mpz_nextprime>(mpz_srcptr a) {
  call_need test = prime_test_need(a);
  return {test.result_bits + limb_bits, test.bytes + copy_need(limbs_of(a)).bytes};
}

// Removing a factor f from a: GMP divides by f^(2^i), squaring up to about
// a's square root; up to about 7 times a's size in all.
template <>
inline call_need need_of<mpz_remove>(mpz_srcptr a, mpz_srcptr f) {
  return of_limbs(limbs_of(a) + 1, (9 * limbs_of(a) + 2 * limbs_of(f) + 2) * limb_bytes);
}

// Jacobi and Kronecker symbols: a gcd's scratch.
template <>
inline call_need need_of<mpz_jacobi>(mpz_srcptr a, mpz_srcptr b) {
  return {0, gcd_need(limbs_of(a), limbs_of(b), false).bytes};
}
