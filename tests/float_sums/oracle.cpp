// _float_sums_mismatch(seed, cases): runs `cases` random sums and
// differences through float_add and float_sub and through mpf_add and
// mpf_sub, and answers a description of the first case whose results differ
// in any field or limb, or "" when none does.
//
// The operands are mpf_random2's (long runs of zeros and ones, so that
// carries run far), of 1 to 40 limbs, each sign, exponents set to give
// every gap from 0 to a few limbs past the result's precision, either one
// the larger; one case in four subtracts the first operand from itself or
// from a near copy (cancellation, left to GMP).  Results at precisions from
// 1 bit to 40 limbs.
#include "float_sums.h"

#include <caml/alloc.h>
#include <caml/memory.h>
#include <caml/mlvalues.h>

#include <stdio.h>
#include <string.h>

namespace {

bool same(mpf_srcptr a, mpf_srcptr b) {
  if (a->_mp_size != b->_mp_size || a->_mp_prec != b->_mp_prec) return false;
  if (a->_mp_size != 0 && a->_mp_exp != b->_mp_exp) return false;
  int n = a->_mp_size < 0 ? -a->_mp_size : a->_mp_size;
  return memcmp(a->_mp_d, b->_mp_d, n * sizeof(mp_limb_t)) == 0;
}

void describe(char *out, size_t room, const char *op, unsigned long bits, mpf_srcptr u, mpf_srcptr v) {
  int n = snprintf(out, room, "%s at %lu bits: u size %d exp %ld, v size %d exp %ld", op, bits, u->_mp_size,
                   static_cast<long>(u->_mp_exp), v->_mp_size, static_cast<long>(v->_mp_exp));
  (void)n;
}

}  // namespace

extern "C" value _float_sums_mismatch(value seed, value cases) {
  CAMLparam2(seed, cases);
  gmp_randstate_t state;
  gmp_randinit_default(state);
  gmp_randseed_ui(state, Long_val(seed));
  char failure[256] = "";
  mpf_t u, v, expected, actual;
  mpf_init2(u, 64 * 44);
  mpf_init2(v, 64 * 44);
  for (long i = 0; i < Long_val(cases) && failure[0] == '\0'; i++) {
    unsigned long bits = 1 + gmp_urandomm_ui(state, 64 * 40);
    mpf_init2(expected, bits);
    mpf_init2(actual, bits);
    long prec = expected->_mp_prec;
    long usize = 1 + gmp_urandomm_ui(state, 40), vsize = 1 + gmp_urandomm_ui(state, 40);
    mpf_random2(u, gmp_urandomm_ui(state, 2) ? usize : -usize, 0);
    mpf_random2(v, gmp_urandomm_ui(state, 2) ? vsize : -vsize, 0);
    long gap = gmp_urandomm_ui(state, prec + 4);
    long base = static_cast<long>(gmp_urandomm_ui(state, 21)) - 10;
    u->_mp_exp = base;
    v->_mp_exp = base - gap;
    if (gmp_urandomm_ui(state, 2)) mpf_swap(u, v);
    switch (gmp_urandomm_ui(state, 8)) {
      case 0:
        mpf_set(v, u);
        break;
      case 1:
        // A near copy: one low limb changed.
        mpf_set(v, u);
        v->_mp_d[0] ^= 1;
        break;
      default:
        break;
    }
    mpf_add(expected, u, v);
    float_add(actual, u, v);
    if (!same(expected, actual)) {
      describe(failure, sizeof failure, "add", bits, u, v);
    } else {
      mpf_sub(expected, u, v);
      float_sub(actual, u, v);
      if (!same(expected, actual)) describe(failure, sizeof failure, "sub", bits, u, v);
    }
    mpf_clear(expected);
    mpf_clear(actual);
  }
  mpf_clear(u);
  mpf_clear(v);
  gmp_randclear(state);
  CAMLreturn(caml_copy_string(failure));
}
