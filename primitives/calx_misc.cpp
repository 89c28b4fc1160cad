// Raising the module's exceptions, and what the layer was built with.
#include "conversions.h"

#include <caml/callback.h>

// The exception is found by name at every raise: the host module registers
// it at start-up, before any primitive can raise.
extern "C" [[noreturn]] void division_by_zero(void) {
  const value *exn = caml_named_value("Numbra.Division_by_zero");
  if (exn == nullptr) caml_raise_zero_divide();  // the same predefined exception
  caml_raise_constant(*exn);
}

// Out_of_memory from a number's reader of marshalled data.  The runtime's
// reader keeps state (its input buffer, the block it fills) that only
// caml_deserialize_error releases, and that one raises Failure: so it is run
// through a callback (_calx_release_reader, registered by the host module),
// which catches that Failure, and Out_of_memory is raised after it.
extern "C" [[noreturn]] void deserialize_out_of_memory(void) {
  const value *release = caml_named_value("Numbra.release_reader");
  if (release != nullptr) caml_callback_exn(*release, Val_unit);
  caml_raise_out_of_memory();
}

CALX_PRIM _calx_release_reader(value unit) {
  (void)unit;
  caml_deserialize_error(const_cast<char *>("Numbra: out of memory while reading"));
}

// The version text of the GMP library loaded at run time.
CALX_PRIM _calx_get_runtime_version(value unit) {
  (void)unit;
  CAMLparam0();
  CAMLreturn(copy_text(gmp_version));
}

// The version of the GMP interface these primitives were compiled against.
CALX_PRIM _calx_get_compile_version(value unit) {
  (void)unit;
  CAMLparam0();
  CAMLlocal1(tuple);
  tuple = caml_alloc_tuple(3);
  Store_field(tuple, 0, Val_int(__GNU_MP_VERSION));
  Store_field(tuple, 1, Val_int(__GNU_MP_VERSION_MINOR));
  Store_field(tuple, 2, Val_int(__GNU_MP_VERSION_PATCHLEVEL));
  CAMLreturn(tuple);
}

// The version text of the MPFR library loaded at run time.
CALX_PRIM _calx_get_mpfr_version(value unit) {
  (void)unit;
  CAMLparam0();
  CAMLreturn(copy_text(mpfr_get_version()));
}

CALX_PRIM _calx_is_mpfr_available(value unit) {
  (void)unit;
  return Val_true;
}
