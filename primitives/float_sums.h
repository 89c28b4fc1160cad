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

// The sum of rp[0..un) and vp[0..vn) into rp[0..un), un >= vn, as mpn_add;
// answers the carry out of the top.
inline mp_limb_t add_limbs(mp_limb_t *rp, const mp_limb_t *up, mp_size_t un, const mp_limb_t *vp, mp_size_t vn) {
  mp_limb_t carry = vn == 0 ? 0 : mpn_add_n(rp, up, vp, vn);
  for (mp_size_t i = vn; i < un; i++) {
    mp_limb_t x = up[i] + carry;
    carry = x < carry;
    rp[i] = x;
  }
  return carry;
}

// The sum of the magnitudes of u and v, non-zero, at the precision field
// `prec`, as mpf_add makes it: of the operand with the larger exponent, U,
// at most `prec` limbs from the top are kept, and of the other, V, those
// within `prec` limbs of U's top; the kept parts are added exactly, and a
// carry out of the top makes one limb more.  `size` limbs and the exponent
// `exp` before that carry.
class sum_layout {
 public:
  sum_layout(mp_size_t prec, mpf_srcptr u, mpf_srcptr v) {
    if (u->_mp_exp < v->_mp_exp) {
      mpf_srcptr t = u;
      u = v;
      v = t;
    }
    usize_ = u->_mp_size < 0 ? -u->_mp_size : u->_mp_size;
    vsize_ = v->_mp_size < 0 ? -v->_mp_size : v->_mp_size;
    up_ = u->_mp_d;
    vp_ = v->_mp_d;
    exp = u->_mp_exp;
    gap_ = u->_mp_exp - v->_mp_exp;
    if (usize_ > prec) {
      up_ += usize_ - prec;
      usize_ = prec;
    }
    if (vsize_ + gap_ > prec) {
      vp_ += vsize_ + gap_ - prec;
      vsize_ = prec - gap_;
    }
    // With a gap of `prec` limbs or more, nothing of V is kept.
    v_kept_ = gap_ < prec;
    size = !v_kept_ ? usize_ : usize_ > gap_ && vsize_ + gap_ <= usize_ ? usize_ : vsize_ + gap_;
  }

  // Writes the sum into rp (size + 1 limbs, the last the carry); answers
  // the carry.
  __attribute__((always_inline)) mp_limb_t write(mp_limb_t *rp) const {
    mp_limb_t carry = 0;
    if (!v_kept_) {
      copy_limbs(rp, up_, usize_);
    } else if (usize_ > gap_) {
      if (vsize_ + gap_ <= usize_) {
        // V ends within U: U's limbs below V, then the sum.
        mp_size_t low = usize_ - gap_ - vsize_;
        copy_limbs(rp, up_, low);
        carry = add_limbs(rp + low, up_ + low, usize_ - low, vp_, vsize_);
      } else {
        // V reaches below U: V's limbs below U, then the sum.
        mp_size_t low = vsize_ + gap_ - usize_;
        copy_limbs(rp, vp_, low);
        carry = add_limbs(rp + low, up_, usize_, vp_ + low, usize_ - gap_);
      }
    } else {
      // V lies wholly below U: V, zero limbs up to U, U.
      mp_size_t low = vsize_ + gap_ - usize_;
      copy_limbs(rp, vp_, vsize_);
      for (mp_size_t i = vsize_; i < low; i++) rp[i] = 0;
      copy_limbs(rp + low, up_, usize_);
    }
    rp[size] = carry;
    return carry;
  }

  mp_size_t size;
  mp_exp_t exp;

 private:
  const mp_limb_t *up_, *vp_;
  mp_size_t usize_, vsize_, gap_;
  bool v_kept_;
};

// r = u + v for u and v non-zero of one sign (`negative` tells which), at
// r's precision field, into r's limbs (room for the field and one more),
// which overlap neither operand's.
inline void add_magnitudes(mpf_ptr r, mpf_srcptr u, mpf_srcptr v, bool negative) {
  sum_layout sum(r->_mp_prec, u, v);
  mp_limb_t carry = sum.write(r->_mp_d);
  mp_size_t size = sum.size + static_cast<mp_size_t>(carry);
  r->_mp_size = static_cast<int>(negative ? -size : size);
  r->_mp_exp = sum.exp + static_cast<mp_exp_t>(carry);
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
