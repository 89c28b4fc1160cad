// Allocation of number blocks and the accounting of their digit storage.
#pragma once

#include "host_conversions.h"
// What needs the runtime's internal interface is in C, in runtime_young.c.
#include "runtime_young.h"

#include <caml/gc.h>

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

inline constexpr size_t accounted_bytes_threshold = 128;

// What caml_alloc_custom(ops, struct_size, 0, 1) does for a block with a
// finalizer, without its local roots and checks: a young block, its record,
// and an entry in the table of young custom blocks that the minor collector
// finalizes.  This is the path of every small result.
inline value alloc_small_number(struct custom_operations *ops, size_t struct_size) {
  return calx_alloc_young_custom(ops, 1 + (struct_size + sizeof(value) - 1) / sizeof(value), 0, 1);
}

inline value alloc_number(struct custom_operations *ops, size_t struct_size, size_t digit_bytes) {
  if (digit_bytes < accounted_bytes_threshold) return alloc_small_number(ops, struct_size);
  return caml_alloc_custom_mem(ops, struct_size, digit_bytes);
}

// Blocks that OCaml code has just allocated in its minor heap (records of
// floats, whose words the collector does not scan), made custom blocks by a
// [@@noalloc] primitive called straight after the allocation: no collection
// comes between.  This spares a small result the call through caml_c_call
// that an allocating primitive needs.  Only where headers hold nothing but
// the size, the colour and the tag (no profiling or reserved bits).
#if defined(WITH_PROFINFO) || (defined(HEADER_RESERVED_BITS) && HEADER_RESERVED_BITS > 0)
inline constexpr bool plain_headers = false;
#else
inline constexpr bool plain_headers = true;
#endif

// Makes `v` a custom block of the kind `ops`, which has no finalizer, and of
// `wosize` words, at most its own size: the words past them become a block
// of their own that nothing refers to, as the runtime's truncation of a
// block leaves them.  The header is written whole, so that the next read
// of it takes its value from one store.  Callers take this path only where
// plain_headers holds.
inline void make_custom(value v, struct custom_operations *ops, mlsize_t wosize) {
  header_t hd = Hd_val(v);
  mlsize_t had = Wosize_hd(hd);
  if (wosize < had) Field(v, wosize) = Make_header(had - wosize - 1, Abstract_tag, Color_hd(hd));
  *Hp_val(v) = Make_header(wosize, Custom_tag, Color_hd(hd));
  Custom_ops_val(v) = ops;
}

// Bytes of digit storage an integer or a rational has allocated.
inline size_t mpz_alloc_bytes(mpz_srcptr z) { return static_cast<size_t>(z->_mp_alloc) * sizeof(mp_limb_t); }
inline size_t mpq_alloc_bytes(mpq_srcptr q) { return mpz_alloc_bytes(mpq_numref(q)) + mpz_alloc_bytes(mpq_denref(q)); }

// Digit storage that a number gained after its block was allocated (an
// in-place result, or a fresh result larger than its estimate) is reported
// too (calx_report_growth): it speeds up the major collector as
// caml_alloc_custom_mem would have, and brings the next minor collection
// closer, which finalizes the young blocks that died holding it.
inline void account_growth(size_t before, size_t after) {
  if (__builtin_expect(after >= before + accounted_bytes_threshold, 0)) calx_report_growth(after - before);
}
