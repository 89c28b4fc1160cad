// Rounded-float blocks.  As integers do (integer_forms.h), a rounded float
// comes in one of two forms, told apart by its record of custom operations:
//
// - inline, for a precision whose significand fits a young block: after the
//   operations word and the mpfr structure, the block holds the significand's
//   limbs.  Its record has no finalizer, so such a block costs one young
//   allocation and nothing more.  The structure's significand pointer is
//   right only while the block is being made, before any other allocation:
//   readers never use it.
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
// never change once made, so a block is only written while it is fresh.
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

// A fresh inline block of precision `prec` (at most fr_inline_max_prec),
// holding NaN, its significand pointer aimed at its limbs.
inline value alloc_inline_fr(mpfr_prec_t prec) {
  size_t bytes = mpfr_custom_get_size(prec);
  value v = caml_alloc_small(1 + mpfr_words + bytes / sizeof(value), Custom_tag);
  Custom_ops_val(v) = &_calx_custom_fr_inline;
  mpfr_custom_init(inline_significand(v), prec);
  mpfr_custom_init_set(mpfr_struct_of(v), MPFR_NAN_KIND, 0, prec, inline_significand(v));
  return v;
}

// The float of a block just made (by alloc_inline_fr or as a heap-form
// block), for writing its value: valid until the next allocation in the
// OCaml heap.
inline mpfr_ptr fresh_mpfr(value v) { return mpfr_struct_of(v); }
