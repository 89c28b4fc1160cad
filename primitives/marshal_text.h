// Texts: strings returned by GMP and MPFR, digit bases, and the marshalled
// base-16 form of an integer.
#pragma once

#include "host_conversions.h"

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

// The digit value of c as GMP reads it: case-insensitive letters for a base
// up to 36, case-sensitive (upper case first) above; 255 for a byte that is
// no digit.
inline int digit_value(unsigned char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + (base > 36 ? 36 : 10);
  return 255;
}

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
// that the data does not back.  When memory runs out, the reader releases
// what it holds and raises Out_of_memory (deserialize_out_of_memory), as the
// runtime's own reader does.

// Whether byte `c` may stand at `index` in a text of one kind.
using text_byte_test = bool (*)(char c, size_t index);

// Raises Out_of_memory from a reader, `release()` run first.
template <typename Release>
[[noreturn]] inline void reader_out_of_memory(Release release) {
  release();
  deserialize_out_of_memory();
}

// The next `len` bytes as a NUL-terminated buffer from malloc with `spare`
// bytes of room after the NUL, or null when a byte fails `allowed`.  When
// memory runs out, runs `release()` and raises Out_of_memory.
template <typename Release>
inline char *deserialize_text(uintnat len, text_byte_test allowed, size_t spare, Release release) {
  size_t capacity = len < 4096 ? len + 1 : 4096;
  char *buf = static_cast<char *>(malloc(capacity));
  if (buf == nullptr) reader_out_of_memory(release);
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
        reader_out_of_memory(release);
      }
      buf = bigger;
      capacity = grown;
    }
    buf[i] = c;
  }
  buf[len] = '\0';
  if (spare == 0) return buf;
  char *roomier = static_cast<char *>(realloc(buf, len + 1 + spare));
  if (roomier == nullptr) {
    free(buf);
    reader_out_of_memory(release);
  }
  return roomier;
}

// An integer's text: hexadecimal digits after an optional minus sign.
inline bool is_integer_text_byte(char c, size_t index) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c == '-' && index == 0);
}

// Read one length-prefixed base-16 integer into `z` (initialised here).
// Returns false, with `z` initialised to 0 (which owns no storage), when the
// text is unreadable; the caller then reports the error.  Raises
// Out_of_memory when the buffer or the integer cannot be had (GMP would end
// the process), `z` owning no storage and `read_before` (an integer of the
// same block read before, or null) cleared.
inline bool deserialize_mpz_text(mpz_ptr z, mpz_ptr read_before = nullptr) {
  uintnat len = caml_deserialize_uint_4();
  mpz_init(z);
  if (len == 0) return false;
  auto release = [=] {
    if (read_before != nullptr) mpz_clear(read_before);
  };
  char *buf = deserialize_text(len, is_integer_text_byte, 0, release);
  if (buf == nullptr) return false;
  if (!has_room(static_cast<double>(reading_need(len, 16).bytes))) {
    free(buf);
    reader_out_of_memory(release);
  }
  bool ok = mpz_set_str(z, buf, 16) == 0;
  free(buf);
  if (!ok) {
    mpz_clear(z);
    mpz_init(z);
  }
  return ok;
}
