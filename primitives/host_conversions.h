// Host conversions: the custom-operation records of every number kind, the
// typed views of a number block, the readers of host operands and the
// refusals a primitive may raise.
#pragma once

#include <gmp.h>
#include <mpfr.h>
#include <atomic>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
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

// The same with the reason written by a printf format, as
// "Numbra.Z.from_string_base: invalid base 99 (0 or 2 to 62)".
[[noreturn]] inline void invalid_argument_printf(const char *op, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

inline void invalid_argument_printf(const char *op, const char *format, ...) {
  char reason[512];
  va_list args;
  va_start(args, format);
  vsnprintf(reason, sizeof reason, format, args);
  va_end(args);
  invalid_argument_because(op, reason);
}

// The ranges of bases, as refusals state them.
#define READING_BASES "0 or 2 to 62"
#define WRITING_BASES "2 to 62, or -2 to -36"

// Room for a quoted text: up to quoted_bytes bytes of it, each escaped in at
// most 4 characters, the quotes, "..." and the NUL.
constexpr size_t quoted_bytes = 40;
constexpr size_t quoted_room = 4 * quoted_bytes + 6;

// One byte as OCaml's String.escaped writes it, into out (room for 5).
inline void escape_byte(char *out, unsigned char c) {
  switch (c) {
    case '"':
      strcpy(out, "\\\"");
      break;
    case '\\':
      strcpy(out, "\\\\");
      break;
    case '\n':
      strcpy(out, "\\n");
      break;
    case '\t':
      strcpy(out, "\\t");
      break;
    case '\r':
      strcpy(out, "\\r");
      break;
    case '\b':
      strcpy(out, "\\b");
      break;
    default:
      if (c >= 0x20 && c < 0x7f) {
        out[0] = static_cast<char>(c);
        out[1] = '\0';
      } else {
        snprintf(out, 5, "\\%03u", c);
      }
  }
}

// The host string [text] between quotes and escaped, cut after its first
// quoted_bytes bytes (then followed by "..."), into out (quoted_room bytes).
inline void quote_text(char *out, value text) {
  size_t n = caml_string_length(text);
  const unsigned char *s = reinterpret_cast<const unsigned char *>(String_val(text));
  char *o = out;
  *o++ = '"';
  for (size_t i = 0; i < n && i < quoted_bytes; i++) {
    escape_byte(o, s[i]);
    o += strlen(o);
  }
  *o++ = '"';
  strcpy(o, n > quoted_bytes ? "..." : "");
}

// A text refused as unreadable: "<op>: invalid text at position 3 in
// \"1.2.3\"", or without a position (position < 0).
[[noreturn]] inline void refuse_text(const char *op, value text, long position) {
  char quoted[quoted_room];
  quote_text(quoted, text);
  if (position >= 0) invalid_argument_printf(op, "invalid text at position %ld in %s", position, quoted);
  invalid_argument_printf(op, "invalid text %s", quoted);
}
