// What each integer operation needs (size_limits.h), keyed by the GMP call:
// the frames of calx_z.cpp ask need_of<op>(operands...) before they call op,
// so that an operation's fresh and in-place forms share one estimate.
//
// By default a call with integer operands is a sum's shape (one limb more
// than the longer operand), and one with an unsigned-word operand or a
// single operand a copy's; the operations below that can make more than
// that, or need much scratch space, are named with their shape.  Calls of
// other shapes (three operands, words alone, a random state) have no
// default: each names its own estimate, here or next to its primitive.
#pragma once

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
