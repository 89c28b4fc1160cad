/* The runtime-internal part of the primitive layer (see runtime_young.h),
   written for OCaml 4.13, 4.14 and 5.x: the allocation macros, the table of
   young custom blocks and the heap statistics differ between 4.x and 5.x. */
#define CAML_INTERNALS
/* No compatibility names: the domain state's fields are read by their own. */
#define CAML_NAME_SPACE
#include <stdatomic.h>
#include <caml/version.h>
#include <caml/mlvalues.h>
#include <caml/address_class.h>
#include <caml/alloc.h>
#include <caml/custom.h>
#include <caml/memory.h>
#include <caml/minor_gc.h>
#include <caml/signals.h>
#include "runtime_young.h"

#if OCAML_VERSION_MAJOR >= 5

#define Domain_field(name) (Caml_state->name)
/* The custom table is one of the domain's minor tables. */
#define Young_custom_table (&Caml_state->minor_tables->custom)

#else

#define Domain_field(name) Caml_state_field(name)
#define Young_custom_table Caml_state_field(custom_table)

/* Not declared by the 4.x headers. */
extern uintnat caml_custom_major_ratio;
extern void caml_request_minor_gc(void);

#endif

/* What caml_alloc_custom does for a small block with a finalizer, without
   its local roots and its checks: this is the path of every small number. */
value calx_alloc_young_custom(struct custom_operations *ops, mlsize_t wosize, mlsize_t mem, mlsize_t max) {
  value block;
#if OCAML_VERSION_MAJOR >= 5
  Alloc_small(block, wosize, Custom_tag, Alloc_small_enter_GC);
#else
  /* No local values need saving across the collection. */
#define Setup_for_gc
#define Restore_after_gc
  Alloc_small(block, wosize, Custom_tag);
#undef Setup_for_gc
#undef Restore_after_gc
#endif
  Custom_ops_val(block) = ops;
  add_to_custom_table(Young_custom_table, block, mem, max);
  return block;
}

/* The same for a block without a finalizer, its data words given: no entry
   in the table, and nothing for the caller to keep across the allocation,
   so that it can end in a tail call here.  The fast path keeps nothing
   across a call either: when the minor heap is full (or the runtime asks
   for attention), the block is allocated instead by filled_after_gc, which
   calls the collector. */
static void fill(value block, struct custom_operations *ops, mlsize_t wosize, uintnat w1, uintnat w2, uintnat w3,
                 uintnat w4, uintnat w5, uintnat w6) {
  Custom_ops_val(block) = ops;
  Field(block, 1) = w1;
  Field(block, 2) = w2;
  Field(block, 3) = w3;
  if (wosize > 4) Field(block, 4) = w4;
  if (wosize > 5) Field(block, 5) = w5;
  if (wosize > 6) Field(block, 6) = w6;
}

static __attribute__((noinline)) value filled_after_gc(struct custom_operations *ops, mlsize_t wosize, uintnat w1,
                                                       uintnat w2, uintnat w3, uintnat w4, uintnat w5, uintnat w6) {
  value block = caml_alloc_small(wosize, Custom_tag);
  fill(block, ops, wosize, w1, w2, w3, w4, w5, w6);
  return block;
}

/* What Alloc_small does, without its slow path: a young block of `wosize`
   words with its operations set, if the minor heap has room for it now and
   the runtime asks for no attention (which it signals through the same
   limit), and 0 otherwise.  It never collects, so every value the caller
   read before stays where it was.  With wosize a constant the header folds
   into a few instructions, and the new young pointer stays in a register
   (the macro reads it again after writing the header, which might alias it). */
static inline __attribute__((always_inline)) value young_block_now(struct custom_operations *ops, mlsize_t wosize) {
  caml_domain_state *state = Caml_state;
  value *hp = state->young_ptr - Whsize_wosize(wosize);
#if OCAML_VERSION_MAJOR >= 5
  int full = (uintnat)hp < atomic_load_explicit(&state->young_limit, memory_order_relaxed);
#else
  int full = hp < state->young_limit;
#endif
  if (__builtin_expect(full, 0)) return 0;
  state->young_ptr = hp;
  *hp = Make_header(wosize, Custom_tag, 0);
  value block = Val_hp(hp);
  Custom_ops_val(block) = ops;
  return block;
}

/* The block filled (wosize 4 to 7), through the collector when the minor
   heap has no room now. */
static inline __attribute__((always_inline)) value young_filled(struct custom_operations *ops, mlsize_t wosize,
                                                                uintnat w1, uintnat w2, uintnat w3, uintnat w4,
                                                                uintnat w5, uintnat w6) {
  value block = young_block_now(ops, wosize);
  if (__builtin_expect(block == 0, 0)) return filled_after_gc(ops, wosize, w1, w2, w3, w4, w5, w6);
  fill(block, ops, wosize, w1, w2, w3, w4, w5, w6);
  return block;
}

value calx_alloc_young_filled4(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3) {
  return young_filled(ops, 4, w1, w2, w3, 0, 0, 0);
}

value calx_alloc_young_filled5(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3, uintnat w4) {
  return young_filled(ops, 5, w1, w2, w3, w4, 0, 0);
}

value calx_alloc_young_filled6(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3, uintnat w4,
                               uintnat w5) {
  return young_filled(ops, 6, w1, w2, w3, w4, w5, 0);
}

value calx_alloc_young_filled7(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3, uintnat w4,
                               uintnat w5, uintnat w6) {
  return young_filled(ops, 7, w1, w2, w3, w4, w5, w6);
}

value calx_alloc_young_now(struct custom_operations *ops, mlsize_t wosize) { return young_block_now(ops, wosize); }

#if OCAML_VERSION_MAJOR >= 5
/* Is_young holds for every domain's minor heap. */
static int is_own_young(value v) { return (value *)v > Caml_state->young_start && (value *)v < Caml_state->young_end; }
#else
#define is_own_young(v) Is_young(v)
#endif

void calx_add_young_custom(value v, mlsize_t mem, mlsize_t max) {
  if (is_own_young(v)) add_to_custom_table(Young_custom_table, v, mem, max);
}

value calx_promote_if_foreign(value v) {
#if OCAML_VERSION_MAJOR >= 5
  if (Is_young(v) && !is_own_young(v)) {
    CAMLparam1(v);
    caml_minor_collection();
    CAMLreturn(v);
  }
#endif
  return v;
}

/* Growth gained since the last minor collection requested here, in bytes.
   On 5.x a minor collection empties the minor heaps of all domains at once,
   so one counter for the whole process is the right measure.  Both runtime
   calls below only set flags, so [@@noalloc] primitives may report. */
static atomic_size_t growth_since_minor;

void calx_report_growth(size_t gained) {
#if OCAML_VERSION_MAJOR >= 5
  /* A limit of 0 stands for the runtime's own share of the major heap. */
  caml_adjust_gc_speed(gained, 0);
#else
  caml_adjust_gc_speed(gained, Bsize_wsize(Domain_field(stat_heap_wsz)) / 150 * caml_custom_major_ratio);
#endif
  size_t minor_bytes = Bsize_wsize(Domain_field(minor_heap_wsz));
  size_t total = atomic_fetch_add_explicit(&growth_since_minor, gained, memory_order_relaxed) + gained;
  if (total >= minor_bytes) {
    atomic_store_explicit(&growth_since_minor, 0, memory_order_relaxed);
    caml_request_minor_gc();
  }
}
