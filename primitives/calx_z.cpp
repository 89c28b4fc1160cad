// Integers: the integer kind's custom operations and every integer primitive.
//
// Each family of primitives is written once, as a template over the GMP call;
// the macros at the head of each section give every member its own name.
// Fresh forms (_calx_z_*) return a new integer; in-place forms (_calx_z2_*)
// write into their first argument, which may also be an operand.
//
// In-place and immediate primitives that neither allocate in the OCaml heap
// nor raise are bound [@@noalloc] and open no frame: no collection can run
// while they execute, so their arguments need no roots.  Fresh results are
// computed before their block is allocated (see integer_forms.h), so the
// operands of most fresh primitives need no roots either.
#include "conversions.h"
#include "integer_needs.h"
#include "integer_arith.h"

#include <ctype.h>
#include <math.h>

// ---------------------------------------------------------------------------
// The integer kind.

extern "C" {

// Only heap-form blocks have a finalizer.
static void _calx_z_finalize(value v) { mpz_clear(heap_mpz(v)); }

static int _calx_z_custom_compare(value a, value b) { return mpz_cmp(mpz_val(a), mpz_val(b)); }

// The remainder of floor division by the largest prime below 2^32, so equal
// integers hash alike and the hash of every sign lies in 0 .. 2^32 - 6.
static intnat _calx_z_hash(value v) { return static_cast<intnat>(mpz_fdiv_ui(mpz_val(v), 4294967291UL)); }

// A length-prefixed base-16 digit text; the reported sizes are those of
// mpz_t on 32-bit and 64-bit targets.
static void _calx_z_serialize(value v, uintnat *wsize_32, uintnat *wsize_64) {
  *wsize_32 = 12;
  *wsize_64 = 16;
  serialize_mpz_text(mpz_val(v), "Numbra.Z.t: integer too large to marshal");
}

// Builds a heap-form integer: the reader allocates blocks with the
// registered record.
static uintnat _calx_z_deserialize(void *dst) {
  if (!deserialize_mpz_text(static_cast<mpz_ptr>(dst)))
    caml_deserialize_error(const_cast<char *>("Numbra.Z.t: unreadable integer"));
  return sizeof(__mpz_struct);
}

struct custom_operations _calx_custom_z = {
    "Numbra.Z.t",      _calx_z_finalize,    _calx_z_custom_compare,     _calx_z_hash,
    _calx_z_serialize, _calx_z_deserialize, custom_compare_ext_default, custom_fixed_length_default};

// The inline form: the same identifier and functions, no finalizer.
struct custom_operations _calx_custom_z_inline = {
    "Numbra.Z.t",      custom_finalize_default, _calx_z_custom_compare,     _calx_z_hash,
    _calx_z_serialize, _calx_z_deserialize,     custom_compare_ext_default, custom_fixed_length_default};

}  // extern "C"

CALX_PRIM _calx_z_initialize(value unit) {
  (void)unit;
  caml_register_custom_operations(&_calx_custom_z);
  return Val_unit;
}

namespace {

using z_binary = void (*)(mpz_ptr, mpz_srcptr, mpz_srcptr);
using z_unary = void (*)(mpz_ptr, mpz_srcptr);

// Sizes used to refuse results too large to store.
double log2_abs(mpz_srcptr z) {
  long exp;
  double mantissa = mpz_get_d_2exp(&exp, z);
  return static_cast<double>(exp) + log2(fabs(mantissa));
}

double log2_factorial(double n) { return lgamma(n + 1) / M_LN2; }

// An upper bound on the bits of the binomial coefficient n over k, for
// 0 <= k <= n, with n also given by its base-2 logarithm (n may be infinite).
double binomial_bits(double n, double log2n, double k) {
  if (k > n - k) k = n - k;
  if (n < 9007199254740992.0) return log2_factorial(n) - log2_factorial(k) - log2_factorial(n - k) + 2;
  return k * log2n + 2;
}

inline bool is_zero(value z) { return mpz_sgn(mpz_val(z)) == 0; }

inline void check_divisor(value d) {
  if (is_zero(d)) division_by_zero();
}

inline void check_ui_divisor(value d) {
  if (Long_val(d) == 0) division_by_zero();
}

// ---------------------------------------------------------------------------
// Frames shared by the families below.  `Check` validates the arguments
// before anything is computed or allocated.

inline void no_check1(value) {}
inline void no_check2(value, value) {}

inline mpz_srcptr mpz_src_val(value v) { return mpz_val(v); }

// Two operands -> integer.  `first` and `second` turn each host value into
// the argument GMP takes: an integer's structure (mpz_src_val) or an
// unsigned word (Ulong_val).
template <auto op, auto first, auto second, void (*check)(value, value)>
value fresh2(value a, value b) {
  check(a, b);
  check_call(need_of<op>(first(a), second(b)));
  return fresh_integer([&](mpz_ptr r) { op(r, first(a), second(b)); });
}

template <auto op, auto first, auto second, void (*check)(value, value)>
value inplace2(value dest, value a, value b) {
  check(a, b);
  check_call(need_of<op>(first(a), second(b)));
  assign_integer(dest, [&](mpz_ptr r) { op(r, first(a), second(b)); });
  return Val_unit;
}

// integer, integer -> integer
template <z_binary op, void (*check)(value, value) = no_check2>
value fresh_zz(value a, value b) {
  return fresh2<op, mpz_src_val, mpz_src_val, check>(a, b);
}

template <z_binary op, void (*check)(value, value) = no_check2>
value inplace_zz(value dest, value a, value b) {
  return inplace2<op, mpz_src_val, mpz_src_val, check>(dest, a, b);
}

// integer, unsigned word -> integer
template <auto op, void (*check)(value, value) = no_check2>
value fresh_zu(value a, value b) {
  return fresh2<op, mpz_src_val, Ulong_val, check>(a, b);
}

template <auto op, void (*check)(value, value) = no_check2>
value inplace_zu(value dest, value a, value b) {
  return inplace2<op, mpz_src_val, Ulong_val, check>(dest, a, b);
}

// unsigned word, unsigned word -> integer
template <auto op, void (*check)(value, value)>
value fresh_uu(value a, value b) {
  return fresh2<op, Ulong_val, Ulong_val, check>(a, b);
}

// integer -> integer
template <z_unary op, void (*check)(value) = no_check1>
value fresh_z(value a) {
  check(a);
  check_call(need_of<op>(mpz_val(a)));
  return fresh_integer([&](mpz_ptr r) { op(r, mpz_val(a)); });
}

template <z_unary op, void (*check)(value) = no_check1>
value inplace_z(value dest, value a) {
  check(a);
  check_call(need_of<op>(mpz_val(a)));
  assign_integer(dest, [&](mpz_ptr r) { op(r, mpz_val(a)); });
  return Val_unit;
}

// A pair, a triple of fresh integers holding the values of scratch integers.
value pair_of(mpz_ptr x, mpz_ptr y) {
  CAMLparam0();
  CAMLlocal3(p, q, tuple);
  p = integer_of(x);
  q = integer_of(y);
  tuple = caml_alloc_tuple(2);
  Store_field(tuple, 0, p);
  Store_field(tuple, 1, q);
  CAMLreturn(tuple);
}

value triple_of(mpz_ptr x, mpz_ptr y, mpz_ptr z) {
  CAMLparam0();
  CAMLlocal4(p, q, r, tuple);
  p = integer_of(x);
  q = integer_of(y);
  r = integer_of(z);
  tuple = caml_alloc_tuple(3);
  Store_field(tuple, 0, p);
  Store_field(tuple, 1, q);
  Store_field(tuple, 2, r);
  CAMLreturn(tuple);
}

// Quotient and remainder of n by d, with an integer or an unsigned-word d.
template <auto op, typename Divisor, Divisor (*convert)(value), void (*check)(value)>
value fresh_qr(value n, value d) {
  check(d);
  check_call(need_of<op>(mpz_val(n), convert(d)));
  mpz_ptr q = scratch(0), r = scratch(1);
  op(q, r, mpz_val(n), convert(d));
  return pair_of(q, r);
}

// Some x.
value some_of(value x) {
  CAMLparam1(x);
  CAMLlocal1(option);
  option = caml_alloc_tuple(1);
  Store_field(option, 0, x);
  CAMLreturn(option);
}

// A pair of a fresh integer and a host integer.
value pair_z_long(value z, long n) {
  CAMLparam1(z);
  CAMLlocal1(tuple);
  tuple = caml_alloc_tuple(2);
  Store_field(tuple, 0, z);
  Store_field(tuple, 1, Val_long(n));
  CAMLreturn(tuple);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and conversion.

namespace {

void check_finite(double x, const char *op) {
  if (!isfinite(x)) invalid_argument_because(op, "not a finite float");
}

// In base 0, GMP reads a "0x", "0X", "0b" or "0B" prefix followed by no digit
// at all as 0; such a text has no digits and is refused like any other.
// GMP skips blanks anywhere in the text, so blanks after the prefix do not
// count as digits either.
bool prefix_without_digits(const char *text) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  while (isspace(*s)) s++;
  if (*s == '-') s++;
  if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X' && s[1] != 'b' && s[1] != 'B')) return false;
  for (s += 2; *s != '\0'; s++)
    if (!isspace(*s)) return false;
  return true;
}

// The text must be a whole integer in a base GMP reads, with no NUL inside.
void check_readable_text(value base, value text, const char *op) {
  if (!valid_input_base(Long_val(base))) invalid_argument_because(op, "invalid base");
  if (!caml_string_is_c_safe(text)) invalid_argument_because(op, "invalid digit");
  if (Long_val(base) == 0 && prefix_without_digits(String_val(text))) invalid_argument_because(op, "invalid digit");
}

}  // namespace

CALX_PRIM _calx_z_create(value unit) {
  (void)unit;
  return integer_of_limb(0, false);
}

CALX_PRIM _calx_z_copy(value from) {
  check_call(copy_need(limbs_of(mpz_val(from))));
  return fresh_integer([&](mpz_ptr r) { mpz_set(r, mpz_val(from)); });
}

namespace {
// |n| as an unsigned word (also for the least host integer).
inline mp_limb_t magnitude(long n) { return n < 0 ? -static_cast<mp_limb_t>(n) : static_cast<mp_limb_t>(n); }
}  // namespace

CALX_PRIM _calx_z_from_int(value n) { return integer_of_limb(magnitude(Long_val(n)), Long_val(n) < 0); }

CALX_PRIM _calx_z_from_string_base(value base, value text) {
  check_readable_text(base, text, "Numbra.Z.from_string_base");
  check_call(reading_need(caml_string_length(text), Long_val(base)));
  mpz_ptr r = scratch(0);
  if (mpz_set_str(r, String_val(text), Int_val(base)) != 0) {
    trim_scratch(r);
    caml_invalid_argument("Numbra.Z.from_string_base: invalid digit");
  }
  return integer_of(r);
}

CALX_PRIM _calx_z_from_float(value x) {
  check_finite(Double_val(x), "Numbra.Z.from_float");
  return fresh_integer([&](mpz_ptr r) { mpz_set_d(r, Double_val(x)); });
}

CALX_PRIM _calx_z2_from_int(value dest, value n) {
  if (is_inline(dest)) {
    mp_limb_t u = magnitude(Long_val(n));
    store_limbs(dest, &u, u == 0 ? 0 : Long_val(n) < 0 ? -1 : 1);
  } else {
    mpz_set_si(heap_mpz(dest), Long_val(n));
  }
  return Val_unit;
}

// The text is read into a scratch integer first, so that a text that does not
// read leaves the destination as it was.
CALX_PRIM _calx_z2_from_string_base(value dest, value base, value text) {
  check_readable_text(base, text, "Numbra.Z2.from_string_base");
  check_call(reading_need(caml_string_length(text), Long_val(base)));
  mpz_ptr parsed = scratch(1);
  if (mpz_set_str(parsed, String_val(text), Int_val(base)) != 0) {
    trim_scratch(parsed);
    caml_invalid_argument("Numbra.Z2.from_string_base: invalid digit");
  }
  assign_integer(dest, [&](mpz_ptr r) { mpz_swap(r, parsed); });
  trim_scratch(parsed);
  return Val_unit;
}

CALX_PRIM _calx_z2_from_float(value dest, value x) {
  check_finite(Double_val(x), "Numbra.Z2.from_float");
  assign_integer(dest, [&](mpz_ptr r) { mpz_set_d(r, Double_val(x)); });
  return Val_unit;
}

CALX_PRIM _calx_z_to_string_base(value base, value x) {
  CAMLparam2(base, x);
  CAMLlocal1(s);
  if (!valid_output_base(Long_val(base))) caml_invalid_argument("Numbra.Z.to_string_base: invalid base");
  check_call(text_need(limbs_of(mpz_val(x)) * limb_bits, Long_val(base)));
  char *digits = mpz_get_str(nullptr, Int_val(base), mpz_val(x));
  s = copy_text(digits);
  free_gmp_text(digits);
  CAMLreturn(s);
}

// Wraps modulo the host integer's range for integers outside it.
CALX_PRIM _calx_z_to_int(value x) { return Val_long(mpz_get_si(mpz_val(x))); }

CALX_PRIM _calx_z_to_float(value x) {
  CAMLparam1(x);
  CAMLreturn(caml_copy_double(mpz_get_d(mpz_val(x))));
}

// ---------------------------------------------------------------------------
// Arithmetic.

#define Z_PAIR_ZZ(name, op)                                                 \
  CALX_PRIM _calx_z_##name(value a, value b) { return fresh_zz<op>(a, b); } \
  CALX_PRIM _calx_z2_##name(value d, value a, value b) { return inplace_zz<op>(d, a, b); }

#define Z_PAIR_ZU(name, op, ...)                                                           \
  CALX_PRIM _calx_z_##name(value a, value b) { return fresh_zu<op, ##__VA_ARGS__>(a, b); } \
  CALX_PRIM _calx_z2_##name(value d, value a, value b) { return inplace_zu<op, ##__VA_ARGS__>(d, a, b); }

#define Z_PAIR_Z(name, op)                                     \
  CALX_PRIM _calx_z_##name(value a) { return fresh_z<op>(a); } \
  CALX_PRIM _calx_z2_##name(value d, value a) { return inplace_z<op>(d, a); }

// Sums, differences and products (integer_arith.h).
CALX_PRIM _calx_z_add(value a, value b) { return fresh_arith<arith::add>(a, b); }
CALX_PRIM _calx_z2_add(value d, value a, value b) { return inplace_arith<arith::add>(d, a, b); }
CALX_PRIM _calx_z_sub(value a, value b) { return fresh_arith<arith::sub>(a, b); }
CALX_PRIM _calx_z2_sub(value d, value a, value b) { return inplace_arith<arith::sub>(d, a, b); }
CALX_PRIM _calx_z_mul(value a, value b) { return fresh_arith<arith::mul>(a, b); }
CALX_PRIM _calx_z2_mul(value d, value a, value b) { return inplace_arith<arith::mul>(d, a, b); }

Z_PAIR_ZU(add_ui, mpz_add_ui)
Z_PAIR_ZU(sub_ui, mpz_sub_ui)
Z_PAIR_ZU(mul_ui, mpz_mul_ui)
Z_PAIR_Z(neg, mpz_neg)
Z_PAIR_Z(abs, mpz_abs)

namespace {

// Powers: refuse results too large to store.
void check_pow(value a, value e) {
  if (mpz_cmpabs_ui(mpz_val(a), 1) > 0) check_result_bits(log2_abs(mpz_val(a)) * Ulong_val(e));
}
void check_ui_pow(value a, value e) {
  if (Ulong_val(a) > 1) check_call(power_need(log2(static_cast<double>(Ulong_val(a))) * Ulong_val(e)));
}

// Roots of negative integers are refused where they are not real.
void check_sqrt(value a) {
  if (mpz_sgn(mpz_val(a)) < 0) caml_invalid_argument("Numbra.Z.sqrt: negative argument");
}
void check_sqrt2(value a) {
  if (mpz_sgn(mpz_val(a)) < 0) caml_invalid_argument("Numbra.Z2.sqrt: negative argument");
}
void check_root_of(value a, value degree, const char *op) {
  unsigned long k = Ulong_val(degree);
  if (k == 0) invalid_argument_because(op, "degree 0");
  if (k % 2 == 0 && mpz_sgn(mpz_val(a)) < 0) invalid_argument_because(op, "even root of a negative integer");
}
void check_root(value a, value degree) { check_root_of(a, degree, "Numbra.Z.root"); }
void check_root2(value a, value degree) { check_root_of(a, degree, "Numbra.Z2.root"); }
void root(mpz_ptr r, mpz_srcptr a, unsigned long k) { mpz_root(r, a, k); }

}  // namespace

// need_of is declared in integer_needs.h, outside any namespace.
template <>
inline call_need need_of<root>(mpz_srcptr a, unsigned long k) {
  return root_need(limbs_of(a), k);
}

namespace {

// A zero modulus, or a negative exponent of a base without an inverse, is a
// division by zero for GMP; both are refused before GMP is called.
void check_powm(value a, value e, value m) {
  check_divisor(m);
  if (mpz_sgn(mpz_val(e)) < 0) {
    mpz_t inverse;
    mpz_init(inverse);
    int invertible = mpz_invert(inverse, mpz_val(a), mpz_val(m));
    mpz_clear(inverse);
    if (!invertible) division_by_zero();
  }
}

void powm(mpz_ptr r, value a, value e, value m) { mpz_powm(r, mpz_val(a), mpz_val(e), mpz_val(m)); }
void powm_ui(mpz_ptr r, value a, value e, value m) { mpz_powm_ui(r, mpz_val(a), Ulong_val(e), mpz_val(m)); }
void check_powm_ui(value, value, value m) { check_divisor(m); }

call_need powm_table_need(value a, value e, value m) {
  return powm_need(limbs_of(mpz_val(a)), mpz_sizeinbase(mpz_val(e), 2), limbs_of(mpz_val(m)));
}
call_need powm_ui_table_need(value a, value e, value m) {
  unsigned long k = Ulong_val(e);
  return powm_need(limbs_of(mpz_val(a)), k == 0 ? 0 : 64 - __builtin_clzl(k), limbs_of(mpz_val(m)));
}

// base, exponent, modulus -> integer
template <void (*op)(mpz_ptr, value, value, value), void (*check)(value, value, value),
          call_need (*need)(value, value, value)>
value fresh_powm(value a, value e, value m) {
  check(a, e, m);
  check_call(need(a, e, m));
  return fresh_integer([&](mpz_ptr r) { op(r, a, e, m); });
}

template <void (*op)(mpz_ptr, value, value, value), void (*check)(value, value, value),
          call_need (*need)(value, value, value)>
value inplace_powm(value dest, value a, value e, value m) {
  check(a, e, m);
  check_call(need(a, e, m));
  assign_integer(dest, [&](mpz_ptr r) { op(r, a, e, m); });
  return Val_unit;
}

}  // namespace

CALX_PRIM _calx_z_pow_ui(value a, value e) { return fresh_zu<mpz_pow_ui, check_pow>(a, e); }
CALX_PRIM _calx_z2_pow_ui(value d, value a, value e) { return inplace_zu<mpz_pow_ui, check_pow>(d, a, e); }

CALX_PRIM _calx_z_ui_pow_ui(value a, value e) { return fresh_uu<mpz_ui_pow_ui, check_ui_pow>(a, e); }
CALX_PRIM _calx_z2_ui_pow_ui(value d, value a, value e) {
  check_ui_pow(a, e);
  assign_integer(d, [&](mpz_ptr r) { mpz_ui_pow_ui(r, Ulong_val(a), Ulong_val(e)); });
  return Val_unit;
}

#define Z_PAIR_POWM(name, op, check, need)                                                             \
  CALX_PRIM _calx_z_##name(value a, value e, value m) { return fresh_powm<op, check, need>(a, e, m); } \
  CALX_PRIM _calx_z2_##name(value d, value a, value e, value m) { return inplace_powm<op, check, need>(d, a, e, m); }

Z_PAIR_POWM(powm, powm, check_powm, powm_table_need)
Z_PAIR_POWM(powm_ui, powm_ui, check_powm_ui, powm_ui_table_need)

CALX_PRIM _calx_z_sqrt(value a) { return fresh_z<mpz_sqrt, check_sqrt>(a); }
CALX_PRIM _calx_z2_sqrt(value d, value a) { return inplace_z<mpz_sqrt, check_sqrt2>(d, a); }

CALX_PRIM _calx_z_sqrtrem(value a) {
  if (mpz_sgn(mpz_val(a)) < 0) caml_invalid_argument("Numbra.Z.sqrtrem: negative argument");
  check_call(root_need(limbs_of(mpz_val(a)), 2));
  mpz_ptr s = scratch(0), r = scratch(1);
  mpz_sqrtrem(s, r, mpz_val(a));
  return pair_of(s, r);
}

CALX_PRIM _calx_z_root(value a, value k) { return fresh_zu<root, check_root>(a, k); }
CALX_PRIM _calx_z2_root(value d, value a, value k) { return inplace_zu<root, check_root2>(d, a, k); }

CALX_PRIM _calx_z_perfect_power_p(value a) { return Val_bool(mpz_perfect_power_p(mpz_val(a))); }
CALX_PRIM _calx_z_perfect_square_p(value a) { return Val_bool(mpz_perfect_square_p(mpz_val(a))); }

// ---------------------------------------------------------------------------
// Division.  Every primitive with a divisor tests it for zero before it
// allocates or writes anything.

#define Z_DIV_FAMILY(round)                                                                                           \
  CALX_PRIM _calx_z_##round##_qr(value n, value d) {                                                                  \
    return fresh_qr<mpz_##round##_qr, mpz_srcptr, mpz_src_val, check_divisor>(n, d);                                  \
  }                                                                                                                   \
  CALX_PRIM _calx_z_##round##_q(value n, value d) { return fresh_zz<mpz_##round##_q, divisor_check>(n, d); }          \
  CALX_PRIM _calx_z2_##round##_q(value q, value n, value d) {                                                         \
    return inplace_zz<mpz_##round##_q, divisor_check>(q, n, d);                                                       \
  }                                                                                                                   \
  CALX_PRIM _calx_z_##round##_r(value n, value d) { return fresh_zz<mpz_##round##_r, divisor_check>(n, d); }          \
  CALX_PRIM _calx_z2_##round##_r(value r, value n, value d) {                                                         \
    return inplace_zz<mpz_##round##_r, divisor_check>(r, n, d);                                                       \
  }                                                                                                                   \
  CALX_PRIM _calx_z_##round##_qr_ui(value n, value d) {                                                               \
    return fresh_qr<mpz_##round##_qr_ui, unsigned long, Ulong_val, check_ui_divisor>(n, d);                           \
  }                                                                                                                   \
  CALX_PRIM _calx_z_##round##_q_ui(value n, value d) { return fresh_zu<mpz_##round##_q_ui, ui_divisor_check>(n, d); } \
  CALX_PRIM _calx_z2_##round##_q_ui(value q, value n, value d) {                                                      \
    return inplace_zu<mpz_##round##_q_ui, ui_divisor_check>(q, n, d);                                                 \
  }                                                                                                                   \
  CALX_PRIM _calx_z_##round##_r_ui(value n, value d) { return fresh_zu<mpz_##round##_r_ui, ui_divisor_check>(n, d); } \
  CALX_PRIM _calx_z2_##round##_r_ui(value r, value n, value d) {                                                      \
    return inplace_zu<mpz_##round##_r_ui, ui_divisor_check>(r, n, d);                                                 \
  }                                                                                                                   \
  CALX_PRIM _calx_z_##round##_ui(value n, value d) {                                                                  \
    check_ui_divisor(d);                                                                                              \
    return Val_long(mpz_##round##_ui(mpz_val(n), Ulong_val(d)));                                                      \
  }

namespace {
void divisor_check(value, value d) { check_divisor(d); }
void ui_divisor_check(value, value d) { check_ui_divisor(d); }

void mod_ui(mpz_ptr r, mpz_srcptr n, unsigned long d) { mpz_fdiv_r_ui(r, n, d); }
}  // namespace

Z_DIV_FAMILY(tdiv)
Z_DIV_FAMILY(fdiv)
Z_DIV_FAMILY(cdiv)

CALX_PRIM _calx_z_divexact(value n, value d) { return fresh_zz<mpz_divexact, divisor_check>(n, d); }
CALX_PRIM _calx_z2_divexact(value q, value n, value d) { return inplace_zz<mpz_divexact, divisor_check>(q, n, d); }
CALX_PRIM _calx_z_mod(value n, value d) { return fresh_zz<mpz_mod, divisor_check>(n, d); }
CALX_PRIM _calx_z2_mod(value r, value n, value d) { return inplace_zz<mpz_mod, divisor_check>(r, n, d); }
CALX_PRIM _calx_z_mod_ui(value n, value d) { return fresh_zu<mod_ui, ui_divisor_check>(n, d); }
CALX_PRIM _calx_z2_mod_ui(value r, value n, value d) { return inplace_zu<mod_ui, ui_divisor_check>(r, n, d); }

// Powers of two.  A shift that would make the result too large to store is
// refused; the quotients and the remainders toward the sign of a stay small.
namespace {
void check_grow_by_shift(value a, value shift) {
  if (mpz_sgn(mpz_val(a)) != 0)
    check_result_bits(static_cast<double>(mpz_sizeinbase(mpz_val(a), 2)) + Ulong_val(shift));
}
// fdiv_r of a negative, and cdiv_r of a positive integer, are about 2^shift.
void check_fdiv_r_2exp(value a, value shift) {
  if (mpz_sgn(mpz_val(a)) < 0) check_result_bits(static_cast<double>(Ulong_val(shift)));
}
void check_cdiv_r_2exp(value a, value shift) {
  if (mpz_sgn(mpz_val(a)) > 0) check_result_bits(static_cast<double>(Ulong_val(shift)));
}
}  // namespace

#define Z_SHIFT(name, ...)                                                                         \
  CALX_PRIM _calx_z_##name(value a, value s) { return fresh_zu<mpz_##name, ##__VA_ARGS__>(a, s); } \
  CALX_PRIM _calx_z2_##name(value d, value a, value s) { return inplace_zu<mpz_##name, ##__VA_ARGS__>(d, a, s); }

CALX_PRIM _calx_z_mul_2exp(value a, value s) { return fresh_zu<mpz_mul_2exp, check_grow_by_shift>(a, s); }
CALX_PRIM _calx_z2_mul_2exp(value d, value a, value s) {
  return inplace_zu<mpz_mul_2exp, check_grow_by_shift>(d, a, s);
}
Z_SHIFT(tdiv_q_2exp)
Z_SHIFT(tdiv_r_2exp)
Z_SHIFT(fdiv_q_2exp)
Z_SHIFT(fdiv_r_2exp, check_fdiv_r_2exp)
Z_SHIFT(cdiv_q_2exp)
Z_SHIFT(cdiv_r_2exp, check_cdiv_r_2exp)

// ---------------------------------------------------------------------------
// Comparison, sign and primality.

CALX_PRIM _calx_z_compare(value a, value b) { return Val_long(mpz_cmp(mpz_val(a), mpz_val(b))); }
CALX_PRIM _calx_z_compare_si(value a, value b) { return Val_long(mpz_cmp_si(mpz_val(a), Long_val(b))); }
CALX_PRIM _calx_z_sgn(value a) { return Val_long(mpz_sgn(mpz_val(a))); }

// More rounds than the cap change nothing measurable (the error chance is
// already below 4^-1000) but could run for hours: they count as the cap.  A
// negative count counts as 0 (GMP subtracts from it and would overflow).
constexpr long max_prime_reps = 1000;

CALX_PRIM _calx_z_probab_prime_p(value n, value reps) {
  long r = Long_val(reps);
  int bounded = r > max_prime_reps ? max_prime_reps : r < 0 ? 0 : static_cast<int>(r);
  return Val_bool(mpz_probab_prime_p(mpz_val(n), bounded) != 0);
}

// ---------------------------------------------------------------------------
// Number theory.

namespace {
void gcd_ui(mpz_ptr r, mpz_srcptr a, unsigned long b) { mpz_gcd_ui(r, a, b); }

void check_fac(value n) { check_call(power_need(log2_factorial(static_cast<double>(Ulong_val(n))))); }
// F(n) has about n log2(golden ratio) bits.
void check_fib(value n) { check_call(power_need(0.6943 * static_cast<double>(Ulong_val(n)) + 1)); }

void check_bin_uiui(value n, value k) {
  double dn = static_cast<double>(Ulong_val(n)), dk = static_cast<double>(Ulong_val(k));
  if (dk <= dn) check_call(power_need(binomial_bits(dn, log2(dn), dk)));
}

// n over k for an integer n; a negative n gives (-1)^k ((k - n - 1) over k).
void check_bin_ui(value n, value k) {
  mpz_srcptr z = mpz_val(n);
  unsigned long uk = Ulong_val(k);
  int sign = mpz_sgn(z);
  if (sign == 0 || uk == 0 || (sign > 0 && mpz_cmp_ui(z, uk) < 0)) return;  // 0 or 1
  double dk = static_cast<double>(uk), log2n = log2_abs(z);
  double dn = log2n < 53 ? fabs(mpz_get_d(z)) : exp2(log2n);  // exact when small
  if (sign < 0) {
    dn = dn + dk - 1;
    log2n = log2n < 64 ? log2(dn) : log2n + 1;  // |n| + k - 1 <= 2|n| when |n| >= 2^64
  }
  check_call(power_need(binomial_bits(dn, log2n, dk)));
}

template <auto op, void (*check)(value)>
value fresh_u(value n) {
  check(n);
  return fresh_integer([&](mpz_ptr r) { op(r, Ulong_val(n)); });
}
}  // namespace

Z_PAIR_Z(nextprime, mpz_nextprime)
Z_PAIR_ZZ(gcd, mpz_gcd)
Z_PAIR_ZU(gcd_ui, gcd_ui)
Z_PAIR_ZZ(lcm, mpz_lcm)

CALX_PRIM _calx_z_fac_ui(value n) { return fresh_u<mpz_fac_ui, check_fac>(n); }
CALX_PRIM _calx_z_fib_ui(value n) { return fresh_u<mpz_fib_ui, check_fib>(n); }
CALX_PRIM _calx_z_bin_uiui(value n, value k) { return fresh_uu<mpz_bin_uiui, check_bin_uiui>(n, k); }
CALX_PRIM _calx_z_bin_ui(value n, value k) { return fresh_zu<mpz_bin_ui, check_bin_ui>(n, k); }
CALX_PRIM _calx_z2_bin_ui(value d, value n, value k) { return inplace_zu<mpz_bin_ui, check_bin_ui>(d, n, k); }

CALX_PRIM _calx_z_gcdext(value a, value b) {
  check_call(gcd_need(limbs_of(mpz_val(a)), limbs_of(mpz_val(b)), true));
  mpz_ptr g = scratch(0), s = scratch(1), t = scratch(2);
  mpz_gcdext(g, s, t, mpz_val(a), mpz_val(b));
  return triple_of(g, s, t);
}

CALX_PRIM _calx_z_invert(value a, value m) {
  check_divisor(m);
  check_call(gcd_need(limbs_of(mpz_val(a)), limbs_of(mpz_val(m)), true));
  mpz_ptr i = scratch(0);
  if (!mpz_invert(i, mpz_val(a), mpz_val(m))) {
    trim_scratch(i);
    return Val_none;
  }
  return some_of(integer_of(i));
}

// GMP defines no result for a factor of 0, 1 or -1.
CALX_PRIM _calx_z_remove(value a, value f) {
  if (mpz_cmpabs_ui(mpz_val(f), 1) <= 0) caml_invalid_argument("Numbra.Z.remove: factor 0, 1 or -1");
  check_call(quotient_need(limbs_of(mpz_val(a)), limbs_of(mpz_val(f))));
  mpz_ptr r = scratch(0);
  long count = static_cast<long>(mpz_remove(r, mpz_val(a), mpz_val(f)));
  return pair_z_long(integer_of(r), count);
}

CALX_PRIM _calx_z_legendre(value a, value p) { return Val_long(mpz_jacobi(mpz_val(a), mpz_val(p))); }
CALX_PRIM _calx_z_jacobi(value a, value b) { return Val_long(mpz_jacobi(mpz_val(a), mpz_val(b))); }
CALX_PRIM _calx_z_kronecker_si(value a, value b) { return Val_long(mpz_kronecker_si(mpz_val(a), Long_val(b))); }
CALX_PRIM _calx_z_si_kronecker(value a, value b) { return Val_long(mpz_si_kronecker(Long_val(a), mpz_val(b))); }

// ---------------------------------------------------------------------------
// Bits.  Counts and indexes are unsigned words: GMP's all-ones answer (an
// infinite count, no such bit) reaches the host as -1.

Z_PAIR_ZZ(and, mpz_and)
Z_PAIR_ZZ(ior, mpz_ior)
Z_PAIR_ZZ(xor, mpz_xor)
Z_PAIR_Z(com, mpz_com)

CALX_PRIM _calx_z_popcount(value a) { return Val_long(mpz_popcount(mpz_val(a))); }
CALX_PRIM _calx_z_hamdist(value a, value b) { return Val_long(mpz_hamdist(mpz_val(a), mpz_val(b))); }
CALX_PRIM _calx_z_scan0(value a, value start) { return Val_long(mpz_scan0(mpz_val(a), Ulong_val(start))); }
CALX_PRIM _calx_z_scan1(value a, value start) { return Val_long(mpz_scan1(mpz_val(a), Ulong_val(start))); }

// ---------------------------------------------------------------------------
// Random integers; each draw advances the state in place.

namespace {
void check_random_bits(value n) { check_call(power_need(static_cast<double>(Ulong_val(n)))); }

template <auto op>
value fresh_random_bits(value state, value n) {
  check_random_bits(n);
  return fresh_integer([&](mpz_ptr r) { op(r, randstate_val(state), Ulong_val(n)); });
}
}  // namespace

CALX_PRIM _calx_z_urandomb(value state, value n) { return fresh_random_bits<mpz_urandomb>(state, n); }
CALX_PRIM _calx_z_rrandomb(value state, value n) { return fresh_random_bits<mpz_rrandomb>(state, n); }

CALX_PRIM _calx_z_urandomm(value state, value n) {
  if (mpz_sgn(mpz_val(n)) <= 0) caml_invalid_argument("Numbra.Z.urandomm: bound not positive");
  check_call(copy_need(limbs_of(mpz_val(n))));
  return fresh_integer([&](mpz_ptr r) { mpz_urandomm(r, randstate_val(state), mpz_val(n)); });
}

// ---------------------------------------------------------------------------
// Roots with remainder, the Kronecker symbol, primorials, double factorials,
// Lucas numbers and single bits.  Their degrees and arguments are signed
// host integers: a negative one is refused where GMP would read it as a huge
// unsigned word.

namespace {

// A root's degree must be positive, and odd for a negative radicand.
void check_signed_root(value a, value degree) {
  long k = Long_val(degree);
  if (k <= 0) caml_invalid_argument("Numbra.Z.rootrem: degree not positive");
  if (k % 2 == 0 && mpz_sgn(mpz_val(a)) < 0) caml_invalid_argument("Numbra.Z.rootrem: even root of a negative integer");
}

// The product of the primes up to n is below e^(1.01624 n).
void check_primorial(value n) { check_call(power_need(1.4662 * static_cast<double>(Ulong_val(n)) + 64)); }
// n!! squared is n! times n!! / (n - 1)!!, which is at most n.
void check_2fac(value n) {
  double dn = static_cast<double>(Ulong_val(n));
  check_call(power_need((log2_factorial(dn) + log2(dn + 1)) / 2 + 2));
}
// L(n) has about n log2(golden ratio) bits, like F(n).
void check_lucnum(value n) { check_call(power_need(0.6943 * static_cast<double>(Ulong_val(n)) + 2)); }

}  // namespace

// (root, a - root^k), the root truncated toward zero.
CALX_PRIM _calx_z_rootrem(value a, value degree) {
  check_signed_root(a, degree);
  check_call(root_need(limbs_of(mpz_val(a)), Ulong_val(degree)));
  mpz_ptr root = scratch(0), rem = scratch(1);
  mpz_rootrem(root, rem, mpz_val(a), Ulong_val(degree));
  return pair_of(root, rem);
}

CALX_PRIM _calx_z_kronecker(value a, value b) { return Val_long(mpz_kronecker(mpz_val(a), mpz_val(b))); }

CALX_PRIM _calx_z_primorial_ui(value n) { return fresh_u<mpz_primorial_ui, check_primorial>(n); }
CALX_PRIM _calx_z_2fac_ui(value n) { return fresh_u<mpz_2fac_ui, check_2fac>(n); }
CALX_PRIM _calx_z_lucnum_ui(value n) { return fresh_u<mpz_lucnum_ui, check_lucnum>(n); }

// Bit n of the two's-complement bit string (n an unsigned word).
CALX_PRIM _calx_z_tstbit(value a, value n) { return Val_bool(mpz_tstbit(mpz_val(a), Ulong_val(n))); }

// The number of bits of |a|; 0 for 0.
CALX_PRIM _calx_z_numbits(value a) {
  return Val_long(mpz_sgn(mpz_val(a)) == 0 ? 0 : static_cast<long>(mpz_sizeinbase(mpz_val(a), 2)));
}
