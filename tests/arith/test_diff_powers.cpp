// SPDX-License-Identifier: GPL-3.0-or-later
// Differential tests against GMP: modular powers, plain powers and the
// strong probable-prime test, including the overflows of long moduli.
#include <gmp.h>
#include <gtest/gtest.h>

#include "arith/amv.h"
#include "tests/arith/amv_mpz_model.h"
#include "tests/arith/amv_random_operands.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

// Checks powers and the strong test against two references: GMP for values, and the Model
// functions, which also tell when the library must overflow. A number of up to ten limbs can be
// squared within twenty, so that size separates moduli that must succeed from those that may
// raise. The first group mixes random sizes with special values, the next takes moduli just under
// a limb boundary, and the last walks through the sizes in order. Powers overwrite X, so the base
// stays in a and X is reloaded before another power. Counters make a run fail if the random
// operands missed the overflows or the passes.
class DiffPowers : public ::testing::Test {
protected:
    TOperands R{990211};
    TNum X, E, M;
    TMpz a, e, m, c;

    // Favours one to ten limbs, where results can be checked against GMP directly; the rest reach
    // the overflows. A zero modulus may come up and is handled by the tests.
    void Modulus() {
        const uint32_t Size = R.Chance(60) ? 1 + R.Below(10) : R.Size();
        R.Number(M, m, Size);
    }

    // Mostly short exponents, including zero, with some of any size.
    void Exponent() {
        const uint32_t Size = R.Chance(70) ? R.Below(7) : R.Size();
        R.Number(E, e, Size);
    }
};

TEST_F(DiffPowers, PowMod) {
    int Overflows = 0;
    for (int i = 0; i < 3000; ++i) {
        R.Number(X, a);
        Exponent();
        Modulus();
        const TOutcome O = Outcome([&] { NumPowMod(X, E, M); });
        // A zero modulus must raise whatever the exponent is, so it is settled before the special
        // cases below.
        if (mpz_sgn(m) == 0) {
            ASSERT_TRUE(O.Raised && O.Code == 37 && O.Kind == akZeroDivisor);
            continue;
        }
        bool Fine = true;
        // Modulus 1 must be tested before exponent 0: anything to the power 0 is 1, but 1 mod 1 is
        // 0.
        if (mpz_cmp_ui(m, 1) == 0) {
            mpz_set_ui(c, 0);
        } else if (mpz_sgn(e) == 0) {
            mpz_set_ui(c, 1);
        } else {
            // The model works in place: c goes in as the base and comes out as the power. A false
            // return means that the library has to overflow.
            mpz_set(c, a);
            Fine = ModelPowMod(c, e, m);
        }
        if (Fine) {
            ASSERT_FALSE(O.Raised) << O.Code << "-" << O.Kind << " " << a.str() << " ^ " << e.str()
                                   << " mod " << m.str();
            ASSERT_TRUE(Equals(X, c)) << a.str() << " ^ " << e.str() << " mod " << m.str();
            // Here X is also compared with mpz_powm, so a mistake shared by the library and the
            // model would still show.
            if (M->Count <= 10) {
                mpz_powm(c, a, e, m);
                ASSERT_TRUE(Equals(X, c));
            }
        } else {
            ++Overflows;
            ASSERT_TRUE(O.Raised && O.Code == 37 && O.Kind == akOverflow)
                << a.str() << " ^ " << e.str() << " mod " << m.str();
        }
        ASSERT_TRUE(Equals(E, e));
        ASSERT_TRUE(Equals(M, m));
    }
    // Guards the test itself: without enough overflowing rounds, the branch above would pass
    // unexercised.
    EXPECT_GT(Overflows, 50);
}

TEST_F(DiffPowers, PowModWord) {
    for (int i = 0; i < 3000; ++i) {
        R.Number(X, a);
        Modulus();
        const uint16_t W = R.Word();
        const TOutcome O = Outcome([&] { NumPowModWord(X, W, M); });
        if (mpz_sgn(m) == 0) {
            ASSERT_TRUE(O.Raised && O.Code == 36 && O.Kind == akZeroDivisor);
            continue;
        }
        bool Fine = true;
        // Same order as for long exponents: modulus 1 gives 0 even when W is 0.
        if (mpz_cmp_ui(m, 1) == 0) {
            mpz_set_ui(c, 0);
        } else if (W == 0) {
            mpz_set_ui(c, 1);
        } else {
            mpz_set(c, a);
            Fine = ModelPowModWord(c, W, m);
        }
        if (Fine) {
            ASSERT_FALSE(O.Raised) << a.str() << " ^ " << W << " mod " << m.str();
            ASSERT_TRUE(Equals(X, c)) << a.str() << " ^ " << W << " mod " << m.str();
            if (M->Count <= 10) {
                mpz_powm_ui(c, a, W, m);
                ASSERT_TRUE(Equals(X, c));
            }
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 36 && O.Kind == akOverflow)
                << a.str() << " ^ " << W << " mod " << m.str();
        }
        ASSERT_TRUE(Equals(M, m));
    }
}

TEST_F(DiffPowers, PowWord) {
    for (int i = 0; i < 10000; ++i) {
        // Short bases leave room for results that fit; a full-length base overflows already at W =
        // 2.
        R.Number(X, a, R.Chance(70) ? R.Below(3) : R.Size());
        uint16_t W = R.Word();
        if (R.Chance(50)) {
            W = static_cast<uint16_t>(R.Below(700));
        }
        const TOutcome O = Outcome([&] { NumPowWord(X, W); });
        const size_t Bits = mpz_sgn(a) == 0 ? 0 : mpz_sizeinbase(a, 2);
        bool Fits640 = true;
        // A base of Bits bits is at least 2^(Bits - 1), so its power is at least 2^((Bits - 1) *
        // W). For 8, Bits is 4: W = 214 gives 642 and cannot fit, while W = 213 gives 639 and is
        // computed exactly. This spares GMP enormous powers. Bases 0 and 1 never grow, so they
        // always take the exact way.
        if (W > 0 && Bits > 1 && (Bits - 1) * W >= 640) {
            Fits640 = false;
        } else {
            mpz_pow_ui(c, a, W);
            Fits640 = Fits(c);
        }
        if (Fits640) {
            ASSERT_FALSE(O.Raised) << a.str() << " ^ " << W;
            ASSERT_TRUE(Equals(X, c)) << a.str() << " ^ " << W;
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 35 && O.Kind == akOverflow) << a.str() << " ^ " << W;
        }
    }
}

TEST_F(DiffPowers, StrongTest) {
    int Passed = 0;
    for (int i = 0; i < 4000; ++i) {
        const uint32_t Size = R.Chance(70) ? 1 + R.Below(10) : 1 + R.Below(20);
        R.Number(M, m, Size);
        if (R.Chance(30)) {
            mpz_nextprime(m, m);  // primes pass to every base below them
            // The next prime can lie beyond the largest record, and such a round is dropped.
            if (!Fits(m)) {
                continue;
            }
        }
        // Even numbers fail at once, so most candidates are made odd. This does not spoil a prime:
        // odd ones stay as they are and 2 becomes 3.
        if (R.Chance(80)) {
            mpz_setbit(m, 0);
        }
        FromMpz(M, m);
        uint16_t Base = R.Word();
        // This first call serves the argument check only. For valid arguments its outcome is
        // ignored and the test runs again below, which also shows that M survived the first call.
        const TOutcome Bad = Outcome([&] { NumStrongTest(M, Base); });
        if (mpz_cmp_ui(m, 3) < 0 || Base < 2) {
            ASSERT_TRUE(Bad.Raised && Bad.Code == 45 && Bad.Kind == akBadArgument);
            continue;
        }
        bool Got = false;
        const TOutcome O = Outcome([&] { Got = NumStrongTest(M, Base); });
        bool Overflow = false;
        // An even number skips the model and leaves Overflow false, so the library must answer
        // false without raising, even at 20 limbs.
        const bool Expected = mpz_even_p(m) ? false : ModelStrongTest(m, Base, Overflow);
        if (Overflow) {
            ASSERT_TRUE(O.Raised && O.Code == 45 && O.Kind == akOverflow) << m.str() << " " << Base;
        } else {
            ASSERT_FALSE(O.Raised) << m.str() << " " << Base;
            ASSERT_EQ(Got, Expected) << m.str() << " base " << Base;
            Passed += Got ? 1 : 0;
        }
        ASSERT_TRUE(Equals(M, m));
    }
    EXPECT_GT(Passed, 200);
}

}  // namespace

namespace {

// Moduli just below a power of 2^32 make the Montgomery sums carry out of
// their top limb; bases and exponents near their limits.
TEST(DiffPowersNearLimits, ModuliJustBelowALimbBoundary) {
    for (uint32_t Limbs = 1; Limbs <= 12; ++Limbs) {
        for (const unsigned long Gap : {1ul, 3ul, 5ul, 0x7FFFFFFFul, 0xFFFFFFFFul}) {
            TMpz m, a, e, c;
            // m becomes 2^(32 * Limbs) - Gap: one limb and Gap 5 give 4294967291.
            mpz_setbit(m, 32 * Limbs);
            mpz_sub_ui(m, m, Gap);
            TNum M(m.get()), X, E;
            for (const unsigned long Less : {1ul, 2ul, 3ul}) {
                mpz_sub_ui(a, m, Less);
                // An exponent just below the modulus has its full length, so the loop of squarings
                // is as long as the modulus allows.
                mpz_sub_ui(e, m, 1);
                FromMpz(X, a);
                FromMpz(E, e);
                const TOutcome O = Outcome([&] { NumPowMod(X, E, M); });
                // From 11 limbs on, these bases are as long as the modulus and their squares do
                // not fit, so the power must raise.
                if (Limbs > 10) {
                    EXPECT_TRUE(O.Raised && O.Code == 37 && O.Kind == akOverflow);
                    continue;
                }
                ASSERT_FALSE(O.Raised);
                mpz_powm(c, a, e, m);
                EXPECT_TRUE(Equals(X, c)) << m.str() << " base " << a.str();
                FromMpz(X, a);
                NumPowModWord(X, 0xFFFF, M);
                mpz_powm_ui(c, a, 0xFFFF, m);
                EXPECT_TRUE(Equals(X, c)) << m.str() << " base " << a.str();
            }
            // One limb with Gap 0xFFFFFFFF gives m = 1, which the strong test refuses as an
            // argument. Longer moduli are left out because the call below is not wrapped in
            // Outcome.
            if (Limbs <= 10 && mpz_cmp_ui(m, 3) >= 0) {
                bool Overflow = false;
                const bool Expected = mpz_even_p(m) ? false : ModelStrongTest(m, 65521, Overflow);
                EXPECT_EQ(NumStrongTest(M, 65521), Expected) << m.str();
            }
        }
    }
}

}  // namespace

namespace {

// Every modulus size from 1 to 20 limbs, odd and even: odd moduli of up to
// ten limbs take the Montgomery path, the others the long division, and
// both must give the values and the overflows of the long division.
class DiffPowersEverySize : public ::testing::Test {
protected:
    TOperands R{4177};
    TNum X, E, M;
    TMpz a, e, m, c;

    void Modulus(uint32_t Limbs, bool Odd) {
        R.Number(M, m, Limbs);
        if (Odd) {
            mpz_setbit(m, 0);
        } else {
            mpz_clrbit(m, 0);
        }
        // Forcing the parity can leave 0 or 1. Raising these to 2 or 3 keeps the parity and keeps
        // the zero-divisor and modulus 1 cases out of the tests below.
        if (mpz_cmp_ui(m, 2) < 0) {
            mpz_set_ui(m, Odd ? 3 : 2);
        }
        FromMpz(M, m);
    }

    // Bases below the modulus of its full length, and longer ones.
    void Base() {
        // M must be set first, since its length and value shape the base. X is reloaded at the end
        // because the reduction changes only a.
        if (R.Chance(60)) {
            R.Number(X, a, M->Count);
            mpz_mod(a, a, m);
        } else {
            R.Number(X, a);
        }
        FromMpz(X, a);
    }
};

TEST_F(DiffPowersEverySize, PowModAndPowModWord) {
    for (uint32_t Limbs = 1; Limbs <= AmvMaxLimbs; ++Limbs) {
        for (const bool Odd : {true, false}) {
            int Overflows = 0;
            for (int i = 0; i < 24; ++i) {
                SCOPED_TRACE(testing::Message()
                             << Limbs << " limbs, odd " << Odd << ", round " << i);
                Modulus(Limbs, Odd);
                Base();
                R.Number(E, e, R.Chance(80) ? 1 + R.Below(2) : R.Size());
                // An exponent of at least 2 forces a squaring; with 0 or 1 a long base would not
                // have to overflow, and MustOverflow would be wrong.
                if (mpz_cmp_ui(e, 2) < 0) {
                    mpz_set_ui(e, 2 + R.Below(1000));
                    FromMpz(E, e);
                }
                // A reduced base of more than ten limbs cannot be squared.
                TMpz Reduced;
                mpz_mod(Reduced, a, m);
                // Eleven limbs mean at least 2^320, whose square 2^640 needs 641 bits. The reverse
                // does not hold: a short base may still grow into an overflow at a later step, so
                // only this direction is asserted.
                const bool MustOverflow = LimbCount(Reduced) > AmvMaxLimbs / 2;

                mpz_set(c, a);
                const bool Fine = ModelPowMod(c, e, m);
                const TOutcome O = Outcome([&] { NumPowMod(X, E, M); });
                if (Fine) {
                    ASSERT_FALSE(MustOverflow);
                    ASSERT_FALSE(O.Raised) << O.Code << "-" << O.Kind;
                    ASSERT_TRUE(Equals(X, c));
                    mpz_powm(c, a, e, m);
                    ASSERT_TRUE(Equals(X, c));
                } else {
                    ++Overflows;
                    ASSERT_TRUE(O.Raised && O.Code == 37 && O.Kind == akOverflow);
                }

                // Ranges from 2 to 65535, again so that at least one squaring takes place.
                const uint16_t W = static_cast<uint16_t>(2 + R.Below(0xFFFE));
                FromMpz(X, a);
                mpz_set(c, a);
                const bool FineWord = ModelPowModWord(c, W, m);
                const TOutcome OW = Outcome([&] { NumPowModWord(X, W, M); });
                if (FineWord) {
                    ASSERT_FALSE(OW.Raised) << OW.Code << "-" << OW.Kind;
                    ASSERT_TRUE(Equals(X, c));
                } else {
                    ASSERT_TRUE(OW.Raised && OW.Code == 36 && OW.Kind == akOverflow);
                }
                if (MustOverflow) {
                    ASSERT_TRUE(O.Raised && OW.Raised);
                }
            }
            // Up to ten limbs, products of residues fit in twenty, so no round may overflow. Above
            // that, every size and parity must overflow at least once.
            if (Limbs <= AmvMaxLimbs / 2) {
                EXPECT_EQ(Overflows, 0);
            } else {
                EXPECT_GT(Overflows, 0);
            }
        }
    }
}

TEST_F(DiffPowersEverySize, StrongTest) {
    for (uint32_t Limbs = 1; Limbs <= AmvMaxLimbs; ++Limbs) {
        int Passed = 0;
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(testing::Message() << Limbs << " limbs, round " << i);
            Modulus(Limbs, true);
            // Every second round uses a prime, so that passes occur at each size; the others keep
            // a random odd number.
            if (i % 2 == 0) {
                // Primes, and products of two primes that fail.
                mpz_nextprime(m, m);
                if (!Fits(m)) {
                    continue;
                }
                FromMpz(M, m);
            }
            const uint16_t Base = static_cast<uint16_t>(2 + R.Below(0xFFFE));
            bool Overflow = false;
            const bool Expected = ModelStrongTest(m, Base, Overflow);
            bool Got = false;
            const TOutcome O = Outcome([&] { Got = NumStrongTest(M, Base); });
            if (Overflow) {
                // An overflow is acceptable only above ten limbs, even if the model predicts one.
                ASSERT_GT(Limbs, AmvMaxLimbs / 2u);
                ASSERT_TRUE(O.Raised && O.Code == 45 && O.Kind == akOverflow);
            } else {
                ASSERT_FALSE(O.Raised) << O.Code << "-" << O.Kind;
                ASSERT_EQ(Got, Expected) << m.str() << " base " << Base;
                Passed += Got ? 1 : 0;
            }
            ASSERT_TRUE(Equals(M, m));
        }
        // Longer moduli may overflow in every round, so no pass is demanded of them.
        if (Limbs <= AmvMaxLimbs / 2) {
            EXPECT_GT(Passed, 0) << Limbs << " limbs";
        }
    }
}

}  // namespace
