// Rationals: the rational kind's custom operations and every rational
// primitive.
//
// Every rational handed out is canonical: a positive denominator, no common
// factor, zero written 0/1.  GMP's operations keep that form, and the reader
// of marshalled data refuses any other.
//
// Fresh forms (_calx_q_*) return a new rational; in-place forms (_calx_q2_*)
// write into their first argument, which may also be an operand.  Primitives
// that neither allocate in the OCaml heap nor raise open no frame and are
// bound [@@noalloc].  Zero divisors and denominators, which GMP answers by
// killing the process, raise Division_by_zero before anything is allocated.
#include "conversions.h"

#include <math.h>

namespace {

// Bytes of digit storage of a rational, for the collector's accounting.
inline size_t mpq_bytes(mpq_srcptr q) { return mpz_bytes(mpq_numref(q)) + mpz_bytes(mpq_denref(q)); }

// Both integers of a rational set to 0 without digit storage, so that the
// block is valid whether or not the runtime finalizes it.
void reset_to_zero(mpq_ptr q) {
  mpz_clear(mpq_numref(q));
  mpz_init(mpq_numref(q));
  mpz_clear(mpq_denref(q));
  mpz_init(mpq_denref(q));
}

// A pair read from marshalled data is one the serializer writes: a positive
// denominator sharing no factor with the numerator (so zero is 0/1).
bool is_canonical(mpq_srcptr q) {
  if (mpz_sgn(mpq_denref(q)) <= 0) return false;
  mpz_t g;
  mpz_init(g);
  mpz_gcd(g, mpq_numref(q), mpq_denref(q));
  bool coprime = mpz_cmp_ui(g, 1) == 0;
  mpz_clear(g);
  return coprime;
}

}  // namespace

// ---------------------------------------------------------------------------
// The rational kind.

extern "C" {

static void _calx_q_finalize(value v) { mpq_clear(mpq_val(v)); }

static int _calx_q_custom_compare(value a, value b) { return mpq_cmp(mpq_val(a), mpq_val(b)); }

// The remainders of numerator and denominator by the largest prime below
// 2^32, combined by exclusive or: equal rationals hash alike.
static intnat _calx_q_hash(value v) {
  unsigned long n = mpz_fdiv_ui(mpq_numref(mpq_val(v)), 4294967291UL);
  unsigned long d = mpz_fdiv_ui(mpq_denref(mpq_val(v)), 4294967291UL);
  return static_cast<intnat>(n ^ d);
}

// Numerator then denominator, each a length-prefixed base-16 digit text; the
// reported sizes are those of mpq_t on 32-bit and 64-bit targets.
static void _calx_q_serialize(value v, uintnat *wsize_32, uintnat *wsize_64) {
  *wsize_32 = 24;
  *wsize_64 = 32;
  serialize_mpz_text(mpq_numref(mpq_val(v)), "Numbra.Q.t: rational too large to marshal");
  serialize_mpz_text(mpq_denref(mpq_val(v)), "Numbra.Q.t: rational too large to marshal");
}

// Both integers are read before anything is judged, so that the block always
// holds two initialised integers; a refused pair is reset to 0/0 without
// digit storage, then reported.
static uintnat _calx_q_deserialize(void *dst) {
  mpq_ptr q = static_cast<mpq_ptr>(dst);
  bool read = deserialize_mpz_text(mpq_numref(q));
  if (read)
    read = deserialize_mpz_text(mpq_denref(q));
  else
    mpz_init(mpq_denref(q));
  if (!read) {
    reset_to_zero(q);
    caml_deserialize_error(const_cast<char *>("Numbra.Q.t: unreadable rational"));
  }
  if (!is_canonical(q)) {
    reset_to_zero(q);
    caml_deserialize_error(const_cast<char *>("Numbra.Q.t: not a rational in lowest terms"));
  }
  return sizeof(__mpq_struct);
}

struct custom_operations _calx_custom_q = {
    "Numbra.Q.t",      _calx_q_finalize,    _calx_q_custom_compare,     _calx_q_hash,
    _calx_q_serialize, _calx_q_deserialize, custom_compare_ext_default, custom_fixed_length_default};

}  // extern "C"

CALX_PRIM _calx_q_initialize(value unit) {
  (void)unit;
  CAMLparam0();
  caml_register_custom_operations(&_calx_custom_q);
  CAMLreturn(Val_unit);
}

// ---------------------------------------------------------------------------
// Frames shared by the families below.

namespace {

using q_binary = void (*)(mpq_ptr, mpq_srcptr, mpq_srcptr);
using q_unary = void (*)(mpq_ptr, mpq_srcptr);

inline bool is_zero(value q) { return mpq_sgn(mpq_val(q)) == 0; }

inline void no_check(value) {}

inline void check_divisor(value q) {
  if (is_zero(q)) division_by_zero();
}

// What an operation on a and b needs (size_limits.h), and one on a alone.
inline call_need rational_need_of(value a, value b) {
  mpq_srcptr x = mpq_val(a), y = mpq_val(b);
  return rational_need(limbs_of(mpq_numref(x)), limbs_of(mpq_denref(x)), limbs_of(mpq_numref(y)),
                       limbs_of(mpq_denref(y)));
}
inline call_need copy_need_of(value a) {
  mpq_srcptr x = mpq_val(a);
  return copy_need(limbs_of(mpq_numref(x)) + limbs_of(mpq_denref(x)));
}

// rational, rational -> rational
template <q_binary op, void (*check)(value) = no_check>
value fresh_qq(value a, value b) {
  CAMLparam2(a, b);
  CAMLlocal1(r);
  check(b);
  check_call(rational_need_of(a, b));
  size_t told = accounted_bytes(mpq_bytes(mpq_val(a)) + mpq_bytes(mpq_val(b)));
  r = alloc_init_mpq(told);
  op(mpq_val(r), mpq_val(a), mpq_val(b));
  account_growth(told, mpq_alloc_bytes(mpq_val(r)));
  CAMLreturn(r);
}

// The same, written into dest.
template <q_binary op>
value inplace_qq(value dest, value a, value b) {
  check_call(rational_need_of(a, b));
  size_t before = mpq_alloc_bytes(mpq_val(dest));
  op(mpq_val(dest), mpq_val(a), mpq_val(b));
  account_growth(before, mpq_alloc_bytes(mpq_val(dest)));
  return Val_unit;
}

template <q_binary op>
value checked_inplace_qq(value dest, value a, value b) {
  CAMLparam3(dest, a, b);
  check_divisor(b);
  check_call(rational_need_of(a, b));
  size_t before = mpq_alloc_bytes(mpq_val(dest));
  op(mpq_val(dest), mpq_val(a), mpq_val(b));
  account_growth(before, mpq_alloc_bytes(mpq_val(dest)));
  CAMLreturn(Val_unit);
}

// rational -> rational
template <q_unary op, void (*check)(value) = no_check>
value fresh_q(value a) {
  CAMLparam1(a);
  CAMLlocal1(r);
  check(a);
  check_call(copy_need_of(a));
  r = alloc_init_mpq(mpq_bytes(mpq_val(a)));
  op(mpq_val(r), mpq_val(a));
  CAMLreturn(r);
}

// rational -> its numerator or denominator, as a fresh integer
template <void (*get)(mpz_ptr, mpq_srcptr), mpz_srcptr (*part)(mpq_srcptr)>
value fresh_part(value a) {
  check_call(copy_need(limbs_of(part(mpq_val(a)))));
  return fresh_integer([&](mpz_ptr z) { get(z, mpq_val(a)); });
}

inline mpz_srcptr numerator(mpq_srcptr q) { return mpq_numref(q); }
inline mpz_srcptr denominator(mpq_srcptr q) { return mpq_denref(q); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and conversion.

CALX_PRIM _calx_q_create(value unit) {
  (void)unit;
  CAMLparam0();
  CAMLreturn(alloc_init_mpq());
}

CALX_PRIM _calx_q_from_z(value a) {
  CAMLparam1(a);
  CAMLlocal1(r);
  check_call(copy_need(limbs_of(mpz_val(a))));
  r = alloc_init_mpq(mpz_bytes(mpz_val(a)));
  mpq_set_z(mpq_val(r), mpz_val(a));
  CAMLreturn(r);
}

// n / d with d read as an unsigned word; 0 / 0 is 0, as GMP stores it.
CALX_PRIM _calx_q_from_si(value n, value d) {
  CAMLparam2(n, d);
  CAMLlocal1(r);
  if (Ulong_val(d) == 0 && Long_val(n) != 0) division_by_zero();
  r = alloc_init_mpq();
  mpq_set_si(mpq_val(r), Long_val(n), Ulong_val(d));
  mpq_canonicalize(mpq_val(r));
  CAMLreturn(r);
}

CALX_PRIM _calx_q_from_float(value x) {
  CAMLparam1(x);
  CAMLlocal1(r);
  if (!isfinite(Double_val(x))) caml_invalid_argument("Numbra.Q.from_float: not a finite float");
  r = alloc_init_mpq();
  mpq_set_d(mpq_val(r), Double_val(x));
  CAMLreturn(r);
}

// Truncated toward zero when not exactly representable.
CALX_PRIM _calx_q_to_float(value a) {
  CAMLparam1(a);
  CAMLreturn(caml_copy_double(mpq_get_d(mpq_val(a))));
}

// ---------------------------------------------------------------------------
// Arithmetic.

CALX_PRIM _calx_q_add(value a, value b) { return fresh_qq<mpq_add>(a, b); }
CALX_PRIM _calx_q2_add(value d, value a, value b) { return inplace_qq<mpq_add>(d, a, b); }
CALX_PRIM _calx_q_sub(value a, value b) { return fresh_qq<mpq_sub>(a, b); }
CALX_PRIM _calx_q2_sub(value d, value a, value b) { return inplace_qq<mpq_sub>(d, a, b); }
CALX_PRIM _calx_q_mul(value a, value b) { return fresh_qq<mpq_mul>(a, b); }
CALX_PRIM _calx_q2_mul(value d, value a, value b) { return inplace_qq<mpq_mul>(d, a, b); }
CALX_PRIM _calx_q_div(value a, value b) { return fresh_qq<mpq_div, check_divisor>(a, b); }
CALX_PRIM _calx_q2_div(value d, value a, value b) { return checked_inplace_qq<mpq_div>(d, a, b); }

CALX_PRIM _calx_q_neg(value a) { return fresh_q<mpq_neg>(a); }
CALX_PRIM _calx_q_inv(value a) { return fresh_q<mpq_inv, check_divisor>(a); }
CALX_PRIM _calx_q_abs(value a) { return fresh_q<mpq_abs>(a); }

CALX_PRIM _calx_q_get_num(value a) { return fresh_part<mpq_get_num, numerator>(a); }
CALX_PRIM _calx_q_get_den(value a) { return fresh_part<mpq_get_den, denominator>(a); }

// ---------------------------------------------------------------------------
// Comparison and sign.  Only the sign of a comparison means anything.

CALX_PRIM _calx_q_cmp(value a, value b) { return Val_long(mpq_cmp(mpq_val(a), mpq_val(b))); }

// a against n / d, both read as unsigned words; they may share factors.
CALX_PRIM _calx_q_cmp_ui(value a, value n, value d) {
  CAMLparam3(a, n, d);
  if (Ulong_val(d) == 0) division_by_zero();
  CAMLreturn(Val_long(mpq_cmp_ui(mpq_val(a), Ulong_val(n), Ulong_val(d))));
}

CALX_PRIM _calx_q_sgn(value a) { return Val_long(mpq_sgn(mpq_val(a))); }
