// Floats whose significand lives inside their block: the layout shared by
// the rounded floats (rounded_forms.h) and the GMP floats (float_forms.h).
//
// Such a block holds the operations word, the library's structure `Number`
// (__mpfr_struct, __mpf_struct), then the limbs of the significand.  Its
// record has no finalizer, so it costs one young allocation and nothing
// more; the structure's own significand pointer is never read (it is null),
// since the collector moves the block when it promotes or compacts it.
// Every read goes through a view, a copy of the structure made on the
// reader's stack with its significand pointer aimed where the limbs are now:
// reading writes nothing into the block, so any number of domains may read
// one float at once.  A view is only valid until the next allocation in the
// OCaml heap.
//
// Floats never change once made.  An inline result is computed straight
// into its block when the minor heap has room for the block at once (no
// collection runs between the allocation and the computation, so the
// operands read stay where they are); otherwise it is computed on the stack
// and copied into its block, once allocated.
#pragma once

#include <type_traits>

#include "allocation.h"

template <class Number, mp_limb_t *Number::*significand>
struct inline_layout {
  static constexpr mlsize_t number_words = (sizeof(Number) + sizeof(value) - 1) / sizeof(value);
  // The most limbs a block holds: a young block's worth.
  static constexpr mlsize_t max_limbs = Max_young_wosize - 1 - number_words;

  // The words of a block with room for `n` limbs, the ops word included.
  static constexpr mlsize_t block_words(size_t n) { return 1 + number_words + n; }

  static Number *number_of(value v) { return static_cast<Number *>(Data_custom_val(v)); }
  static mp_limb_t *limbs_of(value v) { return reinterpret_cast<mp_limb_t *>(number_of(v)) + number_words; }

  // A fresh block of the record `ops` with room for `n` limbs (at most
  // max_limbs): the first `used` copied from `from`, which lies outside the
  // OCaml heap, the others zero.  The structure's fields are the caller's to
  // set, but for the significand pointer.
  static value alloc(custom_operations *ops, size_t n, const mp_limb_t *from, size_t used) {
    value v = caml_alloc_small(block_words(n), Custom_tag);
    Custom_ops_val(v) = ops;
    number_of(v)->*significand = nullptr;
    mp_limb_t *d = limbs_of(v);
    // A few limbs one by one, more through the C library's vector copy.
    if (used <= 4) {
      for (size_t i = 0; i < used; i++) d[i] = from[i];
    } else {
      memcpy(d, from, used * sizeof(mp_limb_t));
    }
    if (used < n) memset(d + used, 0, (n - used) * sizeof(mp_limb_t));
    return v;
  }

  // A float computed on the stack, its limbs in room for max_limbs, then
  // copied into a fresh block: the operands are read before anything is
  // allocated, so they need no roots.  It points into itself, so it is
  // neither copied nor moved.  The kind sets the structure's other fields.
  class on_stack {
   public:
    on_stack() { x_.*significand = limbs_; }
    on_stack(const on_stack &) = delete;
    on_stack &operator=(const on_stack &) = delete;

    Number *get() { return &x_; }
    const Number *get() const { return &x_; }

    // A fresh block of the record `ops` with room for `n` limbs, the first
    // `used` of them the number's.  copy_fields(to, from) copies the
    // structure's fields but for the significand pointer, one by one: the
    // library has just written them one at a time, and a wider read of two
    // of them would wait for both writes to reach the cache.
    template <typename CopyFields>
    value block(custom_operations *ops, size_t n, size_t used, CopyFields copy_fields) const {
      value v = alloc(ops, n, limbs_, used);
      copy_fields(number_of(v), &x_);
      return v;
    }

   private:
    Number x_;
    mp_limb_t limbs_[max_limbs];
  };

  // The float held by a block, for reading: `in_block` tells whether the
  // block has the inline form.
  class view {
   public:
    view(value v, bool in_block) : x_(*number_of(v)) {
      if (in_block) x_.*significand = limbs_of(v);
    }

    operator const Number *() const { return &x_; }
    const Number *operator->() const { return &x_; }

   private:
    Number x_;
  };
  // A primitive may raise, by a long jump, while views and stack floats
  // are alive.
  static_assert(std::is_trivially_destructible_v<view>, "a view needs no destructor");
  static_assert(std::is_trivially_destructible_v<on_stack>, "a stack float needs no destructor");
};
