// GMP floats: the float kind's custom operations and every float primitive.
//
// Every primitive that makes a float takes the result's precision in bits
// first and returns a fresh float: floats never change after they are made.
// Those that compute one float from their operands are one line each,
// through the frames of frames.h over the GMP call; the name of the host
// operation that their error messages report comes from the primitive's.
//
// Two ranges keep GMP away from inputs it mishandles:
// - precision: 1 bit up to what GMP's precision field (limbs in an int) can
//   count, and storage that fits in a quarter of this machine's memory (the
//   operations need temporaries a few times that size);
// - exponent: at most 2^40 limbs either way (magnitudes up to about
//   2^(2^46)).  GMP keeps float exponents in a long without overflow checks
//   and aborts or answers garbage near its limits; inside this range every
//   operation on two floats stays far from them, and a result that leaves it
//   is refused.
//
// The marshalled form writes the precision in 32 bits, every base-16 digit
// of the mantissa (so that a float reads back equal), and the base-16
// exponent as a 32-bit word.  Whether a float can be written that way is
// known when it is made, since it never changes: a float that cannot gets
// the record `_calx_custom_f_unwritable` (or its inline twin, see
// float_forms.h), identical but without a serializer, so the runtime
// refuses to marshal it with its own Invalid_argument before writing
// anything.
#include "conversions.h"
#include "custom_records.h"
#include "float_sums.h"
#include "frames.h"

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

namespace {

// ---------------------------------------------------------------------------
// Ranges.

constexpr long max_exponent_limbs = 1L << 40;

// Largest exponent magnitude accepted in a text, in units of its base: in
// base 62 this is about 2^40.6 limbs, safe for GMP's reader; a larger one is
// out of range whatever the base.
constexpr unsigned long max_text_exponent = 1UL << 44;

// The precision field counts limbs in an int; keep a few limbs of margin for
// GMP's own "precision + 1" arithmetic.
constexpr unsigned long max_precision_bits = static_cast<unsigned long>(max_field_limbs - 4) * limb_bits;

// Bytes of digit storage mpf_init2 allocates for a precision.
inline size_t storage_bytes(unsigned long bits) { return (bits / limb_bits + 3) * limb_bytes; }

inline bool precision_in_range(long bits) {
  return bits >= 1 && static_cast<unsigned long>(bits) <= max_precision_bits;
}

inline bool precision_fits_memory(unsigned long bits) {
  // A float that fits a young block (2 KB) fits any process that runs.
  if (bits <= static_cast<unsigned long>(float_layout::max_limbs) * GMP_NUMB_BITS) return true;
  // A float's storage counts as an integer of as many bits (max_integer_bits
  // also keeps within the process's own memory limit).
  return 4.0 * static_cast<double>(storage_bytes(bits)) <= machine_memory_bytes &&
         8.0 * static_cast<double>(storage_bytes(bits)) <= max_integer_bits;
}

// A precision outside GMP's range (0, negative, beyond its field) raises
// Invalid_argument "`op`: precision out of range"; one whose storage this
// machine cannot give,
// Out_of_memory.
inline void check_precision(value prec, const char *op) {
  long bits = Long_val(prec);
  if (!precision_in_range(bits))
    invalid_argument_printf(op, "precision %ld outside 1 to %lu", bits, max_precision_bits);
  if (!precision_fits_memory(static_cast<unsigned long>(bits))) caml_raise_out_of_memory();
}

inline bool exponent_in_range(mpf_srcptr f) {
  return f->_mp_size == 0 || (f->_mp_exp <= max_exponent_limbs && f->_mp_exp >= -max_exponent_limbs);
}

constexpr int hex_per_limb = GMP_NUMB_BITS / 4;

inline int leading_zero_bits(mp_limb_t limb) {
  return __builtin_clzl(limb) - static_cast<int>(8 * sizeof(unsigned long) - GMP_LIMB_BITS);
}

// The exponent e of f = 0.h1 h2 ... x 16^e, h1 non-zero, as mpf_get_str gives
// it in base 16 (0 for zero).  The top limb of a non-zero float is non-zero.
inline long hex_exponent(mpf_srcptr f) {
  if (f->_mp_size == 0) return 0;
  mp_limb_t top = f->_mp_d[(f->_mp_size < 0 ? -f->_mp_size : f->_mp_size) - 1];
  return f->_mp_exp * hex_per_limb - leading_zero_bits(top) / 4;
}

// Hands the exact base-16 digits of f's mantissa to `emit`, most significant
// first, one limb's worth at a time: the top limb without its leading zeros,
// the lowest non-zero limb without its trailing zeros.  Returns their count.
// (mpf_get_str would round them to the digits the precision promises, but a
// float holds up to one limb more.)
template <typename Emit>
size_t for_each_mantissa_chunk(mpf_srcptr f, Emit emit) {
  mp_size_t n = f->_mp_size < 0 ? -f->_mp_size : f->_mp_size;
  if (n == 0) return 0;
  const mp_limb_t *d = f->_mp_d;
  mp_size_t low = 0;
  while (d[low] == 0) low++;  // stops at the top limb at the latest
  size_t count = 0;
  for (mp_size_t i = n - 1; i >= low; i--) {
    char chunk[hex_per_limb + 1];
    snprintf(chunk, sizeof chunk, "%0*lx", hex_per_limb, static_cast<unsigned long>(d[i]));
    int first = i == n - 1 ? leading_zero_bits(d[i]) / 4 : 0;
    int last = i == low ? hex_per_limb - __builtin_ctzl(d[i]) / 4 : hex_per_limb;
    emit(chunk + first, last - first);
    count += last - first;
  }
  return count;
}

inline bool fits_int32(long n) { return n >= INT32_MIN && n <= INT32_MAX; }

// Whether the marshalled form can hold f: its precision in 32 unsigned bits,
// its base-16 exponent in a signed 32-bit word.
// An exponent of fewer limbs than this fits whatever the top limb.
inline bool writable(mpf_srcptr f) {
  constexpr long short_exponent = INT32_MAX / hex_per_limb - 1;
  if (f->_mp_exp < short_exponent && f->_mp_exp > -short_exponent && f->_mp_prec < INT32_MAX / GMP_NUMB_BITS)
    return true;
  return mpf_get_prec(f) <= UINT32_MAX && fits_int32(hex_exponent(f));
}

}  // namespace

// ---------------------------------------------------------------------------
// The float kind's serializer.

namespace {

// The precision, then the text [-]0.<hex digits>@<exponent as 8 hex digits>.
void serialize_mpf(value v, uintnat *wsize_32, uintnat *wsize_64) {
  *wsize_32 = 16;
  *wsize_64 = 24;
  mpf_view f = f_arg(v);
  // Unreachable: floats the form cannot hold have no serializer.  Should one
  // come here all the same, an empty form makes the reader refuse it rather
  // than read a wrong value.
  if (!writable(f)) {
    caml_serialize_int_4(0);
    caml_serialize_int_4(0);
    return;
  }
  caml_serialize_int_4(static_cast<int32_t>(mpf_get_prec(f)));
  bool negative = f->_mp_size < 0;
  size_t digits = for_each_mantissa_chunk(f, [](const char *, int) {});
  caml_serialize_int_4(static_cast<int32_t>(digits + (negative ? 12 : 11)));
  char prefix[] = "-0.";
  caml_serialize_block_1(negative ? prefix : prefix + 1, negative ? 3 : 2);
  for_each_mantissa_chunk(f,
                          [](const char *chunk, int len) { caml_serialize_block_1(const_cast<char *>(chunk), len); });
  char exponent[10];
  snprintf(exponent, sizeof exponent, "@%08x", static_cast<unsigned>(static_cast<uint32_t>(hex_exponent(f))));
  caml_serialize_block_1(exponent, 9);
}

inline bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Checks that `text` (len bytes) is [-]0.<hex digits>@<8 hex digits>, the
// digits without a leading zero as the serializer writes them (so the value
// read back has the exponent written, and can be written again), and
// rewrites it in place as a text mpf_set_str reads in base 16 with the
// exponent's two's-complement value: "@ffffffff" becomes "@-1".  The buffer
// has room for len + 2 bytes (a sign and the NUL).
bool rewrite_serialized_text(char *text, size_t len) {
  size_t start = text[0] == '-' ? 1 : 0;
  if (len < start + 11 || text[start] != '0' || text[start + 1] != '.') return false;
  size_t at = len - 9;
  if (text[at] != '@' || (at > start + 2 && text[start + 2] == '0')) return false;
  for (size_t i = start + 2; i < len; i++)
    if (i != at && !is_lower_hex(text[i])) return false;
  int32_t exponent = static_cast<int32_t>(strtoul(text + at + 1, nullptr, 16));
  long magnitude = exponent < 0 ? -static_cast<long>(exponent) : exponent;
  snprintf(text + at, 11, "@%s%lx", exponent < 0 ? "-" : "", magnitude);
  return true;
}

// The bytes of "[-]0.<hex digits>@<8 hex digits>", checked as they arrive.
bool is_float_text_byte(char c, size_t index) {
  return is_lower_hex(c) || c == '.' || c == '@' || (c == '-' && index == 0);
}

// Reads one float into `dst`.  False, with `dst` left holding zero, for any
// input the serializer cannot have written: a precision out of range, a
// length that no float of that precision has, a text not in the form.
//
// The runtime does not tell a deserializer how much data remains; the text
// is read as deserialize_text (conversions.h) says, a byte at a time.
bool deserialize_mpf(mpf_ptr dst) {
  uintnat prec = caml_deserialize_uint_4();
  uintnat len = caml_deserialize_uint_4();
  mpf_init2(dst, 1);
  // The float read has the precision rounded up to whole limbs, which must
  // fit the 32-bit field again when it is written.
  if (!precision_in_range(static_cast<long>(prec)) || !precision_fits_memory(prec) ||
      (prec + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS * GMP_NUMB_BITS > 0xFFFFFFFFu)
    return false;
  // A float of precision prec holds at most prec / GMP_NUMB_BITS + 2 limbs,
  // hex_per_limb digits each; the sign, "0." and the exponent add 12 bytes.
  if (len < 11 || len > prec / 4 + 2 * hex_per_limb + 12) return false;
  char *text = deserialize_text(len, is_float_text_byte, 1, [=] { mpf_clear(dst); });
  if (text == nullptr) return false;
  bool ok = rewrite_serialized_text(text, len);
  if (ok) {
    // Read at the precision the digits need (4 bits each, and a limb for
    // the alignment of the exponent), then widen: the value is the same, and
    // a large precision takes no memory that the data does not fill.
    // The precision's storage is taken last, where the process has room for
    // it (GMP would end the process otherwise).
    unsigned long digit_bits = 4 * len + GMP_NUMB_BITS;
    mpf_set_prec(dst, digit_bits < prec ? digit_bits : prec);
    ok = mpf_set_str(dst, text, 16) == 0;
    if (!ok) mpf_set_ui(dst, 0);
    if (ok && !has_room(2.0 * storage_bytes(prec))) {
      free(text);
      reader_out_of_memory([=] { mpf_clear(dst); });
    }
    if (ok) mpf_set_prec(dst, prec);
  }
  free(text);
  return ok;
}

// ---------------------------------------------------------------------------
// The float kind.  Floats have no hash of their own.

struct float_blocks {
  static constexpr const char *identifier = "Numbra.F.t";
  static void finalize(value v) { mpf_clear(mpf_struct_of(v)); }
  static int compare(value a, value b) { return mpf_cmp(f_arg(a), f_arg(b)); }
  static constexpr auto hash = no_hash;
  static constexpr auto serialize = serialize_mpf;
  static uintnat deserialize(void *dst) {
    if (!deserialize_mpf(static_cast<mpf_ptr>(dst))) {
      mpf_clear(static_cast<mpf_ptr>(dst));  // the runtime drops the block unfinalized
      caml_deserialize_error(const_cast<char *>("Numbra.F.t: unreadable float"));
    }
    return sizeof(__mpf_struct);
  }
};

}  // namespace

CALX_REGISTERED_RECORD(_calx_custom_f, float_blocks, _calx_f_initialize)

// For floats the marshalled form cannot hold (see the head of this file).
// Never registered: values read back always come from `_calx_custom_f`.
extern "C" {
struct custom_operations _calx_custom_f_unwritable = custom_record<float_blocks>(record_entries::no_marshalling);
}

// The same two for floats whose limbs are inside the block (float_forms.h),
// without the finalizer.
extern "C" {
struct custom_operations _calx_custom_f_inline = custom_record<float_blocks>(record_entries::no_finalizer);
struct custom_operations _calx_custom_f_inline_unwritable =
    custom_record<float_blocks>(record_entries::no_finalizer_nor_marshalling);
}

namespace {

// ---------------------------------------------------------------------------
// Allocation and completion of results.

// The precision field that mpf_init2 sets for `bits`, asked of GMP itself
// (which keeps the rule to itself) whenever a thread uses another precision
// than the one before.
int precision_field(unsigned long bits) {
  thread_local unsigned long last_bits = 0;
  thread_local int last_field = 0;
  if (__builtin_expect(bits != last_bits, 0)) {
    mpf_t probe;
    mpf_init2(probe, bits);
    last_field = probe->_mp_prec;
    mpf_clear(probe);
    last_bits = bits;
  }
  return last_field;
}

// The common precisions, from 1 bit to those kept inline, in a process
// without a limit on its memory: check_precision passes them, and
// check_call, which then weighs only the calls that need room_check_bytes
// or more, does nothing but the stack guard.  quick_bits_count counts them
// (none when the process has a limit: every call is then weighed).
const call_need largest_quick_need =
    float_need(storage_bytes(static_cast<unsigned long>(f_inline_max_prec_field) * GMP_NUMB_BITS) / limb_bytes, 0,
               float_temporaries);
const unsigned long quick_bits_count =
    room_window_bytes == 0 && static_cast<double>(largest_quick_need.result_bits) <= max_integer_bits &&
            largest_quick_need.bytes < room_check_bytes
        ? static_cast<unsigned long>(f_inline_max_prec_field) * GMP_NUMB_BITS
        : 0;

// Refuses a result whose exponent left the range.
inline void check_exponent(mpf_srcptr f, const char *op) {
  if (__builtin_expect(!exponent_in_range(f), 0)) invalid_argument_because(op, "exponent out of range");
}

// A fresh float of at least `prec` bits (the tagged host integer, checked
// here; `op` names the host operation), its value set by
// compute(result, operands...), which reads the host values `operands`
// (passed on from the caller) and writes the float `result`, initialised to
// 0 at the precision.  A float the marshalled form cannot hold gets a record
// without the serializer.
//
// An inline result is computed on the stack and copied into its block once
// allocated, after the operands are read, and its exponent checked before.
// A larger one is computed into its block, allocated first, with the
// operands held in roots, and checked after: the block then holds an
// initialised float, which the collector clears.  compute may raise.
template <typename Compute, typename... Operands>
value float_result(value prec, const char *op, Compute compute, Operands... operands) {
  unsigned long bits = static_cast<unsigned long>(Long_val(prec));
  if (__builtin_expect(bits - 1 < quick_bits_count, 1)) {
    check_stack();
  } else {
    check_precision(prec, op);
    check_call(float_need(storage_bytes(bits) / limb_bytes, 0, float_temporaries));
  }
  if (bits <= static_cast<unsigned long>(f_inline_max_prec_field) * GMP_NUMB_BITS) {
    int field = precision_field(bits);
    if (__builtin_expect(field <= f_inline_max_prec_field, 1)) {
      stack_float x(field);
      compute(x.get(), operands...);
      check_exponent(x.get(), op);
      return x.block(writable(x.get()) ? &_calx_custom_f_inline : &_calx_custom_f_inline_unwritable);
    }
  }
  return with_roots(
      [&](auto &...held) {
        value r = alloc_number(&_calx_custom_f, sizeof(__mpf_struct), storage_bytes(bits));
        mpf_ptr f = mpf_struct_of(r);
        mpf_init2(f, bits);
        compute(f, held...);
        check_exponent(f, op);
        // The ops pointer is not a host value: writing it needs no barrier,
        // and both records finalize and compare alike.
        if (!writable(f)) Custom_ops_val(r) = &_calx_custom_f_unwritable;
        return r;
      },
      operands...);
}

// How float results are made, for the frames of frames.h: the GMP call
// computes a fresh result (float_result).  Floats have no in-place primitives.
struct float_results {
  struct setting {
    value prec;
  };

  template <auto op, auto... read>
  static value fresh(const char *name, setting setting, host_value<read>... operands) {
    return float_result(
        setting.prec, name, [](mpf_ptr r, host_value<read>... held) { op(r, read(held)...); }, operands...);
  }
};

// A sum (or, for `subtract`, a difference) at a common precision kept inline
// (see quick_bits_count), of operands whose magnitudes add: computed
// straight into a block of its size, and one limb for a carry (zero when
// there is none), when the minor heap has room for that now, since nothing
// then collects between the allocation and the sum.  Any other goes through
// float_result.
template <bool subtract>
value fresh_sum(const char *op, value prec, value a, value b) {
  unsigned long bits = static_cast<unsigned long>(Long_val(prec));
  if (__builtin_expect(bits - 1 < quick_bits_count, 1)) {
    check_stack();
    int field = precision_field(bits);
    mpf_view u = f_arg(a), v = f_arg(b);
    bool magnitudes_add = u->_mp_size != 0 && v->_mp_size != 0 && ((u->_mp_size ^ v->_mp_size) < 0) == subtract;
    if (__builtin_expect(field <= f_inline_max_prec_field && magnitudes_add, 1)) {
      float_sums::sum_layout sum(field, u, v);
      value r = calx_alloc_young_now(&_calx_custom_f_inline, float_layout::block_words(sum.size + 1));
      if (__builtin_expect(r != 0, 1)) {
        mpf_ptr x = mpf_struct_of(r);
        mp_limb_t carry = sum.write(float_layout::limbs_of(r));
        mp_size_t size = sum.size + static_cast<mp_size_t>(carry);
        x->_mp_prec = field;
        x->_mp_size = static_cast<int>(u->_mp_size < 0 ? -size : size);
        x->_mp_exp = sum.exp + static_cast<mp_exp_t>(carry);
        x->_mp_d = nullptr;
        check_exponent(x, op);
        if (__builtin_expect(!writable(x), 0)) Custom_ops_val(r) = &_calx_custom_f_inline_unwritable;
        return r;
      }
    }
  }
  return float_result(
      prec, op, [](mpf_ptr r, value a, value b) { (subtract ? float_sub : float_add)(r, f_arg(a), f_arg(b)); }, a, b);
}

// Zero divisors, as the second operand (an integer or a word).
void divisor_check(const char *, value, value d) {
  if (mpf_sgn(f_arg(d)) == 0) division_by_zero();
}
void ui_divisor_check(const char *, value, value d) {
  if (Long_val(d) == 0) division_by_zero();
}

// A rational's denominator is never zero; should one be, GMP would divide
// by it, so it is refused like the float divisions' zero divisors.
void denominator_check(const char *, value q) {
  if (mpz_sgn(mpq_denref(mpq_val(q))) == 0) division_by_zero();
}

// A float's primitive: the precision, then one or two operands.
#define F_FRESH1(fresh, op, check, read)                                            \
  CALX_PRIM fresh(value prec, value a) {                                            \
    return fresh_form<float_results, op, check, read>(CALX_NAME(fresh), {prec}, a); \
  }
#define F_FRESH2(fresh, op, check, read1, read2)                                               \
  CALX_PRIM fresh(value prec, value a, value b) {                                              \
    return fresh_form<float_results, op, check, read1, read2>(CALX_NAME(fresh), {prec}, a, b); \
  }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and conversion.

CALX_PRIM _calx_f_create(value prec) {
  return float_result(prec, "Numbra.F.create", [](mpf_ptr) {});
}

F_FRESH1(_calx_f_from_z, mpf_set_z, no_check, z_arg)
F_FRESH1(_calx_f_from_q, mpf_set_q, denominator_check, q_arg)
F_FRESH1(_calx_f_from_si, mpf_set_si, no_check, si_arg)
F_FRESH1(_calx_f_from_float, mpf_set_d, check_finite, float_arg)

// Truncated toward zero when the float has more bits than a double; beyond
// the double range GMP answers an infinity or zero.
CALX_PRIM _calx_f_to_float(value v) {
  CAMLparam1(v);
  CAMLreturn(caml_copy_double(mpf_get_d(f_arg(v))));
}

// The digits of v in the base (2..62, or -2..-36 for upper case) with the
// implied point before the first one, and the exponent: v = 0.digits x base^e.
// A digit count of 0, or one above what the precision holds, gives all the
// significant digits.
CALX_PRIM _calx_f_to_string_exp_base_digits(value base, value digits, value v) {
  CAMLparam3(base, digits, v);
  CAMLlocal1(text);
  if (!valid_output_base(Long_val(base)))
    invalid_argument_printf("Numbra.F.to_string_base_digits", "invalid base %ld (" WRITING_BASES ")", Long_val(base));
  // At most the digits the precision holds, whatever the count asked for.
  check_call(text_need(mpf_get_prec(f_arg(v)) + GMP_NUMB_BITS, Long_val(base), float_text_scratch));
  mp_exp_t e;
  char *raw = mpf_get_str(nullptr, &e, Int_val(base), Ulong_val(digits), f_arg(v));
  text = copy_text(raw);
  free_gmp_text(raw);
  CAMLreturn(pair_with_int(text, e));
}

namespace {

// Bases mpf_set_str reads: 2..62, or -62..-2 for an exponent in decimal.
inline bool valid_float_input_base(long base) { return (base >= 2 && base <= 62) || (base <= -2 && base >= -62); }

// mpf_set_str reads an exponent of any length into a long without checking
// for overflow (the process can crash on it), and ignores whatever follows
// the exponent's digits.  This finds the exponent as mpf_set_str does (the
// last '@', or 'e' or 'E' in bases up to 10, after the leading blanks and
// sign) and refuses a text whose exponent is out of range or is followed by
// anything but blanks.  Texts without a readable exponent are left to GMP.
bool exponent_acceptable(const char *text, long base) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  while (isspace(*s)) s++;
  if (*s == '-') s++;
  int mantissa_base = static_cast<int>(base < 0 ? -base : base);
  int exponent_base = base < 0 ? 10 : mantissa_base;
  size_t len = strlen(reinterpret_cast<const char *>(s));
  const unsigned char *p = nullptr;
  for (size_t i = len == 0 ? 0 : len - 1; i > 0; i--) {
    unsigned char c = s[i];
    if (c == '@' || (mantissa_base <= 10 && (c == 'e' || c == 'E'))) {
      p = s + i + 1;
      break;
    }
  }
  if (p == nullptr) return true;
  if (*p == '-' || *p == '+') p++;
  if (digit_value(*p, mantissa_base) >= exponent_base) return true;  // GMP refuses it
  unsigned long magnitude = 0;
  for (int d; (d = digit_value(*p, mantissa_base)) < exponent_base; p++)
    if (magnitude <= max_text_exponent) magnitude = magnitude * exponent_base + d;
  while (isspace(*p)) p++;
  return *p == '\0' && magnitude <= max_text_exponent;
}

}  // namespace

// The precisions a float can have, least and greatest (within the host
// integers).
CALX_PRIM _calx_f_prec_range(value unit) {
  (void)unit;
  CAMLparam0();
  CAMLlocal1(pair);
  pair = caml_alloc_tuple(2);
  Store_field(pair, 0, Val_long(1));
  Store_field(pair, 1,
              Val_long(max_precision_bits < static_cast<unsigned long>(Max_long) ? max_precision_bits : Max_long));
  CAMLreturn(pair);
}

// The text must be read by GMP to its end, in a base it reads.
CALX_PRIM _calx_f_from_string(value prec, value base, value text) {
  const char *op = "Numbra.F.from_string_base";
  if (!valid_float_input_base(Long_val(base)))
    invalid_argument_printf(op, "invalid base %ld (2 to 62, or -2 to -62)", Long_val(base));
  if (!caml_string_is_c_safe(text)) refuse_text(op, text, static_cast<long>(strlen(String_val(text))));
  if (!exponent_acceptable(String_val(text), Long_val(base))) {
    char quoted[quoted_room];
    quote_text(quoted, text);
    invalid_argument_printf(op, "exponent out of range in %s", quoted);
  }
  // The text's digits are copied and converted; the value is only as long
  // as the precision.
  long digit_base = Long_val(base) < 0 ? -Long_val(base) : Long_val(base);
  check_call({0, reading_need(caml_string_length(text), digit_base).bytes});
  return float_result(
      prec, op,
      [=](mpf_ptr r, value text) {
        if (mpf_set_str(r, String_val(text), Int_val(base)) != 0) refuse_text(op, text, -1);
      },
      text);
}

// ---------------------------------------------------------------------------
// Arithmetic.

CALX_PRIM _calx_f_add(value prec, value a, value b) { return fresh_sum<false>(CALX_NAME(_calx_f_add), prec, a, b); }
F_FRESH2(_calx_f_add_ui, mpf_add_ui, no_check, f_arg, ui_arg)
CALX_PRIM _calx_f_sub(value prec, value a, value b) { return fresh_sum<true>(CALX_NAME(_calx_f_sub), prec, a, b); }
F_FRESH2(_calx_f_sub_ui, mpf_sub_ui, no_check, f_arg, ui_arg)
F_FRESH2(_calx_f_mul, mpf_mul, no_check, f_arg, f_arg)
F_FRESH2(_calx_f_mul_ui, mpf_mul_ui, no_check, f_arg, ui_arg)
F_FRESH2(_calx_f_div, mpf_div, divisor_check, f_arg, f_arg)
F_FRESH2(_calx_f_div_ui, mpf_div_ui, ui_divisor_check, f_arg, ui_arg)
F_FRESH2(_calx_f_ui_div, mpf_ui_div, divisor_check, ui_arg, f_arg)
F_FRESH2(_calx_f_ui_sub, mpf_ui_sub, no_check, ui_arg, f_arg)

F_FRESH1(_calx_f_neg, mpf_neg, no_check, f_arg)
F_FRESH1(_calx_f_abs, mpf_abs, no_check, f_arg)
F_FRESH1(_calx_f_ceil, mpf_ceil, no_check, f_arg)
F_FRESH1(_calx_f_floor, mpf_floor, no_check, f_arg)
F_FRESH1(_calx_f_trunc, mpf_trunc, no_check, f_arg)

// ---------------------------------------------------------------------------
// Comparison.  None allocates or raises.

// Comparisons answer stack_low_answer past the stack guard's floor (see
// stack_guard.h).
CALX_PRIM _calx_f_cmp(value a, value b) {
  return guarded_comparison([=] { return mpf_cmp(f_arg(a), f_arg(b)); });
}
CALX_PRIM _calx_f_cmp_si(value a, value b) {
  return guarded_comparison([=] { return mpf_cmp_si(f_arg(a), Long_val(b)); });
}
CALX_PRIM _calx_f_sgn(value a) { return Val_long(mpf_sgn(f_arg(a))); }
CALX_PRIM _calx_f_eq(value a, value b, value nbits) { return Val_bool(mpf_eq(f_arg(a), f_arg(b), Ulong_val(nbits))); }

// |a - b| / a; GMP answers 0 when both are zero and 1 when only a is.
F_FRESH2(_calx_f_reldiff, mpf_reldiff, no_check, f_arg, f_arg)

// ---------------------------------------------------------------------------
// Random floats.

// Uniform in [0, 1), with nbits random bits (at most the precision's).
F_FRESH2(_calx_f_urandomb, mpf_urandomb, no_check, state_arg, ui_arg)

// From GMP's own generator: at most |nlimbs| limbs (capped by the
// precision), negative when nlimbs is, exponent within +-max_exp limbs.
namespace {
void exponent_range_check(const char *name, value, value max_exp) {
  long e = Long_val(max_exp);
  if (e > max_exponent_limbs || e < -max_exponent_limbs) invalid_argument_because(name, "exponent out of range");
}
}  // namespace

F_FRESH2(_calx_f_random2, mpf_random2, exponent_range_check, si_arg, si_arg)
