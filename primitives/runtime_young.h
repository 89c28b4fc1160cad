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

/* Enters `v`, an already allocated custom block, in that table if it is
   young; does nothing if it is not. */
void calx_add_young_custom(value v, mlsize_t mem, mlsize_t max);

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
