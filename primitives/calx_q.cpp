// Rationals: the rational kind's custom operations and every rational
// primitive.
//
// Every rational handed out is canonical: a positive denominator, no common
// factor, zero written 0/1.  GMP's operations keep that form, and the reader
// of marshalled data refuses any other.
//
// Fresh primitives (_calx_q_*) return a new rational; in-place ones (_calx_q2_*)
// write into their first argument, which may also be an operand.  Results
// are computed before their block is allocated (rational_forms.h), in
// registers for small rationals (rational_arith.h), so operands need no
// roots.  Primitives that neither allocate in the OCaml heap nor raise open
// no frame and are bound [@@noalloc].  Zero divisors and denominators, which
// GMP answers by killing the process, raise Division_by_zero before
// anything is allocated.
#include "conversions.h"
#include "custom_records.h"
#include "frames.h"
#include "rational_arith.h"

#include <math.h>

namespace {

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

// a against b: small rationals in registers; otherwise GMP forms both
// cross products (on the stack when small), so the call is checked like a
// product's.
inline int checked_cmp(value a, value b) {
#if CALX_LIMB_PAIR
  if (is_small_rational(a) && is_small_rational(b)) return small_compare(small_rational_of(a), small_rational_of(b));
#endif
  mpq_view x(a), y(b);
  size_t an = limbs_of(mpq_numref(x)), ad = limbs_of(mpq_denref(x));
  size_t bn = limbs_of(mpq_numref(y)), bd = limbs_of(mpq_denref(y));
  check_call({0, product_need(an, bd).bytes + product_need(bn, ad).bytes});
  return mpq_cmp(x, y);
}

// Both records of rational_forms.h come from these traits: only heap-form
// blocks have a finalizer.
struct rational_blocks {
  static constexpr const char *identifier = "Numbra.Q.t";

  static void finalize(value v) { mpq_clear(mpq_val(v)); }

  // Polymorphic comparison calls this from an allocating primitive
  // (caml_compare), where an exception may pass as the runtime's own do
  // ("compare: functional value"): the products are checked like every
  // call's.
  static int compare(value a, value b) { return checked_cmp(a, b); }

  // The remainders of numerator and denominator by the largest prime below
  // 2^32, combined by exclusive or: equal rationals hash alike.
  static intnat hash(value v) {
    mpq_view q(v);
    unsigned long n = mpz_fdiv_ui(mpq_numref(q), 4294967291UL);
    unsigned long d = mpz_fdiv_ui(mpq_denref(q), 4294967291UL);
    return static_cast<intnat>(n ^ d);
  }

  // Numerator then denominator, each a length-prefixed base-16 digit text;
  // the reported sizes are those of mpq_t on 32-bit and 64-bit targets.
  static void serialize(value v, uintnat *wsize_32, uintnat *wsize_64) {
    *wsize_32 = 24;
    *wsize_64 = 32;
    mpq_view q(v);
    serialize_mpz_text(mpq_numref(q), "Numbra.Q.t: rational too large to marshal");
    serialize_mpz_text(mpq_denref(q), "Numbra.Q.t: rational too large to marshal");
  }

  // Builds a heap-form rational: the reader allocates blocks with the
  // registered record.  Both integers are read before anything is judged,
  // so that the block always holds two initialised integers; a refused pair
  // is reset to 0/0 without digit storage, then reported.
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

extern "C" {
struct custom_operations _calx_custom_q_inline = custom_record<rational_blocks>(record_entries::no_finalizer);
}

// ---------------------------------------------------------------------------
// How rational results are made, for the frames of frames.h.

namespace {

// What an operation on rationals (or on an integer) needs (size_limits.h).
inline call_need rational_need_of(mpq_srcptr x, mpq_srcptr y) {
  return rational_need(limbs_of(mpq_numref(x)), limbs_of(mpq_denref(x)), limbs_of(mpq_numref(y)),
                       limbs_of(mpq_denref(y)));
}
inline call_need rational_need_of(mpq_srcptr x) { return copy_need(limbs_of(mpq_numref(x)) + limbs_of(mpq_denref(x))); }
inline call_need rational_need_of(mpz_srcptr z) { return copy_need(limbs_of(z)); }

// A fresh result is computed into the scratch rational and copied into its
// block; an in-place one is computed into its destination, or through the
// scratch for an inline destination (rational_forms.h).
struct rational_results {
  struct setting {};

  template <auto op, auto... read>
  static value fresh(const char *, setting, host_value<read>... operands) {
    check_call(rational_need_of(read(operands)...));
    return fresh_rational([&](mpq_ptr r) { op(r, read(operands)...); });
  }

  template <auto op, auto... read>
  static value in_place(value dest, host_value<read>... operands) {
    check_call(rational_need_of(read(operands)...));
    assign_rational(dest, [&](mpq_ptr r) { op(r, read(operands)...); });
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

// Sums, differences, products and quotients: small rationals in registers,
// the others through GMP.
enum class rational_arith { add, sub, mul, div };

#if CALX_LIMB_PAIR
template <rational_arith kind>
inline void small_result(rational_terms &r, value a, value b) {
  small_rational x = small_rational_of(a), y = small_rational_of(b);
  if (kind == rational_arith::mul)
    small_product(r, x, y);
  else if (kind == rational_arith::div)
    small_quotient(r, x, y);
  else
    small_sum(r, x, y, kind == rational_arith::sub);
}
#endif

// The paths through GMP, out of line: the paths in registers then need no
// stack frame of their own.
template <auto op, auto... read>
__attribute__((noinline)) value fresh_through_gmp(const char *name, host_value<read>... operands) {
  return rational_results::fresh<op, read...>(name, {}, operands...);
}

template <rational_arith kind, auto op, auto check>
value fresh_arith(const char *name, value a, value b) {
  run_check<check>(name, a, b);
#if CALX_LIMB_PAIR
  if (is_small_rational(a) && is_small_rational(b)) {
    rational_terms r;
    small_result<kind>(r, a, b);
    return rational_of_terms(r);
  }
#endif
  return fresh_through_gmp<op, q_arg, q_arg>(name, a, b);
}

template <rational_arith kind, auto op, auto check>
value inplace_arith(const char *name, value dest, value a, value b) {
  run_check<check>(name, a, b);
#if CALX_LIMB_PAIR
  if (is_small_rational(a) && is_small_rational(b)) {
    rational_terms r;
    small_result<kind>(r, a, b);
    assign_terms(dest, r);
    return Val_unit;
  }
#endif
  return rational_results::in_place<op, q_arg, q_arg>(dest, a, b);
}

#define Q_ARITH(fresh, in_place, kind, op, check)                                                                    \
  CALX_PRIM fresh(value a, value b) { return fresh_arith<rational_arith::kind, op, check>(CALX_NAME(fresh), a, b); } \
  CALX_PRIM in_place(value d, value a, value b) {                                                                    \
    return inplace_arith<rational_arith::kind, op, check>(CALX_NAME(in_place), d, a, b);                             \
  }

// Negation, absolute value and inverse of an inline rational: the same
// limbs with another sign, the terms swapped for the inverse (whose sign
// stays with the numerator), in lowest terms as the operand is.  One-limb
// terms go through registers; longer ones are copied from the operand
// (held in a root) once the result's block is allocated.  No GMP call.
enum class rational_unary { neg, abs, inv };

// The signed size of the result's numerator, from the operand's numerator
// size and denominator size.
template <rational_unary kind>
inline mp_size_t unary_num_size(mp_size_t num_size, mp_size_t den_size) {
  if (kind == rational_unary::neg) return -num_size;
  if (kind == rational_unary::abs) return abs_size(num_size);
  return num_size < 0 ? -den_size : den_size;
}

template <rational_unary kind>
__attribute__((noinline)) value inline_unary(value a) {
  CAMLparam1(a);
  mpq_srcptr q = mpq_val(a);
  mp_size_t num_size = unary_num_size<kind>(q->_mp_num._mp_size, q->_mp_den._mp_size);
  mp_size_t den_size = kind == rational_unary::inv ? abs_size(q->_mp_num._mp_size) : q->_mp_den._mp_size;
  mp_size_t num_room = abs_size(num_size);
  value r = alloc_inline_rational(num_room > 0 ? num_room : 1, den_size);
  bool swap = kind == rational_unary::inv;
  write_terms(r, swap ? den_limbs(a) : num_limbs(a), num_size, swap ? num_limbs(a) : den_limbs(a), den_size);
  CAMLreturn(r);
}

template <rational_unary kind, auto op, auto check>
value fresh_unary(const char *name, value a) {
  run_check<check>(name, a);
  if (is_small_rational(a)) {
    small_rational x = small_rational_of(a);
    mp_limb_t num = kind == rational_unary::inv ? x.den : x.num, den = kind == rational_unary::inv ? x.num : x.den;
    mp_size_t size = unary_num_size<kind>(x.num == 0 ? 0 : x.negative ? -1 : 1, 1);
    return rational_of_terms(&num, size, &den, 1);
  }
  if (is_inline_rational(a)) return inline_unary<kind>(a);
  return fresh_through_gmp<op, q_arg>(name, a);
}

#define Q_UNARY(fresh, kind, op, check) \
  CALX_PRIM fresh(value a) { return fresh_unary<rational_unary::kind, op, check>(CALX_NAME(fresh), a); }

inline mpz_srcptr numerator(mpq_srcptr q) { return mpq_numref(q); }
inline mpz_srcptr denominator(mpq_srcptr q) { return mpq_denref(q); }

// rational -> its numerator or denominator, as a fresh integer (the limb of
// a one-limb part is read before the block is allocated)
template <mpz_srcptr (*part)(mpq_srcptr)>
value fresh_part(value a) {
  mpq_view q(a);
  mpz_srcptr z = part(q);
  if (abs_size(z->_mp_size) <= 1) return integer_of_limb(z->_mp_size == 0 ? 0 : z->_mp_d[0], z->_mp_size < 0);
  check_call(copy_need(limbs_of(z)));
  return fresh_integer([&](mpz_ptr r) { mpz_set(r, z); });
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and conversion.

namespace {
// n / d from signed or unsigned words, as a fresh rational; 0 / 0 is 0.
value rational_of_words(long n, unsigned long d) {
  rational_terms r;
  words_in_lowest_terms(r, n, d);
  return rational_of_terms(r);
}
}  // namespace

CALX_PRIM _calx_q_create(value unit) {
  (void)unit;
  return rational_of_words(0, 1);
}

// A one-limb integer is read into a register before the block is allocated.
CALX_PRIM _calx_q_from_z(value a) {
  int size = mpz_struct_of(a)->_mp_size;
  if (static_cast<unsigned>(size + 1) > 2)
    return rational_results::fresh<mpq_set_z, z_arg>(CALX_NAME(_calx_q_from_z), {}, a);
  mp_limb_t n = size == 0 ? 0 : mpz_view(a)->_mp_d[0], one = 1;
  return rational_of_terms(&n, size, &one, 1);
}

// n / d with d read as an unsigned word; 0 / 0 is 0, as GMP stores it.
CALX_PRIM _calx_q_from_si(value n, value d) {
  if (Ulong_val(d) == 0 && Long_val(n) != 0) division_by_zero();
  return rational_of_words(Long_val(n), Ulong_val(d));
}

CALX_PRIM _calx_q_from_float(value x) {
  check_finite("Numbra.Q.from_float", x);
  return fresh_rational([&](mpq_ptr r) { mpq_set_d(r, Double_val(x)); });
}

// Truncated toward zero when not exactly representable.
CALX_PRIM _calx_q_to_float(value a) { return caml_copy_double(mpq_get_d(mpq_view(a))); }

// ---------------------------------------------------------------------------
// Arithmetic.

Q_ARITH(_calx_q_add, _calx_q2_add, add, mpq_add, no_check)
Q_ARITH(_calx_q_sub, _calx_q2_sub, sub, mpq_sub, no_check)
Q_ARITH(_calx_q_mul, _calx_q2_mul, mul, mpq_mul, no_check)
Q_ARITH(_calx_q_div, _calx_q2_div, div, mpq_div, divisor_check)

Q_UNARY(_calx_q_neg, neg, mpq_neg, no_check)
Q_UNARY(_calx_q_inv, inv, mpq_inv, nonzero_check)
Q_UNARY(_calx_q_abs, abs, mpq_abs, no_check)

CALX_PRIM _calx_q_get_num(value a) { return fresh_part<numerator>(a); }
CALX_PRIM _calx_q_get_den(value a) { return fresh_part<denominator>(a); }

// ---------------------------------------------------------------------------
// Comparison and sign.  Only the sign of a comparison means anything.

CALX_PRIM _calx_q_cmp(value a, value b) { return Val_long(checked_cmp(a, b)); }

// a against n / d, both read as unsigned words; they may share factors.
CALX_PRIM _calx_q_cmp_ui(value a, value n, value d) {
  if (Ulong_val(d) == 0) division_by_zero();
  mpq_view x(a);
  check_call(product_need(limbs_of(mpq_numref(x)) + limbs_of(mpq_denref(x)), 1));
  return Val_long(mpq_cmp_ui(x, Ulong_val(n), Ulong_val(d)));
}

CALX_PRIM _calx_q_sgn(value a) { return Val_long(mpq_sgn(mpq_val(a))); }
