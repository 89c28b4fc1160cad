// Sums, differences and products of integers, for both forms of integer
// blocks (integer_forms.h).  Those whose result fits an inline block are
// computed limb by limb: sums and differences of operands of up to three
// limbs, products of up to two (one where the compiler has no double-word
// integer), in registers; results of a few limbs on
// the stack, copied into their block afterwards (so that the
// operands need no roots); larger ones straight into a block allocated at
// the result's bound, with GMP's mpn functions.  An inline destination gets
// the limbs through the stack, so a destination that is also an operand is
// read whole before it is written.  Results too large for an inline block,
// and heap-form destinations, go to mpz_add, mpz_sub and mpz_mul; large
// products run without the runtime lock (below).
#pragma once

#include <utility>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "conversions.h"
#include "integer_needs.h"

extern "C" {
#include <caml/signals.h>
}

inline void copy_limbs(mp_ptr to, mp_srcptr from, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) to[i] = from[i];
}

inline mp_size_t normalized(mp_srcptr limbs, mp_size_t n) {
  while (n > 0 && limbs[n - 1] == 0) n--;
  return n;
}

// Results of at most this many limbs are computed on the stack.
inline constexpr mp_size_t few_limbs = 8;

// Carry and borrow chains written out: at a few limbs a call into GMP costs
// as much as the work.
inline mp_limb_t add_chain(mp_ptr r, mp_srcptr a, mp_size_t an, mp_srcptr b, mp_size_t bn) {
  mp_limb_t carry = 0;
  mp_size_t i = 0;
  for (; i < bn; i++) {
    mp_limb_t t = a[i] + carry;
    carry = t < carry;
    r[i] = t + b[i];
    carry += r[i] < t;
  }
  for (; i < an; i++) {
    r[i] = a[i] + carry;
    carry = r[i] < carry;
  }
  return carry;
}

inline void sub_chain(mp_ptr r, mp_srcptr a, mp_size_t an, mp_srcptr b, mp_size_t bn) {
  mp_limb_t borrow = 0;
  mp_size_t i = 0;
  for (; i < bn; i++) {
    mp_limb_t t = a[i] - borrow;
    borrow = a[i] < borrow;
    r[i] = t - b[i];
    borrow += t < b[i];
  }
  for (; i < an; i++) {
    r[i] = a[i] - borrow;
    borrow = a[i] < borrow;
  }
}

// r := a + b, operands given by their limbs and signed sizes.  r has room
// for max(|as|, |bs|) + 1 limbs and overlaps neither.  Returns r's signed
// size.
__attribute__((always_inline)) inline mp_size_t add_limbs(mp_ptr r, mp_srcptr a, mp_size_t as, mp_srcptr b,
                                                          mp_size_t bs) {
  mp_size_t an = abs_size(as), bn = abs_size(bs);
  if (an < bn) {
    std::swap(a, b);
    std::swap(as, bs);
    std::swap(an, bn);
  }
  if (bn == 0) {
    copy_limbs(r, a, an);
    return as;
  }
  if ((as ^ bs) >= 0) {  // same signs: |a| + |b|
    mp_limb_t carry = an < few_limbs ? add_chain(r, a, an, b, bn) : mpn_add(r, a, an, b, bn);
    r[an] = carry;
    mp_size_t n = an + (carry != 0);
    return as > 0 ? n : -n;
  }
  // Opposite signs: the larger magnitude less the smaller, with its sign.
  int order = an > bn ? 1 : mpn_cmp(a, b, an);
  if (order == 0) return 0;
  if (order < 0) std::swap(a, b);  // an == bn here
  if (an < few_limbs)
    sub_chain(r, a, an, b, bn);
  else
    mpn_sub(r, a, an, b, bn);
  mp_size_t n = normalized(r, an);
  return (order > 0) == (as > 0) ? n : -n;
}

// r := a * b; r has room for |as| + |bs| limbs and overlaps neither.
__attribute__((always_inline)) inline mp_size_t mul_limbs(mp_ptr r, mp_srcptr a, mp_size_t as, mp_srcptr b,
                                                          mp_size_t bs) {
  mp_size_t an = abs_size(as), bn = abs_size(bs);
  if (an < bn) {
    std::swap(a, b);
    std::swap(an, bn);
  }
  if (bn == 0) return 0;
  if (bn == 1)
    r[an] = mpn_mul_1(r, a, an, b[0]);
  else if (a == b && an == bn)
    mpn_sqr(r, a, an);
  else
    mpn_mul(r, a, an, b, bn);
  mp_size_t n = an + bn - (r[an + bn - 1] == 0);
  return (as ^ bs) >= 0 ? n : -n;
}

// The most limbs a sum or a product of x and y can take.
inline mp_size_t sum_bound(mpz_srcptr x, mpz_srcptr y) {
  mp_size_t xn = abs_size(x->_mp_size), yn = abs_size(y->_mp_size);
  return (xn > yn ? xn : yn) + 1;
}
inline mp_size_t product_bound(mpz_srcptr x, mpz_srcptr y) { return abs_size(x->_mp_size) + abs_size(y->_mp_size); }

enum class arith { add, sub, mul };

template <arith kind>
inline mp_size_t result_bound(mpz_srcptr x, mpz_srcptr y) {
  return kind == arith::mul ? product_bound(x, y) : sum_bound(x, y);
}

template <arith kind>
__attribute__((always_inline)) inline mp_size_t small_result(mp_ptr r, mpz_srcptr x, mpz_srcptr y) {
  if (kind == arith::mul) return mul_limbs(r, x->_mp_d, x->_mp_size, y->_mp_d, y->_mp_size);
  return add_limbs(r, x->_mp_d, x->_mp_size, y->_mp_d, kind == arith::sub ? -y->_mp_size : y->_mp_size);
}

// What the call into GMP needs (integer_needs.h); the paths that compute in
// registers or with the carry chains above call no GMP function and skip it.
template <arith kind>
inline call_need arith_need(mpz_srcptr x, mpz_srcptr y) {
  return kind == arith::mul ? need_of<mpz_mul>(x, y) : need_of<mpz_add>(x, y);
}

template <arith kind>
inline void mpz_result(mpz_ptr r, mpz_srcptr x, mpz_srcptr y) {
  if (kind == arith::add)
    mpz_add(r, x, y);
  else if (kind == arith::sub)
    mpz_sub(r, x, y);
  else
    mpz_mul(r, x, y);
}

// Operands of a few limbs: the result in registers, then its block.  The
// sizes and limbs are read straight from the blocks, without a view, and
// each path is a function of its own, so that the dispatch in fresh_arith
// needs no stack frame and each path only the registers it uses.

inline int block_size(value z) { return mpz_struct_of(z)->_mp_size; }
inline mp_srcptr block_limbs(value z) { return is_inline(z) ? inline_limbs(z) : mpz_struct_of(z)->_mp_d; }

// Integers of at most one, two, three limbs.
inline bool one_limb(value z) { return static_cast<unsigned>(block_size(z) + 1) <= 2; }
inline bool two_limbs(value z) { return static_cast<unsigned>(block_size(z) + 2) <= 4; }
inline bool three_limbs(value z) { return static_cast<unsigned>(block_size(z) + 3) <= 6; }

// The magnitude of an integer of at most one limb.  Its first limb can
// always be read: an inline block has room for one, and GMP's storage of an
// integer has at least one limb (a static one for a fresh mpz_init).  It
// may be stale for zero, hence the mask.
__attribute__((always_inline)) inline mp_limb_t one_limb_magnitude(value z) {
  return block_limbs(z)[0] & -static_cast<mp_limb_t>(block_size(z) != 0);
}

// The magnitude of an integer of at most three limbs, least significant
// limb first, zero above its size (the limbs past it are not read: they may
// lie past the block).
struct three_limb_magnitude {
  mp_limb_t l0, l1, l2;
};

__attribute__((always_inline)) inline three_limb_magnitude small_magnitude(value z) {
  mp_srcptr d = block_limbs(z);
  switch (abs_size(block_size(z))) {
    case 0:
      return {0, 0, 0};
    case 1:
      return {d[0], 0, 0};
    case 2:
      return {d[0], d[1], 0};
    default:
      return {d[0], d[1], d[2]};
  }
}

// A fresh integer of magnitude high:low, its block allocated and filled in
// one call (where the mpz structure takes two words): nothing is kept
// across the allocation, so the caller ends in a tail call.
// The mpz structure of an inline integer of magnitude high:low.
inline __mpz_struct two_limb_struct(mp_limb_t low, mp_limb_t high, bool negative) {
  int n = high != 0 ? 2 : low != 0 ? 1 : 0;
  return {high != 0 ? 2 : 1, negative ? -n : n, nullptr};
}

__attribute__((always_inline)) inline value integer_of_two(mp_limb_t low, mp_limb_t high, bool negative) {
  __mpz_struct z = two_limb_struct(low, high, negative);
  int room = z._mp_alloc;
  uintnat words[mpz_words];
  memcpy(words, &z, sizeof z);
  if (room == 1) return calx_alloc_young_filled4(&_calx_custom_z_inline, words[0], words[1], low);
  return calx_alloc_young_filled5(&_calx_custom_z_inline, words[0], words[1], low, high);
}

inline constexpr bool mpz_of_two_words = mpz_words == 2 && sizeof(__mpz_struct) == 2 * sizeof(uintnat);

// A fresh integer of magnitude l3 l2 l1 l0 (most significant first).
__attribute__((always_inline)) inline value integer_of_four(mp_limb_t l0, mp_limb_t l1, mp_limb_t l2, mp_limb_t l3,
                                                            bool negative) {
  if (mpz_of_two_words && (l3 | l2) == 0) return integer_of_two(l0, l1, negative);
  if (mpz_of_two_words && l3 == 0) {
    __mpz_struct z = {3, negative ? -3 : 3, nullptr};
    uintnat words[mpz_words];
    memcpy(words, &z, sizeof z);
    return calx_alloc_young_filled6(&_calx_custom_z_inline, words[0], words[1], l0, l1, l2);
  }
  int n = l3 != 0 ? 4 : l2 != 0 ? 3 : l1 != 0 ? 2 : l0 != 0 ? 1 : 0;
  value r = alloc_inline(n > 0 ? n : 1);
  mp_ptr d = inline_limbs(r);
  d[0] = l0;  // 0 for zero, which GMP's inline functions read
  switch (n) {
    case 4:
      d[3] = l3;
      [[fallthrough]];
    case 3:
      d[2] = l2;
      [[fallthrough]];
    case 2:
      d[1] = l1;
      break;
    default:
      break;
  }
  mpz_struct_of(r)->_mp_size = negative ? -n : n;
  return r;
}

// a + b + carry, or a - b - carry for a difference, and the carry (the
// borrow) out: x86-64's add-with-carry where there is one (a chain of them
// keeps the carry in the flags), else two overflow tests.
template <arith kind>
__attribute__((always_inline)) inline mp_limb_t with_carry(mp_limb_t a, mp_limb_t b, mp_limb_t &carry) {
#if defined(__x86_64__) && GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0
  unsigned long long t;
  unsigned char c = static_cast<unsigned char>(carry);
  carry = kind == arith::sub ? _subborrow_u64(c, a, b, &t) : _addcarry_u64(c, a, b, &t);
  return t;
#else
  mp_limb_t s, t;
  bool c1 = kind == arith::sub ? __builtin_sub_overflow(a, b, &s) : __builtin_add_overflow(a, b, &s);
  bool c2 = kind == arith::sub ? __builtin_sub_overflow(s, carry, &t) : __builtin_add_overflow(s, carry, &t);
  carry = c1 | c2;
  return t;
#endif
}

// One-limb operands: the result's magnitude high:low and its sign.
struct two_limb_result {
  mp_limb_t low, high;
  bool negative;
};

template <arith kind>
__attribute__((always_inline)) inline two_limb_result one_limb_arith(value a, value b) {
  mp_limb_t u = one_limb_magnitude(a), v = one_limb_magnitude(b);
  bool u_negative = block_size(a) < 0;
  bool v_negative = kind == arith::sub ? block_size(b) > 0 : block_size(b) < 0;
  if (kind == arith::mul) {
    mp_limb_t high, low;
#ifdef __SIZEOF_INT128__
    if (GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0) {
      unsigned __int128 p = static_cast<unsigned __int128>(u) * v;
      low = static_cast<mp_limb_t>(p);
      high = static_cast<mp_limb_t>(p >> 64);
    } else
#endif
      high = mpn_mul_1(&low, &u, 1, v);
    return {low, high, u_negative != v_negative};
  }
  if (u_negative == v_negative) {
    mp_limb_t sum = u + v;
    return {sum, sum < u, u_negative};
  }
  return u >= v ? two_limb_result{u - v, 0, u_negative} : two_limb_result{v - u, 0, v_negative};
}

template <arith kind>
__attribute__((noinline)) value one_limb_result(value a, value b) {
  two_limb_result r = one_limb_arith<kind>(a, b);
  return integer_of_four(r.low, r.high, 0, 0, r.negative);
}

// Sums and differences of operands of at most three limbs.  The limbs of
// the carry chain are addressed (by the intrinsics), which would give the
// function a stack canary; they never leave registers.
#if defined(__has_attribute) && __has_attribute(no_stack_protector)
#define CALX_NO_CANARY __attribute__((no_stack_protector))
#else
#define CALX_NO_CANARY
#endif

template <arith kind>
__attribute__((noinline)) CALX_NO_CANARY value three_limb_sum(value a, value b) {
  three_limb_magnitude u = small_magnitude(a), v = small_magnitude(b);
  int as = block_size(a), bs = kind == arith::sub ? -block_size(b) : block_size(b);
  mp_limb_t c = 0;
  if ((as ^ bs) >= 0) {
    constexpr arith add = arith::add;
    mp_limb_t r0 = with_carry<add>(u.l0, v.l0, c), r1 = with_carry<add>(u.l1, v.l1, c);
    mp_limb_t r2 = with_carry<add>(u.l2, v.l2, c);
    return integer_of_four(r0, r1, r2, c, as < 0);
  }
  // Opposite signs: the larger magnitude less the smaller, with its sign.
  bool u_larger = u.l2 != v.l2 ? u.l2 > v.l2 : u.l1 != v.l1 ? u.l1 > v.l1 : u.l0 >= v.l0;
  if (!u_larger) std::swap(u, v);
  constexpr arith sub = arith::sub;
  mp_limb_t r0 = with_carry<sub>(u.l0, v.l0, c), r1 = with_carry<sub>(u.l1, v.l1, c);
  mp_limb_t r2 = with_carry<sub>(u.l2, v.l2, c);
  return integer_of_four(r0, r1, r2, 0, u_larger ? as < 0 : bs < 0);
}

#if defined(__SIZEOF_INT128__) && GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0
// Products of operands of at most two limbs, in 128-bit arithmetic.
using wide_limb = unsigned __int128;

inline bool register_product(value a, value b) { return two_limbs(a) && two_limbs(b); }

template <arith kind>
__attribute__((noinline)) value two_limb_product(value a, value b) {
  three_limb_magnitude u = small_magnitude(a), v = small_magnitude(b);
  wide_limb p00 = static_cast<wide_limb>(u.l0) * v.l0, p01 = static_cast<wide_limb>(u.l0) * v.l1;
  wide_limb p10 = static_cast<wide_limb>(u.l1) * v.l0, p11 = static_cast<wide_limb>(u.l1) * v.l1;
  wide_limb middle = (p00 >> 64) + static_cast<mp_limb_t>(p01) + static_cast<mp_limb_t>(p10);
  wide_limb high = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<mp_limb_t>(p11);
  return integer_of_four(static_cast<mp_limb_t>(p00), static_cast<mp_limb_t>(middle), static_cast<mp_limb_t>(high),
                         static_cast<mp_limb_t>((high >> 64) + (p11 >> 64)), (block_size(a) ^ block_size(b)) < 0);
}
#else
inline bool register_product(value, value) { return false; }
template <arith kind>
inline value two_limb_product(value, value) {
  return Val_unit;
}
#endif

// Whether the operands take one of the paths above, and which.
template <arith kind>
inline bool in_registers(value a, value b) {
  return kind == arith::mul ? register_product(a, b) : three_limbs(a) && three_limbs(b);
}

template <arith kind>
inline value register_result(value a, value b) {
  if (kind == arith::mul) return two_limb_product<kind>(a, b);
  return three_limb_sum<kind>(a, b);
}

// The order of two integers, as mpz_cmp gives it (the difference of the
// sizes where they differ, else -1, 0 or 1), read straight from the blocks:
// first that of two integers of the same size `as`.
inline int compare_same_sizes(value a, value b, int as) {
  mp_srcptr x = block_limbs(a), y = block_limbs(b);
  for (mp_size_t i = abs_size(as); i-- > 0;)
    if (x[i] != y[i]) return (x[i] > y[i]) == (as > 0) ? 1 : -1;
  return 0;
}

inline int compare_integers(value a, value b) {
  int as = block_size(a), bs = block_size(b);
  return as != bs ? as - bs : compare_same_sizes(a, b, as);
}

// ---------------------------------------------------------------------------
// Large products without the runtime lock.  A product of two integers of at
// least 1000 limbs each and 12 000 together takes about a millisecond of
// GMP's time or more: it runs with the runtime released, so that the other
// domains (whose collections need every domain) and the other threads go on
// meanwhile.  The collector may then move every block (a domain's part of a
// collection runs on another thread while it is released), so nothing of
// the OCaml heap is read: such operands are past the inline room, in the
// heap form, so their structures are copied to the stack and their digits,
// in GMP's storage, stay where they are as long as no one changes the
// operands in place (which is not allowed meanwhile); the product goes to a
// scratch integer, and the result is stored once the runtime is back.

inline bool worth_unlocking(mpz_srcptr x, mpz_srcptr y) {
  mp_size_t xn = abs_size(x->_mp_size), yn = abs_size(y->_mp_size);
  return (xn < yn ? xn : yn) >= 1000 && xn + yn >= 12000;
}

// a * b, both heap form and held in roots by the caller, into scratch(0).
// On OCaml 4.x, releasing the runtime may first run a signal handler, which
// may raise: nothing is computed nor changed by then.
inline mpz_ptr unlocked_product(value a, value b) {
  __mpz_struct x = *heap_mpz(a), y = *heap_mpz(b);  // a square keeps one digit pointer
  mpz_ptr s = scratch(0);
  caml_enter_blocking_section();
  mpz_mul(s, &x, &y);
  caml_leave_blocking_section();
  return s;
}

__attribute__((noinline)) inline value inplace_unlocked_product(value dest, value a, value b) {
  CAMLparam3(dest, a, b);
  assign_scratch(dest, unlocked_product(a, b));
  CAMLreturn(Val_unit);
}

// ---------------------------------------------------------------------------

template <arith kind>
__attribute__((noinline)) value fresh_arith_few(value a, value b) {
  mpz_view x(a), y(b);
  if (kind == arith::mul) check_call(arith_need<kind>(x, y));
  mp_limb_t r[few_limbs];
  return integer_of_limbs(r, small_result<kind>(r, x, y));
}

template <arith kind>
__attribute__((noinline)) value fresh_arith_limbs(value a, value b) {
  CAMLparam2(a, b);
  mp_size_t bound;
  {
    mpz_view x(a), y(b);
    check_call(arith_need<kind>(x, y));
    bound = result_bound<kind>(x, y);
    if (kind == arith::mul && worth_unlocking(x, y)) CAMLreturn(integer_of(unlocked_product(a, b)));
    if (bound > inline_max_limbs) CAMLreturn(fresh_integer([&](mpz_ptr r) { mpz_result<kind>(r, x, y); }));
  }
  value r = alloc_inline(bound);
  mpz_view x(a), y(b);  // read again: the allocation may have moved them
  mpz_struct_of(r)->_mp_size = static_cast<int>(small_result<kind>(inline_limbs(r), x, y));
  CAMLreturn(r);
}

// The first path of every sum, difference and product: operands of at most
// one limb, both inline and below 2^(GMP_NUMB_BITS - 2), read as signed
// words whose sum or difference cannot overflow one (a product is checked).
// Its tests come after the sizes' (which every path reads first), folded
// into one branch, and the result goes into its block by a tail call.
inline constexpr int word_value_bits = GMP_NUMB_BITS - 2;

inline bool word_operands(value a, value b) {
  return Custom_ops_val(a) == &_calx_custom_z_inline && Custom_ops_val(b) == &_calx_custom_z_inline &&
         ((inline_limbs(a)[0] | inline_limbs(b)[0]) >> word_value_bits) == 0;
}

// The signed value of an inline block of at most one limb (its limb may be
// stale for zero: the product with the size clears it).
inline intnat word_value(value z) {
  return static_cast<intnat>(inline_limbs(z)[0]) * static_cast<intnat>(block_size(z));
}

// A fresh integer of the signed word w (one limb at most, the most negative
// word included).
__attribute__((always_inline)) inline value integer_of_word(intnat w) {
  mp_limb_t magnitude = w < 0 ? -static_cast<mp_limb_t>(w) : static_cast<mp_limb_t>(w);
  if (!mpz_of_two_words) return integer_of_limb(magnitude, w < 0);
  __mpz_struct z = {1, (w > 0) - (w < 0), nullptr};
  uintnat words[mpz_words];
  memcpy(words, &z, sizeof z);
  return calx_alloc_young_filled4(&_calx_custom_z_inline, words[0], words[1], magnitude);
}

// The sum, difference or product of two word operands into w: false for a
// product that overflows a word.
template <arith kind>
__attribute__((always_inline)) inline bool word_arith(value a, value b, intnat &w) {
  intnat x = word_value(a), y = word_value(b);
  if (kind == arith::add) w = x + y;
  if (kind == arith::sub) w = x - y;
  return kind != arith::mul || !__builtin_mul_overflow(x, y, &w);
}

// The views are made in the callees, so that the paths in registers save
// nothing on the stack; the sizes are read straight from the blocks.
template <arith kind>
__attribute__((always_inline)) inline value fresh_arith(value a, value b) {
  if (one_limb(a) && one_limb(b)) {
    intnat w;
    if (__builtin_expect(word_operands(a, b), 1) && word_arith<kind>(a, b, w)) return integer_of_word(w);
    return one_limb_result<kind>(a, b);
  }
  if (in_registers<kind>(a, b)) return register_result<kind>(a, b);
  if (result_bound<kind>(mpz_struct_of(a), mpz_struct_of(b)) <= few_limbs) return fresh_arith_few<kind>(a, b);
  return fresh_arith_limbs<kind>(a, b);
}

// Results of one-limb operands made in a block that the OCaml caller has
// just allocated, by a primitive bound [@@noalloc] (see make_custom): a
// record of five floats, the size of a two-limb integer where a float, a
// limb and a word are of one size and the mpz structure takes two words
// (elsewhere the general path takes every result).  A result of one limb
// or none takes the block's first four words.  The primitive answers true
// if the block took the result; false, leaving it as it is, for any other
// call, which the general primitive then makes.
inline constexpr bool small_records_fit = plain_headers && mpz_of_two_words && sizeof(double) == sizeof(value);

// The integer of magnitude high:low into the block `r`.
inline void fill_small(value r, mp_limb_t low, mp_limb_t high, bool negative) {
  __mpz_struct z = two_limb_struct(low, high, negative);
  make_custom(r, &_calx_custom_z_inline, 1 + mpz_words + z._mp_alloc);
  *mpz_struct_of(r) = z;
  inline_limbs(r)[0] = low;
  if (high != 0) inline_limbs(r)[1] = high;
}

// Operands of one limb that are not both words, or a product that
// overflows one.
template <arith kind>
__attribute__((noinline)) value one_limb_into(value r, value a, value b) {
  two_limb_result x = one_limb_arith<kind>(a, b);
  fill_small(r, x.low, x.high, x.negative);
  return Val_true;
}

template <arith kind>
__attribute__((always_inline)) inline value small_arith_into(value r, value a, value b) {
  if (!small_records_fit || !(one_limb(a) && one_limb(b))) return Val_false;
  intnat w;
  if (__builtin_expect(word_operands(a, b), 1) && word_arith<kind>(a, b, w)) {
    fill_small(r, w < 0 ? -static_cast<mp_limb_t>(w) : static_cast<mp_limb_t>(w), 0, w < 0);
    return Val_true;
  }
  return one_limb_into<kind>(r, a, b);
}

template <arith kind>
__attribute__((noinline)) void inplace_arith_inline(value dest, mpz_srcptr x, mpz_srcptr y) {
  if (result_bound<kind>(x, y) <= inline_max_limbs) {
    mp_limb_t r[inline_max_limbs];
    store_limbs(dest, r, small_result<kind>(r, x, y));
  } else {
    assign_integer(dest, [&](mpz_ptr r) { mpz_result<kind>(r, x, y); });
  }
}

template <arith kind>
value inplace_arith(value dest, value a, value b) {
  mpz_view x(a), y(b);
  check_call(arith_need<kind>(x, y));
  if (kind == arith::mul && worth_unlocking(x, y)) return inplace_unlocked_product(dest, a, b);
  if (is_inline(dest)) {
    inplace_arith_inline<kind>(dest, x, y);
  } else {
    mpz_ptr d = heap_mpz(dest);
    size_t before = mpz_alloc_bytes(d);
    mpz_result<kind>(d, x, y);
    account_growth(before, mpz_alloc_bytes(d));
  }
  return Val_unit;
}
