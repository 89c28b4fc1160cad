// Rounded-float blocks.  As integers do (integer_forms.h), a rounded float
// comes in one of two forms, told apart by its record of custom operations:
//
// - inline, for a precision whose significand fits a young block: after the
//   operations word and the mpfr structure, the block holds the significand's
//   limbs.  Its record has no finalizer, so such a block costs one young
//   allocation and nothing more.  The structure's own significand pointer
//   is never read (it is null).
// - heap, for larger precisions: the structure owns a significand from
//   MPFR's allocator, which the finalizer releases.
//
// Both records share the identifier and the compare, hash, serialize and
// deserialize functions, so the two forms of one value compare and hash
// alike and marshal to the same bytes; only the heap record is registered,
// and the reader builds heap-form floats.
//
// Every read goes through an mpfr_view, a copy of the structure made on the
// reader's stack whose significand pointer is aimed where the limbs are now
// (MPFR's custom interface, mpfr_custom_move); reading writes nothing into
// the block, so any number of domains may read one float at once.  A view
// is only valid until the next allocation in the OCaml heap.  Rounded floats
// never change once made: an inline result is computed on the stack
// (stack_rounded) and copied into its block.
#pragma once

#include <type_traits>

extern "C" {
extern struct custom_operations _calx_custom_fr_inline;
}

// Words of the mpfr structure, and the largest precision kept inline.
constexpr mlsize_t mpfr_words = (sizeof(__mpfr_struct) + sizeof(value) - 1) / sizeof(value);
constexpr mpfr_prec_t fr_inline_max_prec = (Max_young_wosize - 1 - mpfr_words) * GMP_NUMB_BITS;

inline bool is_inline_fr(value v) { return Custom_ops_val(v) == &_calx_custom_fr_inline; }
inline mpfr_ptr mpfr_struct_of(value v) { return static_cast<mpfr_ptr>(Data_custom_val(v)); }
inline mp_limb_t *inline_significand(value v) { return reinterpret_cast<mp_limb_t *>(mpfr_struct_of(v)) + mpfr_words; }

// The rounded float held by a block, for reading.  Only valid until the next
// allocation in the OCaml heap.
class mpfr_view {
 public:
  explicit mpfr_view(value v) : x_(*mpfr_struct_of(v)) {
    if (is_inline_fr(v)) mpfr_custom_move(&x_, inline_significand(v));
  }

  operator mpfr_srcptr() const { return &x_; }
  mpfr_srcptr operator->() const { return &x_; }

 private:
  __mpfr_struct x_;
};
// A primitive may raise, by a long jump, while views are alive.
static_assert(std::is_trivially_destructible_v<mpfr_view>, "a view needs no destructor");

// A rounded float computed on the stack, at a precision of at most
// fr_inline_max_prec, then copied into a fresh inline block: the operands
// are read before anything is allocated, so they need no roots.  It points
// into itself, so it is neither copied nor moved.
class stack_rounded {
 public:
  explicit stack_rounded(mpfr_prec_t prec) { mpfr_custom_init_set(&x_, MPFR_NAN_KIND, 0, prec, limbs_); }
  stack_rounded(const stack_rounded &) = delete;
  stack_rounded &operator=(const stack_rounded &) = delete;

  mpfr_ptr get() { return &x_; }

  // The fresh inline block holding the number.  NaN, the infinities and the
  // zeros leave the significand unused: its limbs are zero in the block.
  value block() const {
    size_t n = mpfr_custom_get_size(x_._mpfr_prec) / sizeof(mp_limb_t);
    value v = caml_alloc_small(1 + mpfr_words + n, Custom_tag);
    Custom_ops_val(v) = &_calx_custom_fr_inline;
    // Field by field: MPFR has just written them one at a time, and a wider
    // read of two of them would wait for both writes to reach the cache.
    mpfr_ptr y = mpfr_struct_of(v);
    y->_mpfr_prec = x_._mpfr_prec;
    y->_mpfr_sign = x_._mpfr_sign;
    y->_mpfr_exp = x_._mpfr_exp;
    y->_mpfr_d = nullptr;  // never read (see the head of this file)
    mp_limb_t *d = inline_significand(v);
    if (mpfr_regular_p(&x_))
      for (size_t i = 0; i < n; i++) d[i] = limbs_[i];
    else
      for (size_t i = 0; i < n; i++) d[i] = 0;
    return v;
  }

 private:
  __mpfr_struct x_;
  mp_limb_t limbs_[fr_inline_max_prec / GMP_NUMB_BITS];
};
static_assert(std::is_trivially_destructible_v<stack_rounded>, "a primitive may raise while one is alive");
