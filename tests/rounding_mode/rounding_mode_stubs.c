/* The processor's rounding mode of floats, set by fesetround. */

#include <caml/mlvalues.h>
#include <fenv.h>

/* In the order of the constructors of Rounding_mode.t; -1 where the
   platform lacks the mode. */
static const int modes[4] = {
#ifdef FE_TONEAREST
    FE_TONEAREST,
#else
    -1,
#endif
#ifdef FE_DOWNWARD
    FE_DOWNWARD,
#else
    -1,
#endif
#ifdef FE_UPWARD
    FE_UPWARD,
#else
    -1,
#endif
#ifdef FE_TOWARDZERO
    FE_TOWARDZERO,
#else
    -1,
#endif
};

value numbra_test_set_rounding(value mode) {
  int m = modes[Int_val(mode)];
  return Val_bool(m != -1 && fesetround(m) == 0);
}
