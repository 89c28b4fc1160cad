// Rounded-float blocks.  A rounded float comes in one of two forms, told
// apart by its record of custom operations:
//
// - inline, for a precision whose significand fits a young block: the
//   layout of inline_floats.h;
// - heap, for larger precisions: the structure owns a significand from
//   MPFR's allocator, which the finalizer releases.
//
// Both records share the identifier and the compare, hash, serialize and
// deserialize functions, so the two forms of one value compare and hash
// alike and marshal to the same bytes; only the heap record is registered,
// and the reader builds heap-form floats.
#pragma once

#include "inline_floats.h"

extern "C" {
extern struct custom_operations _calx_custom_fr_inline;
}

using rounded_layout = inline_layout<__mpfr_struct, &__mpfr_struct::_mpfr_d>;
using mpfr_view = rounded_layout::view;

// The largest precision kept inline.
constexpr mpfr_prec_t fr_inline_max_prec = rounded_layout::max_limbs * GMP_NUMB_BITS;
static_assert(fr_inline_max_prec >= 1000, "the common precisions are kept inline");

inline bool is_inline_fr(value v) { return Custom_ops_val(v) == &_calx_custom_fr_inline; }
inline mpfr_ptr mpfr_struct_of(value v) { return rounded_layout::number_of(v); }

// The rounded float held by a block, for reading (inline_floats.h).
inline mpfr_view fr_arg(value v) { return mpfr_view(v, is_inline_fr(v)); }

// A rounded float computed on the stack, at a precision of at most
// fr_inline_max_prec, then copied into a fresh inline block.
class stack_rounded {
 public:
  explicit stack_rounded(mpfr_prec_t prec) {
    mpfr_custom_init_set(x_.get(), MPFR_NAN_KIND, 0, prec, x_.get()->_mpfr_d);
  }

  mpfr_ptr get() { return x_.get(); }

  // The fresh inline block holding the number.  NaN, the infinities and the
  // zeros leave the significand unused: its limbs are zero in the block.
  value block() const {
    mpfr_srcptr x = x_.get();
    size_t n = mpfr_custom_get_size(x->_mpfr_prec) / sizeof(mp_limb_t);
    return x_.block(&_calx_custom_fr_inline, n, mpfr_regular_p(x) ? n : 0, [](mpfr_ptr to, mpfr_srcptr from) {
      to->_mpfr_prec = from->_mpfr_prec;
      to->_mpfr_sign = from->_mpfr_sign;
      to->_mpfr_exp = from->_mpfr_exp;
    });
  }

 private:
  rounded_layout::on_stack x_;
};

// A rounded float of the precision `prec` (at most fr_inline_max_prec) in a
// fresh inline block, its value set by compute(result, operands...), which
// reads the host values `operands` and writes `result`, initialised to NaN
// at the precision.  It is computed in the block itself when the minor heap
// has room for the block now, else on the stack and then copied.  compute
// may raise: a block already taken is then left unreachable.
template <typename Compute, typename... Operands>
__attribute__((noinline)) value stack_rounded_result(mpfr_prec_t prec, Compute compute, Operands... operands) {
  stack_rounded x(prec);
  compute(x.get(), operands...);
  return x.block();
}

template <typename Compute, typename... Operands>
inline __attribute__((always_inline)) value inline_rounded_result(mpfr_prec_t prec, Compute compute,
                                                                  Operands... operands) {
  size_t n = (static_cast<size_t>(prec) + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
  value v = calx_alloc_young_now(&_calx_custom_fr_inline, rounded_layout::block_words(n));
  if (__builtin_expect(v == 0, 0)) return stack_rounded_result(prec, compute, operands...);
  mpfr_ptr x = mpfr_struct_of(v);
  mp_limb_t *d = rounded_layout::limbs_of(v);
  mpfr_custom_init_set(x, MPFR_NAN_KIND, 0, prec, d);
  compute(x, operands...);
  // As in a copied block, the limbs of NaN, the infinities and the zeros
  // are zero, and the significand pointer is null.
  if (__builtin_expect(!mpfr_regular_p(x), 0)) memset(d, 0, n * sizeof(mp_limb_t));
  x->_mpfr_d = nullptr;
  return v;
}
