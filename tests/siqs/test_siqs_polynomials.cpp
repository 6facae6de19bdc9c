// SPDX-License-Identifier: GPL-3.0-or-later
// The polynomials of the multiple-polynomial sieve against GMP: the values
// of a (s distinct primes of the base, near the target, never repeated),
// their values of b (b^2 = kN modulo a), the Gray code (every sign pattern
// once, never both b and -b), c = (b^2 - kN) / a exactly, the roots after
// each step of the code against roots computed afresh, and every relation
// that a unit gives checked against its polynomial.
#include <cmath>
#include <iterator>
#include <set>

#include "tests/siqs/siqs_test_util.h"

using namespace siqs::detail;
using namespace siqs::test;

namespace {

TEST(SiqsGrayCode, VisitsEverySignPatternOnce) {
    for (unsigned s = 1; s <= 10; ++s) {
        // Signs of B_1 .. B_{s-1} as bits (set: minus); B_s stays plus.
        std::set<uint32_t> Seen;
        uint32_t Signs = 0;
        Seen.insert(Signs);
        for (uint32_t i = 1; i < (1u << (s - 1)); ++i) {
            const TGrayStep Step = GrayStep(i);
            ASSERT_LT(Step.v, s - 1);
            const bool Minus = (Signs >> Step.v) & 1u;
            // b += 2 e B_v turns +B_v into -B_v (e = -1) or back (e = +1).
            ASSERT_EQ(Step.e, Minus ? 1 : -1) << "s " << s << " i " << i;
            Signs ^= 1u << Step.v;
            EXPECT_TRUE(Seen.insert(Signs).second) << "s " << s << " i " << i;
        }
        EXPECT_EQ(Seen.size(), 1u << (s - 1));
    }
}

// The candidates' test in each form the processor can run, against the
// divisibility it stands for, on every offset of a block for random first
// hits of the primes below 32768.
TEST(SiqsDividingTest, EveryFormAgreesWithDivision) {
    constexpr unsigned Count = 3 * VectorLanes;
    std::vector<uint16_t> First1(Count, 0), First2(Count, 0), Primes(Count, 1), Inv(Count, 1),
        Lim(Count, 0);
    uint32_t Random = 12345;
    auto Next = [&Random] { return Random = Random * 1103515245u + 12345u; };
    const uint16_t Some[] = {3, 5, 7, 11, 13, 101, 127, 131, 1009, 4093, 8191, 16381, 32749};
    for (unsigned i = 2; i < Count - 5; ++i) {
        const uint32_t p = Some[i % std::size(Some)];
        uint32_t x = p;
        for (int k = 0; k < 4; ++k) {
            x *= 2 - p * x;
        }
        Primes[i] = uint16_t(p);
        Inv[i] = uint16_t(x);
        Lim[i] = uint16_t(0xFFFFu / p);
        First1[i] = uint16_t((Next() >> 8) % p);
        First2[i] = i % 7 == 0 ? First1[i] : uint16_t((Next() >> 8) % p);  // one root
    }
    const TDividingTest Test{First1.data(), First2.data(), Primes.data(),
                             Inv.data(),    Lim.data(),    Count};
    const auto Variants = FindDividingVariants();
    ASSERT_FALSE(Variants.empty());
    std::vector<uint16_t> Out(Count);
    for (uint32_t e = 0; e < 32768; e += 7) {
        std::vector<uint16_t> Expected;
        for (unsigned i = 0; i < Count; ++i) {
            const uint32_t p = Primes[i];
            if (p > 1 && ((e + p - First1[i]) % p == 0 || (e + p - First2[i]) % p == 0)) {
                Expected.push_back(uint16_t(i));
            }
        }
        for (const auto& [Name, Find] : Variants) {
            const unsigned n = Find(Test, uint16_t(e), Out.data());
            ASSERT_EQ(std::vector<uint16_t>(Out.begin(), Out.begin() + n), Expected)
                << Name << " at offset " << e;
        }
    }
}

struct TCase {
    int Bits;
    unsigned Seed;
    uint32_t HalfWidth = 0;  // 0: the table's
    uint16_t BaseSize = 0;   // 0: the table's
    const char* Name = nullptr;
};

class SiqsPolynomials : public TSiqsFixture, public ::testing::WithParamInterface<TCase> {
protected:
    void SetUp() override {
        gmp_randstate_t Random;
        gmp_randinit_default(Random);
        gmp_randseed_ui(Random, GetParam().Seed);
        N = Semiprime(Random, GetParam().Bits);
        gmp_randclear(Random);
        Prepare(N);
        if (GetParam().HalfWidth != 0) {
            S.Params.HalfWidth = GetParam().HalfWidth;
        }
        if (GetParam().BaseSize != 0) {
            S.Params.BaseSize = GetParam().BaseSize;
        }
        BuildBase(S, Host, S.Params.BaseSize);
    }

    // a's primes and its values B_j.
    void CheckA(const TPolyA& A) {
        const TSiqsBase& B = S.Shared.Base;
        TMpz a(0ul), kn = KN(), t, q;
        mpz_set_ui(a, 1);
        for (unsigned j = 0; j < A.s; ++j) {
            ASSERT_GE(A.Q[j], 2);
            ASSERT_LE(A.Q[j], B.Count);
            if (j > 0) {
                ASSERT_LT(A.Q[j - 1], A.Q[j]);  // distinct
            }
            ASSERT_NE(S.Multiplier % B.Primes[A.Q[j]], 0);
            mpz_mul_ui(a, a, B.Primes[A.Q[j]]);
        }
        SetMpz(t, A.A);
        ASSERT_EQ(mpz_cmp(a, t), 0);
        TMpz b(0ul), Bj;
        for (unsigned j = 0; j < A.s; ++j) {
            const unsigned long qj = B.Primes[A.Q[j]];
            SetMpz(Bj, A.B[j]);
            mpz_add(b, b, Bj);
            // B_j^2 = kN modulo q_j; B_j = 0 modulo a's other primes.
            mpz_mul(t, Bj, Bj);
            mpz_sub(t, t, kn);
            EXPECT_TRUE(mpz_divisible_ui_p(t, qj)) << "B_" << j;
            mpz_divexact_ui(q, a, qj);
            EXPECT_TRUE(mpz_divisible_p(Bj, q)) << "B_" << j;
        }
        mpz_mul(t, b, b);
        mpz_sub(t, t, kn);
        EXPECT_TRUE(mpz_divisible_p(t, a));
    }

    // The roots of the current polynomial of Sieve against those computed
    // afresh from a, b and kN; and c.
    void CheckPolynomial(const TPolySieve& Sieve, const TPolyA& A) {
        const TSiqsBase& B = S.Shared.Base;
        TMpz a, b, c, kn = KN(), t, u;
        SetMpz(a, A.A);
        SetMpz(b, Sieve.B());
        SetMpz(c, Sieve.C());
        // b^2 - kN = a c
        mpz_mul(t, b, b);
        mpz_sub(t, t, kn);
        mpz_mul(u, a, c);
        ASSERT_EQ(mpz_cmp(t, u), 0) << "c of polynomial " << Sieve.Polynomial();
        const unsigned long M = S.Shared.Geometry.HalfWidth;
        for (unsigned i = 2; i <= B.Count; ++i) {
            const unsigned long p = B.Primes[i];
            if (mpz_divisible_ui_p(a, p)) {
                continue;
            }
            // x = a^-1 (+-t - b) mod p, index x + M.
            TMpz Inverse, Root(B.Roots[i]), Expected1, Expected2, P(p);
            mpz_invert(Inverse, a, P);
            for (mpz_ptr E : {Expected1.get(), Expected2.get()}) {
                mpz_sub(E, Root, b);
                mpz_mul(E, E, Inverse);
                mpz_add_ui(E, E, M);
                mpz_mod_ui(E, E, p);
                mpz_neg(Root, Root);
            }
            const std::set<unsigned long> Expected = {mpz_get_ui(Expected1), mpz_get_ui(Expected2)};
            const std::set<unsigned long> Actual = {Sieve.Roots1()[i], Sieve.Roots2()[i]};
            ASSERT_EQ(Actual, Expected) << "prime " << p << ", polynomial " << Sieve.Polynomial();
        }
    }

    // (a x + b)^2 - kN = +-(the product of its primes) * its cofactor.
    void CheckRelations(const TUnitResult& U) {
        const TSiqsBase& B = S.Shared.Base;
        TMpz kn = KN(), y, v, w;
        for (const TFoundRelation& R : U.Items) {
            SetMpz(y, R.Y);
            mpz_mul(v, y, y);
            mpz_sub(v, v, kn);
            mpz_set_ui(w, R.Cofactor);
            for (uint32_t k = R.FirstFactor; k < R.FirstFactor + R.FactorCount; ++k) {
                mpz_mul_ui(w, w, B.Primes[U.Factors[k]]);
            }
            if (R.Negative) {
                mpz_neg(w, w);
            }
            ASSERT_EQ(mpz_cmp(v, w), 0) << "relation of y = " << y.str();
            EXPECT_LE(R.Cofactor, S.Shared.Geometry.LargePrimeBound);
            if (R.Cofactor > 1) {
                EXPECT_GT(R.Cofactor, B.Primes[B.Count]);
                EXPECT_TRUE(mpz_probab_prime_p(TMpz(R.Cofactor), 20)) << R.Cofactor;
            }
        }
    }

    std::string N;
};

TEST_P(SiqsPolynomials, ValuesOfAAreNearTheTargetAndNeverRepeated) {
    const TSiqsGeometry& G = S.Shared.Geometry;
    const long double Target = std::sqrt(2.0L * std::stold(KN().str())) / G.HalfWidth;
    std::set<std::string> Seen;
    int Near = 0;
    const int Count = 60;
    for (int u = 0; u < Count; ++u) {
        TPolyA A;
        ASSERT_TRUE(UnitA(S, uint32_t(u), A));
        CheckA(A);
        TMpz a;
        SetMpz(a, A.A);
        EXPECT_TRUE(Seen.insert(a.str()).second) << "a repeated at unit " << u;
        Near += std::fabs(std::log(static_cast<long double>(A.A) / Target)) < 0.05L;
    }
    // Within a few per cent: all but a few for the sizes with many primes.
    if (GetParam().Bits >= 100) {
        EXPECT_GE(Near, Count - 3);
    }
}

TEST_P(SiqsPolynomials, GrayCodeRootsMatchRootsComputedAfresh) {
    TPolySieve Sieve(S.Shared);
    TUnitResult Out;
    std::set<std::string> Bs;
    for (uint32_t u = 0; u < 2; ++u) {
        TPolyA A;
        ASSERT_TRUE(UnitA(S, u, A));
        Sieve.StartUnit(A, u, Out);
        for (uint32_t i = 0; i < A.Polynomials(); ++i) {
            ASSERT_TRUE(Sieve.SieveNext(Out));
            CheckPolynomial(Sieve, A);
            TMpz b;
            SetMpz(b, Sieve.B());
            EXPECT_TRUE(Bs.insert(b.str()).second) << "b repeated";
            mpz_neg(b, b);
            EXPECT_EQ(Bs.count(b.str()), 0u) << "both b and -b";
        }
        EXPECT_FALSE(Sieve.SieveNext(Out));
        EXPECT_EQ(Out.Polynomials, A.Polynomials());
        CheckRelations(Out);
        Bs.clear();
    }
}

TEST_P(SiqsPolynomials, EveryRelationSplitsAsItSays) {
    TPolySieve Sieve(S.Shared);
    TUnitResult Out;
    size_t Relations = 0;
    for (uint32_t u = 0; u < 6; ++u) {
        TPolyA A;
        ASSERT_TRUE(UnitA(S, u, A));
        Sieve.StartUnit(A, u, Out);
        while (Sieve.SieveNext(Out)) {
        }
        CheckRelations(Out);
        Relations += Out.Items.size();
    }
    EXPECT_GT(Relations, 0u);
}

const TCase Cases[] = {
    {40, 1},
    {60, 2},
    {80, 3},
    {100, 4},
    {120, 5},
    {140, 6},
    {166, 7},
    {167, 8},
    // Several blocks a polynomial, and primes above the block size that the
    // buckets carry from block to block (the table uses one block).
    {130, 9, 32768, 0, "Bits130TwoBlocks"},
    {166, 10, 65536, 3000, "Bits166FourBlocksBuckets"},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SiqsPolynomials, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                             return Info.param.Name != nullptr
                                        ? std::string(Info.param.Name)
                                        : "Bits" + std::to_string(Info.param.Bits);
                         });

}  // namespace
