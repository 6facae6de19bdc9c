// SPDX-License-Identifier: GPL-3.0-or-later
// Differential tests against GMP: records, comparisons, linear arithmetic,
// shifts and bits, on seeded random operands of 0 to 20 limbs.
#include <gmp.h>
#include <gtest/gtest.h>

#include "arith/amv.h"
#include "tests/arith/amv_random_operands.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

// Runs record routines on random operands, does the same step on GMP integers, and requires both
// to agree in value or in the error raised. The fixture keeps the pairs in step: X goes with a, Y
// with b, and c takes the exact result that Grows and Shrinks judge against. Arithmetic routines
// overwrite X in place, so a test reloads X from a before it tries the next operation; without
// that, record and GMP integer would no longer hold the same operand.
constexpr int Rounds = 6000;

// mpz_cmp promises only the sign of its result, while the tests compare with ASSERT_EQ, so a GMP
// result of 7 or -7 must become 1 or -1 first.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// googletest builds a new fixture for each test, so the generator starts again from the same seed
// and no test depends on which others ran before it.
class DiffLinear : public ::testing::Test {
protected:
    TOperands R{20240611};
    TNum X, Y, Z;
    TMpz a, b, c, t;

    // X, a := a random operand; Y, b := another.
    void Two() {
        R.Number(X, a);
        R.Number(Y, b);
    }

    // The outcome of an operation on X whose exact result is c: either X
    // equals c and nothing was raised, or c does not fit and Code-1 was.
    ::testing::AssertionResult Grows(const TOutcome& O, uint16_t Code) {
        // c must already hold the exact result here. Since it alone picks the branch, an operation
        // that raises although c fits is a failure, and so is one that silently drops the carry.
        if (Fits(c)) {
            if (O.Raised) {
                return ::testing::AssertionFailure() << "raised " << O.Code << "-" << O.Kind;
            }
            return Equals(X, c);
        }
        if (O.Raised && O.Code == Code && O.Kind == akOverflow) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "expected " << Code << "-1";
    }

    ::testing::AssertionResult Shrinks(const TOutcome& O, uint16_t Code) {
        // The sign of c decides: 3 - 5 gives c = -2 and requires Code with akNegative, while 5 - 5
        // gives 0 and must succeed.
        if (mpz_sgn(c) >= 0) {
            if (O.Raised) {
                return ::testing::AssertionFailure() << "raised " << O.Code << "-" << O.Kind;
            }
            return Equals(X, c);
        }
        if (O.Raised && O.Code == Code && O.Kind == akNegative) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "expected " << Code << "-2";
    }
};

TEST_F(DiffLinear, ComparisonsAndPredicates) {
    for (int i = 0; i < Rounds; ++i) {
        Two();
        // Long random operands are seldom equal, so some rounds force it. The limb just above
        // Count is then made to differ, which proves that the comparison stops at Count.
        if (R.Chance(20)) {
            NumCopy(X, Y);
            mpz_set(b, a);
            Y->Limbs[Y->Count] = ~X->Limbs[X->Count];  // junk differs
        }
        ASSERT_EQ(NumCompare(X, Y), Sign(mpz_cmp(a, b))) << a.str() << " " << b.str();
        const uint32_t C = R.Card();
        const uint16_t W = R.Word();
        ASSERT_EQ(NumCompareCard(X, C), Sign(mpz_cmp_ui(a, C))) << a.str() << " " << C;
        ASSERT_EQ(NumCompareWord(X, W), Sign(mpz_cmp_ui(a, W))) << a.str() << " " << W;
        ASSERT_EQ(NumIsZero(X), mpz_sgn(a) == 0);
        ASSERT_EQ(NumIsOne(X), mpz_cmp_ui(a, 1) == 0);
        ASSERT_EQ(NumIsOdd(X), mpz_odd_p(a) != 0);
        // mpz_sizeinbase returns 1 for zero, but the bit length of a zero record is 0. The half
        // count rounds up: 17 bits give (17 + 15) / 16 = 2.
        const int Bits = mpz_sgn(a) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(a, 2));
        ASSERT_EQ(NumBitLength(X), Bits) << a.str();
        ASSERT_EQ(NumHalfCount(X), (Bits + 15) / 16) << a.str();
        // Twenty limbs hold 40 halves, so 0 to 39 are valid and 40 or more must be refused. Half 3
        // starts at bit 16 * 3 = 48.
        const uint16_t Index = static_cast<uint16_t>(R.Below(42));
        if (Index >= 40) {
            ASSERT_TRUE(Raises([&] { NumGetHalf(X, Index); }, 13, akBadArgument));
        } else {
            mpz_tdiv_q_2exp(t, a, 16u * Index);
            ASSERT_EQ(NumGetHalf(X, Index), mpz_get_ui(t) & 0xFFFF) << a.str() << " " << Index;
        }
    }
}

TEST_F(DiffLinear, CopySwapSetWordClear) {
    for (int i = 0; i < Rounds; ++i) {
        Two();
        NumSwap(X, Y);
        ASSERT_TRUE(Equals(X, b));
        ASSERT_TRUE(Equals(Y, a));
        // The source comes first: X holds b after the swap, so both records must end up as b.
        NumCopy(X, Y);
        ASSERT_TRUE(Equals(Y, b));
        ASSERT_TRUE(Equals(X, b));
        const uint16_t W = R.Word();
        NumSetWord(W, X);
        mpz_set_ui(t, W);
        ASSERT_TRUE(Equals(X, t));
        NumClear(Y);
        ASSERT_EQ(Y->Count, 0u);
        // Clearing must zero the whole limb array, also above the old Count, and not merely set
        // Count to 0.
        for (uint32_t L : Y->Limbs) {
            ASSERT_EQ(L, 0u);
        }
    }
}

TEST_F(DiffLinear, AddSubSubFrom) {
    for (int i = 0; i < Rounds; ++i) {
        Two();
        if (R.Chance(15)) {  // operands near the top, so that carries reach limb 21
            // With bit 639 set in both, the sum is at least 2^640 and must overflow. With bits 639
            // and 638 it may still fit, and the lower bits decide. The bits are set on the GMP
            // side only, so both records are reloaded.
            mpz_setbit(a, AmvMaxBits - 1);
            mpz_setbit(b, AmvMaxBits - 1 - R.Below(2));
            FromMpz(X, a);
            FromMpz(Y, b);
        }
        mpz_add(c, a, b);
        ASSERT_TRUE(Grows(Outcome([&] { NumAdd(X, Y); }), 2)) << a.str() << " + " << b.str();
        ASSERT_TRUE(Equals(Y, b));

        FromMpz(X, a);
        mpz_sub(c, a, b);
        ASSERT_TRUE(Shrinks(Outcome([&] { NumSub(X, Y); }), 51)) << a.str() << " - " << b.str();
        ASSERT_TRUE(Equals(Y, b));

        FromMpz(X, a);
        // The operands are reversed: NumSubFrom leaves Y - X in X, so X = 3 and Y = 10 give 7.
        mpz_sub(c, b, a);
        ASSERT_TRUE(Shrinks(Outcome([&] { NumSubFrom(X, Y); }), 51)) << b.str() << " - " << a.str();
        ASSERT_TRUE(Equals(Y, b));

        // The sum less one of its terms gives the other back.
        mpz_add(t, a, b);
        if (Fits(t)) {
            FromMpz(X, t);
            NumSub(X, Y);
            ASSERT_TRUE(Equals(X, a));
        }
    }
}

TEST_F(DiffLinear, SameRecordAddAndSub) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        // Both arguments are one record, so writing a result limb also changes the second operand.
        // The sum must still be 2a, and the difference below must be zero.
        mpz_mul_2exp(c, a, 1);
        ASSERT_TRUE(Grows(Outcome([&] { NumAdd(X, X); }), 2)) << a.str();
        FromMpz(X, a);
        NumSub(X, X);
        ASSERT_EQ(X->Count, 0u);
    }
}

TEST_F(DiffLinear, SmallOperands) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        const uint32_t C = R.Card();
        const uint16_t W = R.Word();

        mpz_add_ui(c, a, C);
        ASSERT_TRUE(Grows(Outcome([&] { NumAddCard(X, C); }), 3)) << a.str() << " + " << C;
        FromMpz(X, a);
        mpz_add_ui(c, a, W);
        ASSERT_TRUE(Grows(Outcome([&] { NumAddWord(X, W); }), 3)) << a.str() << " + " << W;

        FromMpz(X, a);
        mpz_set_ui(t, C);
        mpz_sub(c, a, t);
        ASSERT_TRUE(Shrinks(Outcome([&] { NumSubCard(X, C); }), 52)) << a.str() << " - " << C;

        FromMpz(X, a);
        mpz_mul_ui(c, a, C);
        ASSERT_TRUE(Grows(Outcome([&] { NumMulCard(X, C); }), 30)) << a.str() << " * " << C;
        FromMpz(X, a);
        mpz_mul_ui(c, a, W);
        ASSERT_TRUE(Grows(Outcome([&] { NumMulWord(X, W); }), 30)) << a.str() << " * " << W;

        // Zero is kept away from the GMP divisions below, which cannot take it. Division and
        // remainder report it under different codes.
        if (C == 0) {
            FromMpz(X, a);
            ASSERT_TRUE(Raises([&] { NumDivCard(X, 0); }, 11, akZeroDivisor));
            ASSERT_TRUE(Raises([&] { NumModCard(X, 0); }, 28, akZeroDivisor));
        } else {
            FromMpz(X, a);
            // The remainder routine must leave X alone, so the division can follow without a
            // reload. NumDivCard then puts the quotient in X and returns the remainder: 17 by 5
            // leaves 3 and returns 2.
            ASSERT_EQ(NumModCard(X, C), mpz_fdiv_ui(a, C));
            ASSERT_TRUE(Equals(X, a));
            const uint32_t r = NumDivCard(X, C);
            mpz_fdiv_q_ui(c, a, C);
            ASSERT_EQ(r, mpz_fdiv_ui(a, C));
            ASSERT_TRUE(Equals(X, c)) << a.str() << " / " << C;
        }
        if (W == 0) {
            FromMpz(X, a);
            ASSERT_TRUE(Raises([&] { NumDivWord(X, 0); }, 11, akZeroDivisor));
            ASSERT_TRUE(Raises([&] { NumModWord(X, 0); }, 28, akZeroDivisor));
        } else {
            FromMpz(X, a);
            ASSERT_EQ(NumModWord(X, W), mpz_fdiv_ui(a, W));
            ASSERT_TRUE(Equals(X, a));
            const uint16_t r = NumDivWord(X, W);
            mpz_fdiv_q_ui(c, a, W);
            ASSERT_EQ(r, mpz_fdiv_ui(a, W));
            ASSERT_TRUE(Equals(X, c)) << a.str() << " / " << W;
        }
    }
}

TEST_F(DiffLinear, IncrementAndDecrement) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        // With every limb all ones, the increment carries through the whole record into a new
        // limb. At 20 limbs that is 2^640, which must overflow. a is read back from X because the
        // record was changed first.
        if (R.Chance(10)) {
            NumSetOnes(X, static_cast<uint16_t>(32 * X->Count));
            ToMpz(a, X);
        }
        mpz_add_ui(c, a, 1);
        const TOutcome O = Outcome([&] { NumInc(X); });
        ASSERT_TRUE(Grows(O, 19)) << a.str();
        if (O.Raised) {
            ASSERT_EQ(X->Count, 0u);  // zeroed before the error
        }
        FromMpz(X, a);
        mpz_sub_ui(c, a, 1);
        if (mpz_sgn(a) == 0) {
            mpz_set_si(c, -1);
        }
        ASSERT_TRUE(Shrinks(Outcome([&] { NumDec(X); }), 9)) << a.str();
    }
}

TEST_F(DiffLinear, Shifts) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        mpz_mul_2exp(c, a, 1);
        ASSERT_TRUE(Grows(Outcome([&] { NumShl1(X); }), 42)) << a.str();

        FromMpz(X, a);
        // The return value is the bit that falls off the low end: 5 becomes 2 and returns true.
        ASSERT_EQ(NumShr1(X), mpz_odd_p(a) != 0);
        mpz_fdiv_q_2exp(c, a, 1);
        ASSERT_TRUE(Equals(X, c));

        // Three kinds of count: whole limbs, where no bits move between limbs; any 16-bit value;
        // and 0 to 659, which passes the 640-bit limit only slightly. Shifting zero left must
        // succeed for all of them, since c stays 0.
        uint16_t n;
        switch (R.Below(4)) {
            case 0:
                n = static_cast<uint16_t>(32 * R.Below(22));
                break;
            case 1:
                n = static_cast<uint16_t>(R.Rng()());
                break;
            default:
                n = static_cast<uint16_t>(R.Below(660));
        }
        FromMpz(X, a);
        mpz_mul_2exp(c, a, n);
        ASSERT_TRUE(Grows(Outcome([&] { NumShl(X, n); }), 41)) << a.str() << " << " << n;
        FromMpz(X, a);
        mpz_fdiv_q_2exp(c, a, n);
        // A right shift has no error case here: a count past the bit length, such as 65535, must
        // give zero.
        NumShr(X, n);
        ASSERT_TRUE(Equals(X, c)) << a.str() << " >> " << n;
    }
}

TEST_F(DiffLinear, Bits) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        const uint16_t Bit = static_cast<uint16_t>(R.Chance(5) ? 640 + R.Below(100) : R.Below(640));
        const bool Value = R.Chance(50);
        if (Bit >= AmvMaxBits) {
            ASSERT_TRUE(Raises([&] { NumTestBit(X, Bit); }, 6, akBadArgument));
            ASSERT_TRUE(Raises([&] { NumSetBit(X, Bit); }, 8, akBadArgument));
            ASSERT_TRUE(Raises([&] { NumClearBit(X, Bit); }, 8, akBadArgument));
            ASSERT_TRUE(Raises([&] { NumPutBit(X, Bit, Value); }, 8, akBadArgument));
            continue;
        }
        ASSERT_EQ(NumTestBit(X, Bit), mpz_tstbit(a, Bit) != 0);
        mpz_set(c, a);
        mpz_setbit(c, Bit);
        NumSetBit(X, Bit);
        ASSERT_TRUE(Equals(X, c)) << a.str() << " set " << Bit;
        FromMpz(X, a);
        mpz_set(c, a);
        mpz_clrbit(c, Bit);
        NumClearBit(X, Bit);
        ASSERT_TRUE(Equals(X, c)) << a.str() << " clear " << Bit;
        FromMpz(X, a);
        mpz_set(c, a);
        Value ? mpz_setbit(c, Bit) : mpz_clrbit(c, Bit);
        NumPutBit(X, Bit, Value);
        ASSERT_TRUE(Equals(X, c));

        FromMpz(X, a);
        // Zero has no lowest set bit, and mpz_scan1 would answer with the largest unsigned long,
        // so this case is checked as an error instead.
        if (mpz_sgn(a) == 0) {
            ASSERT_TRUE(Raises([&] { NumLowBit(X); }, 4, akBadArgument));
        } else {
            ASSERT_EQ(NumLowBit(X), mpz_scan1(a, 0));
        }
        // 640 is valid as a count, though not as a bit index: it fills bits 0 to 639.
        const uint16_t Ones = static_cast<uint16_t>(R.Chance(5) ? 641 + R.Below(10) : R.Below(641));
        if (Ones > AmvMaxBits) {
            ASSERT_TRUE(Raises([&] { NumSetOnes(X, Ones); }, 1, akBadArgument));
        } else {
            // 2^Ones - 1 has exactly the low Ones bits set: 5 gives 32 - 1 = 31, and 0 gives 0.
            mpz_set_ui(c, 0);
            mpz_setbit(c, Ones);
            mpz_sub_ui(c, c, 1);
            NumSetOnes(X, Ones);
            ASSERT_TRUE(Equals(X, c)) << Ones;
        }
    }
}

}  // namespace
