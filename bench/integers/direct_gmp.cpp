// The reference loops of the integer benchmark: each operation called on GMP
// directly, with a fresh mpz_t per result (mpz_init, the operation,
// mpz_clear at every iteration), and the clock every loop is timed with.
#include <gmp.h>
#include <string.h>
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

void release_text(char *text) {
  void (*gmp_free)(void *, size_t);
  mp_get_memory_functions(nullptr, nullptr, &gmp_free);
  gmp_free(text, strlen(text) + 1);
}

// Operation codes, in the order of the OCaml variant [Bench_integers.op].
enum Op { add, mul, add_in_place, to_string };

// Nanoseconds per operation over `n` iterations.
double time_loop(int op, mpz_srcptr a, mpz_srcptr b, long n) {
  mpz_t dest;
  mpz_init(dest);
  double start = now_ns();
  switch (op) {
    case add:
      for (long i = 0; i < n; i++) {
        mpz_t r;
        mpz_init(r);
        mpz_add(r, a, b);
        mpz_clear(r);
      }
      break;
    case mul:
      for (long i = 0; i < n; i++) {
        mpz_t r;
        mpz_init(r);
        mpz_mul(r, a, b);
        mpz_clear(r);
      }
      break;
    case add_in_place:  // the twin of Z2.add: one destination, reused
      for (long i = 0; i < n; i++) mpz_add(dest, a, b);
      break;
    case to_string:
      for (long i = 0; i < n; i++) release_text(mpz_get_str(nullptr, 10, a));
      break;
  }
  double elapsed = now_ns() - start;
  mpz_clear(dest);
  return elapsed / static_cast<double>(n);
}

}  // namespace

extern "C" value bench_now_ns(value unit) {
  (void)unit;
  return caml_copy_double(now_ns());
}

// op, a and b as base-16 texts, iterations -> nanoseconds per operation.
extern "C" value bench_direct_gmp(value op, value a_hex, value b_hex, value n) {
  CAMLparam4(op, a_hex, b_hex, n);
  mpz_t a, b;
  mpz_init_set_str(a, String_val(a_hex), 16);
  mpz_init_set_str(b, String_val(b_hex), 16);
  double ns = time_loop(Int_val(op), a, b, Long_val(n));
  mpz_clear(a);
  mpz_clear(b);
  CAMLreturn(caml_copy_double(ns));
}
