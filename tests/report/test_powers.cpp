// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmp.h>
#include <gtest/gtest.h>

#include "tests/report/report_test_support.h"
#include "tests/test_names.h"

namespace {

// Checks integer roots and perfect-power exponents twice: against tables of fixed answers, then
// against GMP on random values. The table tests also require the input number to come through
// unchanged. In the GMP fixture, CheckRandomPowers draws a base and an exponent, builds the power,
// and hands it to CheckAgainstGmp, which compares it and its two neighbours. All draws come from
// one generator, seeded afresh for each test, so an added or reordered draw changes the values of
// the trials after it.
struct TRootCase {
    const char* Value;
    uint16_t K;
    const char* Root;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRootCase.
void PrintTo(const TRootCase& Case, std::ostream* Out) {
    *Out << "root " << Case.K << " of " << Case.Value;
}

class IntegerRootValues : public TReportTest, public ::testing::WithParamInterface<TRootCase> {};

TEST_P(IntegerRootValues, GivesTheFloorOfTheRoot) {
    TNumberHolder X, Root;
    SetFromDecimal(X, GetParam().Value);
    SetFromDecimal(Root, "999");  // whatever stood there is replaced
    IntegerRoot(X, Root, GetParam().K);
    EXPECT_EQ(Decimal(Root), GetParam().Root);
    EXPECT_EQ(Decimal(X), GetParam().Value);
}

// Orders 1 and 0 both give the value back. The pairs on either side of an exact power pin the
// rounding: 2^5 = 32 gives 2 but 31 gives 1, and 10^18 gives 10^9 but one less gives 999999999.
INSTANTIATE_TEST_SUITE_P(Table, IntegerRootValues,
                         ::testing::Values(TRootCase{"12345", 1, "12345"},
                                           TRootCase{"12345", 0, "12345"}, TRootCase{"0", 2, "0"},
                                           TRootCase{"1", 5, "1"}, TRootCase{"32", 5, "2"},
                                           TRootCase{"31", 5, "1"}, TRootCase{"3", 7, "1"},
                                           TRootCase{"1000000000000000000", 2, "1000000000"},
                                           TRootCase{"999999999999999999", 2, "999999999"}),
                         NameBy([](const TRootCase& C) {
                             // The order is part of the name because 12345 stands in the table
                             // twice, and test names within a suite must differ.
                             return std::string("N") + C.Value + "_root" + std::to_string(C.K);
                         }));

struct TPowerCase {
    const char* Value;
    uint16_t Exponent;
};

void PrintTo(const TPowerCase& Case, std::ostream* Out) {
    *Out << Case.Value;
}

class PerfectPowerValues : public TReportTest, public ::testing::WithParamInterface<TPowerCase> {};

TEST_P(PerfectPowerValues, GivesTheLargestExponent) {
    TNumberHolder X;
    SetFromDecimal(X, GetParam().Value);
    EXPECT_EQ(PerfectPowerExponent(X), GetParam().Exponent);
    EXPECT_EQ(Decimal(X), GetParam().Value);
}

// An exponent of 1 stands for "not a power". Where several exponents fit, the largest is expected:
// 12157665459056928801 is 81^10 and 9^20, but also 3^40, hence 40.
INSTANTIATE_TEST_SUITE_P(
    Table, PerfectPowerValues,
    ::testing::Values(TPowerCase{"4096", 1},   // below 65536: never a power
                      TPowerCase{"46656", 1},  // 6^6
                      TPowerCase{"65536", 16}, TPowerCase{"131072", 17}, TPowerCase{"1048576", 20},
                      TPowerCase{"1000000000000000000", 18}, TPowerCase{"12157665459056928801", 40},
                      TPowerCase{"4293001441", 2}, TPowerCase{"65537", 1},
                      TPowerCase{"11377272352951", 1},
                      // 2^166: the exponent 83 is the largest prime tried on it
                      TPowerCase{"93536104789177786765035829293842113257979682750464", 166},
                      TPowerCase{"12345678901234567890123456789012345678901234568119", 1}),
    NameBy([](const TPowerCase& C) { return std::string("N") + C.Value; }));

// GMP's view of the same questions: floor of the k-th root, and the largest
// exponent, with numbers below 65536 never counted as powers.
unsigned OracleExponent(mpz_srcptr X) {
    // Counts bits: 65535 has 16 and stops here, 65536 has 17 and goes on. Zero also ends here with
    // 1.
    if (mpz_sizeinbase(X, 2) <= 16) {
        return 1;
    }
    TMpz root;
    // Going down from the bit length makes the first exact root the one with the largest exponent.
    // For 65536 the walk starts at 17, where the root is 1 with a remainder, and 16 then gives
    // exactly 2.
    for (unsigned e = static_cast<unsigned>(mpz_sizeinbase(X, 2)); e >= 2; --e) {
        // mpz_root returns nonzero only when the root is exact.
        if (mpz_root(root.get(), X, e) != 0) {
            return e;
        }
    }
    return 1;
}

class PowersAgainstGmp : public TReportTest {
protected:
    void SetUp() override {
        TReportTest::SetUp();
        gmp_randinit_mt(FRandom);
        gmp_randseed_ui(FRandom, 20261222);
    }
    void TearDown() override {
        gmp_randclear(FRandom);
        TReportTest::TearDown();
    }

    // A random base of 2 to 40 bits, prime or arbitrary (mostly composite).
    void RandomBase(mpz_ptr R, bool Prime) {
        const unsigned bits = 2 + gmp_urandomm_ui(FRandom, 39);
        mpz_urandomb(R, FRandom, bits);
        // Without the top bit set, the draw could be shorter than asked for, even 0 or 1.
        mpz_setbit(R, bits - 1);
        if (Prime) {
            // The next prime is strictly greater and may need one more bit: 3 becomes 5. Callers
            // must measure the size afterwards.
            mpz_nextprime(R, R);
        }
    }

    // Compares the k-th root of Value and its neighbours, and the exponent.
    void CheckAgainstGmp(mpz_srcptr Value, unsigned K) {
        TMpz neighbour, expected;
        TNumberHolder X, Root;
        // The neighbours catch a root that is off by one: around 2^5, the fifth roots of 31, 32
        // and 33 are 1, 2 and 2.
        for (int delta : {-1, 0, 1}) {
            mpz_set(neighbour.get(), Value);
            if (delta < 0) {
                mpz_sub_ui(neighbour.get(), neighbour.get(), 1);
            } else if (delta > 0) {
                mpz_add_ui(neighbour.get(), neighbour.get(), 1);
            }
            SetFromMpz(X, neighbour.get());
            mpz_root(expected.get(), neighbour.get(), K);
            IntegerRoot(X, Root, static_cast<uint16_t>(K));
            ASSERT_EQ(Decimal(Root), expected.str()) << "root " << K << " of " << neighbour.str();
            ASSERT_EQ(PerfectPowerExponent(X), OracleExponent(neighbour.get())) << neighbour.str();
        }
    }

    void CheckRandomPowers(bool PrimeBase) {
        TMpz r, x;
        for (int trial = 0; trial < 300; ++trial) {
            RandomBase(r.get(), PrimeBase);
            // Keep r^k within 50 decimal digits (166 bits), the report's range.
            const unsigned maxK = 166 / static_cast<unsigned>(mpz_sizeinbase(r.get(), 2));
            // Also protects the draw below, whose range would be empty for a maxK of 1.
            if (maxK < 2) {
                continue;
            }
            // Gives 2 to maxK inclusive: a 40-bit base has maxK = 166 / 40 = 4, so k is 2, 3 or 4.
            const unsigned k = 2 + gmp_urandomm_ui(FRandom, maxK - 1);
            mpz_pow_ui(x.get(), r.get(), k);
            CheckAgainstGmp(x.get(), k);
            // Roots of other orders than the power's own.
            const unsigned other = 2 + gmp_urandomm_ui(FRandom, 30);
            TNumberHolder X, Root;
            TMpz expected;
            SetFromMpz(X, x.get());
            mpz_root(expected.get(), x.get(), other);
            IntegerRoot(X, Root, static_cast<uint16_t>(other));
            ASSERT_EQ(Decimal(Root), expected.str()) << "root " << other << " of " << x.str();
        }
    }

    gmp_randstate_t FRandom;
};

TEST_F(PowersAgainstGmp, PowersOfPrimes) {
    CheckRandomPowers(true);
}

TEST_F(PowersAgainstGmp, PowersOfArbitraryBases) {
    CheckRandomPowers(false);
}

// Random values of up to 50 digits, nearly never powers, and large roots.
TEST_F(PowersAgainstGmp, RandomValuesUpTo50Digits) {
    TMpz x, expected;
    TNumberHolder X, Root;
    for (int trial = 0; trial < 300; ++trial) {
        mpz_urandomb(x.get(), FRandom, 1 + gmp_urandomm_ui(FRandom, 166));
        // Orders run from 2 to 171, past the 166 bits a value can have. Once the order reaches the
        // bit length, the root of a nonzero value is 1.
        const unsigned k = 2 + gmp_urandomm_ui(FRandom, 170);
        SetFromMpz(X, x.get());
        mpz_root(expected.get(), x.get(), k);
        IntegerRoot(X, Root, static_cast<uint16_t>(k));
        ASSERT_EQ(Decimal(Root), expected.str()) << "root " << k << " of " << x.str();
        ASSERT_EQ(PerfectPowerExponent(X), OracleExponent(x.get())) << x.str();
    }
}

}  // namespace
