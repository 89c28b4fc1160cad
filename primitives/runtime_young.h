/* The few things the primitive layer asks of the runtime's allocator beyond
   its public interface, implemented in runtime_young.c (C, so that it may
   include the runtime's internal headers). */
#ifndef CALX_RUNTIME_YOUNG_H
#define CALX_RUNTIME_YOUNG_H

#include <stddef.h>
#include <caml/mlvalues.h>
#include <caml/custom.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A young custom block of `wosize` words (the operations word included),
   `ops` installed, entered in the table of young custom blocks so that the
   minor collector finalizes it (what caml_alloc_custom_mem does for a small
   block, without its frame).  `wosize` is at most Max_young_wosize. */
value calx_alloc_young_custom(struct custom_operations *ops, mlsize_t wosize, mlsize_t mem, mlsize_t max);

/* Enter the custom block `v`, allocated without a finalizer and given one
   since, in the table of young custom blocks if it is young; nothing
   otherwise (the major collector reads the finalizer when it sweeps). */
void calx_add_young_custom(value v, mlsize_t mem, mlsize_t max);

/* Digit storage that numbers gained after their blocks were allocated:
   speeds up the major collector as caml_alloc_custom_mem would have, and
   asks for a minor collection once a minor heap's worth has been gained. */
void calx_report_growth(size_t gained);

#ifdef __cplusplus
}
#endif

#endif
