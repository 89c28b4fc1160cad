// GMP float blocks.  A float comes in one of two forms, told apart by its
// record of custom operations:
//
// - inline, when the precision's limbs fit a young block: the layout of
//   inline_floats.h, holding only the limbs the value uses (at least one);
// - heap, for larger precisions: the structure owns storage from GMP's
//   allocator, which the finalizer releases.
//
// Each form has two records, one without the serializer for the floats that
// the marshalled form cannot hold (see calx_f.cpp).  All four share the
// identifier and the compare, hash and deserialize functions, so the forms
// of one value compare and hash alike and marshal to the same bytes; only
// the heap record that marshals is registered, and the reader builds
// heap-form floats.
#pragma once

#include "inline_floats.h"

extern "C" {
extern struct custom_operations _calx_custom_f_inline;
extern struct custom_operations _calx_custom_f_inline_unwritable;
}

using float_layout = inline_layout<__mpf_struct, &__mpf_struct::_mp_d>;
using mpf_view = float_layout::view;

// The largest precision field (in limbs) kept inline: GMP's results take up
// to one limb more than it.
constexpr int f_inline_max_prec_field = static_cast<int>(float_layout::max_limbs) - 1;

inline bool is_inline_f(value v) {
  const custom_operations *ops = Custom_ops_val(v);
  return ops == &_calx_custom_f_inline || ops == &_calx_custom_f_inline_unwritable;
}
inline mpf_ptr mpf_struct_of(value v) { return float_layout::number_of(v); }

// The float held by a block, for reading (inline_floats.h).
inline mpf_view f_arg(value v) { return mpf_view(v, is_inline_f(v)); }

// A float computed on the stack, with the precision field `prec` (as
// mpf_init2 sets it, at most f_inline_max_prec_field), then copied into a
// fresh inline block: the operands are read before anything is allocated,
// so they need no roots.  It points into itself, so it is neither copied
// nor moved.
class stack_float {
 public:
  explicit stack_float(int prec) {
    x_._mp_prec = prec;
    x_._mp_size = 0;
    x_._mp_exp = 0;
    x_._mp_d = limbs_;
  }
  stack_float(const stack_float &) = delete;
  stack_float &operator=(const stack_float &) = delete;

  mpf_ptr get() { return &x_; }

  // The fresh inline block of the record `ops` holding the float.
  value block(custom_operations *ops) const {
    size_t used = static_cast<size_t>(x_._mp_size < 0 ? -x_._mp_size : x_._mp_size);
    value v = float_layout::alloc(ops, used > 0 ? used : 1, limbs_, used);
    // Field by field: GMP has just written them one at a time, and a wider
    // read of two of them would wait for both writes to reach the cache.
    mpf_ptr y = mpf_struct_of(v);
    y->_mp_prec = x_._mp_prec;
    y->_mp_size = x_._mp_size;
    y->_mp_exp = x_._mp_exp;
    return v;
  }

 private:
  __mpf_struct x_;
  mp_limb_t limbs_[float_layout::max_limbs];
};
static_assert(std::is_trivially_destructible_v<stack_float>, "a primitive may raise while one is alive");
