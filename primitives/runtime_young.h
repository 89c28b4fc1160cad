/* Allocation helpers that need the OCaml runtime's internal interface, which
   differs between OCaml 4.x and 5.x and which, on 5.x, only C can include.
   They are implemented in C, in runtime_young.c, and callable from C and
   C++. */
#ifndef CALX_RUNTIME_YOUNG_H
#define CALX_RUNTIME_YOUNG_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#include <caml/mlvalues.h>
#include <caml/custom.h>

/* A young custom block of `wosize` words (the ops word included) with its
   operations set to `ops`, entered in the table of young custom blocks so
   that the minor collector finalizes it, or accounts (mem, max) as
   caml_alloc_custom does when it is promoted.  Its data words are
   uninitialised.  `wosize` is at most Max_young_wosize; this may trigger a
   minor collection, like any allocation. */
value calx_alloc_young_custom(struct custom_operations *ops, mlsize_t wosize, mlsize_t mem, mlsize_t max);

/* A young custom block of 4 (5, 6, 7) words, the ops word included, for a
   record without a finalizer, its data words set to w1, w2, w3 (w4, w5,
   w6).  May trigger a minor collection. */
value calx_alloc_young_filled4(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3);
value calx_alloc_young_filled5(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3, uintnat w4);
value calx_alloc_young_filled6(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3, uintnat w4,
                               uintnat w5);
value calx_alloc_young_filled7(struct custom_operations *ops, uintnat w1, uintnat w2, uintnat w3, uintnat w4,
                               uintnat w5, uintnat w6);

/* A young custom block of `wosize` words (the ops word included, at most
   Max_young_wosize) with its operations set to `ops`, taken only when the
   minor heap has room for it now: 0 otherwise.  Never collects, so the
   caller's values stay where they are (the caller then allocates the
   ordinary way).  Its data words are uninitialised. */
value calx_alloc_young_now(struct custom_operations *ops, mlsize_t wosize);

/* Enters `v`, an already allocated custom block, in that table if it is
   young in this domain's minor heap; does nothing if it is old.  A block
   young in another domain's minor heap must first go through
   calx_promote_if_foreign. */
void calx_add_young_custom(value v, mlsize_t mem, mlsize_t max);

/* On OCaml 5, where every domain has a minor heap of its own: `v` if it is
   old or young in this domain's minor heap; if another domain's minor heap
   holds it (a block made there and handed over), a minor collection first
   promotes it, and its new address is returned.  A domain's table of young
   custom blocks must never hold such a block: that domain's minor collector
   reads its entries once the others have left the collection, and the
   domain that made the block may then already reuse its minor heap.  On
   OCaml 4.x, with one minor heap, `v` itself.  May collect, so the caller
   is not a [@@noalloc] primitive, and every other value it uses afterwards
   is in a registered root. */
value calx_promote_if_foreign(value v);

/* Reports `gained` bytes of storage outside the heap that a number took
   after its block was allocated: the major collector speeds up as
   caml_alloc_custom_mem would make it, and once a minor heap's worth of such
   storage has been gained, across the whole process, a minor collection is
   requested.  Does not allocate; safe to call from any domain. */
void calx_report_growth(size_t gained);

#ifdef __cplusplus
}
#endif

#endif
