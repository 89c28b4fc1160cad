// The pidigits example's algorithm written directly on GMP, with the same
// calls in the same order (mul_ui, add, tdiv_q, sub, compare), as the
// reference for the benchmark.  Usage: pidigits_gmp N
#include <gmp.h>
#include <cstdio>
#include <cstdlib>

namespace {

mpz_t num, acc, den, tmp1, tmp2;

unsigned long extract_digit(unsigned long nth) {
  mpz_mul_ui(tmp1, num, nth);
  mpz_add(tmp2, tmp1, acc);
  mpz_tdiv_q(tmp1, tmp2, den);
  return mpz_get_ui(tmp1);
}

void eliminate_digit(unsigned long d) {
  mpz_mul_ui(tmp1, den, d);
  mpz_sub(acc, acc, tmp1);
  mpz_mul_ui(acc, acc, 10);
  mpz_mul_ui(num, num, 10);
}

void next_term(unsigned long k) {
  unsigned long k2 = 2 * k + 1;
  mpz_mul_ui(tmp1, num, 2);
  mpz_add(acc, acc, tmp1);
  mpz_mul_ui(acc, acc, k2);
  mpz_mul_ui(den, den, k2);
  mpz_mul_ui(num, num, k);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pidigits_gmp N\n");
    return 2;
  }
  long n = std::atol(argv[1]);
  mpz_init_set_ui(num, 1);
  mpz_init_set_ui(acc, 0);
  mpz_init_set_ui(den, 1);
  mpz_init(tmp1);
  mpz_init(tmp2);
  long printed = 0;
  for (unsigned long k = 1; printed < n; k++) {
    next_term(k);
    if (mpz_cmp(num, acc) > 0) continue;
    unsigned long d = extract_digit(3);
    if (d != extract_digit(4)) continue;
    std::putchar('0' + static_cast<int>(d));
    if (++printed % 10 == 0) std::printf("\t:%ld\n", printed);
    eliminate_digit(d);
  }
  if (n % 10 != 0) std::printf("%*s\t:%ld\n", static_cast<int>(10 - n % 10), "", n);
  return 0;
}
