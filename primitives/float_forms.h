// GMP float blocks.  A float comes in one of two forms, told apart by its
// record of custom operations:
//
// - inline, when the precision's limbs fit a young block: the layout of
//   inline_floats.h, holding only the limbs the value uses (at least one;
//   a sum made in its block, calx_f.cpp, keeps one zero limb more when its
//   top did not carry);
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
// fresh inline block.
class stack_float {
 public:
  explicit stack_float(int prec) {
    mpf_ptr x = x_.get();
    x->_mp_prec = prec;
    x->_mp_size = 0;
    x->_mp_exp = 0;
  }

  mpf_ptr get() { return x_.get(); }

  // The fresh inline block of the record `ops` holding the float.
  value block(custom_operations *ops) const {
    mpf_srcptr x = x_.get();
    size_t used = static_cast<size_t>(x->_mp_size < 0 ? -x->_mp_size : x->_mp_size);
    return x_.block(ops, used > 0 ? used : 1, used, [](mpf_ptr to, mpf_srcptr from) {
      to->_mp_prec = from->_mp_prec;
      to->_mp_size = from->_mp_size;
      to->_mp_exp = from->_mp_exp;
    });
  }

 private:
  float_layout::on_stack x_;
};
