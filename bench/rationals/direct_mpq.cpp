// The reference loops of the rational benchmark: GMP's mpq functions called
// directly over a table of operands, with a fresh mpq_t per result
// (mpq_init, the operation, mpq_clear at every iteration) or into one
// reused mpq_t.
#include <gmp.h>
#include <time.h>

#include <vector>

#include <caml/alloc.h>
#include <caml/memory.h>
#include <caml/mlvalues.h>

namespace {

double now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Operation codes, in the order of the OCaml variant [Bench_rationals.op].
enum Op { add, mul, neg, inv };

template <bool fresh>
double time_loop(int op, const std::vector<__mpq_struct> &a, long n) {
  size_t mask = a.size() - 1;  // a power of two
  mpq_t dest;
  mpq_init(dest);
  double start = now_ns();
  for (long k = 0; k < n; k++) {
    size_t i = static_cast<size_t>(k) & mask;
    mpq_ptr r = dest;
    mpq_t t;
    if (fresh) {
      mpq_init(t);
      r = t;
    }
    if (op == add)
      mpq_add(r, &a[i], &a[(i + 1) & mask]);
    else if (op == mul)
      mpq_mul(r, &a[i], &a[(i + 1) & mask]);
    else if (op == neg)
      mpq_neg(r, &a[i]);
    else
      mpq_inv(r, &a[i]);
    if (fresh) mpq_clear(t);
  }
  double elapsed = now_ns() - start;
  mpq_clear(dest);
  return elapsed / static_cast<double>(n);
}

}  // namespace

extern "C" value bench_now_ns(value unit) {
  (void)unit;
  return caml_copy_double(now_ns());
}

// op, fresh, the operands as an array of "num/den" base-16 texts (a power
// of two of them), iterations -> nanoseconds per operation.
extern "C" value bench_direct_mpq(value op, value fresh, value texts, value n) {
  CAMLparam4(op, fresh, texts, n);
  std::vector<__mpq_struct> a(Wosize_val(texts));
  for (size_t i = 0; i < a.size(); i++) {
    mpq_init(&a[i]);
    mpq_set_str(&a[i], String_val(Field(texts, i)), 16);
  }
  double ns =
      Bool_val(fresh) ? time_loop<true>(Int_val(op), a, Long_val(n)) : time_loop<false>(Int_val(op), a, Long_val(n));
  for (auto &q : a) mpq_clear(&q);
  CAMLreturn(caml_copy_double(ns));
}
