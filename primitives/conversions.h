// Shared helpers of the primitive layer: the custom-operation records of every
// number kind, the typed views of a number block, the allocation helpers, the
// unsigned reading of host integers and the exceptions a primitive may raise.
//
// Every number block is a custom block whose data is the GMP or MPFR structure
// itself, held in place.  A primitive opens its frame (CAMLparamN), validates
// its arguments and the size of the call, then makes one dependency call: into
// a result allocated first (rationals, floats, large integers), or into limbs
// on the stack or a scratch integer, copied into a block allocated after (an
// integer small enough to keep its limbs in its block, integer_forms.h).
//
// Raising leaves the primitive by a long jump: no C++ destructor would run, so
// no object with a destructor lives in a primitive's frame, and the C++ code
// is compiled without exceptions.
#pragma once

// Host conversions: number kinds, typed views, operand readers, refusals.
#include "host_conversions.h"
// Allocation and the accounting of digit storage.
#include "allocation.h"
// Results whose size the caller can bound before computing them.
#include "size_limits.h"
// Strings from GMP and MPFR, bases, and the marshalled text of an integer.
#include "marshal_text.h"
// Integer blocks and their two forms.
#include "integer_forms.h"
// Rational blocks and their two forms.
#include "rational_forms.h"
// Rounded-float blocks and their two forms.
#include "rounded_forms.h"
// GMP float blocks and their two forms.
#include "float_forms.h"
