// SPDX-License-Identifier: GPL-3.0-or-later
// Semiprimes of a given size for the multiple-polynomial sieve's tests and
// benchmarks, drawn with GMP from a generator the caller seeds.
#pragma once

#include <gmp.h>

#include <string>

#include "tests/arith/mpz_util.h"

namespace siqs::test {

// A product of two primes of exactly Bits bits, each above 65537 and of
// about Bits / 2 bits.
inline std::string Semiprime(gmp_randstate_t Random, int Bits) {
    arith::test::TMpz p, q, n;
    do {
        mpz_urandomb(p, Random, Bits / 2);
        mpz_setbit(p, Bits / 2 - 1);
        mpz_nextprime(p, p);
        mpz_urandomb(q, Random, Bits - Bits / 2);
        mpz_setbit(q, Bits - Bits / 2 - 1);
        mpz_nextprime(q, q);
        mpz_mul(n, p, q);
    } while (int(mpz_sizeinbase(n, 2)) != Bits || mpz_cmp_ui(p, 65537) < 0 ||
             mpz_cmp_ui(q, 65537) < 0 || mpz_cmp(p, q) == 0);
    return n.str();
}

}  // namespace siqs::test
