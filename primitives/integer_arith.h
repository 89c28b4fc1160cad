// Sums, differences and products of integers, for both forms of integer
// blocks (integer_forms.h).  Those whose result fits an inline block are
// computed limb by limb: operands of one or two limbs in registers (one
// where the compiler has no double-word integer); results of a few limbs on
// the stack, copied into their block afterwards (so that the
// operands need no roots); larger ones straight into a block allocated at
// the result's bound, with GMP's mpn functions.  An inline destination gets
// the limbs through the stack, so a destination that is also an operand is
// read whole before it is written.  Results too large for an inline block,
// and heap-form destinations, go to mpz_add, mpz_sub and mpz_mul; large
// products run without the runtime lock (below).
#pragma once

#include <utility>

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

// One-limb operands: the result in registers, then its block.  Here and for
// two limbs the operands' limbs are read straight from their blocks, without
// a view.
inline bool one_limb(value z) { return static_cast<unsigned>(mpz_struct_of(z)->_mp_size + 1) <= 2; }

// The magnitude of an integer of at most one limb.
inline mp_limb_t one_limb_magnitude(value z) {
  if (mpz_struct_of(z)->_mp_size == 0) return 0;
  return is_inline(z) ? inline_limbs(z)[0] : mpz_struct_of(z)->_mp_d[0];
}

// A fresh integer of magnitude high * 2^64 + low.
inline value integer_of_two_limbs(mp_limb_t low, mp_limb_t high, bool negative) {
  if (high == 0) return integer_of_limb(low, negative);
  value r = alloc_inline(2);
  inline_limbs(r)[0] = low;
  inline_limbs(r)[1] = high;
  mpz_struct_of(r)->_mp_size = negative ? -2 : 2;
  return r;
}

template <arith kind>
inline value one_limb_result(value a, value b) {
  mp_limb_t u = one_limb_magnitude(a), v = one_limb_magnitude(b);
  bool u_negative = mpz_struct_of(a)->_mp_size < 0;
  bool v_negative = kind == arith::sub ? mpz_struct_of(b)->_mp_size > 0 : mpz_struct_of(b)->_mp_size < 0;
  if (kind == arith::mul) {
    mp_limb_t r[2];
#ifdef __SIZEOF_INT128__
    if (GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0) {
      unsigned __int128 p = static_cast<unsigned __int128>(u) * v;
      r[0] = static_cast<mp_limb_t>(p);
      r[1] = static_cast<mp_limb_t>(p >> 64);
    } else
#endif
      r[1] = mpn_mul_1(r, &u, 1, v);
    return integer_of_two_limbs(r[0], r[1], u_negative != v_negative);
  }
  if (u_negative == v_negative) return integer_of_two_limbs(u + v, u + v < u, u_negative);
  return u >= v ? integer_of_limb(u - v, u_negative) : integer_of_limb(v - u, v_negative);
}

#if defined(__SIZEOF_INT128__) && GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0
// Operands of at most two limbs: the result in registers, then its block.
using wide_limb = unsigned __int128;

inline bool register_sized(value z) { return static_cast<unsigned>(mpz_struct_of(z)->_mp_size + 2) <= 4; }

// The magnitude of an integer of at most two limbs.
inline wide_limb magnitude_of(value z) {
  mp_srcptr d = is_inline(z) ? inline_limbs(z) : mpz_struct_of(z)->_mp_d;
  switch (abs_size(mpz_struct_of(z)->_mp_size)) {
    case 0:
      return 0;
    case 1:
      return d[0];
    default:
      return static_cast<wide_limb>(d[1]) << 64 | d[0];
  }
}

// A fresh integer of magnitude limbs[0..3] (least significant first).
inline value integer_of_wide(const mp_limb_t *limbs, mp_size_t n, bool negative) {
  n = normalized(limbs, n);
  return integer_of_limbs(limbs, negative ? -n : n);
}

template <arith kind>
inline value register_result(value a, value b) {
  wide_limb u = magnitude_of(a), v = magnitude_of(b);
  bool u_negative = mpz_struct_of(a)->_mp_size < 0;
  bool v_negative = kind == arith::sub ? mpz_struct_of(b)->_mp_size > 0 : mpz_struct_of(b)->_mp_size < 0;
  mp_limb_t r[4];
  if (kind == arith::mul) {
    mp_limb_t u0 = static_cast<mp_limb_t>(u), u1 = static_cast<mp_limb_t>(u >> 64);
    mp_limb_t v0 = static_cast<mp_limb_t>(v), v1 = static_cast<mp_limb_t>(v >> 64);
    wide_limb p00 = static_cast<wide_limb>(u0) * v0, p01 = static_cast<wide_limb>(u0) * v1;
    wide_limb p10 = static_cast<wide_limb>(u1) * v0, p11 = static_cast<wide_limb>(u1) * v1;
    wide_limb middle = (p00 >> 64) + static_cast<mp_limb_t>(p01) + static_cast<mp_limb_t>(p10);
    wide_limb high = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<mp_limb_t>(p11);
    r[0] = static_cast<mp_limb_t>(p00);
    r[1] = static_cast<mp_limb_t>(middle);
    r[2] = static_cast<mp_limb_t>(high);
    r[3] = static_cast<mp_limb_t>((high >> 64) + (p11 >> 64));
    return integer_of_wide(r, 4, u_negative != v_negative);
  }
  wide_limb m;
  bool negative;
  if (u_negative == v_negative) {
    m = u + v;
    r[2] = m < u;
    negative = u_negative;
  } else {
    m = u >= v ? u - v : v - u;
    r[2] = 0;
    negative = u >= v ? u_negative : v_negative;
  }
  r[0] = static_cast<mp_limb_t>(m);
  r[1] = static_cast<mp_limb_t>(m >> 64);
  return integer_of_wide(r, 3, negative);
}
#else
inline bool register_sized(value) { return false; }
template <arith kind>
inline value register_result(value, value) {
  return Val_unit;
}
#endif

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

// The views are made in the callees, so that the paths in registers save
// nothing on the stack; the sizes are read straight from the blocks.
template <arith kind>
value fresh_arith(value a, value b) {
  if (one_limb(a) && one_limb(b)) return one_limb_result<kind>(a, b);
  if (register_sized(a) && register_sized(b)) return register_result<kind>(a, b);
  if (result_bound<kind>(mpz_struct_of(a), mpz_struct_of(b)) <= few_limbs) return fresh_arith_few<kind>(a, b);
  return fresh_arith_limbs<kind>(a, b);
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
