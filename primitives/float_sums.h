// Sums and differences of GMP floats whose magnitudes add: limb for limb the
// float that mpf_add makes (the same limbs kept, the same truncation, the
// same size and exponent), written straight into the result's limbs rather
// than through a temporary, and without mpf_add's general dispatch.  Zero
// operands and magnitudes that subtract are left to mpf_add and mpf_sub.
#pragma once

#include <gmp.h>

namespace float_sums {

inline void copy_limbs(mp_limb_t *to, const mp_limb_t *from, mp_size_t n) {
  for (mp_size_t i = 0; i < n; i++) to[i] = from[i];
}

// r = u + v for u and v non-zero of one sign, at r's precision field, into
// r's limbs (room for the field and one more), which overlap neither
// operand's.  As mpf_add: of the operand with the larger exponent, U, at
// most `prec` limbs from the top are kept, and of the other, V, those
// within `prec` limbs of U's top; the kept parts are added exactly, and a
// carry out of the top makes one limb more.
inline void add_magnitudes(mpf_ptr r, mpf_srcptr u, mpf_srcptr v, bool negative) {
  if (u->_mp_exp < v->_mp_exp) {
    mpf_srcptr t = u;
    u = v;
    v = t;
  }
  mp_size_t usize = u->_mp_size < 0 ? -u->_mp_size : u->_mp_size;
  mp_size_t vsize = v->_mp_size < 0 ? -v->_mp_size : v->_mp_size;
  const mp_limb_t *up = u->_mp_d, *vp = v->_mp_d;
  mp_limb_t *rp = r->_mp_d;
  mp_size_t prec = r->_mp_prec;
  mp_exp_t exp = u->_mp_exp;
  // How many limbs V's top lies below U's.
  mp_size_t gap = u->_mp_exp - v->_mp_exp;
  if (usize > prec) {
    up += usize - prec;
    usize = prec;
  }
  if (vsize + gap > prec) {
    vp += vsize + gap - prec;
    vsize = prec - gap;
  }
  mp_size_t rsize;
  if (gap >= prec) {
    // Nothing of V is kept.
    copy_limbs(rp, up, usize);
    rsize = usize;
  } else {
    mp_limb_t carry = 0;
    if (usize > gap) {
      if (vsize + gap <= usize) {
        // V ends within U: U's limbs below V, then the sum.
        mp_size_t low = usize - gap - vsize;
        copy_limbs(rp, up, low);
        carry = mpn_add(rp + low, up + low, usize - low, vp, vsize);
        rsize = usize;
      } else {
        // V reaches below U: V's limbs below U, then the sum.
        mp_size_t low = vsize + gap - usize;
        copy_limbs(rp, vp, low);
        carry = mpn_add(rp + low, up, usize, vp + low, usize - gap);
        rsize = vsize + gap;
      }
    } else {
      // V lies wholly below U: V, zero limbs up to U, U.
      mp_size_t low = vsize + gap - usize;
      copy_limbs(rp, vp, vsize);
      for (mp_size_t i = vsize; i < low; i++) rp[i] = 0;
      copy_limbs(rp + low, up, usize);
      rsize = low + usize;
    }
    rp[rsize] = carry;
    rsize += static_cast<mp_size_t>(carry);
    exp += static_cast<mp_exp_t>(carry);
  }
  r->_mp_size = static_cast<int>(negative ? -rsize : rsize);
  r->_mp_exp = exp;
}

}  // namespace float_sums

// mpf_add and mpf_sub, for a result that overlaps neither operand.
inline void float_add(mpf_ptr r, mpf_srcptr u, mpf_srcptr v) {
  if (u->_mp_size != 0 && v->_mp_size != 0 && (u->_mp_size ^ v->_mp_size) >= 0)
    return float_sums::add_magnitudes(r, u, v, u->_mp_size < 0);
  mpf_add(r, u, v);
}

inline void float_sub(mpf_ptr r, mpf_srcptr u, mpf_srcptr v) {
  if (u->_mp_size != 0 && v->_mp_size != 0 && (u->_mp_size ^ v->_mp_size) < 0)
    return float_sums::add_magnitudes(r, u, v, u->_mp_size < 0);
  mpf_sub(r, u, v);
}
