// Integer blocks.  An integer block comes in one of two forms, told apart by
// its record of custom operations (never by its digit pointer):
//
// - inline: after the operations word and the mpz structure, the block holds
//   the limbs themselves (at least one, at most what a young block can hold).
//   Its record has no finalizer, so such a block costs one young allocation
//   and nothing more.  _mp_alloc is the block's room in limbs; the block's
//   own digit pointer is never read (it is null).
// - heap: the mpz structure owns digit storage from GMP's allocator, which
//   the finalizer releases, as for every other kind.
//
// Both records share the identifier and the compare, hash, serialize and
// deserialize functions: the runtime tells custom kinds apart by the compare
// function's address, so the two forms of one value compare and hash alike
// and marshal to the same bytes.  Only the heap record is registered, and
// the reader builds heap-form integers.
//
// A block moves when the collector promotes or compacts it, so the digit
// pointer of an inline block could not stay aimed at its limbs.  Every read
// of an integer goes through an mpz_view, made on the reader's stack, which
// aims at the limbs where they are now; reading writes nothing into the
// block, so any number of domains may read one integer at once.  A view is
// only valid until the next allocation in the OCaml heap.  An inline block
// is never given to GMP as a destination (GMP would reallocate or free its
// digits): results are computed into limbs on the stack or into a scratch
// integer, then copied.  An in-place result that outgrows an inline
// destination turns the block into the heap form for good.
#pragma once

#include <type_traits>

#include "allocation.h"
#include "thread_end.h"

extern "C" {
extern struct custom_operations _calx_custom_z_inline;
}

static_assert(sizeof(mp_limb_t) == sizeof(value), "a limb fills one word of a block");

// Words of the mpz structure, and the most limbs an inline block holds.
constexpr mlsize_t mpz_words = (sizeof(__mpz_struct) + sizeof(value) - 1) / sizeof(value);
constexpr mp_size_t inline_max_limbs = Max_young_wosize - 1 - mpz_words;

inline bool is_inline(value v) { return Custom_ops_val(v) == &_calx_custom_z_inline; }
inline mpz_ptr mpz_struct_of(value v) { return static_cast<mpz_ptr>(Data_custom_val(v)); }
inline mp_ptr inline_limbs(value v) { return reinterpret_cast<mp_ptr>(mpz_struct_of(v)) + mpz_words; }

// The integer held by a block, for reading: GMP's read-only form of the
// limbs of an inline block (the size, a null room, the limbs, as
// mpz_roinit_n leaves them), or the heap-form block's own structure, so that
// an in-place call whose destination is also this operand finds them the
// same (GMP tells such calls by their pointers).  It points into itself, so
// it is neither copied nor moved, and a pointer taken from it lives no
// longer than the view: name it (mpz_view x(a)) to keep it past one call.
// Only valid until the next allocation in the OCaml heap.
class mpz_view {
 public:
  explicit mpz_view(value v) {
    if (is_inline(v)) {
      local_._mp_alloc = 0;
      local_._mp_size = mpz_struct_of(v)->_mp_size;
      local_._mp_d = inline_limbs(v);
      z_ = &local_;
    } else {
      z_ = mpz_struct_of(v);
    }
  }
  mpz_view(const mpz_view &) = delete;
  mpz_view &operator=(const mpz_view &) = delete;

  operator mpz_srcptr() const { return z_; }
  mpz_srcptr operator->() const { return z_; }

 private:
  __mpz_struct local_;
  mpz_srcptr z_;
};
// A primitive may raise, by a long jump, while views are alive.
static_assert(std::is_trivially_destructible_v<mpz_view>, "a view needs no destructor");

// The integer of a heap-form block, for writing.
inline mpz_ptr heap_mpz(value v) { return mpz_struct_of(v); }

inline mp_size_t abs_size(mp_size_t size) { return size < 0 ? -size : size; }

// A fresh inline integer with room for `room` limbs (1 .. inline_max_limbs),
// its size not yet set.
inline value alloc_inline(mp_size_t room) {
  value v = caml_alloc_small(1 + mpz_words + static_cast<mlsize_t>(room), Custom_tag);
  Custom_ops_val(v) = &_calx_custom_z_inline;
  mpz_ptr z = mpz_struct_of(v);
  z->_mp_alloc = static_cast<int>(room);
  z->_mp_d = nullptr;
  return v;
}

// A fresh integer of `size` limbs (negative for a negative integer) copied
// from `limbs`, which lie outside the OCaml heap; |size| is at most
// inline_max_limbs.
inline value integer_of_limbs(mp_srcptr limbs, mp_size_t size) {
  mp_size_t n = abs_size(size);
  value v = alloc_inline(n > 0 ? n : 1);
  mp_ptr d = inline_limbs(v);
  d[0] = 0;  // read by GMP's inline functions even for zero
  for (mp_size_t i = 0; i < n; i++) d[i] = limbs[i];
  mpz_struct_of(v)->_mp_size = static_cast<int>(size);
  return v;
}

// A fresh one-limb integer: magnitude u, negative if `negative`.
inline value integer_of_limb(mp_limb_t u, bool negative) {
  value v = alloc_inline(1);
  inline_limbs(v)[0] = u;
  mpz_struct_of(v)->_mp_size = u == 0 ? 0 : negative ? -1 : 1;
  return v;
}

// ---------------------------------------------------------------------------
// Scratch integers: where GMP's mpz functions compute results that are then
// copied into inline blocks.  Each thread keeps its own, with their storage,
// so that a small result costs no malloc; storage beyond a few inline blocks'
// worth is given back after use.

constexpr int scratch_count = 3;
constexpr int scratch_kept_limbs = 4 * inline_max_limbs;

// Zero until first used (a null digit pointer marks one not initialised);
// the storage is released when the thread ends.
struct scratch_integers {
  __mpz_struct z[scratch_count];
};

inline thread_local scratch_integers scratch_set;

inline void release_scratch(void *set) {
  for (auto &s : static_cast<scratch_integers *>(set)->z)
    if (s._mp_d != nullptr) mpz_clear(&s);
}

__attribute__((noinline)) inline void init_scratch(mpz_ptr s) {
  thread_end<release_scratch>::arm(&scratch_set);
  mpz_init(s);
}

inline mpz_ptr scratch(int i) {
  mpz_ptr s = &scratch_set.z[i];
  if (__builtin_expect(s->_mp_d == nullptr, 0)) init_scratch(s);
  return s;
}

inline void trim_scratch(mpz_ptr s) {
  if (s->_mp_alloc > scratch_kept_limbs) {
    mpz_clear(s);
    mpz_init(s);
  }
}

// Hand the digit storage of `from` to the heap-form integer `to`, or a copy
// of its digits when `from` holds far more storage than they need; `from`
// is left a valid integer.
inline void give_storage(mpz_ptr to, mpz_ptr from) {
  mp_size_t n = abs_size(from->_mp_size);
  if (from->_mp_alloc <= 2 * n + 1) {
    *to = *from;
    mpz_init(from);
  } else {
    mpz_init2(to, static_cast<mp_bitcnt_t>(n) * GMP_NUMB_BITS);
    mpz_set(to, from);
    trim_scratch(from);
  }
}

// A fresh integer holding the value of the scratch integer `s`: inline when
// it fits, else a heap-form block that takes over the scratch's storage.
inline value integer_of(mpz_ptr s) {
  if (abs_size(s->_mp_size) <= inline_max_limbs) {
    value v = integer_of_limbs(s->_mp_d, s->_mp_size);
    trim_scratch(s);
    return v;
  }
  value v = alloc_number(&_calx_custom_z, sizeof(__mpz_struct), mpz_alloc_bytes(s));
  *heap_mpz(v) = *s;
  mpz_init(s);
  return v;
}

// A fresh integer computed by `compute(mpz_ptr result)`, a call of GMP that
// reads its operands through views (no allocation comes between).  The
// operands need no roots: they are not read once the result is allocated.
template <typename Compute>
value fresh_integer(Compute compute) {
  mpz_ptr s = scratch(0);
  compute(s);
  return integer_of(s);
}

// ---------------------------------------------------------------------------
// In-place results.

// Turn the inline block `dest` into the heap form of record `heap_ops`:
// `take(dest)` hands the block's structure storage from outside the OCaml
// heap and returns how many bytes that storage holds.  A block young in
// this domain's minor heap is entered in its table of young custom blocks,
// so that the minor collector finalizes it; an old one is finalized by the
// major collector, which reads the record when it sweeps.  A block that
// another domain made young (a number handed over) is promoted first
// (calx_promote_if_foreign), by a minor collection that may move every
// block: the caller reads nothing from the OCaml heap, nor `dest`, after.
template <typename Take>
inline void switch_block_to_heap_form(value dest, custom_operations *heap_ops, Take take) {
  dest = calx_promote_if_foreign(dest);
  size_t bytes = take(dest);
  Custom_ops_val(dest) = heap_ops;
  calx_add_young_custom(dest, 0, 1);
  account_growth(0, bytes);
}

// The same for an integer, holding the value of `from`.
inline void switch_to_heap_form(value dest, mpz_ptr from) {
  switch_block_to_heap_form(dest, &_calx_custom_z, [from](value block) {
    give_storage(heap_mpz(block), from);
    return mpz_alloc_bytes(heap_mpz(block));
  });
}

// Store `size` limbs (signed as an mpz size) from `limbs`, outside the OCaml
// heap, into the inline block `dest` (which may switch to the heap form).
inline void store_limbs(value dest, mp_srcptr limbs, mp_size_t size) {
  mpz_ptr z = mpz_struct_of(dest);
  mp_size_t n = abs_size(size);
  if (n <= z->_mp_alloc) {
    mp_ptr d = inline_limbs(dest);
    for (mp_size_t i = 0; i < n; i++) d[i] = limbs[i];
    z->_mp_size = static_cast<int>(size);
  } else {
    __mpz_struct view = {static_cast<int>(n), static_cast<int>(size), const_cast<mp_ptr>(limbs)};
    mpz_t copy;
    mpz_init_set(copy, &view);
    switch_to_heap_form(dest, copy);
    mpz_clear(copy);
  }
}

// Assign to `dest` the value of the scratch integer `s`: copied into an
// inline block it fits, else handed over (an inline block switches to the
// heap form; a heap-form one swaps its storage with the scratch's).  Nothing
// of the OCaml heap is read after.
inline void assign_scratch(value dest, mpz_ptr s) {
  if (!is_inline(dest)) {
    mpz_ptr d = heap_mpz(dest);
    size_t before = mpz_alloc_bytes(d);
    mpz_swap(d, s);
    account_growth(before, mpz_alloc_bytes(d));
    trim_scratch(s);
  } else if (abs_size(s->_mp_size) <= mpz_struct_of(dest)->_mp_alloc) {
    store_limbs(dest, s->_mp_d, s->_mp_size);
    trim_scratch(s);
  } else {
    switch_to_heap_form(dest, s);
  }
}

// Assign to `dest` the result of `compute(mpz_ptr result)`, as fresh_integer
// does.  A heap-form destination is written directly (GMP handles a
// destination that is also an operand); an inline one through a scratch,
// and may switch to the heap form: nothing of the OCaml heap is read after.
template <typename Compute>
void assign_integer(value dest, Compute compute) {
  if (!is_inline(dest)) {
    mpz_ptr d = heap_mpz(dest);
    size_t before = mpz_alloc_bytes(d);
    compute(d);
    account_growth(before, mpz_alloc_bytes(d));
    return;
  }
  mpz_ptr s = scratch(0);
  compute(s);
  assign_scratch(dest, s);
}
