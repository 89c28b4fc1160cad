// Size limits: results too large to store, and calls that need more memory
// than the process can get, are refused with Out_of_memory before GMP or
// MPFR is called (both end the process when malloc fails).
//
// Two checks, made by check_call() on an estimate of the call:
// - the result (or text) is larger than max_integer_bits(): more than GMP's
//   size field can count, than this machine's memory, or than half of what
//   the process may map;
// - the memory the call will take (its results, its scratch space, a text
//   and its copy) is more than the process can still map under its
//   address-space and data limits (`ulimit -v`, `-d`), less a margin, by
//   what /proc/self/statm says it maps now; without a limit, more than this
//   machine's memory.
// The estimates are upper bounds on what GMP 6.2 and MPFR 4.2 allocate,
// measured with counting allocation functions, with some margin.  Reading
// statm costs a few microseconds, so it is read for a call that needs 4 MB
// or more, and otherwise once the calls of a thread since the last reading
// have needed 4 MB together: a smaller call is weighed against the room
// found at most 4 MB of needs ago, which the margin covers.
//
// Each estimator below serves one shape of call, whatever the kind and
// whether the result is fresh or written in place.
#pragma once

#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "stack_guard.h"

namespace {

// ---------------------------------------------------------------------------
// The bounds.

// Bytes this process may map, by its address-space and data limits (as
// `ulimit -v` sets them); infinite when it has none.
inline double process_memory_limit_bytes() {
  double limit = HUGE_VAL;
  const int resources[] = {RLIMIT_AS, RLIMIT_DATA};
  for (int resource : resources) {
    struct rlimit r;
    if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY && static_cast<double>(r.rlim_cur) < limit)
      limit = static_cast<double>(r.rlim_cur);
  }
  return limit;
}

inline double physical_memory_bytes_of_machine() {
  long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? static_cast<double>(pages) * page_size : HUGE_VAL;
}

// The largest integer, in bits, that GMP can store (its size field counts
// limbs in an int), that this machine's memory can hold, and that takes at
// most half of what this process may map (GMP needs room for its operands
// and scratch space too, and ends the process when malloc fails).
// Computed once.
inline double max_integer_bits() {
  static double limit = 0;  // constant-initialised: no guard needed
  if (limit == 0) {
    double by_size_field = static_cast<double>(INT_MAX) * GMP_NUMB_BITS;
    double by_memory = 8.0 * physical_memory_bytes_of_machine();
    double by_process_limit = 8.0 * process_memory_limit_bytes() / 2;
    limit = by_memory < by_size_field ? by_memory : by_size_field;
    if (by_process_limit < limit) limit = by_process_limit;
  }
  return limit;
}

inline void check_result_bits(double bits) {
  if (bits > max_integer_bits()) caml_raise_out_of_memory();
}

// How much the calls may need between two readings of what is mapped.
constexpr double room_check_bytes = 4.0 * 1024 * 1024;

// What the process may still map, computed once: its limit (or the machine's
// memory) less a margin for the runtime and for the unchecked small calls.
inline double mappable_bytes() {
  static double bytes = 0;  // constant-initialised: no guard needed
  if (bytes == 0) {
    double limit = process_memory_limit_bytes();
    if (limit == HUGE_VAL) limit = physical_memory_bytes_of_machine();
    bytes = limit - (16.0 * 1024 * 1024 + limit / 64);
  }
  return bytes;
}

// Bytes the process maps now, by /proc/self/statm: the larger of its whole
// size (what RLIMIT_AS bounds) and its data (what RLIMIT_DATA bounds) is the
// size itself.  0 when it cannot be read.
inline double mapped_bytes() {
  int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[128];
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return 0;
  buf[n] = '\0';
  return static_cast<double>(strtoul(buf, nullptr, 10)) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What a call will make and take: its largest result (or text) in bits, and
// every byte it will allocate (results, scratch space, texts).
struct call_need {
  double result_bits;
  double bytes;
};

// Needs of this thread's calls since statm was last read.
thread_local double unweighed_bytes = 0;

__attribute__((noinline, cold)) void check_room(double bytes) {
  unweighed_bytes = 0;
  if (mapped_bytes() + bytes > mappable_bytes()) caml_raise_out_of_memory();
}

// The guard every primitive passes before it calls GMP or MPFR: the stack
// guard, then both size checks.  Allocates nothing.
inline void check_call(call_need need) {
  check_stack();
  check_result_bits(need.result_bits);
  unweighed_bytes += need.bytes;
  if (__builtin_expect(unweighed_bytes >= room_check_bytes, 0)) check_room(need.bytes);
}

// ---------------------------------------------------------------------------
// Estimators, one per shape of call.  Sizes are counted in limbs (doubles,
// so that no product of sizes overflows); a limb holds GMP_NUMB_BITS bits.

constexpr double limb_bytes = sizeof(mp_limb_t);
constexpr double limb_bits = GMP_NUMB_BITS;

inline double limbs_of(mpz_srcptr z) { return static_cast<double>(z->_mp_size < 0 ? -z->_mp_size : z->_mp_size); }
inline double limbs_of_bits(double bits) { return ceil(bits / limb_bits); }

inline call_need of_limbs(double result_limbs, double bytes) {
  return {result_limbs * limb_bits, bytes};
}

// A copy, a negation, one word added or multiplied: about the operand.
inline call_need copy_need(double n) { return of_limbs(n + 1, (n + 1) * limb_bytes); }

// A sum, a difference, a bitwise result: one limb more than the longer.
inline call_need sum_need(double a, double b) { return copy_need(a > b ? a : b); }

// A product: a + b limbs; with the FFT's scratch and the copy GMP makes
// when the destination is an operand, up to about 4.3 times that.
inline call_need product_need(double a, double b) { return of_limbs(a + b, 5 * (a + b + 1) * limb_bytes); }

// A least common multiple: a gcd, an exact quotient and a product.
inline call_need lcm_need(double a, double b) { return of_limbs(a + b, 6 * (a + b + 1) * limb_bytes); }

// A quotient and/or remainder of an n-limb numerator by a d-limb divisor:
// the quotient is at most n - d + 1 limbs; the divide-and-conquer and
// Newton divisions take up to about 7 n limbs of scratch.
inline call_need quotient_need(double n, double d) {
  double q = n > d ? n - d + 1 : 1;
  return of_limbs(q > d ? q : d, (8 * n + 2 * d + 2) * limb_bytes);
}

// A root (and a remainder) of an n-limb integer: up to about 3.8 n limbs
// for a square root, 6.5 n for a higher one (Newton steps on powers).
inline call_need root_need(double n, unsigned long degree) {
  return of_limbs(n / (degree == 0 ? 1 : degree) + 1, (degree == 2 ? 5 : 8) * (n + 1) * limb_bytes);
}

// A gcd, with or without cofactors (these are as large as the operands):
// up to about 7.4 and 15 times the longer operand.
inline call_need gcd_need(double a, double b, bool cofactors) {
  double n = a > b ? a : b;
  return of_limbs(n + 1, (cofactors ? 18 : 9) * (n + 1) * limb_bytes);
}

// A power of `result_bits` bits, built by squarings: the result and its
// square's scratch.
inline call_need power_need(double result_bits) {
  double n = limbs_of_bits(result_bits) + 1;
  return {result_bits, 4 * n * limb_bytes};
}

// A modular power by an exponent of `exponent_bits` bits: GMP keeps a table
// of 2^(w-1) powers of the modulus's size, the window w growing with the
// exponent's length (its thresholds), and a few more of them for
// reductions; a base longer than the modulus is reduced first.
inline call_need powm_need(double base, double exponent_bits, double modulus) {
  static const double window_thresholds[] = {7, 25, 81, 241, 673, 1793, 4609, 11521, 28161};
  double table = 1;
  for (double t : window_thresholds)
    if (exponent_bits > t) table *= 2;
  double n = modulus + 1;
  return of_limbs(n, ((table + 8) * n + 2 * base) * limb_bytes);
}

// Digits written in a base (|base| from 2 to 62) of a number of `bits`
// bits: the text (a sign and a NUL more), the scratch (powers of the base:
// up to about 7.5 limbs per limb of the number for GMP, 11 for MPFR, given
// as `scratch`), and the OCaml string copied from the text.
inline double text_digits(double bits, long base) {
  return ceil(bits / log2(static_cast<double>(base < 0 ? -base : base))) + 2;
}
constexpr double integer_text_scratch = 8, rounded_text_scratch = 12;
inline call_need text_need(double bits, long base, double scratch = integer_text_scratch) {
  double digits = text_digits(bits, base);
  return {8 * digits, 2 * digits + scratch * (limbs_of_bits(bits) + 1) * limb_bytes};
}

// A number read from `length` characters in a base: GMP copies the digits,
// then converts them (up to about 2 bytes of scratch per digit).
inline call_need reading_need(double length, long base) {
  double bits = length * log2(static_cast<double>(base < 2 ? 62 : base)) + limb_bits;
  return {bits, 3 * length + 2 * (limbs_of_bits(bits) + 1) * limb_bytes};
}

// A rational operation on a / b and c / d (sizes in limbs): each integer
// of the result is at most one of the cross products a d + b c, a c, b d,
// and GMP forms these (and the gcds that reduce them) on the way: a
// product's need for each of them.
inline call_need rational_need(double a, double b, double c, double d) {
  double largest = a + d > b + c ? a + d : b + c;
  if (a + c > largest) largest = a + c;
  if (b + d > largest) largest = b + d;
  return of_limbs(largest + 1, 2 * product_need(a + b + c + d, 0).bytes);
}

// A float operation at a precision of `prec_limbs` limbs whose operands
// take `operand_limbs` limbs together: the result, `temporaries` numbers of
// the result's size alive at once (products and quotients are formed at
// twice the precision, MPFR's elementary functions at a working precision a
// little above it), and up to a product's need of the operands themselves
// when they are longer (MPFR multiplies them whole).
inline call_need float_need(double prec_limbs, double operand_limbs, double temporaries) {
  double n = prec_limbs + 2;
  return of_limbs(n, ((1 + temporaries) * n + 3 * operand_limbs) * limb_bytes);
}

// The base-16 text of a serialized integer is written digit by digit into
// the marshaller's buffer, which the runtime allocates itself: nothing to
// check there beyond the 32-bit length field.

}  // namespace
