// Rounded floats: the rounded-float kind's custom operations and every
// rounded-float primitive, on MPFR.
//
// Every primitive that makes a rounded float takes the result's precision in
// bits first and, except where noted, the rounding mode second; the result is
// a fresh number of exactly that precision, correctly rounded in that mode.
// The operands' precisions play no part.  There are no in-place primitives.
// Up to a young block's worth of significand, a result keeps it inside its
// block (rounded_forms.h).
//
// MPFR aborts the process on a precision outside its range, on storage it
// cannot allocate and on a base it does not know, so each of these is refused
// with an OCaml exception before MPFR is called.  Everything else (division
// by zero, operands outside a function's domain, overflow) gives MPFR's own
// special values: NaN, signed infinities and signed zeros.
#include "conversions.h"
#include "custom_records.h"
#include "frames.h"
#include "rounded_needs.h"
#include "thread_end.h"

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
  if (!valid_prec(p))
    invalid_argument_printf(op, "precision %ld outside %ld to %ld", static_cast<long>(p),
                            static_cast<long>(MPFR_PREC_MIN), static_cast<long>(prec_max));
  check_result_bits(static_cast<double>(p));
}

// The common call, at a precision kept inline on short operands, in a
// process without a limit on its memory: check_prec passes it, and
// check_call, which then weighs only the calls that need room_check_bytes
// or more, does nothing but the stack guard.  quick_prec_count counts the
// precisions from MPFR_PREC_MIN on that pass (none when the process has a
// limit: every call is then weighed), quick_operand_limbs<op> the most
// operand limbs with which `op` needs less than room_check_bytes.
const uintnat quick_prec_count = room_window_bytes == 0 && fr_inline_max_prec <= max_integer_bits
                                     ? static_cast<uintnat>(fr_inline_max_prec - MPFR_PREC_MIN + 1)
                                     : 0;
template <auto op>
constexpr size_t quick_operand_limbs =
    (room_check_bytes / limb_bytes - (1 + rounded_temporaries<op>)*(limbs_of_bits(fr_inline_max_prec) + 2)) / 3 - 1;

// Whether the call of `op` at the precision `prec` on these operands is
// such a call.
template <auto op, auto... read>
inline bool quick_call(value prec, host_value<read>... operands) {
  static_assert(float_need(limbs_of_bits(fr_inline_max_prec), quick_operand_limbs<op>, rounded_temporaries<op>).bytes <
                room_check_bytes);
  return static_cast<uintnat>(Long_val(prec) - MPFR_PREC_MIN) < quick_prec_count &&
         (size_t{0} + ... + operand_limbs(read(operands))) <= quick_operand_limbs<op>;
}

// MPFR keeps, in each thread, caches of the constants it has computed (pi,
// log 2, Euler's and Catalan's constants, 25 KB each at 200 000 bits) and a
// pool of integers.  Those of a thread that made rounded floats are
// freed when it ends.  An MPFR built without thread-local storage has one
// set for the whole process, which a thread must not free.
void free_mpfr_caches(void *) { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }

thread_local bool mpfr_caches_armed = false;

__attribute__((noinline, cold)) void arm_mpfr_caches_now() {
  mpfr_caches_armed = true;
  if (mpfr_buildopt_tls_p()) thread_end<free_mpfr_caches>::arm(&mpfr_caches_armed);
}

inline __attribute__((always_inline)) void arm_mpfr_caches() {
  if (__builtin_expect(!mpfr_caches_armed, 0)) arm_mpfr_caches_now();
}

// A fresh rounded float of a checked precision, its value set by
// compute(result, operands...), which reads the host values `operands`
// (passed on from the caller) and writes the number `result`, initialised
// to NaN at the precision.  Every primitive that computes with MPFR makes
// its result here, so this is where a thread's use of MPFR begins.
//
// An inline result is made by inline_rounded_result (rounded_forms.h); a
// larger one is computed into its block, allocated first, with the operands
// held in roots.  compute may raise: the heap-form block then holds an
// initialised number, which the collector clears.
template <typename Compute, typename... Operands>
inline __attribute__((always_inline)) value rounded_result(value prec, Compute compute, Operands... operands) {
  arm_mpfr_caches();
  mpfr_prec_t p = Long_val(prec);
  if (__builtin_expect(p <= fr_inline_max_prec, 1)) return inline_rounded_result(p, compute, operands...);
  return with_roots(
      [&](auto &...held) {
        value r = alloc_number(&_calx_custom_fr, sizeof(__mpfr_struct), prec_bytes(p));
        mpfr_init2(mpfr_struct_of(r), p);
        compute(mpfr_struct_of(r), held...);
        return r;
      },
      operands...);
}

// ---------------------------------------------------------------------------
// How rounded results are made, for the frames of frames.h: the precision
// is checked, the call's needs asked of the size limits, then the MPFR
// call, given the rounding mode last, rounds into a fresh result.  Rounded
// floats have no in-place primitives.

struct rounded_results {
  struct setting {
    value prec;
    value mode;
  };

  template <auto op, auto... read>
  static value fresh(const char *name, setting setting, host_value<read>... operands) {
    mpfr_rnd_t mode = Mode_val(setting.mode);
    auto compute = [mode](mpfr_ptr r, host_value<read>... held) { op(r, read(held)..., mode); };
    // The common call: checked in two comparisons, kept inline.
    if (__builtin_expect(quick_call<op, read...>(setting.prec, operands...), 1)) {
      check_stack();
      arm_mpfr_caches();
      return inline_rounded_result(Long_val(setting.prec), compute, operands...);
    }
    return checked_fresh<op, read...>(name, setting, compute, operands...);
  }

  // Any other call: the precision and the needs checked in full.
  template <auto op, auto... read, typename Compute>
  static __attribute__((noinline)) value checked_fresh(const char *name, setting setting, Compute compute,
                                                       host_value<read>... operands) {
    check_prec(setting.prec, name);
    check_call(rounded_need<op>(setting.prec, read(operands)...));
    return rounded_result(setting.prec, compute, operands...);
  }
};

// A rounded float's primitive: the precision, the rounding mode, then no
// operand, one or two.
#define FR_FRESH0(fresh, op)                                                          \
  CALX_PRIM fresh(value prec, value mode) {                                           \
    return fresh_form<rounded_results, op, no_check>(CALX_NAME(fresh), {prec, mode}); \
  }
#define FR_FRESH1(fresh, op, read)                                                             \
  CALX_PRIM fresh(value prec, value mode, value a) {                                           \
    return fresh_form<rounded_results, op, no_check, read>(CALX_NAME(fresh), {prec, mode}, a); \
  }
#define FR_FRESH2(fresh, op, read1, read2)                                                                \
  CALX_PRIM fresh(value prec, value mode, value a, value b) {                                             \
    return fresh_form<rounded_results, op, no_check, read1, read2>(CALX_NAME(fresh), {prec, mode}, a, b); \
  }
// An integer rounding in a fixed direction: it takes no mode.
#define FR_ROUNDING(fresh, direction)                                                                                 \
  CALX_PRIM fresh(value prec, value a) {                                                                              \
    return fresh_form<rounded_results, mpfr_rint, no_check, fr_arg>(CALX_NAME(fresh), {prec, Val_int(direction)}, a); \
  }

// ---------------------------------------------------------------------------
// Texts.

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

namespace {

// The reported sizes are those of mpfr_t on 32-bit and 64-bit targets.  Every
// precision fits the 32-bit field: larger ones are refused when numbers are
// made.
void serialize_mpfr(value v, uintnat *wsize_32, uintnat *wsize_64) {
  mpfr_view x = fr_arg(v);
  *wsize_32 = 16;
  *wsize_64 = 32;
  // The text is had from MPFR, which ends the process when it cannot get
  // memory for it: refused first (the marshaller's buffers are then lost, as
  // when the runtime refuses a value).
  check_call(text_need(static_cast<size_t>(mpfr_get_prec(x)), 16, float_text_scratch));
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
uintnat deserialize_mpfr(void *dst) {
  uint32_t prec = caml_deserialize_uint_4();
  uint32_t len = caml_deserialize_uint_4();
  if (!valid_prec(prec) || static_cast<double>(prec) > max_integer_bits)
    caml_deserialize_error(const_cast<char *>("Numbra.FR.t: precision out of range"));
  if (len == 0 || len > max_value_text(prec))
    caml_deserialize_error(const_cast<char *>("Numbra.FR.t: impossible text length"));
  char *buf = deserialize_text(len, is_value_text_byte, 0, [] {});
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
  // A special value is as short at every precision, but takes the
  // precision's storage all the same: taken where the process has room for
  // it (MPFR would end the process otherwise).
  if (!has_room(prec / 8.0 + 4096)) {
    free(buf);
    reader_out_of_memory([] {});
  }
  mpfr_ptr x = static_cast<mpfr_ptr>(dst);
  mpfr_init2(x, prec);
  bool ok = mpfr_set_str(x, buf, 16, MPFR_RNDN) == 0;
  if (!ok) mpfr_clear(x);
  free(buf);
  if (!ok) caml_deserialize_error(const_cast<char *>("Numbra.FR.t: unreadable number"));
  return sizeof(__mpfr_struct);
}

// Rounded floats have no hash of their own.
struct rounded_blocks {
  static constexpr const char *identifier = "Numbra.FR.t";
  static void finalize(value v) { mpfr_clear(mpfr_struct_of(v)); }
  // By value: precisions do not matter, +0 equals -0, and NaN equals
  // everything.
  static int compare(value a, value b) { return mpfr_cmp(fr_arg(a), fr_arg(b)); }
  static constexpr auto hash = no_hash;
  static constexpr auto serialize = serialize_mpfr;
  static constexpr auto deserialize = deserialize_mpfr;
};

}  // namespace

CALX_REGISTERED_RECORD(_calx_custom_fr, rounded_blocks, _calx_fr_initialize)

// Floats whose significand is inside the block (rounded_forms.h): the same
// record without the finalizer.  Never registered: values read back always
// come from `_calx_custom_fr`.
extern "C" {
struct custom_operations _calx_custom_fr_inline = custom_record<rounded_blocks>(record_entries::no_finalizer);
}

// ---------------------------------------------------------------------------
// Construction and conversion.

// The precisions a number can have, least and greatest (within the host
// integers).
CALX_PRIM _calx_fr_prec_range(value unit) {
  (void)unit;
  CAMLparam0();
  CAMLlocal1(pair);
  pair = caml_alloc_tuple(2);
  Store_field(pair, 0, Val_long(MPFR_PREC_MIN));
  Store_field(pair, 1, Val_long(prec_max < Max_long ? prec_max : Max_long));
  CAMLreturn(pair);
}

// A fresh NaN; the second argument is not read.
CALX_PRIM _calx_fr_create(value prec, value unused) {
  (void)unused;
  check_prec(prec, "Numbra.FR.create");
  check_call(rounded_need<mpfr_set_si>(prec));
  return rounded_result(prec, [](mpfr_ptr) {});
}

FR_FRESH1(_calx_fr_from_z, mpfr_set_z, z_arg)
FR_FRESH1(_calx_fr_from_q, mpfr_set_q, q_arg)
FR_FRESH1(_calx_fr_from_si, mpfr_set_si, si_arg)
FR_FRESH1(_calx_fr_from_float, mpfr_set_d, float_arg)

CALX_PRIM _calx_fr_to_float(value mode, value v) {
  CAMLparam2(mode, v);
  CAMLreturn(caml_copy_double(mpfr_get_d(fr_arg(v), Mode_val(mode))));
}

// (z, e) with v = z * 2^e exactly; z = 0 for zeros, NaN and the infinities.
CALX_PRIM _calx_fr_to_z_exp(value v) {
  CAMLparam1(v);
  check_call(copy_need(operand_limbs(fr_arg(v))));
  mpz_ptr m = scratch(0);
  mpfr_exp_t exp = mpfr_get_z_2exp(m, fr_arg(v));
  CAMLreturn(pair_with_int(integer_of(m), exp));
}

// The digits (sign first when negative) and the exponent e with
// v = 0.digits * base^e.  For NaN and the infinities the text is MPFR's
// special text and e is 0.
CALX_PRIM _calx_fr_to_string_exp_base_digits(value mode, value base, value digits, value v) {
  CAMLparam4(mode, base, digits, v);
  CAMLlocal1(text);
  const char *op = "Numbra.FR.to_string_base_digits";
  if (!valid_output_base(Long_val(base)))
    invalid_argument_printf(op, "invalid base %ld (" WRITING_BASES ")", Long_val(base));
  if (Long_val(digits) < 0) invalid_argument_printf(op, "negative digit count %ld", Long_val(digits));
  // The text takes a byte a digit (0 digits: as many as the precision
  // needs), and MPFR works on numbers of about as many bits as they carry.
  double digit_bits = log2(fabs(static_cast<double>(Long_val(base))));
  double bits = Long_val(digits) == 0 ? static_cast<double>(mpfr_get_prec(fr_arg(v)))
                                      : static_cast<double>(Long_val(digits)) * digit_bits;
  check_call(text_need(the_size(bits), Long_val(base), float_text_scratch));
  mpfr_exp_t exp = 0;
  mpfr_view x = fr_arg(v);
  char *s = mpfr_get_str(nullptr, &exp, Int_val(base), Long_val(digits), x, Mode_val(mode));
  if (is_special(x)) exp = 0;
  text = copy_text(s);
  mpfr_free_str(s);
  CAMLreturn(pair_with_int(text, exp));
}

// The whole text must read as a number in MPFR's syntax for the base (or as
// MPFR's NaN and infinity texts); anything else raises Invalid_argument.
CALX_PRIM _calx_fr_from_string(value prec, value mode, value base, value text) {
  const char *op = "Numbra.FR.from_string_base";
  check_prec(prec, op);
  if (!valid_input_base(Long_val(base)))
    invalid_argument_printf(op, "invalid base %ld (" READING_BASES ")", Long_val(base));
  if (!caml_string_is_c_safe(text)) refuse_text(op, text, static_cast<long>(strlen(String_val(text))));
  call_need reading = reading_need(caml_string_length(text), Long_val(base)), storing = rounded_need<mpfr_set_q>(prec);
  check_call({storing.result_bits, reading.bytes + storing.bytes});
  return rounded_result(
      prec,
      [=](mpfr_ptr r, value text) {
        if (mpfr_set_str(r, String_val(text), Int_val(base), Mode_val(mode)) != 0) {
          // Where the reading stops: the first byte that is not part of a number.
          char *end;
          mpfr_strtofr(r, String_val(text), &end, Int_val(base), Mode_val(mode));
          refuse_text(op, text, static_cast<long>(end - String_val(text)));
        }
      },
      text);
}

// ---------------------------------------------------------------------------
// Arithmetic, powers and scaling.  An unsigned-word operand reads a negative
// host integer n as 2^64 + n.

FR_FRESH2(_calx_fr_add_ui, mpfr_add_ui, fr_arg, ui_arg)
FR_FRESH2(_calx_fr_add, mpfr_add, fr_arg, fr_arg)
FR_FRESH2(_calx_fr_sub_ui, mpfr_sub_ui, fr_arg, ui_arg)
FR_FRESH2(_calx_fr_sub, mpfr_sub, fr_arg, fr_arg)
FR_FRESH2(_calx_fr_mul_ui, mpfr_mul_ui, fr_arg, ui_arg)
FR_FRESH2(_calx_fr_mul, mpfr_mul, fr_arg, fr_arg)
FR_FRESH2(_calx_fr_div_ui, mpfr_div_ui, fr_arg, ui_arg)
FR_FRESH2(_calx_fr_div, mpfr_div, fr_arg, fr_arg)
FR_FRESH2(_calx_fr_ui_sub, mpfr_ui_sub, ui_arg, fr_arg)
FR_FRESH2(_calx_fr_ui_div, mpfr_ui_div, ui_arg, fr_arg)
FR_FRESH2(_calx_fr_mul_2ui, mpfr_mul_2ui, fr_arg, ui_arg)
FR_FRESH2(_calx_fr_div_2ui, mpfr_div_2ui, fr_arg, ui_arg)
FR_FRESH2(_calx_fr_pow_ui, mpfr_pow_ui, fr_arg, ui_arg)
FR_FRESH2(_calx_fr_pow, mpfr_pow, fr_arg, fr_arg)
FR_FRESH2(_calx_fr_ui_pow, mpfr_ui_pow, ui_arg, fr_arg)

// ---------------------------------------------------------------------------
// One-operand functions.

FR_FRESH1(_calx_fr_neg, mpfr_neg, fr_arg)
FR_FRESH1(_calx_fr_abs, mpfr_abs, fr_arg)
FR_FRESH1(_calx_fr_sin, mpfr_sin, fr_arg)
FR_FRESH1(_calx_fr_cos, mpfr_cos, fr_arg)
FR_FRESH1(_calx_fr_tan, mpfr_tan, fr_arg)
FR_FRESH1(_calx_fr_asin, mpfr_asin, fr_arg)
FR_FRESH1(_calx_fr_acos, mpfr_acos, fr_arg)
FR_FRESH1(_calx_fr_atan, mpfr_atan, fr_arg)
FR_FRESH1(_calx_fr_sinh, mpfr_sinh, fr_arg)
FR_FRESH1(_calx_fr_cosh, mpfr_cosh, fr_arg)
FR_FRESH1(_calx_fr_tanh, mpfr_tanh, fr_arg)
FR_FRESH1(_calx_fr_asinh, mpfr_asinh, fr_arg)
FR_FRESH1(_calx_fr_acosh, mpfr_acosh, fr_arg)
FR_FRESH1(_calx_fr_atanh, mpfr_atanh, fr_arg)
FR_FRESH1(_calx_fr_sqrt, mpfr_sqrt, fr_arg)
FR_FRESH1(_calx_fr_exp, mpfr_exp, fr_arg)
FR_FRESH1(_calx_fr_exp2, mpfr_exp2, fr_arg)
FR_FRESH1(_calx_fr_rint, mpfr_rint, fr_arg)

// Integer roundings in a fixed direction; they take no mode.
FR_ROUNDING(_calx_fr_ceil, MPFR_RNDU)
FR_ROUNDING(_calx_fr_floor, MPFR_RNDD)
FR_ROUNDING(_calx_fr_trunc, MPFR_RNDZ)

// ---------------------------------------------------------------------------
// Comparison.  These allocate nothing and raise nothing: bound [@@noalloc],
// they open no frame.  NaN compares as 0 with everything and has sign 0.

// Comparisons answer stack_low_answer past the stack guard's floor (see
// stack_guard.h).
CALX_PRIM _calx_fr_cmp(value a, value b) {
  return guarded_comparison([=] { return mpfr_cmp(fr_arg(a), fr_arg(b)); });
}
CALX_PRIM _calx_fr_cmp_si(value a, value b) {
  return guarded_comparison([=] { return mpfr_cmp_si(fr_arg(a), Long_val(b)); });
}
CALX_PRIM _calx_fr_sgn(value a) { return Val_long(mpfr_sgn(fr_arg(a))); }
CALX_PRIM _calx_fr_is_nan(value a) { return Val_bool(mpfr_nan_p(fr_arg(a))); }
CALX_PRIM _calx_fr_eq(value a, value b, value nbits) {
  return Val_bool(mpfr_eq(fr_arg(a), fr_arg(b), Ulong_val(nbits)));
}

FR_FRESH2(_calx_fr_reldiff, mpfr_reldiff, fr_arg, fr_arg)

// ---------------------------------------------------------------------------
// Random numbers.

// Uniform in [0, 1); advances the state.
CALX_PRIM _calx_fr_urandomb(value prec, value state) {
  check_prec(prec, "Numbra.FR.urandomb");
  check_call(rounded_need<mpfr_set_si>(prec));
  return rounded_result(
      prec, [](mpfr_ptr r, value state) { mpfr_urandomb(r, randstate_val(state)); }, state);
}

// ---------------------------------------------------------------------------
// Logarithms, roots, two-operand functions, constants and classification.

FR_FRESH1(_calx_fr_log, mpfr_log, fr_arg)
FR_FRESH1(_calx_fr_log2, mpfr_log2, fr_arg)
FR_FRESH1(_calx_fr_log10, mpfr_log10, fr_arg)
FR_FRESH1(_calx_fr_log1p, mpfr_log1p, fr_arg)
FR_FRESH1(_calx_fr_expm1, mpfr_expm1, fr_arg)
FR_FRESH1(_calx_fr_cbrt, mpfr_cbrt, fr_arg)

// hypot a b = sqrt(a^2 + b^2); atan2 y x = the angle of the point (x, y).
FR_FRESH2(_calx_fr_hypot, mpfr_hypot, fr_arg, fr_arg)
FR_FRESH2(_calx_fr_atan2, mpfr_atan2, fr_arg, fr_arg)

FR_FRESH0(_calx_fr_const_pi, mpfr_const_pi)
FR_FRESH0(_calx_fr_const_log2, mpfr_const_log2)
FR_FRESH0(_calx_fr_const_euler, mpfr_const_euler)

// These allocate nothing and raise nothing.
CALX_PRIM _calx_fr_get_prec(value a) { return Val_long(mpfr_get_prec(fr_arg(a))); }
CALX_PRIM _calx_fr_is_inf(value a) { return Val_bool(mpfr_inf_p(fr_arg(a))); }
CALX_PRIM _calx_fr_is_number(value a) { return Val_bool(mpfr_number_p(fr_arg(a))); }
CALX_PRIM _calx_fr_is_zero(value a) { return Val_bool(mpfr_zero_p(fr_arg(a))); }
