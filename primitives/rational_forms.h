// Rational blocks.  As integers do (integer_forms.h), a rational block comes
// in one of two forms, told apart by its record of custom operations:
//
// - inline: after the operations word and the mpq structure, the block holds
//   the limbs of the numerator, then those of the denominator.  Each
//   integer's _mp_alloc is its room in limbs (at least one each); the
//   numerator's limbs start right after the structure, the denominator's
//   after the numerator's room.  The digit pointers are never read (they
//   are null).  Its record has no finalizer: one young allocation and
//   nothing more.
// - heap: the mpq structure owns digit storage from GMP's allocator, which
//   the finalizer releases.
//
// Both records share the identifier and the compare, hash, serialize and
// deserialize functions, so the two forms of one value compare and hash
// alike and marshal to the same bytes; only the heap record is registered,
// and the reader builds heap-form rationals.  In both forms the sizes in
// the block's structure are the value's, so a sign is read from the block
// itself.
//
// Every other read goes through an mpq_view made on the reader's stack,
// valid until the next allocation in the OCaml heap.  Results are computed
// in registers or into a per-thread scratch rational, then copied into an
// inline block; a result past an inline block's room takes the heap form,
// and an in-place destination that it outgrows turns into the heap form for
// good, as integers do.
#pragma once

#include "integer_forms.h"
#include "thread_end.h"

#include <type_traits>

extern "C" {
extern struct custom_operations _calx_custom_q_inline;
}

// Words of the mpq structure, and the most limbs (numerator's and
// denominator's together) an inline block holds.
constexpr mlsize_t mpq_words = (sizeof(__mpq_struct) + sizeof(value) - 1) / sizeof(value);
constexpr mp_size_t rational_max_limbs = Max_young_wosize - 1 - mpq_words;

inline bool is_inline_rational(value v) { return Custom_ops_val(v) == &_calx_custom_q_inline; }
inline mp_ptr rational_limbs(value v) { return reinterpret_cast<mp_ptr>(mpq_val(v)) + mpq_words; }

// The limbs of a rational's numerator and denominator, in either form.
inline mp_srcptr num_limbs(value v) {
  return is_inline_rational(v) ? rational_limbs(v) : mpq_numref(mpq_val(v))->_mp_d;
}
inline mp_srcptr den_limbs(value v) {
  return is_inline_rational(v) ? rational_limbs(v) + mpq_numref(mpq_val(v))->_mp_alloc : mpq_denref(mpq_val(v))->_mp_d;
}

// The rational held by a block, for reading: GMP's read-only form of the
// limbs of an inline block, or the heap-form block's own structure (so that
// GMP recognises an in-place destination that is also an operand).  As
// mpz_view: it points into itself, is neither copied nor moved, and is only
// valid until the next allocation in the OCaml heap.
class mpq_view {
 public:
  explicit mpq_view(value v) {
    if (is_inline_rational(v)) {
      mpq_srcptr q = mpq_val(v);
      local_._mp_num = {0, q->_mp_num._mp_size, const_cast<mp_ptr>(num_limbs(v))};
      local_._mp_den = {0, q->_mp_den._mp_size, const_cast<mp_ptr>(den_limbs(v))};
      q_ = &local_;
    } else {
      q_ = mpq_val(v);
    }
  }
  mpq_view(const mpq_view &) = delete;
  mpq_view &operator=(const mpq_view &) = delete;

  operator mpq_srcptr() const { return q_; }
  mpq_srcptr operator->() const { return q_; }

 private:
  __mpq_struct local_;
  mpq_srcptr q_;
};
static_assert(std::is_trivially_destructible_v<mpq_view>, "a view needs no destructor");

// ---------------------------------------------------------------------------
// Fresh rationals.

// A fresh inline rational with room for `num_room` and `den_room` limbs
// (each at least one, together at most rational_max_limbs), sizes not set.
inline value alloc_inline_rational(mp_size_t num_room, mp_size_t den_room) {
  value v = caml_alloc_small(1 + mpq_words + static_cast<mlsize_t>(num_room + den_room), Custom_tag);
  Custom_ops_val(v) = &_calx_custom_q_inline;
  mpq_ptr q = mpq_val(v);
  q->_mp_num = {static_cast<int>(num_room), 0, nullptr};
  q->_mp_den = {static_cast<int>(den_room), 0, nullptr};
  return v;
}

// Whether a rational of `num_size` (signed) and `den_size` limbs fits an
// inline block.
inline bool fits_inline(mp_size_t num_size, mp_size_t den_size) {
  mp_size_t n = abs_size(num_size);
  return (n > 0 ? n : 1) + den_size <= rational_max_limbs;
}

// Write the terms into the inline block v, whose rooms hold them.
inline void write_terms(value v, mp_srcptr num, mp_size_t num_size, mp_srcptr den, mp_size_t den_size) {
  mpq_ptr q = mpq_val(v);
  mp_ptr d = rational_limbs(v);
  d[0] = 0;  // read by GMP's inline functions even for zero
  for (mp_size_t i = 0, n = abs_size(num_size); i < n; i++) d[i] = num[i];
  for (mp_size_t i = 0; i < den_size; i++) d[q->_mp_num._mp_alloc + i] = den[i];
  q->_mp_num._mp_size = static_cast<int>(num_size);
  q->_mp_den._mp_size = static_cast<int>(den_size);
}

inline constexpr bool mpq_of_four_words = mpq_words == 4 && sizeof(__mpq_struct) == 4 * sizeof(uintnat);

// A fresh inline rational from its terms, which lie outside the OCaml heap
// and fit (fits_inline): `num_size` signed, `den_size` positive.  Terms of
// one limb each take a block allocated and filled by one call (where the
// mpq structure takes four words).
inline value rational_of_terms(mp_srcptr num, mp_size_t num_size, mp_srcptr den, mp_size_t den_size) {
  if (mpq_of_four_words && den_size == 1 && abs_size(num_size) <= 1) {
    __mpq_struct q = {{1, static_cast<int>(num_size), nullptr}, {1, 1, nullptr}};
    uintnat words[mpq_words];
    memcpy(words, &q, sizeof q);
    return calx_alloc_young_filled7(&_calx_custom_q_inline, words[0], words[1], words[2], words[3],
                                    num_size == 0 ? 0 : num[0], den[0]);
  }
  mp_size_t n = abs_size(num_size);
  value v = alloc_inline_rational(n > 0 ? n : 1, den_size);
  write_terms(v, num, num_size, den, den_size);
  return v;
}

// ---------------------------------------------------------------------------
// The scratch rational: where GMP's mpq functions compute results that are
// then copied.  Each thread keeps its own, released when the thread ends;
// storage beyond a few inline blocks' worth is given back after use.  Its
// value between two primitives means nothing.

constexpr int rational_scratch_kept_limbs = 4 * rational_max_limbs;

inline thread_local __mpq_struct rational_scratch_set;  // null digits until first used

inline void release_rational_scratch(void *q) {
  if (static_cast<mpq_ptr>(q)->_mp_num._mp_d != nullptr) mpq_clear(static_cast<mpq_ptr>(q));
}

__attribute__((noinline)) inline void init_rational_scratch(mpq_ptr s) {
  thread_end<release_rational_scratch>::arm(&rational_scratch_set);
  mpq_init(s);
}

inline mpq_ptr rational_scratch() {
  mpq_ptr s = &rational_scratch_set;
  if (__builtin_expect(s->_mp_num._mp_d == nullptr, 0)) init_rational_scratch(s);
  return s;
}

inline void trim_rational_scratch(mpq_ptr s) {
  if (s->_mp_num._mp_alloc + s->_mp_den._mp_alloc > rational_scratch_kept_limbs) {
    mpq_clear(s);
    mpq_init(s);
  }
}

// Move the scratch's storage out (to a heap-form block), leaving the
// scratch to be initialised at its next use.
inline void take_rational_scratch(mpq_ptr to, mpq_ptr s) {
  *to = *s;
  s->_mp_num._mp_d = nullptr;
}

// A fresh rational holding the value of the scratch rational `s`: inline
// when it fits, else a heap-form block that takes over its storage.
inline value rational_of(mpq_ptr s) {
  if (fits_inline(s->_mp_num._mp_size, s->_mp_den._mp_size)) {
    value v = rational_of_terms(s->_mp_num._mp_d, s->_mp_num._mp_size, s->_mp_den._mp_d, s->_mp_den._mp_size);
    trim_rational_scratch(s);
    return v;
  }
  value v = alloc_number(&_calx_custom_q, sizeof(__mpq_struct), mpq_alloc_bytes(s));
  take_rational_scratch(mpq_val(v), s);
  return v;
}

// A fresh rational computed by `compute(mpq_ptr result)`, a call of GMP that
// reads its operands through views; they need no roots, as nothing of the
// OCaml heap is read once the result is allocated.
template <typename Compute>
value fresh_rational(Compute compute) {
  mpq_ptr s = rational_scratch();
  compute(s);
  return rational_of(s);
}

// ---------------------------------------------------------------------------
// In-place results.

// Turn the inline block `dest` into the heap form, taking the storage of
// the scratch `s` (switch_block_to_heap_form): nothing of the OCaml heap is
// read after.
inline void switch_rational_to_heap_form(value dest, mpq_ptr s) {
  switch_block_to_heap_form(dest, &_calx_custom_q, [s](value block) {
    take_rational_scratch(mpq_val(block), s);
    return mpq_alloc_bytes(mpq_val(block));
  });
}

// Whether the inline block `dest` has room for a numerator of `num_size`
// limbs (signed) and a denominator of `den_size`; the room is shared
// between the two, and split anew at each store.
inline bool has_room_for(value dest, mp_size_t num_size, mp_size_t den_size) {
  mpq_srcptr q = mpq_val(dest);
  mp_size_t n = abs_size(num_size);
  return (n > 0 ? n : 1) + den_size <= q->_mp_num._mp_alloc + q->_mp_den._mp_alloc;
}

// Store terms that fit into the inline block `dest`; they lie outside the
// OCaml heap.
inline void store_terms(value dest, mp_srcptr num, mp_size_t num_size, mp_srcptr den, mp_size_t den_size) {
  mpq_ptr q = mpq_val(dest);
  mp_size_t room = q->_mp_num._mp_alloc + q->_mp_den._mp_alloc, n = abs_size(num_size);
  q->_mp_num._mp_alloc = static_cast<int>(n > 0 ? n : 1);
  q->_mp_den._mp_alloc = static_cast<int>(room - q->_mp_num._mp_alloc);
  write_terms(dest, num, num_size, den, den_size);
}

// Assign to the inline block `dest` the value of the scratch `s`: copied
// when it fits, else handed over (dest switches to the heap form).  Nothing
// of the OCaml heap is read after.
inline void assign_rational_scratch(value dest, mpq_ptr s) {
  mp_size_t num_size = s->_mp_num._mp_size, den_size = s->_mp_den._mp_size;
  if (has_room_for(dest, num_size, den_size)) {
    store_terms(dest, s->_mp_num._mp_d, num_size, s->_mp_den._mp_d, den_size);
    trim_rational_scratch(s);
  } else {
    switch_rational_to_heap_form(dest, s);
  }
}

// Assign to `dest` terms that lie outside the OCaml heap.
inline void assign_terms(value dest, mp_srcptr num, mp_size_t num_size, mp_srcptr den, mp_size_t den_size) {
  if (is_inline_rational(dest) && has_room_for(dest, num_size, den_size))
    return store_terms(dest, num, num_size, den, den_size);
  __mpz_struct n = {0, static_cast<int>(num_size), const_cast<mp_ptr>(num)};
  __mpz_struct d = {0, static_cast<int>(den_size), const_cast<mp_ptr>(den)};
  mpq_ptr target = is_inline_rational(dest) ? rational_scratch() : mpq_val(dest);
  size_t before = mpq_alloc_bytes(target);
  mpz_set(mpq_numref(target), &n);
  mpz_set(mpq_denref(target), &d);
  if (target == mpq_val(dest))
    account_growth(before, mpq_alloc_bytes(target));
  else
    switch_rational_to_heap_form(dest, target);
}

// Assign to `dest` the result of `compute(mpq_ptr result)`: a heap-form
// destination is written directly (GMP handles a destination that is also
// an operand), an inline one through the scratch, and may switch to the
// heap form: nothing of the OCaml heap is read after.
template <typename Compute>
void assign_rational(value dest, Compute compute) {
  if (!is_inline_rational(dest)) {
    mpq_ptr d = mpq_val(dest);
    size_t before = mpq_alloc_bytes(d);
    compute(d);
    account_growth(before, mpq_alloc_bytes(d));
    return;
  }
  mpq_ptr s = rational_scratch();
  compute(s);
  assign_rational_scratch(dest, s);
}
