// Size limits: results too large to store, and calls that need more memory
// than the process can get, are refused with Out_of_memory before GMP or
// MPFR is called (both end the process when malloc fails).
//
// Two checks, made by check_call() on an estimate of the call:
// - the result (or text) is larger than max_integer_bits: more than GMP's
//   size field can count, than this machine's memory, or than half of what
//   the process may map;
// - the memory the call will take (its results, its scratch space, a text
//   and its copy) is more than the process can still map under its
//   address-space and data limits (`ulimit -v`, `-d`), less a margin, by
//   what /proc/self/statm says it maps now; without a limit, more than this
//   machine's memory.
// The estimates are upper bounds on what GMP 6.2 and MPFR 4.2 allocate,
// measured with counting allocation functions, with some margin
// (tests/needs).  Reading statm costs about a microsecond, so it is read for
// every call that needs 2 MB or more and, under a limit, once the smaller
// calls since the last reading have needed half the margin together: a
// smaller call is weighed against the room found at most that much ago.
//
// Each estimator below serves one shape of call, whatever the kind and
// whether the result is fresh or written in place.
#pragma once

#include <fcntl.h>
#include <atomic>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gmp.h>

#include <caml/fail.h>

#include "stack_guard.h"

// ---------------------------------------------------------------------------
// The bounds.

// A limb's size, and the most limbs GMP's size and precision fields (ints)
// can count.
inline constexpr size_t limb_bytes = sizeof(mp_limb_t);
inline constexpr size_t limb_bits = GMP_NUMB_BITS;
inline constexpr double max_field_limbs = INT_MAX;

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

// Bytes of this machine's memory, infinite when the system does not say;
// computed once, when the library is loaded.
inline double physical_memory_bytes_of_machine() {
  long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? static_cast<double>(pages) * page_size : HUGE_VAL;
}
inline const double machine_memory_bytes = physical_memory_bytes_of_machine();

// The largest integer, in bits, that GMP can store (its size field counts
// limbs in an int), that this machine's memory can hold, and that takes at
// most half of what this process may map (GMP needs room for its operands
// and scratch space too, and ends the process when malloc fails).
// Computed once, when the library is loaded.
inline double compute_max_integer_bits() {
  double by_size_field = max_field_limbs * limb_bits;
  double by_memory = 8.0 * machine_memory_bytes;
  double by_process_limit = 8.0 * process_memory_limit_bytes() / 2;
  double limit = by_memory < by_size_field ? by_memory : by_size_field;
  return by_process_limit < limit ? by_process_limit : limit;
}
inline const double max_integer_bits = compute_max_integer_bits();

inline void check_result_bits(double bits) {
  if (__builtin_expect(bits > max_integer_bits, 0)) caml_raise_out_of_memory();
}

// The room kept free: for the runtime, and for the calls made since the
// last reading of what is mapped.
inline double room_margin_bytes(double limit) { return 16.0 * 1024 * 1024 + limit / 64; }

// What the process may map (its limit, or without one the machine's
// memory), less the margin; computed once.
inline const double process_limit_bytes = process_memory_limit_bytes();
inline double room_limit_bytes() {
  return process_limit_bytes == HUGE_VAL ? machine_memory_bytes : process_limit_bytes;
}
inline const double mappable_limit_bytes = room_limit_bytes() - room_margin_bytes(room_limit_bytes());
inline double mappable_bytes() { return mappable_limit_bytes; }

// Bytes the process takes now, by /proc/self/statm: under a limit, all it
// maps (its first field, what RLIMIT_AS bounds and RLIMIT_DATA a part of);
// without one, what is resident (the second), to set against the machine's
// memory.  0 when it cannot be read.  The file is opened once per process
// (again in a child after fork, whose /proc/self is another) and read from
// its start each time: one system call, about a microsecond.
inline std::atomic<int> statm_fd{-1};
inline std::atomic<pid_t> statm_pid{0};

inline int statm_file() {
  pid_t pid = getpid();
  int fd = statm_fd.load(std::memory_order_acquire);
  if (fd >= 0 && statm_pid.load(std::memory_order_acquire) == pid) return fd;
  int fresh = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fresh < 0) return -1;
  // Racing threads each open it; one keeps its descriptor.
  if (statm_fd.compare_exchange_strong(fd, fresh)) {
    statm_pid.store(pid, std::memory_order_release);
    if (fd >= 0) close(fd);  // the parent's, inherited
    return fresh;
  }
  close(fresh);
  return fd;
}

inline double mapped_bytes() {
  int fd = statm_file();
  if (fd < 0) return 0;
  char buf[128];
  ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  buf[n] = '\0';
  char *rest;
  unsigned long size = strtoul(buf, &rest, 10), resident = strtoul(rest, nullptr, 10);
  double pages = static_cast<double>(process_limit_bytes == HUGE_VAL ? resident : size);
  return pages * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What a call will make and take: its largest result (or text) in bits, and
// every byte it will allocate (results, scratch space, texts).  Integers, so
// that the checks of small calls cost a few integer operations; estimates
// from doubles saturate (the_size below).
struct call_need {
  size_t result_bits;
  size_t bytes;
};

// A call that needs this much is weighed against the room on its own, so
// that a large call never relies on a reading made before other code took
// the room (a product of two 400 KB integers needs 4 MB).  Lower, the
// reading, about a microsecond, would slow down sums of a few thousand
// limbs by half, and see more often the memory freed but still mapped.
inline constexpr size_t room_check_bytes = 2 * 1024 * 1024;

// Needs of the smaller calls since statm was last read.  Shared by the
// threads (and domains) without a lock: an update lost in a race only
// delays a reading.
inline std::atomic<size_t> unweighed_bytes{0};

// Under a limit, smaller calls are weighed once they have needed half the
// margin together.  Without one, they are not: the machine's memory is not
// what malloc is refused by (the system overcommits it).  (Reading more
// often, say whenever the room last found is small, refuses calls that
// would succeed: memory freed into malloc's arenas, or kept by OCaml 5's
// heap after a collection, still counts as mapped.)
inline const size_t room_window_bytes =
    process_limit_bytes == HUGE_VAL ? 0 : static_cast<size_t>(room_margin_bytes(process_limit_bytes) / 2);

__attribute__((noinline, cold)) inline void check_room(size_t bytes) {
  unweighed_bytes.store(0, std::memory_order_relaxed);
  if (mapped_bytes() + static_cast<double>(bytes) > mappable_bytes()) caml_raise_out_of_memory();
}

// Whether the process can still take `bytes`, as check_room judges, for the
// readers of marshalled data, which raise otherwise.
inline bool has_room(double bytes) { return mapped_bytes() + bytes <= mappable_bytes(); }

// The guard every primitive passes before it calls GMP or MPFR: the stack
// guard, then both size checks.  Allocates nothing.
inline void check_call(call_need need) {
  check_stack();
  if (__builtin_expect(static_cast<double>(need.result_bits) > max_integer_bits, 0)) caml_raise_out_of_memory();
  if (__builtin_expect(need.bytes >= room_check_bytes, 0)) return check_room(need.bytes);
  if (room_window_bytes == 0) return;
  size_t unweighed = unweighed_bytes.load(std::memory_order_relaxed) + need.bytes;
  unweighed_bytes.store(unweighed, std::memory_order_relaxed);
  if (__builtin_expect(unweighed >= room_window_bytes, 0)) check_room(need.bytes);
}

// ---------------------------------------------------------------------------
// Estimators, one per shape of call.  Sizes are counted in limbs; a limb
// holds limb_bits bits.  An integer's size is below max_field_limbs, so the
// products of sizes by small factors below cannot overflow; estimates from
// doubles (powers, precisions, digit counts given by the caller) go through
// the_size.

// A size from a double, saturated far above any bound (and NaN as that).
inline size_t the_size(double x) {
  return x >= 0x1p62 || x != x ? size_t{1} << 62 : x <= 0 ? 0 : static_cast<size_t>(x);
}

inline size_t limbs_of(mpz_srcptr z) { return static_cast<size_t>(z->_mp_size < 0 ? -z->_mp_size : z->_mp_size); }
// (An upper bound that cannot overflow, whatever the bits.)
constexpr size_t limbs_of_bits(size_t bits) { return bits / limb_bits + 1; }

constexpr call_need of_limbs(size_t result_limbs, size_t bytes) { return {result_limbs * limb_bits, bytes}; }

// A copy, a negation, one word added or multiplied: about the operand.
inline call_need copy_need(size_t n) { return of_limbs(n + 1, (n + 1) * limb_bytes); }

// A sum, a difference, a bitwise result: one limb more than the longer.
inline call_need sum_need(size_t a, size_t b) { return copy_need(a > b ? a : b); }

// A product: a + b limbs; with the FFT's scratch and the copy GMP makes
// when the destination is an operand, up to about 4.3 times that.
inline call_need product_need(size_t a, size_t b) { return of_limbs(a + b, 5 * (a + b + 1) * limb_bytes); }

// A least common multiple: a gcd, an exact quotient and a product.
inline call_need lcm_need(size_t a, size_t b) { return of_limbs(a + b, 6 * (a + b + 1) * limb_bytes); }

// A quotient and/or remainder of an n-limb numerator by a d-limb divisor:
// the quotient is at most n - d + 1 limbs; the divide-and-conquer and
// Newton divisions take up to about 7 n limbs of scratch.
inline call_need quotient_need(size_t n, size_t d) {
  size_t q = n > d ? n - d + 1 : 1;
  return of_limbs(q > d ? q : d, (8 * n + 2 * d + 2) * limb_bytes);
}

// A root and its remainder (as long as the operand) of an n-limb integer:
// up to about 3.8 n limbs for a square root, 7.7 n for a higher one (Newton
// steps on powers).
inline call_need root_need(size_t n, unsigned long degree) {
  return of_limbs(n + 1, (degree == 2 ? 5 : 10) * (n + 1) * limb_bytes);
}

// A gcd, with or without cofactors (these are as large as the operands):
// up to about 7.4 and 15 times the longer operand.
inline call_need gcd_need(size_t a, size_t b, bool cofactors) {
  size_t n = a > b ? a : b;
  return of_limbs(n + 1, (cofactors ? 18 : 9) * (n + 1) * limb_bytes);
}

// A number of `result_bits` bits (an estimate that may be one short) built
// by products, with `scratch` limbs of scratch per limb of the result alive
// at its peak: a power's squarings take up to about 4.2 (one result, the
// square's scratch), a Fibonacci or Lucas number's doubling steps 5.9, the
// products of a primorial's or a binomial's factors 6.8 and 8.3.
inline call_need built_need(double result_bits, size_t scratch) {
  size_t bits = the_size(result_bits) + 1, n = limbs_of_bits(bits) + 1;
  return {bits, scratch * n * limb_bytes};
}
inline call_need power_need(double result_bits) { return built_need(result_bits, 6); }

// A modular power by an exponent of `exponent_bits` bits: GMP keeps a table
// of 2^(w-1) powers of the modulus's size, the window w growing with the
// exponent's length (its thresholds), and up to about 16 more of them for
// the products and their reductions; a base longer than the modulus is
// reduced first, with up to about 3 times its size of scratch.
inline call_need powm_need(size_t base, size_t exponent_bits, size_t modulus) {
  static const size_t window_thresholds[] = {7, 25, 81, 241, 673, 1793, 4609, 11521, 28161};
  size_t table = 1;
  for (size_t t : window_thresholds)
    if (exponent_bits > t) table *= 2;
  size_t n = modulus + 1;
  return of_limbs(n, ((table + 20) * n + 4 * base) * limb_bytes);
}

// Digits written in a base (|base| from 2 to 62) of a number of `bits`
// bits: the text (a sign and a NUL more), the scratch (powers of the base:
// up to about 6 limbs per limb of the number for GMP's integers, 17 for
// floats, given as `scratch`), and the OCaml string copied from the text.
// (For short numbers, one digit a bit: a cheap upper bound.)
inline size_t text_digits(size_t bits, long base) {
  if (bits < 65536) return bits + 2;
  return the_size(ceil(static_cast<double>(bits) / log2(static_cast<double>(base < 0 ? -base : base)))) + 2;
}
inline constexpr size_t integer_text_scratch = 8, float_text_scratch = 20;
inline call_need text_need(size_t bits, long base, size_t scratch = integer_text_scratch) {
  size_t digits = text_digits(bits, base);
  return {8 * digits, 2 * digits + scratch * (limbs_of_bits(bits) + 1) * limb_bytes};
}

// A number read from `length` characters in a base: GMP copies the digits,
// then converts them (up to about 2 bytes of scratch per digit).
// (For short texts, 6 bits a digit, as in base 62: a cheap upper bound.)
inline call_need reading_need(size_t length, long base) {
  size_t bits = length < 65536
                    ? 6 * length
                    : the_size(static_cast<double>(length) * log2(static_cast<double>(base < 2 ? 62 : base)));
  bits += limb_bits;
  return {bits, 3 * length + 2 * (limbs_of_bits(bits) + 1) * limb_bytes};
}

// A rational operation on a / b and c / d (sizes in limbs): each integer
// of the result is at most one of the cross products a d + b c, a c, b d,
// and GMP forms these (and the gcds that reduce them) on the way: a
// product's need for each of them.
inline call_need rational_need(size_t a, size_t b, size_t c, size_t d) {
  size_t largest = a + d > b + c ? a + d : b + c;
  if (a + c > largest) largest = a + c;
  if (b + d > largest) largest = b + d;
  return of_limbs(largest + 1, 2 * product_need(a + b + c + d, 0).bytes);
}

// A float operation at a precision of `prec_limbs` limbs whose operands
// take `operand_limbs` limbs together: the result, `temporaries` numbers of
// the result's size alive at once (products and quotients are formed at
// twice the precision, MPFR's elementary functions at a working precision a
// little above it), and up to a product's need of the operands themselves
// when they are longer (MPFR multiplies them whole).  Precisions are below
// 2^37 bits, so none of this overflows.
constexpr call_need float_need(size_t prec_limbs, size_t operand_limbs, size_t temporaries) {
  size_t n = prec_limbs + 2;
  return of_limbs(n, ((1 + temporaries) * n + 3 * operand_limbs) * limb_bytes);
}

// GMP's float operations truncate their operands to the result's precision;
// a product takes up to about 7 numbers of the result's size at once with
// the FFT, a quotient (or a rational's conversion) 10.6: numbers of the
// result's size alive at once.
inline constexpr size_t float_temporaries = 14;

// The base-16 text of a serialized integer is written digit by digit into
// the marshaller's buffer, which the runtime allocates itself: nothing to
// check there beyond the 32-bit length field.
