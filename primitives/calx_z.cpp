// Integers: the integer kind's custom operations and every integer primitive.
//
// Each operation is written once, through the frames of frames.h over the
// GMP call: one line gives its fresh primitive (_calx_z_*), which returns a
// new integer, and its in-place one (_calx_z2_*), which writes into its first
// argument (that may also be an operand), both with the same check.
//
// In-place and immediate primitives that neither allocate in the OCaml heap
// nor raise are bound [@@noalloc] and open no frame: no collection can run
// while they execute, so their arguments need no roots.  Fresh results are
// computed before their block is allocated (see integer_forms.h), so the
// operands of most fresh primitives need no roots either.
#include "conversions.h"
#include "custom_records.h"
#include "frames.h"
#include "integer_needs.h"
#include "integer_arith.h"

#include <ctype.h>
#include <math.h>

// ---------------------------------------------------------------------------
// The integer kind.  Both records of integer_forms.h come from these traits:
// only heap-form blocks have a finalizer.

namespace {

struct integer_blocks {
  static constexpr const char *identifier = "Numbra.Z.t";

  static void finalize(value v) { mpz_clear(heap_mpz(v)); }

  static int compare(value a, value b) { return compare_integers(a, b); }

  // The remainder of floor division by the largest prime below 2^32, so equal
  // integers hash alike and the hash of every sign lies in 0 .. 2^32 - 6.
  static intnat hash(value v) { return static_cast<intnat>(mpz_fdiv_ui(mpz_view(v), 4294967291UL)); }

  // A length-prefixed base-16 digit text; the reported sizes are those of
  // mpz_t on 32-bit and 64-bit targets.
  static void serialize(value v, uintnat *wsize_32, uintnat *wsize_64) {
    *wsize_32 = 12;
    *wsize_64 = 16;
    serialize_mpz_text(mpz_view(v), "Numbra.Z.t: integer too large to marshal");
  }

  // Builds a heap-form integer: the reader allocates blocks with the
  // registered record.
  static uintnat deserialize(void *dst) {
    if (!deserialize_mpz_text(static_cast<mpz_ptr>(dst)))
      caml_deserialize_error(const_cast<char *>("Numbra.Z.t: unreadable integer"));
    return sizeof(__mpz_struct);
  }
};

}  // namespace

CALX_REGISTERED_RECORD(_calx_custom_z, integer_blocks, _calx_z_initialize)

extern "C" {
struct custom_operations _calx_custom_z_inline = custom_record<integer_blocks>(record_entries::no_finalizer);
}

namespace {

// Sizes used to refuse results too large to store.
double log2_abs(mpz_srcptr z) {
  long exp;
  double mantissa = mpz_get_d_2exp(&exp, z);
  return static_cast<double>(exp) + log2(fabs(mantissa));
}

inline void check_divisor(value d) {
  if (mpz_sgn(mpz_view(d)) == 0) division_by_zero();
}

// Checks of the frames (frames.h): a zero divisor, as an integer or as an
// unsigned word.
void divisor_check(const char *, value, value d) { check_divisor(d); }
void ui_divisor_check(const char *, value, value d) {
  if (Long_val(d) == 0) division_by_zero();
}

// ---------------------------------------------------------------------------
// How integer results are made, for the frames of frames.h: the size
// estimate of the GMP call (integer_needs.h), then the call into a scratch
// integer copied into a fresh block, or into the destination.

struct integer_results {
  struct setting {};

  template <auto op, auto... read>
  static value fresh(const char *, setting, host_value<read>... operands) {
    check_call(need_of<op>(read(operands)...));
    return fresh_integer([&](mpz_ptr r) { op(r, read(operands)...); });
  }

  template <auto op, auto... read>
  static value in_place(value dest, host_value<read>... operands) {
    check_call(need_of<op>(read(operands)...));
    assign_integer(dest, [&](mpz_ptr r) { op(r, read(operands)...); });
    return Val_unit;
  }
};

#define Z_FORMS1(fresh, in_place, op, check, read) CALX_FORMS1(integer_results, fresh, in_place, op, check, read)
#define Z_FORMS2(fresh, in_place, op, check, read1, read2) \
  CALX_FORMS2(integer_results, fresh, in_place, op, check, read1, read2)
#define Z_FORMS3(fresh, in_place, op, check, read1, read2, read3) \
  CALX_FORMS3(integer_results, fresh, in_place, op, check, read1, read2, read3)
#define Z_FRESH1(fresh, op, check, read) CALX_FRESH1(integer_results, fresh, op, check, read)
#define Z_FRESH2(fresh, op, check, read1, read2) CALX_FRESH2(integer_results, fresh, op, check, read1, read2)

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

// Two integers from one call, op(first, second, operands...): a quotient and
// a remainder, a root and a remainder.  The frame of the one-result
// primitives, with a pair for a result.
template <auto op, auto check, auto... read>
value fresh_pair(const char *name, host_value<read>... operands) {
  run_check<check>(name, operands...);
  check_call(need_of<op>(read(operands)...));
  mpz_ptr first = scratch(0), second = scratch(1);
  op(first, second, read(operands)...);
  return pair_of(first, second);
}

#define Z_PAIR2(fresh, op, check, read1, read2) \
  CALX_PRIM fresh(value a, value b) { return fresh_pair<op, check, read1, read2>(CALX_NAME(fresh), a, b); }

// Some x.
value some_of(value x) {
  CAMLparam1(x);
  value option = caml_alloc_small(1, 0);
  Field(option, 0) = x;  // the first store into a fresh young block
  CAMLreturn(option);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and conversion.

namespace {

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

// The first byte of a text that GMP does not read as an integer in [base]
// that is neither a blank nor a digit of the base (after the leading blanks,
// the sign and, in base 0, the prefix), or -1 when there is none: the text
// then has no digits.
long first_bad_digit(value text, long base) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(String_val(text));
  long n = static_cast<long>(caml_string_length(text)), i = 0;
  while (i < n && isspace(s[i])) i++;
  if (i < n && s[i] == '-') i++;
  if (base == 0) {
    base = 10;
    if (i < n && s[i] == '0') {
      bool x = i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X'), b = i + 1 < n && (s[i + 1] == 'b' || s[i + 1] == 'B');
      base = x ? 16 : b ? 2 : 8;
      if (x || b) i += 2;
    }
  }
  for (; i < n; i++)
    if (!isspace(s[i]) && digit_value(s[i], static_cast<int>(base)) >= base) return i;
  return -1;
}

// Refuses a text that is not an integer in the base: "invalid digit 'x' at
// position 2 in \"12x3\"", or "no digits in \"0x\"".
[[noreturn]] void refuse_digits(const char *op, value base, value text) {
  char quoted[quoted_room], byte[5];
  quote_text(quoted, text);
  long position = first_bad_digit(text, Long_val(base));
  if (position < 0) invalid_argument_printf(op, "no digits in %s", quoted);
  escape_byte(byte, static_cast<unsigned char>(String_val(text)[position]));
  invalid_argument_printf(op, "invalid digit '%s' at position %ld in %s", byte, position, quoted);
}

// The text must be a whole integer in a base GMP reads, with no NUL inside.
void check_readable_text(value base, value text, const char *op) {
  if (!valid_input_base(Long_val(base)))
    invalid_argument_printf(op, "invalid base %ld (" READING_BASES ")", Long_val(base));
  if (!caml_string_is_c_safe(text)) refuse_digits(op, base, text);
  if (Long_val(base) == 0 && prefix_without_digits(String_val(text))) refuse_digits(op, base, text);
}

}  // namespace

CALX_PRIM _calx_z_create(value unit) {
  (void)unit;
  return integer_of_limb(0, false);
}

Z_FRESH1(_calx_z_copy, mpz_set, no_check, z_arg)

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
    refuse_digits("Numbra.Z.from_string_base", base, text);
  }
  return integer_of(r);
}

namespace {

// The value of each digit character in bases up to 36 (either case), 36
// for every other character.
struct digit_values {
  unsigned char of[256];
  constexpr digit_values() : of() {
    for (int c = 0; c < 256; c++)
      of[c] = c >= '0' && c <= '9'   ? static_cast<unsigned char>(c - '0')
              : c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 10)
              : c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 10)
                                     : 36;
  }
};
constexpr digit_values digit_table;

inline unsigned digit_value(char c) { return digit_table.of[static_cast<unsigned char>(c)]; }

// The most digits in `base` whose every text fits one limb.
constexpr size_t one_limb_digits(unsigned base) {
  size_t n = 0;
  for (mp_limb_t power = 1; power <= GMP_NUMB_MAX / base; power *= base) n++;
  return n;
}

// The value of `length` digits of `base`, for texts of at most
// one_limb_digits(base): 1 and the value, or 0 for a character that is no
// such digit; -1 for a longer text.
template <unsigned base>
int read_limb(const char *digits, size_t length, mp_limb_t &result) {
  static_assert(one_limb_digits(base) > 0);
  if (length > one_limb_digits(base)) return -1;
  mp_limb_t u = 0;
  for (size_t i = 0; i < length; i++) {
    unsigned d = digit_value(digits[i]);
    if (d >= base) return 0;
    u = u * base + d;
  }
  result = u;
  return 1;
}

// The values of `length` digits of `base` into `values`, and where the first
// non-zero one is (`length` if none is); length + 1 for a character that is
// no such digit.
size_t digit_values_of(const char *digits, size_t length, long base, unsigned char *values) {
  size_t leading = length;
  for (size_t i = 0; i < length; i++) {
    values[i] = static_cast<unsigned char>(digit_value(digits[i]));
    if (values[i] >= base) return length + 1;
    if (values[i] != 0 && leading == length) leading = i;
  }
  return leading;
}

// Room for the value of `length` digits of `base`, and the extra limb that
// mpn_set_str asks for (log2(10) < 3402/1024).  The length has passed the
// size check, so the product cannot overflow.
size_t limbs_for_digits(size_t length, long base) {
  size_t bits_1024 = base == 2 ? 1024 : base == 8 ? 3072 : base == 16 ? 4096 : 3402;
  return length * bits_1024 / 1024 / GMP_NUMB_BITS + 2;
}

// Texts of up to this many digits are read through their digit values on
// the stack, into limbs on the stack: at most this many (in base 16), which
// an inline block holds.
constexpr size_t stack_digits = static_cast<size_t>(inline_max_limbs - 1) * GMP_NUMB_BITS / 4;
constexpr size_t stack_digit_limbs = stack_digits * 4 / GMP_NUMB_BITS + 1;
static_assert(stack_digit_limbs <= static_cast<size_t>(inline_max_limbs), "such texts fit an inline block");

}  // namespace

// The digits of a text in Zarith's syntax after its sign and prefix: from
// `start` to `stop` in `text`, in base 2, 8, 10 or 16, the sign given
// apart.  Some integer if they are all digits of the base; None otherwise (a
// separator, a character that is no digit, another base, no digit at all),
// so that the caller reads the text its own way.  Texts of one limb are read
// here; longer ones by GMP from their digit values.
CALX_PRIM _calx_z_of_digits(value base, value text, value start, value stop, value negative) {
  long b = Long_val(base), from = Long_val(start), to = Long_val(stop);
  if (from < 0 || to <= from || static_cast<size_t>(to) > caml_string_length(text) ||
      (b != 2 && b != 8 && b != 10 && b != 16))
    return Val_none;
  const char *digits = String_val(text) + from;
  size_t length = static_cast<size_t>(to - from);
  bool is_negative = Bool_val(negative);
  mp_limb_t u = 0;
  int read = b == 10   ? read_limb<10>(digits, length, u)
             : b == 16 ? read_limb<16>(digits, length, u)
             : b == 8  ? read_limb<8>(digits, length, u)
                       : read_limb<2>(digits, length, u);
  if (read >= 0) return read ? some_of(integer_of_limb(u, is_negative)) : Val_none;
  check_call(reading_need(length, b));
  if (length <= stack_digits) {
    unsigned char values[stack_digits];
    size_t leading = digit_values_of(digits, length, b, values);
    if (leading > length) return Val_none;
    if (leading == length) return some_of(integer_of_limb(0, false));
    mp_limb_t limbs[stack_digit_limbs + 1];
    mp_size_t n = mpn_set_str(limbs, values + leading, length - leading, static_cast<int>(b));
    return some_of(integer_of_limbs(limbs, is_negative ? -n : n));
  }
  unsigned char *values = static_cast<unsigned char *>(malloc(length));
  if (values == nullptr) caml_raise_out_of_memory();
  size_t leading = digit_values_of(digits, length, b, values);
  if (leading > length) {
    free(values);
    return Val_none;
  }
  mpz_ptr r = scratch(0);
  mp_size_t n = 0;
  if (leading < length) {
    mp_ptr limbs = mpz_limbs_write(r, static_cast<mp_size_t>(limbs_for_digits(length - leading, b)));
    n = mpn_set_str(limbs, values + leading, length - leading, static_cast<int>(b));
  }
  free(values);
  mpz_limbs_finish(r, is_negative ? -n : n);
  return some_of(integer_of(r));
}

CALX_PRIM _calx_z_from_float(value x) {
  check_finite("Numbra.Z.from_float", x);
  return fresh_integer([&](mpz_ptr r) { mpz_set_d(r, Double_val(x)); });
}

// Bound [@@noalloc]: a host integer fits the one limb every inline block has
// room for, so the block never switches to the heap form here (which may
// collect).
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
    refuse_digits("Numbra.Z2.from_string_base", base, text);
  }
  assign_integer(dest, [&](mpz_ptr r) { mpz_swap(r, parsed); });
  trim_scratch(parsed);
  return Val_unit;
}

CALX_PRIM _calx_z2_from_float(value dest, value x) {
  check_finite("Numbra.Z2.from_float", x);
  assign_integer(dest, [&](mpz_ptr r) { mpz_set_d(r, Double_val(x)); });
  return Val_unit;
}

namespace {

// The decimal text of an integer of at most one limb, written from the end
// of a buffer of the room it needs, then copied into the host string.
value decimal_of_limb(mp_limb_t u, bool negative) {
  char text[3 * sizeof(mp_limb_t) + 1];  // at most 3 digits a byte, and a sign
  char *end = text + sizeof text, *p = end;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) *--p = '-';
  size_t length = static_cast<size_t>(end - p);
  value s = caml_alloc_string(length);
  memcpy(Bytes_val(s), p, length);
  return s;
}

}  // namespace

CALX_PRIM _calx_z_to_string_base(value base, value x) {
  if (Long_val(base) == 10 && one_limb(x)) return decimal_of_limb(one_limb_magnitude(x), block_size(x) < 0);
  CAMLparam2(base, x);
  CAMLlocal1(s);
  if (!valid_output_base(Long_val(base)))
    invalid_argument_printf("Numbra.Z.to_string_base", "invalid base %ld (" WRITING_BASES ")", Long_val(base));
  check_call(text_need(limbs_of(mpz_view(x)) * limb_bits, Long_val(base)));
  char *digits = mpz_get_str(nullptr, Int_val(base), mpz_view(x));
  s = copy_text(digits);
  free_gmp_text(digits);
  CAMLreturn(s);
}

// Wraps modulo the host integer's range for integers outside it.
CALX_PRIM _calx_z_to_int(value x) { return Val_long(mpz_get_si(mpz_view(x))); }

CALX_PRIM _calx_z_to_float(value x) {
  CAMLparam1(x);
  CAMLreturn(caml_copy_double(mpz_get_d(mpz_view(x))));
}

// ---------------------------------------------------------------------------
// Arithmetic.

// Sums, differences and products (integer_arith.h).
CALX_PRIM _calx_z_add_small(value r, value a, value b) { return small_arith_into<arith::add>(r, a, b); }
CALX_PRIM _calx_z_sub_small(value r, value a, value b) { return small_arith_into<arith::sub>(r, a, b); }
CALX_PRIM _calx_z_mul_small(value r, value a, value b) { return small_arith_into<arith::mul>(r, a, b); }
CALX_PRIM _calx_z_add(value a, value b) { return fresh_arith<arith::add>(a, b); }
CALX_PRIM _calx_z2_add(value d, value a, value b) { return inplace_arith<arith::add>(d, a, b); }
CALX_PRIM _calx_z_sub(value a, value b) { return fresh_arith<arith::sub>(a, b); }
CALX_PRIM _calx_z2_sub(value d, value a, value b) { return inplace_arith<arith::sub>(d, a, b); }
CALX_PRIM _calx_z_mul(value a, value b) { return fresh_arith<arith::mul>(a, b); }
CALX_PRIM _calx_z2_mul(value d, value a, value b) { return inplace_arith<arith::mul>(d, a, b); }

Z_FORMS2(_calx_z_add_ui, _calx_z2_add_ui, mpz_add_ui, no_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_sub_ui, _calx_z2_sub_ui, mpz_sub_ui, no_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_mul_ui, _calx_z2_mul_ui, mpz_mul_ui, no_check, z_arg, ui_arg)
Z_FORMS1(_calx_z_neg, _calx_z2_neg, mpz_neg, no_check, z_arg)
Z_FORMS1(_calx_z_abs, _calx_z2_abs, mpz_abs, no_check, z_arg)

namespace {

// Powers: refuse results too large to store.
void check_pow(const char *, value a, value e) {
  if (mpz_cmpabs_ui(mpz_view(a), 1) > 0) check_result_bits(log2_abs(mpz_view(a)) * Ulong_val(e));
}

// Roots of negative integers are refused where they are not real.
void check_nonnegative(const char *name, value a) {
  if (mpz_sgn(mpz_view(a)) < 0) invalid_argument_because(name, "negative argument");
}
void check_root(const char *name, value a, value degree) {
  unsigned long k = Ulong_val(degree);
  if (k == 0) invalid_argument_because(name, "degree 0");
  if (k % 2 == 0 && mpz_sgn(mpz_view(a)) < 0) invalid_argument_because(name, "even root of a negative integer");
}

// A zero modulus, or a negative exponent of a base without an inverse, is a
// division by zero for GMP; both are refused before GMP is called.
void check_powm(const char *, value a, value e, value m) {
  check_divisor(m);
  if (mpz_sgn(mpz_view(e)) < 0) {
    mpz_t inverse;
    mpz_init(inverse);
    int invertible = mpz_invert(inverse, mpz_view(a), mpz_view(m));
    mpz_clear(inverse);
    if (!invertible) division_by_zero();
  }
}
void check_powm_ui(const char *, value, value, value m) { check_divisor(m); }

}  // namespace

Z_FORMS2(_calx_z_pow_ui, _calx_z2_pow_ui, mpz_pow_ui, check_pow, z_arg, ui_arg)
Z_FORMS2(_calx_z_ui_pow_ui, _calx_z2_ui_pow_ui, mpz_ui_pow_ui, no_check, ui_arg, ui_arg)
Z_FORMS3(_calx_z_powm, _calx_z2_powm, mpz_powm, check_powm, z_arg, z_arg, z_arg)
Z_FORMS3(_calx_z_powm_ui, _calx_z2_powm_ui, mpz_powm_ui, check_powm_ui, z_arg, ui_arg, z_arg)

Z_FORMS1(_calx_z_sqrt, _calx_z2_sqrt, mpz_sqrt, check_nonnegative, z_arg)
CALX_PRIM _calx_z_sqrtrem(value a) { return fresh_pair<mpz_sqrtrem, check_nonnegative, z_arg>("Numbra.Z.sqrtrem", a); }
Z_FORMS2(_calx_z_root, _calx_z2_root, mpz_root, check_root, z_arg, ui_arg)

// Tests and symbols: their scratch is checked, so they are not noalloc.
CALX_PRIM _calx_z_perfect_power_p(value a) {
  check_call(need_of<mpz_perfect_power_p>(mpz_view(a)));
  return Val_bool(mpz_perfect_power_p(mpz_view(a)));
}
CALX_PRIM _calx_z_perfect_square_p(value a) {
  check_call(need_of<mpz_perfect_square_p>(mpz_view(a)));
  return Val_bool(mpz_perfect_square_p(mpz_view(a)));
}

// ---------------------------------------------------------------------------
// Division.  Every primitive with a divisor tests it for zero before it
// allocates or writes anything.  For each rounding (toward zero, floor,
// ceiling): quotient, remainder and both, by an integer or an unsigned word,
// and the remainder's magnitude by a word.

Z_FORMS2(_calx_z_tdiv_q, _calx_z2_tdiv_q, mpz_tdiv_q, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_tdiv_r, _calx_z2_tdiv_r, mpz_tdiv_r, divisor_check, z_arg, z_arg)
Z_PAIR2(_calx_z_tdiv_qr, mpz_tdiv_qr, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_tdiv_q_ui, _calx_z2_tdiv_q_ui, mpz_tdiv_q_ui, ui_divisor_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_tdiv_r_ui, _calx_z2_tdiv_r_ui, mpz_tdiv_r_ui, ui_divisor_check, z_arg, ui_arg)
Z_PAIR2(_calx_z_tdiv_qr_ui, mpz_tdiv_qr_ui, ui_divisor_check, z_arg, ui_arg)

Z_FORMS2(_calx_z_fdiv_q, _calx_z2_fdiv_q, mpz_fdiv_q, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_fdiv_r, _calx_z2_fdiv_r, mpz_fdiv_r, divisor_check, z_arg, z_arg)
Z_PAIR2(_calx_z_fdiv_qr, mpz_fdiv_qr, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_fdiv_q_ui, _calx_z2_fdiv_q_ui, mpz_fdiv_q_ui, ui_divisor_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_fdiv_r_ui, _calx_z2_fdiv_r_ui, mpz_fdiv_r_ui, ui_divisor_check, z_arg, ui_arg)
Z_PAIR2(_calx_z_fdiv_qr_ui, mpz_fdiv_qr_ui, ui_divisor_check, z_arg, ui_arg)

Z_FORMS2(_calx_z_cdiv_q, _calx_z2_cdiv_q, mpz_cdiv_q, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_cdiv_r, _calx_z2_cdiv_r, mpz_cdiv_r, divisor_check, z_arg, z_arg)
Z_PAIR2(_calx_z_cdiv_qr, mpz_cdiv_qr, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_cdiv_q_ui, _calx_z2_cdiv_q_ui, mpz_cdiv_q_ui, ui_divisor_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_cdiv_r_ui, _calx_z2_cdiv_r_ui, mpz_cdiv_r_ui, ui_divisor_check, z_arg, ui_arg)
Z_PAIR2(_calx_z_cdiv_qr_ui, mpz_cdiv_qr_ui, ui_divisor_check, z_arg, ui_arg)

// The remainder's magnitude as a host integer.
namespace {
template <unsigned long (*op)(mpz_srcptr, unsigned long)>
value remainder_by_word(value n, value d) {
  ui_divisor_check(nullptr, n, d);
  return Val_long(op(mpz_view(n), Ulong_val(d)));
}
}  // namespace

CALX_PRIM _calx_z_tdiv_ui(value n, value d) { return remainder_by_word<mpz_tdiv_ui>(n, d); }
CALX_PRIM _calx_z_fdiv_ui(value n, value d) { return remainder_by_word<mpz_fdiv_ui>(n, d); }
CALX_PRIM _calx_z_cdiv_ui(value n, value d) { return remainder_by_word<mpz_cdiv_ui>(n, d); }

Z_FORMS2(_calx_z_divexact, _calx_z2_divexact, mpz_divexact, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_mod, _calx_z2_mod, mpz_mod, divisor_check, z_arg, z_arg)
Z_FORMS2(_calx_z_mod_ui, _calx_z2_mod_ui, mpz_fdiv_r_ui, ui_divisor_check, z_arg, ui_arg)

// Powers of two.  A shift that would make the result too large to store is
// refused; the quotients and the remainders toward the sign of a stay small.
namespace {
void check_grow_by_shift(const char *, value a, value shift) {
  if (mpz_sgn(mpz_view(a)) != 0)
    check_result_bits(static_cast<double>(mpz_sizeinbase(mpz_view(a), 2)) + Ulong_val(shift));
}
// fdiv_r of a negative, and cdiv_r of a positive integer, are about 2^shift.
void check_fdiv_r_2exp(const char *, value a, value shift) {
  if (mpz_sgn(mpz_view(a)) < 0) check_result_bits(static_cast<double>(Ulong_val(shift)));
}
void check_cdiv_r_2exp(const char *, value a, value shift) {
  if (mpz_sgn(mpz_view(a)) > 0) check_result_bits(static_cast<double>(Ulong_val(shift)));
}
}  // namespace

Z_FORMS2(_calx_z_mul_2exp, _calx_z2_mul_2exp, mpz_mul_2exp, check_grow_by_shift, z_arg, ui_arg)
Z_FORMS2(_calx_z_tdiv_q_2exp, _calx_z2_tdiv_q_2exp, mpz_tdiv_q_2exp, no_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_tdiv_r_2exp, _calx_z2_tdiv_r_2exp, mpz_tdiv_r_2exp, no_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_fdiv_q_2exp, _calx_z2_fdiv_q_2exp, mpz_fdiv_q_2exp, no_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_fdiv_r_2exp, _calx_z2_fdiv_r_2exp, mpz_fdiv_r_2exp, check_fdiv_r_2exp, z_arg, ui_arg)
Z_FORMS2(_calx_z_cdiv_q_2exp, _calx_z2_cdiv_q_2exp, mpz_cdiv_q_2exp, no_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_cdiv_r_2exp, _calx_z2_cdiv_r_2exp, mpz_cdiv_r_2exp, check_cdiv_r_2exp, z_arg, ui_arg)

// ---------------------------------------------------------------------------
// Comparison, sign and primality.

// Comparisons answer stack_low_answer past the stack guard's floor (see
// stack_guard.h).  Those that the sizes decide, or at most three limbs,
// come first and unguarded: they call nothing and take no stack (the deep
// recursion that the guard stops needs calls that do), and they are the most
// frequent.  One limb of inline operands is compared times the size, which
// clears a stale limb of zero.
namespace {
__attribute__((noinline)) value compare_same_sizes_guarded(value a, value b, int size) {
  return guarded_comparison([=] { return compare_same_sizes(a, b, size); });
}
}  // namespace

CALX_PRIM _calx_z_compare(value a, value b) {
  int as = block_size(a), bs = block_size(b);
  if (as != bs) return Val_long(as - bs);
  bool both_inline = (Custom_ops_val(a) == &_calx_custom_z_inline) & (Custom_ops_val(b) == &_calx_custom_z_inline);
  if (static_cast<unsigned>(as + 1) <= 2 && both_inline) {
    mp_limb_t x = inline_limbs(a)[0], y = inline_limbs(b)[0];
    return Val_long(((x > y) - (x < y)) * as);
  }
  if (static_cast<unsigned>(as + 3) <= 6) return Val_long(compare_same_sizes(a, b, as));
  return compare_same_sizes_guarded(a, b, as);
}
CALX_PRIM _calx_z_compare_si(value a, value b) {
  return guarded_comparison([=] { return mpz_cmp_si(mpz_view(a), Long_val(b)); });
}
CALX_PRIM _calx_z_sgn(value a) { return Val_long(mpz_sgn(mpz_view(a))); }

// More rounds than the cap change nothing measurable (the error chance is
// already below 4^-1000) but could run for hours: they count as the cap.  A
// negative count counts as 0 (GMP subtracts from it and would overflow).
constexpr long max_prime_reps = 1000;

CALX_PRIM _calx_z_probab_prime_p(value n, value reps) {
  long r = Long_val(reps);
  int bounded = r > max_prime_reps ? max_prime_reps : r < 0 ? 0 : static_cast<int>(r);
  check_call(need_of<mpz_probab_prime_p>(mpz_view(n), bounded));
  return Val_bool(mpz_probab_prime_p(mpz_view(n), bounded) != 0);
}

// ---------------------------------------------------------------------------
// Number theory.

Z_FORMS1(_calx_z_nextprime, _calx_z2_nextprime, mpz_nextprime, no_check, z_arg)
Z_FORMS2(_calx_z_gcd, _calx_z2_gcd, mpz_gcd, no_check, z_arg, z_arg)
Z_FORMS2(_calx_z_gcd_ui, _calx_z2_gcd_ui, mpz_gcd_ui, no_check, z_arg, ui_arg)
Z_FORMS2(_calx_z_lcm, _calx_z2_lcm, mpz_lcm, no_check, z_arg, z_arg)

Z_FRESH1(_calx_z_fac_ui, mpz_fac_ui, no_check, ui_arg)
Z_FRESH1(_calx_z_fib_ui, mpz_fib_ui, no_check, ui_arg)
Z_FRESH2(_calx_z_bin_uiui, mpz_bin_uiui, no_check, ui_arg, ui_arg)
Z_FORMS2(_calx_z_bin_ui, _calx_z2_bin_ui, binomial, no_check, z_arg, ui_arg)

CALX_PRIM _calx_z_gcdext(value a, value b) {
  check_call(need_of_gcdext(mpz_view(a), mpz_view(b)));
  mpz_ptr g = scratch(0), s = scratch(1), t = scratch(2);
  mpz_gcdext(g, s, t, mpz_view(a), mpz_view(b));
  return triple_of(g, s, t);
}

CALX_PRIM _calx_z_invert(value a, value m) {
  check_divisor(m);
  check_call(need_of_gcdext(mpz_view(a), mpz_view(m)));
  mpz_ptr i = scratch(0);
  if (!mpz_invert(i, mpz_view(a), mpz_view(m))) {
    trim_scratch(i);
    return Val_none;
  }
  return some_of(integer_of(i));
}

// GMP defines no result for a factor of 0, 1 or -1.
CALX_PRIM _calx_z_remove(value a, value f) {
  if (mpz_cmpabs_ui(mpz_view(f), 1) <= 0) caml_invalid_argument("Numbra.Z.remove: factor 0, 1 or -1");
  check_call(need_of<mpz_remove>(mpz_view(a), mpz_view(f)));
  mpz_ptr r = scratch(0);
  long count = static_cast<long>(mpz_remove(r, mpz_view(a), mpz_view(f)));
  return pair_with_int(integer_of(r), count);
}

namespace {
value jacobi_symbol(value a, value b) {
  check_call(need_of<mpz_jacobi>(mpz_view(a), mpz_view(b)));
  return Val_long(mpz_jacobi(mpz_view(a), mpz_view(b)));
}
}  // namespace

CALX_PRIM _calx_z_legendre(value a, value p) { return jacobi_symbol(a, p); }
CALX_PRIM _calx_z_jacobi(value a, value b) { return jacobi_symbol(a, b); }
CALX_PRIM _calx_z_kronecker_si(value a, value b) {
  check_call(copy_need(limbs_of(mpz_view(a))));
  return Val_long(mpz_kronecker_si(mpz_view(a), Long_val(b)));
}
CALX_PRIM _calx_z_si_kronecker(value a, value b) {
  check_call(copy_need(limbs_of(mpz_view(b))));
  return Val_long(mpz_si_kronecker(Long_val(a), mpz_view(b)));
}

// ---------------------------------------------------------------------------
// Bits.  Counts and indexes are unsigned words: GMP's all-ones answer (an
// infinite count, no such bit) reaches the host as -1.

Z_FORMS2(_calx_z_and, _calx_z2_and, mpz_and, no_check, z_arg, z_arg)
Z_FORMS2(_calx_z_ior, _calx_z2_ior, mpz_ior, no_check, z_arg, z_arg)
Z_FORMS2(_calx_z_xor, _calx_z2_xor, mpz_xor, no_check, z_arg, z_arg)
Z_FORMS1(_calx_z_com, _calx_z2_com, mpz_com, no_check, z_arg)

CALX_PRIM _calx_z_popcount(value a) { return Val_long(mpz_popcount(mpz_view(a))); }
CALX_PRIM _calx_z_hamdist(value a, value b) { return Val_long(mpz_hamdist(mpz_view(a), mpz_view(b))); }
CALX_PRIM _calx_z_scan0(value a, value start) { return Val_long(mpz_scan0(mpz_view(a), Ulong_val(start))); }
CALX_PRIM _calx_z_scan1(value a, value start) { return Val_long(mpz_scan1(mpz_view(a), Ulong_val(start))); }

// ---------------------------------------------------------------------------
// Random integers; each draw advances the state in place.

namespace {
void check_positive_bound(const char *name, value, value n) {
  if (mpz_sgn(mpz_view(n)) <= 0) invalid_argument_because(name, "bound not positive");
}
}  // namespace

template <>
inline call_need need_of<mpz_urandomb>(__gmp_randstate_struct *, unsigned long n) {
  return power_need(static_cast<double>(n));
}
template <>
inline call_need need_of<mpz_rrandomb>(__gmp_randstate_struct *, unsigned long n) {
  return power_need(static_cast<double>(n));
}
template <>
inline call_need need_of<mpz_urandomm>(__gmp_randstate_struct *, mpz_srcptr n) {
  return copy_need(limbs_of(n));
}

Z_FRESH2(_calx_z_urandomb, mpz_urandomb, no_check, state_arg, ui_arg)
Z_FRESH2(_calx_z_rrandomb, mpz_rrandomb, no_check, state_arg, ui_arg)
Z_FRESH2(_calx_z_urandomm, mpz_urandomm, check_positive_bound, state_arg, z_arg)

// ---------------------------------------------------------------------------
// Roots with remainder, the Kronecker symbol, primorials, double factorials,
// Lucas numbers and single bits.  Their degrees and arguments are signed
// host integers: a negative one is refused where GMP would read it as a huge
// unsigned word.

namespace {

// A root's degree must be positive, and odd for a negative radicand.
void check_signed_root(const char *name, value a, value degree) {
  long k = Long_val(degree);
  if (k <= 0) invalid_argument_because(name, "degree not positive");
  if (k % 2 == 0 && mpz_sgn(mpz_view(a)) < 0) invalid_argument_because(name, "even root of a negative integer");
}

}  // namespace

// (root, a - root^k), the root truncated toward zero.
Z_PAIR2(_calx_z_rootrem, mpz_rootrem, check_signed_root, z_arg, ui_arg)

CALX_PRIM _calx_z_kronecker(value a, value b) { return jacobi_symbol(a, b); }

Z_FRESH1(_calx_z_primorial_ui, mpz_primorial_ui, no_check, ui_arg)
Z_FRESH1(_calx_z_2fac_ui, mpz_2fac_ui, no_check, ui_arg)
Z_FRESH1(_calx_z_lucnum_ui, mpz_lucnum_ui, no_check, ui_arg)

// Bit n of the two's-complement bit string (n an unsigned word).
CALX_PRIM _calx_z_tstbit(value a, value n) { return Val_bool(mpz_tstbit(mpz_view(a), Ulong_val(n))); }

// The number of bits of |a|; 0 for 0.
CALX_PRIM _calx_z_numbits(value a) {
  return Val_long(mpz_sgn(mpz_view(a)) == 0 ? 0 : static_cast<long>(mpz_sizeinbase(mpz_view(a), 2)));
}
