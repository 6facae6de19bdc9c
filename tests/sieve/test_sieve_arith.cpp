// SPDX-License-Identifier: GPL-3.0-or-later
// The sieves' shared word arithmetic against GMP and plain division (the
// inverse modulo a prime, the reduction without division, the inverse
// modulo 2^128, exact division), and the gcd's acceptance with squarefree
// multipliers of several primes, as the multiple-polynomial sieve takes
// them.
#include <gtest/gtest.h>

#include "arith/primes.h"
#include "sieve/sievearith.h"
#include "sieve/squareroot.h"
#include "tests/arith/amv_test_util.h"

using namespace sieve;
using arith::test::FromMpz;
using arith::test::TMpz;

namespace {

TEST(SieveWordArithmetic, InverseModuloEveryPrimeOfTheTable) {
    for (int j = 1; j < PrimeCount; ++j) {
        const uint32_t p = PrimeTable[j];
        for (uint32_t a : {1u, 2u, p / 2, p - 2, p - 1, 12345u % p, 65535u % p}) {
            if (a == 0) {
                continue;
            }
            const uint32_t Inverse = WordInverse(a, p);
            ASSERT_LT(Inverse, p);
            ASSERT_EQ(uint64_t(a) * Inverse % p, 1u) << a << " mod " << p;
        }
    }
}

TEST(SieveWordArithmetic, ReductionWithoutDivision) {
    for (int j = 0; j < PrimeCount; j += 7) {
        const uint32_t p = PrimeTable[j];
        const TWordModulus m(p);
        for (uint32_t x : {0u, 1u, p - 1, p, p + 1, 0xFFFFFFFFu, 0x80000000u,
                           4000000007u % 0xFFFFFFFFu, (p - 1) * (p - 1)}) {
            ASSERT_EQ(m.Mod(x), x % p) << x << " mod " << p;
        }
        ASSERT_EQ(m.Mul(p - 1, p - 2), uint64_t(p - 1) * (p - 2) % p);
    }
}

TEST(SieveWordArithmetic, InverseModulo2e128AndExactDivision) {
    for (u128 v : {u128(1), u128(3), u128(65521), (u128(1) << 90) + 1, ~u128(0)}) {
        EXPECT_EQ(v * InverseMod2e128(v), u128(1));
    }
    const TExactDivisor Seven(7);
    EXPECT_TRUE(Seven.Divides(u128(7) << 100));
    EXPECT_FALSE(Seven.Divides((u128(7) << 100) + 1));
    EXPECT_EQ((u128(7) << 100) * Seven.Inv, u128(1) << 100);
}

// P = gcd(X - Y, kN) mod kN for N = 1000003 * 1000033 and k = 3 * 5 * 7:
// the primes of k leave P, and what is left is accepted when it is a
// proper factor of N.
struct TGcdCase {
    const char* Name;
    const char* P;
    bool Accepted;
    const char* Factor;
};

class SieveAcceptGcd : public ::testing::TestWithParam<TGcdCase> {
protected:
    static void SetUpTestSuite() { AmvInit(); }
};

TEST_P(SieveAcceptGcd, TakesTheMultipliersPrimesOut) {
    const char* N = "1000036000099";  // 1000003 * 1000033
    TNumberHolder KN, P;
    FromMpz(KN, TMpz(N));
    NumMulWord(KN, 105);
    FromMpz(P, TMpz(GetParam().P));
    ASSERT_EQ(AcceptGcd(KN, 105, P), GetParam().Accepted);
    if (GetParam().Accepted) {
        EXPECT_EQ(TMpz(P).str(), GetParam().Factor);
        EXPECT_EQ(TMpz(KN).str(), N);  // KN holds N
    } else {
        TMpz kn;
        mpz_mul_ui(kn, TMpz(N), 105);
        EXPECT_EQ(TMpz(KN).str(), kn.str());  // kN again
    }
}

const TGcdCase GcdCases[] = {
    {"Zero", "0", false, ""},
    {"One", "1", false, ""},
    {"AllOfK", "105", false, ""},
    {"PrimesOfKOnly", "35", false, ""},
    {"FactorAlone", "1000003", true, "1000003"},
    {"FactorTimesThree", "3000009", true, "1000003"},
    {"FactorTimesK", "105000315", true, "1000003"},
    {"OtherFactorTimes35", "35001155", true, "1000033"},
    {"NTimesK", "105003780010395", false, ""},
    {"NTimesSeven", "7000252000693", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Multiplier105, SieveAcceptGcd, ::testing::ValuesIn(GcdCases),
                         [](const ::testing::TestParamInfo<TGcdCase>& Info) {
                             return std::string(Info.param.Name);
                         });

}  // namespace
