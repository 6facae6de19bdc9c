// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmp.h>
#include <gtest/gtest.h>

#include "arith/primes.h"
#include "tests/arith/amv_test_util.h"

using arith::test::TMpz;

// The table must be exactly the primes below 65536, in order: walking the
// primes with GMP from 2 must meet every entry, and the prime after the
// last entry must lie beyond 16 bits.
TEST(PrimeTable, HoldsEveryPrimeBelow65536InOrder) {
    TMpz p("2");
    for (int i = 0; i < PrimeCount; ++i) {
        ASSERT_EQ(PrimeTable[i], mpz_get_ui(p.get())) << "entry " << i;
        mpz_nextprime(p.get(), p.get());
    }
    EXPECT_GT(mpz_get_ui(p.get()), 65535u);
}
