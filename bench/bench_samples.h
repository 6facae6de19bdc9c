// SPDX-License-Identifier: GPL-3.0-or-later
// The seeded samples of balanced semiprimes that the sieves' benchmarks
// time: Count numbers of Digits digits, or of 167 bits below 10^50 when
// Digits is 0, drawn from a generator seeded by the size, so that every
// run and every benchmark draws the same. GMP only.
#pragma once

#include <gmp.h>

#include <string>
#include <vector>

// A product of two primes near the square root of a random N in [Low,
// High): p below sqrt(High), q = the next prime above a random value of
// [Low / p, High / p).
inline std::string BalancedSemiprime(gmp_randstate_t Random, mpz_srcptr Low, mpz_srcptr High) {
    mpz_t p, q, n, a, b;
    mpz_inits(p, q, n, a, b, nullptr);
    do {
        mpz_sqrt(a, Low);
        mpz_sqrt(b, High);
        mpz_sub(b, b, a);
        mpz_urandomm(p, Random, b);
        mpz_add(p, p, a);
        mpz_nextprime(p, p);
        mpz_cdiv_q(a, Low, p);
        mpz_fdiv_q(b, High, p);
        mpz_sub(b, b, a);
        if (mpz_sgn(b) <= 0) {
            continue;
        }
        mpz_urandomm(q, Random, b);
        mpz_add(q, q, a);
        mpz_nextprime(q, q);
        mpz_mul(n, p, q);
    } while (mpz_cmp(n, Low) < 0 || mpz_cmp(n, High) >= 0 || mpz_cmp(p, q) == 0);
    std::string S(mpz_sizeinbase(n, 10) + 2, '\0');
    mpz_get_str(S.data(), 10, n);
    S.resize(std::char_traits<char>::length(S.c_str()));
    mpz_clears(p, q, n, a, b, nullptr);
    return S;
}

// The sample of a size: Digits digits, or 167 bits (2^166 up to 10^50)
// when Digits is 0.
inline std::vector<std::string> SampleNumbers(int Digits, int Count) {
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, 20261223u + unsigned(Digits));
    mpz_t Low, High;
    mpz_inits(Low, High, nullptr);
    if (Digits > 0) {
        mpz_ui_pow_ui(Low, 10, Digits - 1);
        mpz_ui_pow_ui(High, 10, Digits);
    } else {
        mpz_ui_pow_ui(Low, 2, 166);
        mpz_ui_pow_ui(High, 10, 50);
    }
    std::vector<std::string> Numbers;
    for (int i = 0; i < Count; ++i) {
        Numbers.push_back(BalancedSemiprime(Random, Low, High));
    }
    mpz_clears(Low, High, nullptr);
    gmp_randclear(Random);
    return Numbers;
}
