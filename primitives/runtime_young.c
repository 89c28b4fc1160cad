/* The runtime-internal part of the primitive layer's allocation (see
   runtime_young.h). */
#define CAML_INTERNALS
#include <caml/alloc.h>
#include <caml/custom.h>
#include <caml/memory.h>
#include <caml/minor_gc.h>
#include <caml/mlvalues.h>
#include <caml/address_class.h>
#include <caml/signals.h>
#include <stdatomic.h>

#include "runtime_young.h"

/* The runtime's own: the major collector's share for custom blocks (the
   custom_major_ratio of Gc.control). */
extern uintnat caml_custom_major_ratio;

/* Alloc_small from C runs the collector directly when the minor heap is
   full; nothing of the caller needs saving around it. */
#define Setup_for_gc
#define Restore_after_gc

value calx_alloc_young_custom(struct custom_operations *ops, mlsize_t wosize, mlsize_t mem, mlsize_t max) {
  value block;
  Alloc_small(block, wosize, Custom_tag);
  Custom_ops_val(block) = ops;
  add_to_custom_table(Caml_state_field(custom_table), block, mem, max);
  return block;
}

void calx_add_young_custom(value v, mlsize_t mem, mlsize_t max) {
  if (Is_young(v)) add_to_custom_table(Caml_state_field(custom_table), v, mem, max);
}

/* One counter for the whole process. */
static atomic_size_t gained_since_minor;

void calx_report_growth(size_t gained) {
  caml_adjust_gc_speed(gained, Bsize_wsize(Caml_state_field(stat_heap_wsz)) / 150 * caml_custom_major_ratio);
  size_t total = atomic_fetch_add(&gained_since_minor, gained) + gained;
  if (total >= Bsize_wsize(Caml_state_field(minor_heap_wsz))) {
    atomic_store(&gained_since_minor, 0);
    caml_request_minor_gc();
  }
}
