// Rationals: the rational kind's custom operations and every rational
// primitive.
//
// Every rational handed out is canonical: a positive denominator, no common
// factor, zero written 0/1.  GMP's operations keep that form, and the reader
// of marshalled data refuses any other.
//
// Fresh primitives (_calx_q_*) return a new rational; in-place ones (_calx_q2_*)
// write into their first argument, which may also be an operand.  Primitives
// that neither allocate in the OCaml heap nor raise open no frame and are
// bound [@@noalloc].  Zero divisors and denominators, which GMP answers by
// killing the process, raise Division_by_zero before anything is allocated.
#include "conversions.h"
#include "custom_records.h"
#include "frames.h"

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

namespace {

// a against b: GMP forms both cross products (on the stack when small), so
// the call is checked like a product's.
inline int checked_cmp(mpq_srcptr a, mpq_srcptr b) {
  size_t an = limbs_of(mpq_numref(a)), ad = limbs_of(mpq_denref(a));
  size_t bn = limbs_of(mpq_numref(b)), bd = limbs_of(mpq_denref(b));
  check_call({0, product_need(an, bd).bytes + product_need(bn, ad).bytes});
  return mpq_cmp(a, b);
}

struct rational_blocks {
  static constexpr const char *identifier = "Numbra.Q.t";

  static void finalize(value v) { mpq_clear(mpq_val(v)); }

  // Polymorphic comparison calls this from an allocating primitive
  // (caml_compare), where an exception may pass as the runtime's own do
  // ("compare: functional value"): the products are checked like every
  // call's.
  static int compare(value a, value b) { return checked_cmp(mpq_val(a), mpq_val(b)); }

  // The remainders of numerator and denominator by the largest prime below
  // 2^32, combined by exclusive or: equal rationals hash alike.
  static intnat hash(value v) {
    unsigned long n = mpz_fdiv_ui(mpq_numref(mpq_val(v)), 4294967291UL);
    unsigned long d = mpz_fdiv_ui(mpq_denref(mpq_val(v)), 4294967291UL);
    return static_cast<intnat>(n ^ d);
  }

  // Numerator then denominator, each a length-prefixed base-16 digit text;
  // the reported sizes are those of mpq_t on 32-bit and 64-bit targets.
  static void serialize(value v, uintnat *wsize_32, uintnat *wsize_64) {
    *wsize_32 = 24;
    *wsize_64 = 32;
    serialize_mpz_text(mpq_numref(mpq_val(v)), "Numbra.Q.t: rational too large to marshal");
    serialize_mpz_text(mpq_denref(mpq_val(v)), "Numbra.Q.t: rational too large to marshal");
  }

  // Both integers are read before anything is judged, so that the block
  // always holds two initialised integers; a refused pair is reset to 0/0
  // without digit storage, then reported.
  static uintnat deserialize(void *dst) {
    mpq_ptr q = static_cast<mpq_ptr>(dst);
    bool read = deserialize_mpz_text(mpq_numref(q));
    if (read)
      read = deserialize_mpz_text(mpq_denref(q), mpq_numref(q));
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
};

}  // namespace

CALX_REGISTERED_RECORD(_calx_custom_q, rational_blocks, _calx_q_initialize)

// ---------------------------------------------------------------------------
// How rational results are made, for the frames of frames.h.

namespace {

// What an operation on rationals (or on an integer) needs (size_limits.h),
// and the digit storage its operands hold, from which a fresh result's is
// estimated.
inline call_need rational_need_of(mpq_srcptr x, mpq_srcptr y) {
  return rational_need(limbs_of(mpq_numref(x)), limbs_of(mpq_denref(x)), limbs_of(mpq_numref(y)),
                       limbs_of(mpq_denref(y)));
}
inline call_need rational_need_of(mpq_srcptr x) { return copy_need(limbs_of(mpq_numref(x)) + limbs_of(mpq_denref(x))); }
inline call_need rational_need_of(mpz_srcptr z) { return copy_need(limbs_of(z)); }

inline size_t operand_bytes(mpq_srcptr q) { return mpq_bytes(q); }
inline size_t operand_bytes(mpz_srcptr z) { return mpz_bytes(z); }

// A fresh result is allocated first, at the operands' size (so its
// operands are held in roots), then computed in its block; an in-place one
// is computed in its destination.  Storage beyond the estimate is reported
// to the collector either way.
struct rational_results {
  struct setting {};

  template <auto op, auto... read>
  static value fresh(const char *, setting, host_value<read>... operands) {
    check_call(rational_need_of(read(operands)...));
    size_t told = accounted_bytes((size_t{0} + ... + operand_bytes(read(operands))));
    return with_roots(
        [&](auto &...held) {
          value r = alloc_init_mpq(told);
          op(mpq_val(r), read(held)...);
          account_growth(told, mpq_alloc_bytes(mpq_val(r)));
          return r;
        },
        operands...);
  }

  template <auto op, auto... read>
  static value in_place(value dest, host_value<read>... operands) {
    check_call(rational_need_of(read(operands)...));
    size_t before = mpq_alloc_bytes(mpq_val(dest));
    op(mpq_val(dest), read(operands)...);
    account_growth(before, mpq_alloc_bytes(mpq_val(dest)));
    return Val_unit;
  }
};

// A zero divisor, as the second operand or the only one.
void divisor_check(const char *, value, value d) {
  if (mpq_sgn(mpq_val(d)) == 0) division_by_zero();
}
void nonzero_check(const char *, value a) {
  if (mpq_sgn(mpq_val(a)) == 0) division_by_zero();
}

#define Q_FORMS2(fresh, in_place, op, check) CALX_FORMS2(rational_results, fresh, in_place, op, check, q_arg, q_arg)
#define Q_FRESH1(fresh, op, check, read) CALX_FRESH1(rational_results, fresh, op, check, read)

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

Q_FRESH1(_calx_q_from_z, mpq_set_z, no_check, z_arg)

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
  check_finite("Numbra.Q.from_float", x);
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

Q_FORMS2(_calx_q_add, _calx_q2_add, mpq_add, no_check)
Q_FORMS2(_calx_q_sub, _calx_q2_sub, mpq_sub, no_check)
Q_FORMS2(_calx_q_mul, _calx_q2_mul, mpq_mul, no_check)
Q_FORMS2(_calx_q_div, _calx_q2_div, mpq_div, divisor_check)

Q_FRESH1(_calx_q_neg, mpq_neg, no_check, q_arg)
Q_FRESH1(_calx_q_inv, mpq_inv, nonzero_check, q_arg)
Q_FRESH1(_calx_q_abs, mpq_abs, no_check, q_arg)

CALX_PRIM _calx_q_get_num(value a) { return fresh_part<mpq_get_num, numerator>(a); }
CALX_PRIM _calx_q_get_den(value a) { return fresh_part<mpq_get_den, denominator>(a); }

// ---------------------------------------------------------------------------
// Comparison and sign.  Only the sign of a comparison means anything.

CALX_PRIM _calx_q_cmp(value a, value b) { return Val_long(checked_cmp(mpq_val(a), mpq_val(b))); }

// a against n / d, both read as unsigned words; they may share factors.
CALX_PRIM _calx_q_cmp_ui(value a, value n, value d) {
  CAMLparam3(a, n, d);
  if (Ulong_val(d) == 0) division_by_zero();
  check_call(product_need(limbs_of(mpq_numref(mpq_val(a))) + limbs_of(mpq_denref(mpq_val(a))), 1));
  CAMLreturn(Val_long(mpq_cmp_ui(mpq_val(a), Ulong_val(n), Ulong_val(d))));
}

CALX_PRIM _calx_q_sgn(value a) { return Val_long(mpq_sgn(mpq_val(a))); }
