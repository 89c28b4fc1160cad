// Shared helpers of the primitive layer: the custom-operation records of every
// number kind, the typed views of a number block, the allocation helpers, the
// unsigned reading of host integers and the exceptions a primitive may raise.
//
// Every number block is a custom block whose data is the GMP or MPFR structure
// itself, held in place.  A primitive opens its frame (CAMLparamN), validates
// its arguments, allocates its result, then makes one dependency call.
//
// Raising leaves the primitive by a long jump: no C++ destructor would run, so
// no object with a destructor lives in a primitive's frame, and the C++ code
// is compiled without exceptions.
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
// What needs the runtime's internal interface is in C, in runtime_young.c.
#include "runtime_young.h"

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
}

namespace {

// ---------------------------------------------------------------------------
// Typed views of number blocks (integers have their own, in integer_forms.h).

inline mpq_ptr mpq_val(value v) { return static_cast<mpq_ptr>(Data_custom_val(v)); }
inline mpf_ptr mpf_val(value v) { return static_cast<mpf_ptr>(Data_custom_val(v)); }
inline mpfr_ptr mpfr_val(value v) { return static_cast<mpfr_ptr>(Data_custom_val(v)); }
inline __gmp_randstate_struct *randstate_val(value v) {
  return static_cast<__gmp_randstate_struct *>(Data_custom_val(v));
}

// A host integer given where GMP expects an unsigned word: the unsigned
// reading of the same machine word, so -1 arrives as the all-ones word.
inline unsigned long Ulong_val(value v) { return static_cast<unsigned long>(Long_val(v)); }

// MPFR rounding mode: the constructor index of the host variant is MPFR's own.
inline mpfr_rnd_t Mode_val(value v) { return static_cast<mpfr_rnd_t>(Int_val(v)); }

// ---------------------------------------------------------------------------
// Allocation.  The digit storage of a number lives outside the OCaml heap; the
// collector is told about it when it is large enough to matter, so that a loop
// of big short-lived numbers is collected as fast as it allocates.  Small
// numbers pass (0, 1) and keep the cheapest allocation path.
//
// The threshold sits where malloc's cheap bins end (120-byte requests on
// glibc): tens of thousands of young numbers each holding a larger chunk,
// freed together at the next minor collection, cost malloc dearly and leave
// the cache cold; accounting them brings that collection sooner.

constexpr size_t accounted_bytes_threshold = 128;

// What caml_alloc_custom(ops, struct_size, 0, 1) does for a block with a
// finalizer, without its frame and checks: a young block, its record, and an
// entry in the table of young custom blocks that the minor collector
// finalizes.  This is the path of every small result.
inline value alloc_small_number(struct custom_operations *ops, size_t struct_size) {
  return calx_alloc_young_custom(ops, 1 + (struct_size + sizeof(value) - 1) / sizeof(value), 0, 1);
}

inline value alloc_number(struct custom_operations *ops, size_t struct_size, size_t digit_bytes) {
  if (digit_bytes < accounted_bytes_threshold) return alloc_small_number(ops, struct_size);
  return caml_alloc_custom_mem(ops, struct_size, digit_bytes);
}

// Bytes of digit storage of an integer, for the estimates above.
inline size_t mpz_bytes(mpz_srcptr z) {
  return static_cast<size_t>(z->_mp_size < 0 ? -z->_mp_size : z->_mp_size) * sizeof(mp_limb_t);
}

// Bytes of digit storage an integer or a rational has allocated.
inline size_t mpz_alloc_bytes(mpz_srcptr z) { return static_cast<size_t>(z->_mp_alloc) * sizeof(mp_limb_t); }
inline size_t mpq_alloc_bytes(mpq_srcptr q) { return mpz_alloc_bytes(mpq_numref(q)) + mpz_alloc_bytes(mpq_denref(q)); }

// What alloc_number told the collector for an estimate.
inline size_t accounted_bytes(size_t estimate) { return estimate < accounted_bytes_threshold ? 0 : estimate; }

// Digit storage that a number gained after its block was allocated (an
// in-place result, or a fresh result larger than its estimate) is reported
// too (calx_report_growth): it speeds up the major collector as
// caml_alloc_custom_mem would have, and brings the next minor collection
// closer, which finalizes the young blocks that died holding it.
inline void account_growth(size_t before, size_t after) {
  if (__builtin_expect(after >= before + accounted_bytes_threshold, 0)) calx_report_growth(after - before);
}

inline value alloc_mpq(size_t digit_bytes = 0) {
  return alloc_number(&_calx_custom_q, sizeof(__mpq_struct), digit_bytes);
}

// A fresh rational block holding 0/1.
inline value alloc_init_mpq(size_t digit_bytes = 0) {
  value r = alloc_mpq(digit_bytes);
  mpq_init(mpq_val(r));
  return r;
}

// ---------------------------------------------------------------------------
// Results whose size the caller can bound before computing them: the bounds
// and the estimators are in size_limits.h.

}  // namespace

#include "size_limits.h"

namespace {

// ---------------------------------------------------------------------------
// Strings returned by GMP and MPFR.

// A host string holding a copy of `text` (a NUL-terminated buffer).
inline value copy_text(const char *text) {
  size_t len = strlen(text);
  value s = caml_alloc_string(len);
  memcpy(Bytes_val(s), text, len + 1);
  return s;
}

// Release a buffer that GMP allocated with its default functions.
inline void free_gmp_text(char *text) {
  void (*gmp_free)(void *, size_t);
  mp_get_memory_functions(nullptr, nullptr, &gmp_free);
  gmp_free(text, strlen(text) + 1);
}

// Bases that GMP writes digits in: 2..62, or -2..-36 for upper-case letters.
inline bool valid_output_base(long base) { return (base >= 2 && base <= 62) || (base <= -2 && base >= -36); }

// Bases that GMP reads digits in: 0 (from the prefix) or 2..62.
inline bool valid_input_base(long base) { return base == 0 || (base >= 2 && base <= 62); }

// ---------------------------------------------------------------------------
// Serialization of one integer as a length-prefixed base-16 digit text.

// The length field holds 32 bits: an integer whose text is longer (over 2^34
// bits) cannot be written in this form.  Writing a wrong length would corrupt
// the data, so marshalling fails instead, as the runtime's own marshaller
// fails on values it cannot write (the marshaller's buffers are then lost).
//
// The digits are those of mpz_get_str in base 16 (lower case, no leading
// zero, "0" for zero), written straight from the limbs a buffer at a time:
// no text of the number's size is allocated, so the only memory this takes
// is the marshaller's own, which the runtime refuses with Out_of_memory.
inline void serialize_mpz_text(mpz_srcptr z, const char *too_large = "Numbra: number too large to marshal") {
  constexpr int hex_per_limb = GMP_NUMB_BITS / 4;
  size_t limbs = static_cast<size_t>(z->_mp_size < 0 ? -z->_mp_size : z->_mp_size);
  int top_digits = 1;
  if (limbs > 0)
    for (mp_limb_t top = z->_mp_d[limbs - 1] >> 4; top != 0; top >>= 4) top_digits++;
  double len = (z->_mp_size < 0 ? 1 : 0) + top_digits + static_cast<double>(limbs == 0 ? 0 : limbs - 1) * hex_per_limb;
  if (len > 0xFFFFFFFFu) caml_invalid_argument(too_large);
  caml_serialize_int_4(static_cast<int32_t>(static_cast<uint32_t>(len)));
  static const char hex[] = "0123456789abcdef";
  char buf[4096];
  size_t used = 0;
  if (z->_mp_size < 0) buf[used++] = '-';
  if (limbs == 0) buf[used++] = '0';
  for (size_t i = limbs; i-- > 0;) {
    if (used + hex_per_limb > sizeof buf) {
      caml_serialize_block_1(buf, used);
      used = 0;
    }
    mp_limb_t limb = z->_mp_d[i];
    for (int k = i == limbs - 1 ? top_digits : hex_per_limb; k-- > 0;) buf[used++] = hex[(limb >> (4 * k)) & 15];
  }
  caml_serialize_block_1(buf, used);
}

// ---------------------------------------------------------------------------
// Reading texts from marshalled data.  OCaml 4.13 does not tell a
// deserializer where the data ends, so a length field cannot be checked
// against it.  A text is therefore taken one byte at a time and refused at
// the first byte that cannot belong to it: a length that runs past the end
// of the data reads on only while the bytes beyond it look like the text
// (from a string the byte after the data is a NUL, which stops it at once).
// The buffer grows with the bytes read, so a huge length reserves nothing
// that the data does not back.

// Whether byte `c` may stand at `index` in a text of one kind.
using text_byte_test = bool (*)(char c, size_t index);

// The next `len` bytes as a NUL-terminated buffer from malloc with `spare`
// bytes of room after the NUL, or null when a byte fails `allowed` or memory
// runs out.
inline char *deserialize_text(uintnat len, text_byte_test allowed, size_t spare = 0) {
  size_t capacity = len < 4096 ? len + 1 : 4096;
  char *buf = static_cast<char *>(malloc(capacity));
  if (buf == nullptr) return nullptr;
  for (size_t i = 0; i < len; i++) {
    char c = static_cast<char>(caml_deserialize_uint_1());
    if (!allowed(c, i)) {
      free(buf);
      return nullptr;
    }
    if (i + 1 == capacity) {  // keep room for the NUL after byte len - 1
      size_t grown = capacity > (len + 1) / 2 ? len + 1 : 2 * capacity;
      char *bigger = static_cast<char *>(realloc(buf, grown));
      if (bigger == nullptr) {
        free(buf);
        return nullptr;
      }
      buf = bigger;
      capacity = grown;
    }
    buf[i] = c;
  }
  buf[len] = '\0';
  if (spare == 0) return buf;
  char *roomier = static_cast<char *>(realloc(buf, len + 1 + spare));
  if (roomier == nullptr) free(buf);
  return roomier;
}

// An integer's text: hexadecimal digits after an optional minus sign.
inline bool is_integer_text_byte(char c, size_t index) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c == '-' && index == 0);
}

// Read one length-prefixed base-16 integer into `z` (initialised here).
// Returns false, with `z` initialised to 0 (which owns no storage), when the
// text is unreadable or its buffer cannot be had; the caller then reports
// the error.
inline bool deserialize_mpz_text(mpz_ptr z) {
  uintnat len = caml_deserialize_uint_4();
  mpz_init(z);
  if (len == 0) return false;
  char *buf = deserialize_text(len, is_integer_text_byte);
  if (buf == nullptr) return false;
  bool ok = mpz_set_str(z, buf, 16) == 0;
  free(buf);
  if (!ok) {
    mpz_clear(z);
    mpz_init(z);
  }
  return ok;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Refusals that say what was wrong: Invalid_argument "<operation>: <reason>",
// as "Numbra.Z.sqrt: negative argument".

[[noreturn]] inline void invalid_argument_because(const char *op, const char *reason) {
  caml_invalid_argument_value(caml_alloc_sprintf("%s: %s", op, reason));
}

}  // namespace

// Integer blocks and their two forms.
#include "integer_forms.h"
