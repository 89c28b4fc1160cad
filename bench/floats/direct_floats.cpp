// The reference loops of the float benchmark: each operation called on MPFR
// or GMP directly, with a fresh number per result (init at the precision,
// the operation, clear, at every iteration) or with one number reused.
#include <gmp.h>
#include <mpfr.h>
#include <time.h>

#include <caml/alloc.h>
#include <caml/memory.h>
#include <caml/mlvalues.h>

namespace {

double now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Operation codes, in the order of the OCaml variant [Bench_floats.op].
enum Op { fr_add, fr_mul, fr_sqrt, f_add };

void fr_op(int op, mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
  switch (op) {
    case fr_add:
      mpfr_add(r, a, b, MPFR_RNDN);
      break;
    case fr_mul:
      mpfr_mul(r, a, b, MPFR_RNDN);
      break;
    default:
      mpfr_sqrt(r, a, MPFR_RNDN);
      break;
  }
}

// Nanoseconds per operation over `n` iterations of `op(result)`: into a
// fresh number per result (`init`, then `clear`), or into one reused.
template <typename Number, typename Init, typename Op, typename Clear>
double time_loop(bool fresh, Init init, Op op, Clear clear, long n) {
  Number dest;
  init(&dest);
  double start = now_ns();
  if (fresh) {
    for (long i = 0; i < n; i++) {
      Number r;
      init(&r);
      op(&r);
      clear(&r);
    }
  } else {
    for (long i = 0; i < n; i++) op(&dest);
  }
  double elapsed = now_ns() - start;
  clear(&dest);
  return elapsed / static_cast<double>(n);
}

double time_mpfr(int op, bool fresh, mpfr_prec_t prec, mpfr_srcptr a, mpfr_srcptr b, long n) {
  return time_loop<__mpfr_struct>(
      fresh, [=](mpfr_ptr r) { mpfr_init2(r, prec); }, [=](mpfr_ptr r) { fr_op(op, r, a, b); }, mpfr_clear, n);
}

double time_mpf(bool fresh, mp_bitcnt_t prec, mpf_srcptr a, mpf_srcptr b, long n) {
  return time_loop<__mpf_struct>(
      fresh, [=](mpf_ptr r) { mpf_init2(r, prec); }, [=](mpf_ptr r) { mpf_add(r, a, b); }, mpf_clear, n);
}

}  // namespace

extern "C" value bench_now_ns(value unit) {
  (void)unit;
  return caml_copy_double(now_ns());
}

// op, fresh, the precision, the operands a and b as integers in base 16
// (the same operands the OCaml side makes), iterations -> ns per operation.
extern "C" value bench_direct_floats(value op, value fresh, value prec, value a_hex, value b_hex, value n) {
  CAMLparam5(op, fresh, prec, a_hex, b_hex);
  CAMLxparam1(n);
  mpz_t za, zb;
  mpz_init_set_str(za, String_val(a_hex), 16);
  mpz_init_set_str(zb, String_val(b_hex), 16);
  double ns;
  if (Int_val(op) == f_add) {
    mpf_t a, b;
    mpf_init2(a, Long_val(prec));
    mpf_init2(b, Long_val(prec));
    mpf_set_z(a, za);
    mpf_set_z(b, zb);
    ns = time_mpf(Bool_val(fresh), Long_val(prec), a, b, Long_val(n));
    mpf_clear(a);
    mpf_clear(b);
  } else {
    mpfr_t a, b;
    mpfr_init2(a, Long_val(prec));
    mpfr_init2(b, Long_val(prec));
    mpfr_set_z(a, za, MPFR_RNDN);
    mpfr_set_z(b, zb, MPFR_RNDN);
    ns = time_mpfr(Int_val(op), Bool_val(fresh), Long_val(prec), a, b, Long_val(n));
    mpfr_clear(a);
    mpfr_clear(b);
  }
  mpz_clear(za);
  mpz_clear(zb);
  CAMLreturn(caml_copy_double(ns));
}

extern "C" value bench_direct_floats_bytecode(value *argv, int argc) {
  (void)argc;
  return bench_direct_floats(argv[0], argv[1], argv[2], argv[3], argv[4], argv[5]);
}
