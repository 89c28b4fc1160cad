// The memory GMP and MPFR take for a call, measured with counting allocation
// functions, beside the estimate that the primitives check before the call
// (size_limits.h, integer_needs.h, rounded_needs.h).
//
// _needs_measure(name, bits) builds the operands of the case `name` at about
// `bits` bits from a fixed random state, then answers (peak, estimate,
// result bits, estimated result bits): the most bytes allocated at once
// during the call beyond what was allocated before it, the estimate's bytes,
// and the result's size against its estimate (0 for a test or a symbol).  Every allocation of the
// process goes through the counting functions from the first measurement on
// (the test program makes no other GMP numbers).
#include "conversions.h"
#include "integer_needs.h"
#include "rounded_needs.h"

#include <string>

namespace {

// Volatile: the compiler cannot tell that a call into GMP updates them.
volatile size_t live_bytes = 0, peak_bytes = 0;

// Adds to the total before calling malloc, then raises the peak if the new total passes it. The
// peak moves only when memory grows, so frees leave it standing.
void *counted_alloc(size_t n) {
  live_bytes += n;
  if (live_bytes > peak_bytes) peak_bytes = live_bytes;
  return malloc(n);
}
// When a block shrinks, the unsigned difference wraps and the addition still comes out right: from
// 100 to 40 bytes it lowers live_bytes by 60. A block that realloc moves is counted at its new
// size only, not as two copies.
void *counted_realloc(void *p, size_t old_size, size_t new_size) {
  live_bytes += new_size - old_size;
  if (live_bytes > peak_bytes) peak_bytes = live_bytes;
  return realloc(p, new_size);
}
// The size comes from the caller and must be the one the block was counted with, or live_bytes
// drifts for all later measurements. That is why the text cases below free exactly len + 1 bytes.
void counted_free(void *p, size_t n) {
  live_bytes -= n;
  free(p);
}

// Shared by all cases, so a case's operands depend on the cases measured before it in the same
// process. The same sequence of calls gives the same operands.
gmp_randstate_t state;

// Must run before the first GMP number is made: a block taken from the default allocator and
// released through counted_free would subtract bytes that were never added. The flag also keeps a
// later call from restarting the random sequence.
void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  mp_set_memory_functions(counted_alloc, counted_realloc, counted_free);
  gmp_randinit_default(state);
  gmp_randseed_ui(state, 12345);
}

// Peak and estimate are in bytes, the other two in bits. The fields come in the order in which
// measured() fills them and _needs_measure stores them.
struct outcome {
  size_t peak, estimate, bits, estimated_bits;
};

// The peak of run() (which answers its result's bits) against need.
template <class Run>
outcome measured(call_need need, Run run) {
  // The operands exist by now, so their bytes are in the baseline and cancel out: with 1000 bytes
  // live before and a peak of 5000, the call took 4000. Starting the peak at the live total, not
  // at 0, keeps the difference from going below zero when run() allocates nothing.
  size_t before = live_bytes;
  peak_bytes = live_bytes;
  size_t bits = run();
  return {peak_bytes - before, need.bytes, bits, need.result_bits};
}

// A random integer of exactly `bits` bits (at least 2), odd when asked.
struct operand {
  mpz_t z;
  // Draws bits - 1 random bits, then sets the top one, which fixes the length: for 8 bits, a draw
  // from 0 to 127 becomes 128 to 255.
  explicit operand(size_t bits, bool odd = false) {
    mpz_init(z);
    mpz_urandomb(z, state, bits - 1);
    mpz_setbit(z, bits - 1);
    if (odd) mpz_setbit(z, 0);
  }
  ~operand() { mpz_clear(z); }
  operator mpz_srcptr() const { return z; }
};

// Made before the measurement but grown inside it, so the limbs the call stores here count towards
// the peak.
struct result {
  mpz_t z;
  result() { mpz_init(z); }
  ~result() { mpz_clear(z); }
  operator mpz_ptr() { return z; }
  // Exact, since the base is a power of two; a zero counts as 1 bit.
  size_t bits() const { return mpz_sizeinbase(z, 2); }
};

// mpfr_init2 allocates the whole significand at once. A result made before measured() is therefore
// in the baseline, and the peak shows only what the call takes beyond it.
struct rounded {
  mpfr_t x;
  explicit rounded(size_t prec) { mpfr_init2(x, static_cast<mpfr_prec_t>(prec)); }
  ~rounded() { mpfr_clear(x); }
  operator mpfr_ptr() { return x; }
};

// Integer cases: `op` with operands of the shapes below, against its
// need_of estimate.
template <auto op>
outcome two_operands(size_t a_bits, size_t b_bits) {
  // The same `op` selects the estimate and makes the call, so the two cannot get out of step. The
  // estimate is worked out before measured() takes its baseline.
  operand a(a_bits), b(b_bits);
  result r;
  return measured(need_of<op>(a, b), [&] {
    op(r, a, b);
    return r.bits();
  });
}

template <auto op>
outcome one_operand(size_t a_bits) {
  operand a(a_bits);
  result r;
  return measured(need_of<op>(a), [&] {
    op(r, a);
    return r.bits();
  });
}

template <auto op>
outcome with_word(size_t a_bits, unsigned long w) {
  operand a(a_bits);
  result r;
  return measured(need_of<op>(a, w), [&] {
    op(r, a, w);
    return r.bits();
  });
}

template <auto op>
outcome of_word(unsigned long n) {
  result r;
  return measured(need_of<op>(n), [&] {
    op(r, n);
    return r.bits();
  });
}

// Answers the larger of the two results, because call_need.result_bits stands for the largest one.
template <auto op>
outcome two_results(size_t a_bits, size_t b_bits) {
  operand a(a_bits), b(b_bits);
  result q, r;
  return measured(need_of<op>(a, b), [&] {
    op(q, r, a, b);
    return q.bits() > r.bits() ? q.bits() : r.bits();
  });
}

// Rounded-float cases at precision `prec`, operands at the same precision.
// The operand is in [1, 2), or in [0, 1) for the functions defined there.
template <auto op>
outcome rounded_unary(size_t prec) {
  rounded x(prec), r(prec);
  mpfr_urandomb(x, state);
  // acosh needs an argument of at least 1, while asin, acos and atanh are not defined above 1,
  // hence the exception for these three.
  if (op != mpfr_asin && op != mpfr_acos && op != mpfr_atanh) mpfr_add_ui(x, x, 1, MPFR_RNDN);
  return measured(rounded_need<op>(Val_long(prec), static_cast<mpfr_srcptr>(x)), [&] {
    op(r, x, MPFR_RNDN);
    // A rounded result takes the size of its precision whatever its value, so the precision serves
    // as its size.
    return prec;
  });
}

template <auto op>
outcome rounded_binary(size_t prec) {
  rounded x(prec), y(prec), r(prec);
  mpfr_urandomb(x, state);
  mpfr_urandomb(y, state);
  // Keeps y at 1 or more, so that a division never meets a zero divisor.
  mpfr_add_ui(y, y, 1, MPFR_RNDN);
  return measured(rounded_need<op>(Val_long(prec), static_cast<mpfr_srcptr>(x), static_cast<mpfr_srcptr>(y)), [&] {
    op(r, x, y, MPFR_RNDN);
    return prec;
  });
}

template <auto op>
outcome rounded_constant(size_t prec) {
  // MPFR keeps the constants it has computed. Without this, a call at a precision already reached
  // would be answered from the cache and show almost no memory.
  mpfr_free_cache();
  rounded r(prec);
  return measured(rounded_need<op>(Val_long(prec)), [&] {
    op(r, MPFR_RNDN);
    return prec;
  });
}

// A test's or a symbol's answer, kept (GMP declares them pure, so an unused
// answer would let the compiler drop the call); it has no size.
volatile int answer_sink;
size_t answered(int answer) {
  answer_sink = answer;
  return 0;
}

int inverse_ok(mpz_ptr r, mpz_srcptr a, mpz_srcptr m) { return mpz_invert(r, a, m); }

// Tries the names in turn and returns from the first that matches. `n` is a nominal size: most
// cases scale their operands from it so that the result, or the main operand, has about n bits.
outcome measure(const std::string &name, size_t n) {
  // Integers.
  if (name == "mul") return two_operands<mpz_mul>(n, n);
  // The + 2 keeps the short operand at the 2 bits `operand` requires, even when n is below 8.
  if (name == "mul_unbalanced") return two_operands<mpz_mul>(n, n / 8 + 2);
  if (name == "tdiv_q") return two_operands<mpz_tdiv_q>(2 * n, n);
  if (name == "fdiv_qr") return two_results<mpz_fdiv_qr>(2 * n, n);
  if (name == "tdiv_r_small_divisor") return two_operands<mpz_tdiv_r>(n, n / 8 + 2);
  if (name == "mod") return two_operands<mpz_mod>(2 * n, n);
  if (name == "divexact") {
    // The dividend is built as b times c because mpz_divexact is only defined for exact divisions.
    // The product's own scratch is not counted, as measured() restarts the peak.
    operand b(n), c(n);
    result a, r;
    mpz_mul(a, b, c);
    return measured(need_of<mpz_divexact>(a, b), [&] {
      mpz_divexact(r, a, b);
      return r.bits();
    });
  }
  if (name == "gcd") return two_operands<mpz_gcd>(n, n);
  if (name == "lcm") return two_operands<mpz_lcm>(n, n);
  if (name == "gcdext") {
    operand a(n), b(n);
    result g, s, t;
    // The gcd of two random integers is usually short, so the longer cofactor gives the result's
    // size.
    return measured(need_of_gcdext(a, b), [&] {
      mpz_gcdext(g, s, t, a, b);
      return s.bits() > t.bits() ? s.bits() : t.bits();
    });
  }
  if (name == "invert") {
    operand a(n), m(n, true);
    result r;
    return measured(need_of_gcdext(a, m), [&] {
      inverse_ok(r, a, m);
      return r.bits();
    });
  }
  if (name == "sqrt") return one_operand<mpz_sqrt>(2 * n);
  if (name == "sqrtrem") {
    operand a(2 * n);
    result s, r;
    return measured(need_of<mpz_sqrtrem>(a), [&] {
      mpz_sqrtrem(s, r, a);
      return r.bits();
    });
  }
  if (name == "root3") return with_word<mpz_root>(3 * n, 3);
  if (name == "rootrem5") {
    // The remainder outgrows the root here: for n = 1000, a 5000-bit operand has a 1000-bit root
    // and a remainder of up to about 4003 bits.
    operand a(5 * n);
    result s, r;
    return measured(need_of<mpz_rootrem>(a, 5), [&] {
      mpz_rootrem(s, r, a, 5);
      return r.bits();
    });
  }
  if (name == "pow_ui") return with_word<mpz_pow_ui>(61, n / 61);
  if (name == "ui_pow_ui") {
    result r;
    // Each factor of 3 adds about 1.585 bits: n = 1000 gives e = 630, and 3^630 has 999 bits.
    unsigned long e = static_cast<unsigned long>(n / 1.585);
    return measured(need_of<mpz_ui_pow_ui>(3, e), [&] {
      mpz_ui_pow_ui(r, 3, e);
      return r.bits();
    });
  }
  if (name == "powm" || name == "powm_large_base") {
    // The large-base case takes a base about 1024 times as long as the modulus, with a 64-bit
    // exponent, so that reducing the base weighs most.
    operand a(name == "powm" ? n : 64 * n), e(name == "powm" ? n : 64), m(name == "powm" ? n : n / 16 + 2, true);
    result r;
    return measured(need_of<mpz_powm>(a, e, m), [&] {
      mpz_powm(r, a, e, m);
      return r.bits();
    });
  }
  if (name == "powm_ui") {
    operand a(n), m(n, true);
    result r;
    return measured(need_of<mpz_powm_ui>(a, 65537, m), [&] {
      mpz_powm_ui(r, a, 65537, m);
      return r.bits();
    });
  }
  // k! has fewer than k log2(k) bits, so the result stays below n bits: n = 1024 gives 93, and 93!
  // has 479.
  if (name == "fac") return of_word<mpz_fac_ui>(n / (log2(static_cast<double>(n)) + 1));
  if (name == "2fac") return of_word<mpz_2fac_ui>(2 * n / (log2(static_cast<double>(n)) + 1));
  // A Fibonacci number grows by about 0.694 bits per index: n = 1000 gives index 1440, a number of
  // 999 bits.
  if (name == "fib") return of_word<mpz_fib_ui>(static_cast<unsigned long>(n / 0.6943));
  if (name == "lucnum") return of_word<mpz_lucnum_ui>(static_cast<unsigned long>(n / 0.6943) | 1);
  if (name == "primorial") return of_word<mpz_primorial_ui>(static_cast<unsigned long>(n / 1.4427));
  if (name == "bin_uiui") {
    // Choosing a quarter of k gives about 0.8113 bits per unit of k: n = 1000 gives k = 1232, and
    // a result of about 994 bits.
    unsigned long k = static_cast<unsigned long>(n / 0.8113);
    result r;
    return measured(need_of<mpz_bin_uiui>(k, k / 4), [&] {
      mpz_bin_uiui(r, k, k / 4);
      return r.bits();
    });
  }
  if (name == "bin_ui_of_word") {
    unsigned long k = static_cast<unsigned long>(n / 0.8113);
    result a, r;
    mpz_set_ui(a, k);
    return measured(need_of<binomial>(a, k / 4), [&] {
      binomial(r, a, k / 4);
      return r.bits();
    });
  }
  if (name == "bin_ui") {
    operand a(70);  // not a word: GMP's general binomial
    unsigned long k = n / 66;
    result r;
    return measured(need_of<binomial>(a, k), [&] {
      binomial(r, a, k);
      return r.bits();
    });
  }
  if (name == "nextprime") return one_operand<mpz_nextprime>(n);
  if (name == "probab_prime_p") {
    operand a(n, true);
    return measured(need_of<mpz_probab_prime_p>(a, 25), [&] { return answered(mpz_probab_prime_p(a, 25)); });
  }
  if (name == "perfect_power_p" || name == "perfect_power_p_of_power") {
    // A seventh power of n / 7 + 2 bits comes back to about n: for n = 700, a 102-bit base gives
    // at most 714 bits.
    operand b(name == "perfect_power_p" ? n : n / 7 + 2);
    result a;
    if (name == "perfect_power_p")
      mpz_set(a, b);
    else
      mpz_pow_ui(a, b, 7);
    return measured(need_of<mpz_perfect_power_p>(a), [&] { return answered(mpz_perfect_power_p(a)); });
  }
  if (name == "perfect_square_p") {
    operand b(n);
    result a;
    // A true square, so the test cannot stop at a quick residue check and has to go as far as the
    // root.
    mpz_mul(a, b, b);
    return measured(need_of<mpz_perfect_square_p>(a), [&] { return answered(mpz_perfect_square_p(a)); });
  }
  if (name == "remove") {
    // f^8 takes about half of the n bits and c the other half, so the call has eight factors to
    // strip before c is left.
    operand f(n / 16 + 2), c(n / 2);
    result a, r;
    mpz_pow_ui(a, f, 8);
    mpz_mul(a, a, c);
    return measured(need_of<mpz_remove>(a, f), [&] {
      mpz_remove(r, a, f);
      return r.bits();
    });
  }
  if (name == "jacobi") {
    // The Jacobi symbol is defined only for an odd lower argument.
    operand a(n), b(n, true);
    return measured(need_of<mpz_jacobi>(a, b), [&] { return answered(mpz_jacobi(a, b)); });
  }
  if (name == "get_str") {
    operand a(n);
    return measured(text_need(n, 10), [&] {
      // Given a null buffer, GMP allocates the text through the counting functions. The estimate
      // also covers the OCaml copy of the text, which is not made here.
      char *s = mpz_get_str(nullptr, 10, a);
      size_t len = strlen(s);
      void (*gmp_free)(void *, size_t);
      mp_get_memory_functions(nullptr, nullptr, &gmp_free);
      gmp_free(s, len + 1);
      return 8 * len;
    });
  }
  if (name == "set_str") {
    operand a(n);
    char *s = mpz_get_str(nullptr, 10, a);
    size_t len = strlen(s);
    result r;
    // The outcome is kept in a variable because run() reads the text, which can only be freed once
    // the measurement is over.
    outcome o = measured(reading_need(len, 10), [&] {
      mpz_set_str(r, s, 10);
      return r.bits();
    });
    void (*gmp_free)(void *, size_t);
    mp_get_memory_functions(nullptr, nullptr, &gmp_free);
    gmp_free(s, len + 1);
    return o;
  }
  // Rounded floats.
#define ROUNDED1(f) \
  if (name == "fr_" #f) return rounded_unary<mpfr_##f>(n);
// ROUNDED2(add) becomes a test for "fr_add" that returns rounded_binary<mpfr_add>(n). The function
// is a template argument, so each one needs its own line at compile time.
#define ROUNDED2(f) \
  if (name == "fr_" #f) return rounded_binary<mpfr_##f>(n);
  ROUNDED2(add)
  ROUNDED2(sub)
  ROUNDED2(div)
  ROUNDED2(pow)
  ROUNDED2(atan2)
  ROUNDED2(hypot)
  ROUNDED1(sqrt)
  ROUNDED1(cbrt)
  ROUNDED1(exp)
  ROUNDED1(exp2)
  ROUNDED1(expm1)
  ROUNDED1(log)
  ROUNDED1(log2)
  ROUNDED1(log10)
  ROUNDED1(log1p)
  ROUNDED1(sin)
  ROUNDED1(cos)
  ROUNDED1(tan)
  ROUNDED1(asin)
  ROUNDED1(acos)
  ROUNDED1(atan)
  ROUNDED1(sinh)
  ROUNDED1(cosh)
  ROUNDED1(tanh)
  ROUNDED1(asinh)
  ROUNDED1(acosh)
  ROUNDED1(atanh)
  ROUNDED1(rint)
#undef ROUNDED1
#undef ROUNDED2
  if (name == "fr_mul") return rounded_binary<mpfr_mul>(n);
  if (name == "fr_mul_twice_precision") {
    // Operands twice as long as the result: MPFR multiplies them whole, so the scratch follows
    // their length and not the result's precision.
    rounded x(2 * n), y(2 * n), r(n);
    mpfr_urandomb(x, state);
    mpfr_urandomb(y, state);
    return measured(rounded_need<mpfr_mul>(Val_long(n), static_cast<mpfr_srcptr>(x), static_cast<mpfr_srcptr>(y)),
                    [&] {
                      mpfr_mul(r, x, y, MPFR_RNDN);
                      return n;
                    });
  }
  if (name == "const_pi") return rounded_constant<mpfr_const_pi>(n);
  if (name == "const_log2") return rounded_constant<mpfr_const_log2>(n);
  if (name == "const_euler") return rounded_constant<mpfr_const_euler>(n);
  if (name == "fr_set_z") {
    operand a(n);
    rounded r(n);
    return measured(rounded_need<mpfr_set_z>(Val_long(n), static_cast<mpz_srcptr>(a)), [&] {
      mpfr_set_z(r, a, MPFR_RNDN);
      return n;
    });
  }
  if (name == "fr_set_q") {
    operand a(n), b(n);
    mpq_t q;
    mpq_init(q);
    mpz_set(mpq_numref(q), a);
    mpz_set(mpq_denref(q), b);
    rounded r(n);
    outcome o = measured(rounded_need<mpfr_set_q>(Val_long(n), static_cast<mpq_srcptr>(q)), [&] {
      mpfr_set_q(r, q, MPFR_RNDN);
      return n;
    });
    mpq_clear(q);
    return o;
  }
  if (name == "fr_ui_pow") {
    rounded x(n), r(n);
    mpfr_urandomb(x, state);
    return measured(rounded_need<mpfr_ui_pow>(Val_long(n), 3UL, static_cast<mpfr_srcptr>(x)), [&] {
      mpfr_ui_pow(r, 3, x, MPFR_RNDN);
      return n;
    });
  }
  if (name == "fr_get_str") {
    rounded x(n);
    mpfr_urandomb(x, state);
    return measured(text_need(n, 10, float_text_scratch), [&] {
      mpfr_exp_t e;
      // Asking for 0 digits makes MPFR choose enough of them to read the same number back at this
      // precision.
      char *s = mpfr_get_str(nullptr, &e, 10, 0, x, MPFR_RNDN);
      size_t len = strlen(s);
      mpfr_free_str(s);
      return 8 * len;
    });
  }
  // Floats.
  if (name == "f_mul" || name == "f_div" || name == "f_set_q") {
    mpf_t x, y, r;
    mpf_init2(x, n);
    mpf_init2(y, n);
    mpf_init2(r, n);
    mpf_urandomb(x, state, n);
    mpf_urandomb(y, state, n);
    mpf_add_ui(y, y, 1);
    operand a(2 * n), b(2 * n);
    mpq_t q;
    mpq_init(q);
    mpz_set(mpq_numref(q), a);
    mpz_set(mpq_denref(q), b);
    // No operand limbs are added, since GMP truncates operands to the result's precision. With
    // 64-bit limbs, n = 640 gives 13 limbs, which float_need raises to 15, and 15 numbers of 15
    // limbs make 1800 bytes.
    outcome o = measured(float_need(n / limb_bits + 3, 0, float_temporaries), [&] {
      if (name == "f_mul") mpf_mul(r, x, y);
      if (name == "f_div") mpf_div(r, x, y);
      if (name == "f_set_q") mpf_set_q(r, q);
      return n;
    });
    mpq_clear(q);
    mpf_clear(x);
    mpf_clear(y);
    mpf_clear(r);
    return o;
  }
  if (name == "f_get_str") {
    mpf_t x;
    mpf_init2(x, n);
    mpf_urandomb(x, state, n);
    // An mpf number keeps a limb beyond its precision, and its digits appear in the text too,
    // hence the extra limb of bits.
    outcome o = measured(text_need(n + GMP_NUMB_BITS, 10, float_text_scratch), [&] {
      mp_exp_t e;
      char *s = mpf_get_str(nullptr, &e, 10, 0, x);
      size_t len = strlen(s);
      void (*gmp_free)(void *, size_t);
      mp_get_memory_functions(nullptr, nullptr, &gmp_free);
      gmp_free(s, len + 1);
      return 8 * len;
    });
    mpf_clear(x);
    return o;
  }
  // Raises an OCaml exception and does not return, so no outcome is needed here.
  caml_invalid_argument("_needs_measure: no such case");
}

}  // namespace

extern "C" value _needs_measure(value name, value bits) {
  CAMLparam2(name, bits);
  CAMLlocal1(answer);
  set_up();
  // The name is copied into a std::string and the measurement finished before the tuple is
  // allocated, so no pointer into the OCaml heap is held across a collection.
  outcome o = measure(String_val(name), static_cast<size_t>(Long_val(bits)));
  answer = caml_alloc_tuple(4);
  Store_field(answer, 0, Val_long(o.peak));
  Store_field(answer, 1, Val_long(o.estimate));
  Store_field(answer, 2, Val_long(o.bits));
  Store_field(answer, 3, Val_long(o.estimated_bits));
  CAMLreturn(answer);
}
