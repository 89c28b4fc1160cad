// Host conversions: the custom-operation records of every number kind, the
// typed views of a number block, the readers of host operands and the
// refusals a primitive may raise.
#pragma once

#include <gmp.h>
#include <mpfr.h>
#include <atomic>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {
#include <caml/alloc.h>
#include <caml/custom.h>
#include <caml/fail.h>
#include <caml/intext.h>
#include <caml/memory.h>
#include <caml/mlvalues.h>
}

// Primitives called by the OCaml runtime.
#define CALX_PRIM extern "C" value

extern "C" {
extern struct custom_operations _calx_custom_z;
extern struct custom_operations _calx_custom_q;
extern struct custom_operations _calx_custom_f;
extern struct custom_operations _calx_custom_fr;
extern struct custom_operations _calx_custom_random;

// Raise the host's Division_by_zero (calx_misc).
[[noreturn]] void division_by_zero(void);
// Raise Out_of_memory from a reader of marshalled data, after the runtime's
// reader has released its state (calx_misc).
[[noreturn]] void deserialize_out_of_memory(void);
}

// ---------------------------------------------------------------------------
// Typed views of number blocks (integers and both float kinds have their
// own, in integer_forms.h, float_forms.h and rounded_forms.h).

inline mpq_ptr mpq_val(value v) { return static_cast<mpq_ptr>(Data_custom_val(v)); }
inline __gmp_randstate_struct *randstate_val(value v) {
  return static_cast<__gmp_randstate_struct *>(Data_custom_val(v));
}

// A host integer given where GMP expects an unsigned word: the unsigned
// reading of the same machine word, so -1 arrives as the all-ones word.
inline unsigned long Ulong_val(value v) { return static_cast<unsigned long>(Long_val(v)); }

// MPFR rounding mode: the constructor index of the host variant is MPFR's own.
inline mpfr_rnd_t Mode_val(value v) { return static_cast<mpfr_rnd_t>(Int_val(v)); }

// The host pair (first, n).
inline value pair_with_int(value first, long n) {
  CAMLparam1(first);
  CAMLlocal1(pair);
  pair = caml_alloc_tuple(2);
  Store_field(pair, 0, first);
  Store_field(pair, 1, Val_long(n));
  CAMLreturn(pair);
}

// ---------------------------------------------------------------------------
// Refusals that say what was wrong: Invalid_argument "<operation>: <reason>",
// as "Numbra.Z.sqrt: negative argument".

[[noreturn]] inline void invalid_argument_because(const char *op, const char *reason) {
  caml_invalid_argument_value(caml_alloc_sprintf("%s: %s", op, reason));
}
