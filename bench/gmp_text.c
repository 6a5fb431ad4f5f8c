/* The GMP anchor of bench/compare.sh: the engine's job on long operands done
 * with GMP, text in and text out. Each line of the input file is
 * "mul A B" or "div C B"; for each it prints the CPU seconds of one
 * operation (best of five rounds of `count` repetitions): read the operand
 * texts (mpz_set_str), multiply, or divide C followed by 203 zeros by B as the
 * engine's quotient does, and write the result text (mpz_get_str).
 *
 *   gmp_text FILE COUNT       (cc -O2 gmp_text.c -lgmp; bench/compare.sh builds it) */
#include <gmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double CpuSeconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* in = fopen(argv[1], "r");
  if (!in) return 2;
  const long count = atol(argv[2]);
  static char op[8];
  volatile int exact = 0;
  const size_t capacity = 1 << 20;
  char* a = malloc(capacity + 256);
  char* b = malloc(capacity);
  char* out = malloc(2 * capacity);
  mpz_t x, y, q, r;
  mpz_inits(x, y, q, r, NULL);
  while (fscanf(in, "%7s %1048575s %1048575s", op, a, b) == 3) {
    const int divide = strcmp(op, "div") == 0;
    if (divide) {
      const size_t length = strlen(a);
      memset(a + length, '0', 203);
      a[length + 203] = '\0';
    }
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
      const double start = CpuSeconds();
      for (long i = 0; i < count; ++i) {
        mpz_set_str(x, a, 10);
        mpz_set_str(y, b, 10);
        if (divide) {
          mpz_tdiv_qr(q, r, x, y);
          mpz_get_str(out, 10, q);
          exact = mpz_sgn(r) == 0; /* the engine also learns whether the quotient ended */
        } else {
          mpz_mul(q, x, y);
          mpz_get_str(out, 10, q);
        }
      }
      const double used = (CpuSeconds() - start) / (double)count;
      if (used < best) best = used;
    }
    printf("%s %zu %.9f\n", op, strlen(b), best);
  }
  (void)exact;
  return 0;
}
