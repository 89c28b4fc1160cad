// Rounded floats: the rounded-float kind's custom operations and every
// rounded-float primitive, on MPFR.
//
// Every primitive that makes a rounded float takes the result's precision in
// bits first and, except where noted, the rounding mode second; the result is
// a fresh number of exactly that precision, correctly rounded in that mode.
// The operands' precisions play no part.  There are no in-place forms.
//
// MPFR aborts the process on a precision outside its range, on storage it
// cannot allocate and on a base it does not know, so each of these is refused
// with an OCaml exception before MPFR is called.  Everything else (division
// by zero, operands outside a function's domain, overflow) gives MPFR's own
// special values: NaN, signed infinities and signed zeros.
#include "conversions.h"
#include "rounded_needs.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

namespace {

// ---------------------------------------------------------------------------
// Precisions.

// The largest precision accepted: MPFR's own bound, or the largest that the
// 32-bit precision field of the marshalled form can carry, if that is lower.
constexpr mpfr_prec_t marshalled_prec_max = 0xffffffff;
constexpr mpfr_prec_t prec_max = MPFR_PREC_MAX < marshalled_prec_max ? MPFR_PREC_MAX : marshalled_prec_max;

inline bool valid_prec(intnat prec) { return prec >= MPFR_PREC_MIN && prec <= prec_max; }

// Bytes of digit storage that a number of this precision owns.
inline size_t prec_bytes(mpfr_prec_t prec) { return mpfr_custom_get_size(prec); }

// A precision MPFR cannot take raises Invalid_argument naming the operation
// and the reason;
// one whose storage this machine cannot hold raises Out_of_memory.
void check_prec(value prec, const char *op) {
  intnat p = Long_val(prec);
  if (!valid_prec(p)) invalid_argument_because(op, "precision out of range");
  check_result_bits(static_cast<double>(p));
}

// A fresh rounded float of a checked precision, holding NaN.
value alloc_init_rounded(value prec) {
  mpfr_prec_t p = Long_val(prec);
  value r = alloc_number(&_calx_custom_fr, sizeof(__mpfr_struct), prec_bytes(p));
  mpfr_init2(mpfr_val(r), p);
  return r;
}

// ---------------------------------------------------------------------------
// Operand readers: how each kind of argument reaches MPFR.

inline mpfr_srcptr fr_arg(value v) { return mpfr_val(v); }
inline mpz_srcptr z_arg(value v) { return mpz_val(v); }
inline mpq_srcptr q_arg(value v) { return mpq_val(v); }
inline long si_arg(value v) { return Long_val(v); }
inline unsigned long ui_arg(value v) { return Ulong_val(v); }
inline double float_arg(value v) { return Double_val(v); }

// ---------------------------------------------------------------------------
// Frames shared by the families below.  `op` is the MPFR call, the `arg`
// parameters read its operands; `name` names the operation in the message of
// Invalid_argument.  Operands are read after the result is allocated.

// prec, mode, a -> fresh op(a)
template <auto op, auto arg>
value fresh1(const char *name, value prec, value mode, value a) {
  CAMLparam3(prec, mode, a);
  CAMLlocal1(r);
  check_prec(prec, name);
  check_call(rounded_need<op>(prec, arg(a)));
  r = alloc_init_rounded(prec);
  op(mpfr_val(r), arg(a), Mode_val(mode));
  CAMLreturn(r);
}

// prec, mode, a, b -> fresh op(a, b)
template <auto op, auto arg1, auto arg2>
value fresh2(const char *name, value prec, value mode, value a, value b) {
  CAMLparam4(prec, mode, a, b);
  CAMLlocal1(r);
  check_prec(prec, name);
  check_call(rounded_need<op>(prec, arg1(a), arg2(b)));
  r = alloc_init_rounded(prec);
  op(mpfr_val(r), arg1(a), arg2(b), Mode_val(mode));
  CAMLreturn(r);
}

// prec, a -> a rounded to an integer in the fixed direction `mode`
template <mpfr_rnd_t mode>
value fresh_rounding(const char *name, value prec, value a) {
  CAMLparam2(prec, a);
  CAMLlocal1(r);
  check_prec(prec, name);
  check_call(rounded_need<mpfr_rint>(prec, fr_arg(a)));
  r = alloc_init_rounded(prec);
  mpfr_rint(mpfr_val(r), mpfr_val(a), mode);
  CAMLreturn(r);
}

// ---------------------------------------------------------------------------
// Text forms.

// NaN and the infinities: for them MPFR writes a text of its own ("@NaN@",
// "@Inf@", "-@Inf@", which it reads back in every base) and no exponent.
inline bool is_special(mpfr_srcptr x) { return !mpfr_number_p(x); }

// The longest value text the serializer writes at precision `prec`: a sign,
// "0.", MPFR's digit count, "@" and a signed decimal exponent.
size_t max_value_text(mpfr_prec_t prec) { return 1 + 2 + mpfr_get_str_ndigits(16, prec) + 1 + 21; }

// A byte that a value text may hold: a digit in either case, the sign, the
// point, the exponent marker, or a letter of "@NaN@" and "@Inf@".
bool is_value_text_byte(char c, size_t) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-' || c == '.' ||
         c == '@' || c == 'N' || c == 'I' || c == 'n';
}

}  // namespace

// ---------------------------------------------------------------------------
// The rounded-float kind.
//
// Serialized form: the precision (4 bytes), the length T of the value text
// (4 bytes), then the text: [-]0.<base-16 digits>@<decimal exponent>, the
// digits and exponent as mpfr_get_str gives them in base 16 with as many
// digits as reading back needs, or MPFR's special text for NaN and the
// infinities.  mpfr_set_str reads either back in base 16.

extern "C" {

static void _calx_fr_finalize(value v) { mpfr_clear(mpfr_val(v)); }

// By value: precisions do not matter, +0 equals -0, and NaN equals everything.
static int _calx_fr_custom_compare(value a, value b) { return mpfr_cmp(mpfr_val(a), mpfr_val(b)); }

// The reported sizes are those of mpfr_t on 32-bit and 64-bit targets.  Every
// precision fits the 32-bit field: larger ones are refused when numbers are
// made.
static void _calx_fr_serialize(value v, uintnat *wsize_32, uintnat *wsize_64) {
  mpfr_srcptr x = mpfr_val(v);
  *wsize_32 = 16;
  *wsize_64 = 32;
  // The text is had from MPFR, which ends the process when it cannot get
  // memory for it: refused first (the marshaller's buffers are then lost, as
  // when the runtime refuses a value).
  check_call(text_need(static_cast<size_t>(mpfr_get_prec(x)), 16, rounded_text_scratch));
  caml_serialize_int_4(static_cast<int32_t>(static_cast<uint32_t>(mpfr_get_prec(x))));
  mpfr_exp_t exp = 0;
  char *text = mpfr_get_str(nullptr, &exp, 16, 0, x, MPFR_RNDN);
  if (is_special(x)) {
    size_t len = strlen(text);
    caml_serialize_int_4(static_cast<int32_t>(len));
    caml_serialize_block_1(text, len);
  } else {
    char exponent[32];
    int exponent_len = snprintf(exponent, sizeof exponent, "@%ld", static_cast<long>(exp));
    bool negative = text[0] == '-';
    char *digits = text + (negative ? 1 : 0);
    size_t digits_len = strlen(digits);
    caml_serialize_int_4(static_cast<int32_t>((negative ? 1 : 0) + 2 + digits_len + exponent_len));
    if (negative) caml_serialize_block_1(const_cast<char *>("-"), 1);
    caml_serialize_block_1(const_cast<char *>("0."), 2);
    caml_serialize_block_1(digits, digits_len);
    caml_serialize_block_1(exponent, exponent_len);
  }
  mpfr_free_str(text);
}

// Refuses a precision outside the accepted range, a text length that no
// number of that precision has, and a text that MPFR does not read to its
// end.  The text is read a byte at a time and refused at the first byte that
// no value text has, so a length running past the data stops there.  The
// number is initialised only once the text is in hand, and cleared again if
// the text does not read, so an error leaves nothing behind.
static uintnat _calx_fr_deserialize(void *dst) {
  uint32_t prec = caml_deserialize_uint_4();
  uint32_t len = caml_deserialize_uint_4();
  if (!valid_prec(prec) || static_cast<double>(prec) > max_integer_bits())
    caml_deserialize_error(const_cast<char *>("Numbra.FR.t: precision out of range"));
  if (len == 0 || len > max_value_text(prec))
    caml_deserialize_error(const_cast<char *>("Numbra.FR.t: impossible text length"));
  char *buf = deserialize_text(len, is_value_text_byte);
  if (buf == nullptr) caml_deserialize_error(const_cast<char *>("Numbra.FR.t: unreadable number"));
  // A number or a zero is written with every digit its precision needs.  A
  // shorter text reads too, but MPFR then fills every limb of the precision:
  // so that the memory a read fills stays in proportion to the data, a text
  // is refused whose number's limbs would take more than 4 KB beyond the
  // text's own length.
  bool special = buf[0] == '@' || (buf[0] == '-' && buf[1] == '@');
  if (!special && prec / 8 > 4096 + len) {
    free(buf);
    caml_deserialize_error(const_cast<char *>("Numbra.FR.t: impossible text length"));
  }
  mpfr_ptr x = static_cast<mpfr_ptr>(dst);
  mpfr_init2(x, prec);
  bool ok = mpfr_set_str(x, buf, 16, MPFR_RNDN) == 0;
  if (!ok) mpfr_clear(x);
  free(buf);
  if (!ok) caml_deserialize_error(const_cast<char *>("Numbra.FR.t: unreadable number"));
  return sizeof(__mpfr_struct);
}

struct custom_operations _calx_custom_fr = {
    "Numbra.FR.t",      _calx_fr_finalize,    _calx_fr_custom_compare,    custom_hash_default,
    _calx_fr_serialize, _calx_fr_deserialize, custom_compare_ext_default, custom_fixed_length_default};

}  // extern "C"

CALX_PRIM _calx_fr_initialize(value unit) {
  (void)unit;
  CAMLparam0();
  caml_register_custom_operations(&_calx_custom_fr);
  CAMLreturn(Val_unit);
}

// ---------------------------------------------------------------------------
// Construction and conversion.

// A fresh NaN; the second argument is not read.
CALX_PRIM _calx_fr_create(value prec, value unused) {
  (void)unused;
  CAMLparam1(prec);
  check_prec(prec, "Numbra.FR.create");
  check_call(rounded_need<mpfr_set_si>(prec));
  CAMLreturn(alloc_init_rounded(prec));
}

#define FR_FROM(name, op, arg)                                 \
  CALX_PRIM _calx_fr_##name(value prec, value mode, value a) { \
    return fresh1<op, arg>("Numbra.FR." #name, prec, mode, a); \
  }

FR_FROM(from_z, mpfr_set_z, z_arg)
FR_FROM(from_q, mpfr_set_q, q_arg)
FR_FROM(from_si, mpfr_set_si, si_arg)
FR_FROM(from_float, mpfr_set_d, float_arg)

CALX_PRIM _calx_fr_to_float(value mode, value v) {
  CAMLparam2(mode, v);
  CAMLreturn(caml_copy_double(mpfr_get_d(mpfr_val(v), Mode_val(mode))));
}

// (z, e) with v = z * 2^e exactly; z = 0 for zeros, NaN and the infinities.
CALX_PRIM _calx_fr_to_z_exp(value v) {
  CAMLparam1(v);
  CAMLlocal2(pair, z);
  check_call(copy_need(operand_limbs(fr_arg(v))));
  mpz_ptr m = scratch(0);
  mpfr_exp_t exp = mpfr_get_z_2exp(m, mpfr_val(v));
  z = integer_of(m);
  pair = caml_alloc_tuple(2);
  Store_field(pair, 0, z);
  Store_field(pair, 1, Val_long(exp));
  CAMLreturn(pair);
}

// The digits (sign first when negative) and the exponent e with
// v = 0.digits * base^e.  For NaN and the infinities the text is MPFR's
// special text and e is 0.
CALX_PRIM _calx_fr_to_string_exp_base_digits(value mode, value base, value digits, value v) {
  CAMLparam4(mode, base, digits, v);
  CAMLlocal2(pair, text);
  const char *op = "Numbra.FR.to_string_base_digits";
  if (!valid_output_base(Long_val(base))) invalid_argument_because(op, "invalid base");
  if (Long_val(digits) < 0) invalid_argument_because(op, "negative digit count");
  // The text takes a byte a digit (0 digits: as many as the precision
  // needs), and MPFR works on numbers of about as many bits as they carry.
  double digit_bits = log2(fabs(static_cast<double>(Long_val(base))));
  double bits = Long_val(digits) == 0 ? static_cast<double>(mpfr_get_prec(mpfr_val(v)))
                                      : static_cast<double>(Long_val(digits)) * digit_bits;
  check_call(text_need(the_size(bits), Long_val(base), rounded_text_scratch));
  mpfr_exp_t exp = 0;
  char *s = mpfr_get_str(nullptr, &exp, Int_val(base), Long_val(digits), mpfr_val(v), Mode_val(mode));
  if (is_special(mpfr_val(v))) exp = 0;
  text = copy_text(s);
  mpfr_free_str(s);
  pair = caml_alloc_tuple(2);
  Store_field(pair, 0, text);
  Store_field(pair, 1, Val_long(exp));
  CAMLreturn(pair);
}

// The whole text must read as a number in MPFR's syntax for the base (or as
// MPFR's NaN and infinity texts); anything else raises Invalid_argument.
CALX_PRIM _calx_fr_from_string(value prec, value mode, value base, value text) {
  CAMLparam4(prec, mode, base, text);
  CAMLlocal1(r);
  const char *op = "Numbra.FR.from_string_base";
  check_prec(prec, op);
  if (!valid_input_base(Long_val(base))) invalid_argument_because(op, "invalid base");
  if (!caml_string_is_c_safe(text)) invalid_argument_because(op, "invalid text");
  call_need reading = reading_need(caml_string_length(text), Long_val(base)), storing = rounded_need<mpfr_set_q>(prec);
  check_call({storing.result_bits, reading.bytes + storing.bytes});
  r = alloc_init_rounded(prec);
  // The block holds an initialised number either way, so raising afterwards
  // leaves nothing behind that the collector cannot clear.
  if (mpfr_set_str(mpfr_val(r), String_val(text), Int_val(base), Mode_val(mode)) != 0)
    invalid_argument_because(op, "invalid text");
  CAMLreturn(r);
}

// ---------------------------------------------------------------------------
// Arithmetic, powers and scaling.  An unsigned-word operand reads a negative
// host integer n as 2^64 + n.

#define FR_BINARY(name, op, arg1, arg2)                                  \
  CALX_PRIM _calx_fr_##name(value prec, value mode, value a, value b) {  \
    return fresh2<op, arg1, arg2>("Numbra.FR." #name, prec, mode, a, b); \
  }

FR_BINARY(add_ui, mpfr_add_ui, fr_arg, ui_arg)
FR_BINARY(add, mpfr_add, fr_arg, fr_arg)
FR_BINARY(sub_ui, mpfr_sub_ui, fr_arg, ui_arg)
FR_BINARY(sub, mpfr_sub, fr_arg, fr_arg)
FR_BINARY(mul_ui, mpfr_mul_ui, fr_arg, ui_arg)
FR_BINARY(mul, mpfr_mul, fr_arg, fr_arg)
FR_BINARY(div_ui, mpfr_div_ui, fr_arg, ui_arg)
FR_BINARY(div, mpfr_div, fr_arg, fr_arg)
FR_BINARY(ui_sub, mpfr_ui_sub, ui_arg, fr_arg)
FR_BINARY(ui_div, mpfr_ui_div, ui_arg, fr_arg)
FR_BINARY(mul_2ui, mpfr_mul_2ui, fr_arg, ui_arg)
FR_BINARY(div_2ui, mpfr_div_2ui, fr_arg, ui_arg)
FR_BINARY(pow_ui, mpfr_pow_ui, fr_arg, ui_arg)
FR_BINARY(pow, mpfr_pow, fr_arg, fr_arg)
FR_BINARY(ui_pow, mpfr_ui_pow, ui_arg, fr_arg)

// ---------------------------------------------------------------------------
// One-operand functions.

#define FR_UNARY(name) FR_FROM(name, mpfr_##name, fr_arg)

FR_UNARY(neg)
FR_UNARY(abs)
FR_UNARY(sin)
FR_UNARY(cos)
FR_UNARY(tan)
FR_UNARY(asin)
FR_UNARY(acos)
FR_UNARY(atan)
FR_UNARY(sinh)
FR_UNARY(cosh)
FR_UNARY(tanh)
FR_UNARY(asinh)
FR_UNARY(acosh)
FR_UNARY(atanh)
FR_UNARY(sqrt)
FR_UNARY(exp)
FR_UNARY(exp2)
FR_UNARY(rint)

// Integer roundings in a fixed direction; they take no mode.
#define FR_ROUNDING(name, mode) \
  CALX_PRIM _calx_fr_##name(value prec, value a) { return fresh_rounding<mode>("Numbra.FR." #name, prec, a); }

FR_ROUNDING(ceil, MPFR_RNDU)
FR_ROUNDING(floor, MPFR_RNDD)
FR_ROUNDING(trunc, MPFR_RNDZ)

// ---------------------------------------------------------------------------
// Comparison.  These allocate nothing and raise nothing: bound [@@noalloc],
// they open no frame.  NaN compares as 0 with everything and has sign 0.

CALX_PRIM _calx_fr_cmp(value a, value b) { return Val_long(mpfr_cmp(mpfr_val(a), mpfr_val(b))); }
CALX_PRIM _calx_fr_cmp_si(value a, value b) { return Val_long(mpfr_cmp_si(mpfr_val(a), Long_val(b))); }
CALX_PRIM _calx_fr_sgn(value a) { return Val_long(mpfr_sgn(mpfr_val(a))); }
CALX_PRIM _calx_fr_is_nan(value a) { return Val_bool(mpfr_nan_p(mpfr_val(a))); }
CALX_PRIM _calx_fr_eq(value a, value b, value nbits) {
  return Val_bool(mpfr_eq(mpfr_val(a), mpfr_val(b), Ulong_val(nbits)));
}

CALX_PRIM _calx_fr_reldiff(value prec, value mode, value a, value b) {
  return fresh2<mpfr_reldiff, fr_arg, fr_arg>("Numbra.FR.reldiff", prec, mode, a, b);
}

// ---------------------------------------------------------------------------
// Random numbers.

// Uniform in [0, 1); advances the state.
CALX_PRIM _calx_fr_urandomb(value prec, value state) {
  CAMLparam2(prec, state);
  CAMLlocal1(r);
  check_prec(prec, "Numbra.FR.urandomb");
  check_call(rounded_need<mpfr_set_si>(prec));
  r = alloc_init_rounded(prec);
  mpfr_urandomb(mpfr_val(r), randstate_val(state));
  CAMLreturn(r);
}

// ---------------------------------------------------------------------------
// Logarithms, roots, two-operand functions, constants and classification.

FR_UNARY(log)
FR_UNARY(log2)
FR_UNARY(log10)
FR_UNARY(log1p)
FR_UNARY(expm1)
FR_UNARY(cbrt)

// hypot a b = sqrt(a^2 + b^2); atan2 y x = the angle of the point (x, y).
FR_BINARY(hypot, mpfr_hypot, fr_arg, fr_arg)
FR_BINARY(atan2, mpfr_atan2, fr_arg, fr_arg)

namespace {

// prec, mode -> a fresh constant
template <int (*op)(mpfr_ptr, mpfr_rnd_t)>
value fresh_constant(const char *name, value prec, value mode) {
  CAMLparam2(prec, mode);
  CAMLlocal1(r);
  check_prec(prec, name);
  check_call(rounded_need<op>(prec));
  r = alloc_init_rounded(prec);
  op(mpfr_val(r), Mode_val(mode));
  CAMLreturn(r);
}

}  // namespace

#define FR_CONSTANT(name)                                               \
  CALX_PRIM _calx_fr_##name(value prec, value mode) {                   \
    return fresh_constant<mpfr_##name>("Numbra.FR." #name, prec, mode); \
  }

FR_CONSTANT(const_pi)
FR_CONSTANT(const_log2)
FR_CONSTANT(const_euler)

// These allocate nothing and raise nothing.
CALX_PRIM _calx_fr_get_prec(value a) { return Val_long(mpfr_get_prec(mpfr_val(a))); }
CALX_PRIM _calx_fr_is_inf(value a) { return Val_bool(mpfr_inf_p(mpfr_val(a))); }
CALX_PRIM _calx_fr_is_number(value a) { return Val_bool(mpfr_number_p(mpfr_val(a))); }
CALX_PRIM _calx_fr_is_zero(value a) { return Val_bool(mpfr_zero_p(mpfr_val(a))); }
