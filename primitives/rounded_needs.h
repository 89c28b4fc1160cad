// What each rounded-float operation needs (size_limits.h), keyed by the
// MPFR call: the rounded results of calx_fr.cpp ask rounded_need<op>(prec,
// operands) before they call op.
//
// Measured with counting allocation functions (MPFR 4.2, up to 3 10^6 bits),
// the scratch space of a call, in numbers of the result's size: none for a
// sum, a copy or a rounding; up to about 12 for a product, a quotient, a
// square root or a power by a word; 30 to 86 for the elementary functions,
// growing slowly with the precision (binary splitting); Euler's constant
// 86 at 1000 bits, 320 at 10^6 bits and growing.  The estimates take 4, 16,
// 160 and 800.
#pragma once

#include <stddef.h>

#include <mpfr.h>

#include "size_limits.h"

// Limbs an operand holds, as MPFR reads it.
inline size_t operand_limbs(mpfr_srcptr x) { return limbs_of_bits(static_cast<size_t>(mpfr_get_prec(x))); }
inline size_t operand_limbs(mpz_srcptr z) { return limbs_of(z); }
inline size_t operand_limbs(mpq_srcptr q) { return limbs_of(mpq_numref(q)) + limbs_of(mpq_denref(q)); }
inline size_t operand_limbs(long) { return 0; }
inline size_t operand_limbs(unsigned long) { return 0; }
inline size_t operand_limbs(double) { return 0; }

// Numbers of the result's size alive at once inside the call.
template <auto op>
inline constexpr size_t rounded_temporaries = 160;

#define ROUNDED_TEMPORARIES(op, n) \
  template <>                      \
  constexpr size_t rounded_temporaries<op> = n;
ROUNDED_TEMPORARIES(mpfr_add, 4)
ROUNDED_TEMPORARIES(mpfr_add_ui, 4)
ROUNDED_TEMPORARIES(mpfr_sub, 4)
ROUNDED_TEMPORARIES(mpfr_sub_ui, 4)
ROUNDED_TEMPORARIES(mpfr_ui_sub, 4)
ROUNDED_TEMPORARIES(mpfr_neg, 4)
ROUNDED_TEMPORARIES(mpfr_abs, 4)
ROUNDED_TEMPORARIES(mpfr_set_z, 4)
ROUNDED_TEMPORARIES(mpfr_set_si, 4)
ROUNDED_TEMPORARIES(mpfr_set_d, 4)
ROUNDED_TEMPORARIES(mpfr_mul_2ui, 4)
ROUNDED_TEMPORARIES(mpfr_div_2ui, 4)
ROUNDED_TEMPORARIES(mpfr_rint, 4)
ROUNDED_TEMPORARIES(mpfr_mul, 16)
ROUNDED_TEMPORARIES(mpfr_mul_ui, 16)
ROUNDED_TEMPORARIES(mpfr_div, 16)
ROUNDED_TEMPORARIES(mpfr_div_ui, 16)
ROUNDED_TEMPORARIES(mpfr_ui_div, 16)
ROUNDED_TEMPORARIES(mpfr_sqrt, 16)
ROUNDED_TEMPORARIES(mpfr_set_q, 16)
ROUNDED_TEMPORARIES(mpfr_pow_ui, 16)
ROUNDED_TEMPORARIES(mpfr_reldiff, 16)
ROUNDED_TEMPORARIES(mpfr_const_euler, 800)
#undef ROUNDED_TEMPORARIES

template <auto op, typename... Operands>
call_need rounded_need(value prec, Operands... operands) {
  return float_need(limbs_of_bits(static_cast<size_t>(Long_val(prec))), (size_t{0} + ... + operand_limbs(operands)),
                    rounded_temporaries<op>);
}
