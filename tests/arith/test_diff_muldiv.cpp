// SPDX-License-Identifier: GPL-3.0-or-later
// Differential tests against GMP: products, squares and long division on
// seeded random operands of 0 to 20 limbs.
#include <gmp.h>
#include <gtest/gtest.h>

#include "arith/amv.h"
#include "tests/arith/amv_mpz_model.h"
#include "tests/arith/amv_random_operands.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

constexpr int Rounds = 20000;

class DiffMulDiv : public ::testing::Test {
protected:
    TOperands R{77031};
    TNum X, Y, Z;
    TMpz a, b, c, q, r;

    // A divisor: any size, or a long one close to the dividend's size so
    // that the quotient has few digits and the trial digits are tested.
    void Divisor() {
        const uint32_t Size = R.Chance(40) && X->Count > 0
                                  ? X->Count - R.Below(std::min<uint32_t>(X->Count, 3))
                                  : R.Size();
        R.Number(Y, b, Size);
        if (R.Chance(10) && Y->Count >= 2 && X->Count >= Y->Count) {
            // Top limbs equal to the dividend's: the trial digit saturates.
            Y->Limbs[Y->Count - 1] = X->Limbs[X->Count - 1];
            Y->Limbs[Y->Count - 2] = X->Limbs[X->Count - 2];
            ToMpz(b, Y);
        }
    }
};

TEST_F(DiffMulDiv, Mul) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        const uint32_t Size = R.Chance(30) ? AmvWorkLimbs - X->Count - R.Below(2) : R.Size();
        R.Number(Y, b, std::min<uint32_t>(Size, AmvMaxLimbs));
        mpz_mul(c, a, b);
        const TOutcome O = Outcome([&] { NumMul(X, Y); });
        if (Fits(c)) {
            ASSERT_FALSE(O.Raised) << a.str() << " * " << b.str();
            ASSERT_TRUE(Equals(X, c)) << a.str() << " * " << b.str();
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 29 && O.Kind == akOverflow)
                << a.str() << " * " << b.str();
        }
        ASSERT_TRUE(Equals(Y, b));
    }
}

TEST_F(DiffMulDiv, MulSameRecordAndSqr) {
    for (int i = 0; i < Rounds; ++i) {
        const uint32_t Size = R.Chance(50) ? 9 + R.Below(4) : R.Size();
        R.Number(X, a, Size);
        mpz_mul(c, a, a);
        TOutcome O = Outcome([&] { NumMul(X, X); });
        if (Fits(c)) {
            ASSERT_FALSE(O.Raised) << a.str();
            ASSERT_TRUE(Equals(X, c)) << a.str();
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 29 && O.Kind == akOverflow) << a.str();
        }
        FromMpz(X, a);
        O = Outcome([&] { NumSqr(X); });
        if (Size <= 10) {
            ASSERT_FALSE(O.Raised) << a.str();
            ASSERT_TRUE(Equals(X, c)) << a.str();
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 46 && O.Kind == akOverflow) << a.str();
        }
    }
}

TEST_F(DiffMulDiv, DivModModDiv) {
    int Refused = 0;
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        Divisor();
        if (mpz_sgn(b) == 0) {
            ASSERT_TRUE(Raises([&] { NumMod(X, Y); }, 27, akZeroDivisor));
            ASSERT_TRUE(Raises([&] { NumDiv(X, Y); }, 10, akZeroDivisor));
            FromMpz(X, a);
            NumClear(Y);
            ASSERT_TRUE(Raises([&] { NumDivMod(X, Y, 99); }, 99, akZeroDivisor));
            continue;
        }
        mpz_tdiv_qr(q, r, a, b);
        mpz_set(c, a);
        const bool Fine = ModelMod(c, b);
        // The library's own reason to refuse: a 20-limb divisor and a
        // trial digit of 2 or more, only possible for a quotient of 1 or more.
        ASSERT_TRUE(Fine || (Y->Count == 20 && mpz_cmp_ui(q, 1) >= 0));
        Refused += Fine ? 0 : 1;

        TOutcome O = Outcome([&] { NumMod(X, Y); });
        if (Fine) {
            ASSERT_FALSE(O.Raised) << a.str() << " mod " << b.str();
            ASSERT_TRUE(Equals(X, r)) << a.str() << " mod " << b.str();
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 30 && O.Kind == akOverflow)
                << a.str() << " mod " << b.str();
        }
        ASSERT_TRUE(Equals(Y, b));

        FromMpz(X, a);
        bool Exact = false;
        O = Outcome([&] { Exact = NumDiv(X, Y); });
        if (Fine) {
            ASSERT_FALSE(O.Raised);
            ASSERT_TRUE(Equals(X, q)) << a.str() << " div " << b.str();
            ASSERT_EQ(Exact, mpz_sgn(r) == 0);
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 30 && O.Kind == akOverflow);
        }
        ASSERT_TRUE(Equals(Y, b));

        FromMpz(X, a);
        NumCopy(Y, Z);
        O = Outcome([&] { NumDivMod(X, Z, 12); });
        if (Fine) {
            ASSERT_FALSE(O.Raised);
            ASSERT_TRUE(Equals(X, r)) << a.str() << " divmod " << b.str();
            ASSERT_TRUE(Equals(Z, q)) << a.str() << " divmod " << b.str();
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 30 && O.Kind == akOverflow);
        }
    }
    EXPECT_GT(Refused, 20);  // the 20-limb refusals were reached
}

// Products of two residues reduced again, the way every modular step runs.
TEST_F(DiffMulDiv, ProductThenRemainder) {
    for (int i = 0; i < Rounds; ++i) {
        const uint32_t n = 1 + R.Below(10);
        R.Number(Z, c, n);
        if (mpz_sgn(c) == 0) {
            continue;
        }
        R.Number(X, a, n);
        R.Number(Y, b, n);
        mpz_mod(a, a, c);
        mpz_mod(b, b, c);
        FromMpz(X, a);
        FromMpz(Y, b);
        NumMul(X, Y);
        NumMod(X, Z);
        mpz_mul(a, a, b);
        mpz_mod(a, a, c);
        ASSERT_TRUE(Equals(X, a));
    }
}

TEST(DiffMulDivLimits, TwentyLimbDivisorTrialDigit) {
    // X = 2^639, Y = 2^608 + 1: quotient 2^31 - 1, refused; X just above
    // Y gives quotient 1, accepted.
    TNum X, Y;
    NumSetBit(X, 639);
    NumSetBit(Y, 608);
    NumAddWord(Y, 1);
    EXPECT_TRUE(Raises([&] { NumMod(X, Y); }, 30, akOverflow));
    NumCopy(Y, X);
    NumAddWord(X, 5);
    NumMod(X, Y);
    EXPECT_TRUE(Equals(X, "5"));
}

}  // namespace
