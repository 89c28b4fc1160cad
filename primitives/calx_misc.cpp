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

CALX_PRIM _calx_is_mpfr_available(value unit) {
  (void)unit;
  return Val_true;
}
