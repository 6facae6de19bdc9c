// SPDX-License-Identifier: GPL-3.0-or-later
// Greatest common divisor, Jacobi symbol and square roots, against GMP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arith/amv.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

// Runs the AMV number routines on fixed cases and on random operands, and holds the answers
// against known values or GMP. Operands go in through FromMpz and come back out as a TMpz, mostly
// compared as decimal text. NumGcd, NumSqrt and NumSqrtMod leave their result in the first
// operand, so a test must load that operand again before each call. SetUp calls AmvInit ahead of
// each test body. Refused arguments go through ExpectAmvError, which checks both numbers of the
// error.
class NumTheoryTest : public ::testing::Test {
protected:
    void SetUp() override { AmvInit(); }

    // Loads a decimal value, through GMP so that the text routines are not
    // under test here.
    static void Set(PNumber X, const char* Decimal) { FromMpz(X, TMpz(Decimal)); }
    static std::string Str(const TNumber* X) { return TMpz(X).str(); }
};

// Passes only if Run throws EAmv with this code and kind. An exception of another type is not
// caught here and reaches gtest, which fails the test. The checks are non-fatal, so a loop over
// bad arguments goes on to the next one.
template <typename Action>
void ExpectAmvError(Action&& Run, int Code, int Kind) {
    try {
        Run();
        ADD_FAILURE() << "no error, expected " << Code << "-" << Kind;
    } catch (const EAmv& E) {
        EXPECT_EQ(E.Code, Code);
        EXPECT_EQ(E.Kind, Kind);
    }
}

// ---------------------------------------------------------------------------
// Greatest common divisor

TEST_F(NumTheoryTest, GcdOfChosenPairs) {
    struct Case {
        const char *X, *Y, *Gcd;
    };
    // The third pair is 2^100 and 3 * 2^60, so the answer is 2^60. The last is 2^64 - 1 = (2^32 -
    // 1)(2^32 + 1) against 2^32 + 1, which divides it. Zero with zero must give zero.
    const Case Cases[] = {
        {"0", "0", "0"},
        {"12", "18", "6"},
        {"1267650600228229401496703205376", "3458764513820540928", "1152921504606846976"},
        {"123456789012345678901234567890", "1", "1"},
        {"0", "98765432109876543210", "98765432109876543210"},
        {"98765432109876543210", "0", "98765432109876543210"},
        {"4294967296", "4294967296", "4294967296"},
        {"18446744073709551615", "4294967297", "4294967297"},
    };
    TNumberHolder X, Y;
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        Set(X, c.X);
        Set(Y, c.Y);
        NumGcd(X, Y);
        EXPECT_EQ(Str(X), c.Gcd);
        EXPECT_EQ(Str(Y), c.Y);
    }
}

TEST_F(NumTheoryTest, GcdMatchesGmp) {
    TMpzRandom Random(11);
    TNumberHolder X, Y;
    for (int i = 0; i < 600; ++i) {
        // A common factor, often with a power of two, on operands of any size.
        const unsigned FactorBits = unsigned(Random.Below(200));
        TMpz Common = Random.Sparse(FactorBits + 1);
        mpz_mul_2exp(Common, Common, Random.Below(3) == 0 ? Random.Below(64) : 0);
        // Room is what Common leaves of 640 bits. A product has at most as many bits as its
        // factors together, so with a Common of 100 bits the operands are drawn for less than 540
        // bits and still fit after the multiplication.
        const unsigned Room = 640 - unsigned(mpz_sizeinbase(Common, 2));
        TMpz a = Random.Below(2) ? Random.Below2(unsigned(Random.Below(Room)))
                                 : Random.Sparse(unsigned(Random.Below(Room)) + 1);
        TMpz b = Random.Below2(unsigned(Random.Below(Room)));
        // Odd rounds skip the common factor, so unrelated operands are covered as well.
        if (i % 2 == 0) {
            mpz_mul(a, a, Common);
            mpz_mul(b, b, Common);
        }
        TMpz Expected;
        mpz_gcd(Expected, a, b);
        FromMpz(X, a);
        FromMpz(Y, b);
        NumGcd(X, Y);
        ASSERT_EQ(Str(X), Expected.str()) << a.str() << ", " << b.str();
        ASSERT_EQ(Str(Y), b.str());
    }
}

TEST_F(NumTheoryTest, GcdRefusesOneRecordTwice) {
    TNumberHolder X;
    NumSetWord(12, X);
    // The refusal is about the record, not the value: two records that both hold 4294967296 are
    // accepted in the chosen pairs.
    ExpectAmvError([&] { NumGcd(X, X); }, 15, 8);
}

// ---------------------------------------------------------------------------
// Jacobi symbol

TEST_F(NumTheoryTest, JacobiOfChosenPairs) {
    struct Case {
        const char *A, *N;
        int Symbol;
    };
    // A symbol of 1 does not promise a square: for 2 / 15 it is (2/3)(2/5) = (-1)(-1) = 1. In 30 /
    // 7 the upper value exceeds the modulus and counts as 2 / 7, which is 1. A shared factor, as
    // in 3 / 9, gives 0.
    const Case Cases[] = {
        {"2", "15", 1},
        {"5", "21", 1},
        {"7", "9", 1},
        {"3", "9", 0},
        {"0", "9", 0},
        {"1", "3", 1},
        {"1", "1000000000000000000000000000001", 1},
        {"3", "7", -1},
        {"2", "3", -1},
        {"30", "7", 1},
        {"1001", "9907", -1},
        {"19", "45", 1},
        {"8", "21", -1},
        {"5", "3439601197", -1},
    };
    TNumberHolder A, N;
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.A << " / " << c.N);
        Set(A, c.A);
        Set(N, c.N);
        EXPECT_EQ(NumJacobi(A, N), c.Symbol);
        // Both operands must survive, since the symbol is the return value.
        EXPECT_EQ(Str(A), c.A);
        EXPECT_EQ(Str(N), c.N);
    }
}

TEST_F(NumTheoryTest, JacobiMatchesGmp) {
    TMpzRandom Random(12);
    TNumberHolder A, N;
    // Moduli of up to 19 limbs: the long division takes divisors of 20
    // limbs only for small quotient digits.
    for (int i = 0; i < 2000; ++i) {
        TMpz n = Random.Below2(unsigned(Random.Below(607)) + 2);
        mpz_setbit(n, 0);
        // Setting bit 0 turns a draw of 0 into 1, and NumJacobi refuses a modulus of 1.
        if (mpz_cmp_ui(n, 3) < 0) {
            mpz_set_ui(n, 3);
        }
        TMpz a = Random.Below2(unsigned(Random.Below(641)));
        if (i % 4 == 0) {  // shared factors give 0
            TMpz g = Random.OfBits(unsigned(Random.Below(20)) + 2);
            // An odd g keeps n odd after the multiplication.
            mpz_setbit(g, 0);
            mpz_mul(n, n, g);
            mpz_mul(a, a, g);
            // The products may be too long, so n is cut to 608 bits (19 limbs) and a to 640. A cut
            // that drops bits can destroy the shared factor, which is why the expected symbol
            // still comes from GMP and is not taken to be 0.
            mpz_tdiv_r_2exp(n, n, 608);
            mpz_setbit(n, 0);
            mpz_tdiv_r_2exp(a, a, 640);
        }
        // The cut can leave a modulus of 1, so the lower bound is enforced again.
        if (mpz_cmp_ui(n, 3) < 0) {
            mpz_set_ui(n, 3);
        }
        FromMpz(A, a);
        FromMpz(N, n);
        ASSERT_EQ(NumJacobi(A, N), mpz_jacobi(a, n)) << a.str() << " / " << n.str();
    }
}

TEST_F(NumTheoryTest, JacobiRefusesBadModuli) {
    TNumberHolder A, N;
    NumSetWord(5, A);
    for (const char* Bad : {"0", "1", "2", "10", "18446744073709551616"}) {
        SCOPED_TRACE(Bad);
        Set(N, Bad);
        ExpectAmvError([&] { NumJacobi(A, N); }, 22, 4);
    }
    // 9 is a valid modulus, so the repeated record is the only reason for this refusal.
    Set(N, "9");
    ExpectAmvError([&] { NumJacobi(N, N); }, 22, 8);
}

TEST_F(NumTheoryTest, CardJacobiMatchesGmp) {
    TMpzRandom Random(13);
    // The later pairs use the top bit of the word. 4294967295 over 4294967291 reduces to 4, a
    // square, so the symbol is 1.
    const uint32_t Fixed[][2] = {{2, 15},
                                 {3, 9},
                                 {0, 3},
                                 {1, 4294967295u},
                                 {4294967295u, 4294967291u},
                                 {2147483648u, 2147483649u}};
    // A failed ASSERT returns from this lambda only, so the loops that call it carry on.
    auto Check = [](uint32_t a, uint32_t n) {
        const TMpz A(a), N(n);
        ASSERT_EQ(CardJacobi(a, n), mpz_jacobi(A, N)) << a << " / " << n;
    };
    for (const auto& Pair : Fixed) {
        Check(Pair[0], Pair[1]);
    }
    for (int i = 0; i < 20000; ++i) {
        const uint32_t n = uint32_t(Random.Below(1ul << 32)) | 1u;
        if (n < 3) {
            continue;
        }
        // The random shift spreads a over many lengths; a plain 32-bit draw would rarely be small.
        const uint32_t a = uint32_t(Random.Below(1ul << 32)) >> Random.Below(32);
        Check(a, n);
    }
    for (uint32_t Bad : {0u, 1u, 2u, 4294967294u}) {
        ExpectAmvError([&] { CardJacobi(7, Bad); }, 22, 4);
    }
}

// ---------------------------------------------------------------------------
// Integer square root

TEST_F(NumTheoryTest, SqrtOfChosenValues) {
    struct Case {
        const char *X, *Root;
    };
    // The root is rounded down: 15 gives 3 and 17 gives 4. The last two values lie on either side
    // of the step at 2^64, where the root goes from 2^32 - 1 to 2^32.
    const Case Cases[] = {
        {"0", "0"},
        {"1", "1"},
        {"2", "1"},
        {"3", "1"},
        {"4", "2"},
        {"15", "3"},
        {"17", "4"},
        {"100000000000000000000", "10000000000"},
        {"18446744073709551615", "4294967295"},
        {"18446744073709551616", "4294967296"},
    };
    TNumberHolder X;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.X);
        Set(X, c.X);
        NumSqrt(X);
        EXPECT_EQ(Str(X), c.Root);
    }
}

TEST_F(NumTheoryTest, SqrtMatchesGmp) {
    TMpzRandom Random(14);
    TNumberHolder X;
    auto Check = [&](const TMpz& Value) {
        TMpz Expected;
        mpz_sqrt(Expected, Value);
        FromMpz(X, Value);
        NumSqrt(X);
        ASSERT_EQ(Str(X), Expected.str()) << Value.str();
    };
    for (int i = 0; i < 600; ++i) {
        const unsigned Bits = unsigned(Random.Below(640)) + 1;
        Check(i % 3 == 0 ? Random.Sparse(Bits) : Random.Below2(Bits));
        // Squares and their neighbours, where an off-by-one shows.
        TMpz r = Random.Below2(unsigned(Random.Below(320)) + 1);
        TMpz Square;
        mpz_mul(Square, r, r);
        Check(Square);
        // One less than a square must give a root one smaller: 100 gives 10, 99 gives 9. Zero is
        // left out because the value below it is negative.
        if (mpz_sgn(Square) > 0) {
            mpz_sub_ui(Square, Square, 1);
            Check(Square);
        }
    }
    // 2^640 - 1 is the largest value of 640 bits; its root is 2^320 - 1.
    TMpz Largest;
    mpz_setbit(Largest, 640);
    mpz_sub_ui(Largest, Largest, 1);
    Check(Largest);
}

// ---------------------------------------------------------------------------
// Square roots modulo a prime

TEST_F(NumTheoryTest, SqrtModOfChosenValues) {
    struct Case {
        const char *A, *P, *Root;
    };
    // These cases fix which of the two roots comes back: for 2 mod 7 it is 4, although 3 squares
    // to 2 as well. A change that picks the other root fails here even if its arithmetic is right.
    // Zero is answered with zero even for the even modulus 4.
    const Case Cases[] = {
        {"2", "7", "4"},   {"10", "13", "7"}, {"5", "41", "28"}, {"2", "17", "6"},
        {"3", "73", "21"}, {"1", "97", "1"},  {"0", "97", "0"},  {"0", "4", "0"},
    };
    TNumberHolder A, P;
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.A << " mod " << c.P);
        Set(A, c.A);
        Set(P, c.P);
        NumSqrtMod(A, P);
        EXPECT_EQ(Str(A), c.Root);
    }
}

TEST_F(NumTheoryTest, SqrtModSquaresBackModuloPrimes) {
    TMpzRandom Random(15);
    TNumberHolder A, P;
    for (int i = 0; i < 300; ++i) {
        TMpz p;
        const unsigned Bits = unsigned(Random.Below(318)) + 3;
        if (i % 3 == 0 && Bits > 12) {
            // p = k 2^e + 1 with a large e: many rounds of the root steps.
            const unsigned e = unsigned(Random.Below(Bits - 10)) + 1;
            TMpz k;
            do {
                k = Random.OfBits(Bits - e);
                mpz_mul_2exp(p, k, e);
                mpz_add_ui(p, p, 1);
            } while (mpz_probab_prime_p(p, 30) == 0);
        } else {
            mpz_nextprime(p, Random.OfBits(Bits));
        }
        // The next prime can be one bit longer than its start. Beyond 320 bits the product of two
        // residues may not fit in 640 bits.
        if (mpz_sizeinbase(p, 2) > 320 || mpz_cmp_ui(p, 3) < 0) {
            continue;
        }
        TMpz a;
        TMpz x = Random.Below2(unsigned(mpz_sizeinbase(p, 2)) + 8);
        mpz_mod(x, x, p);
        // Squaring a random x makes a a residue, so a root must exist and an error here is a
        // failure.
        mpz_mul(a, x, x);
        mpz_mod(a, a, p);
        FromMpz(A, a);
        FromMpz(P, p);
        NumSqrtMod(A, P);
        TMpz r(A), Check;
        // The root may be x or p - x, so it is not compared with x: it must be reduced and must
        // square back to a.
        ASSERT_LT(mpz_cmp(r, p), 0);
        mpz_mul(Check, r, r);
        mpz_mod(Check, Check, p);
        ASSERT_EQ(Check.str(), a.str()) << "root of " << a.str() << " mod " << p.str();
        ASSERT_EQ(Str(P), p.str());
    }
}

TEST_F(NumTheoryTest, SqrtModRefusesBadArguments) {
    struct Case {
        const char *A, *P;
    };
    // All of these share error 48-4. For 2 mod 15 the symbol is 1, but the squares modulo 15 are
    // 0, 1, 4, 6, 9 and 10, so the symbol alone cannot decide.
    const Case Cases[] = {
        {"3", "7"},   // non-residue
        {"7", "7"},   // not reduced
        {"9", "7"},   //
        {"1", "1"},   // modulus below 3
        {"1", "2"},   //
        {"1", "16"},  // even modulus
        {"3", "15"},  // shares a factor: symbol 0
        {"2", "15"},  // symbol 1, yet no root
    };
    TNumberHolder A, P;
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.A << " mod " << c.P);
        Set(A, c.A);
        Set(P, c.P);
        ExpectAmvError([&] { NumSqrtMod(A, P); }, 48, 4);
    }
    Set(A, "9");
    // Here A is also not below the modulus, which alone would give 48-4. Expecting 48-8 means the
    // repeated record has to be noticed first.
    ExpectAmvError([&] { NumSqrtMod(A, A); }, 48, 8);
}

TEST_F(NumTheoryTest, SqrtModEndsOnCompositeAndSquareModuli) {
    // Whatever such a modulus gives, it is a true root or error 48-4, and
    // it comes back at once.
    const char* Moduli[] = {
        "9",
        "25",
        "49",
        "45",
        "561",
        "1105",
        "41041",
        "3215031751",
        "4951760154835678088235319297",                            // (2^31 - 1)(2^61 - 1)
        "1000072001494007128009801",                               // (1000003 * 1000033)^2
        "383123885216472214589586755549637256619304505646776321",  // (2^89 - 1)^2
    };
    TMpzRandom Random(16);
    TNumberHolder A, P;
    // For a square modulus such as 9 the Jacobi symbol is never -1, so an unbounded search for a
    // value with symbol -1 would not end.
    for (const char* Modulus : Moduli) {
        const TMpz p(Modulus);
        for (int i = 0; i < 20; ++i) {
            TMpz x = Random.Below2(unsigned(mpz_sizeinbase(p, 2)) + 8), a;
            mpz_mul(a, x, x);
            mpz_mod(a, a, p);
            // a is a square, so its symbol is 0 or 1; this drops the values that share a factor
            // with the modulus.
            if (mpz_jacobi(a, p) != 1) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << a.str() << " mod " << Modulus);
            FromMpz(A, a);
            FromMpz(P, p);
            try {
                NumSqrtMod(A, P);
                TMpz r(A), Check;
                mpz_mul(Check, r, r);
                mpz_mod(Check, Check, p);
                EXPECT_EQ(Check.str(), a.str());
            } catch (const EAmv& E) {
                EXPECT_EQ(E.Code, 48);
                EXPECT_EQ(E.Kind, 4);
            }
        }
    }
}

TEST_F(NumTheoryTest, SqrtModReportsInnerFailuresUnderItsOwnCode) {
    // A prime of more than 320 bits: the products no longer fit.
    TMpz p;
    mpz_setbit(p, 400);
    mpz_nextprime(p, p);
    TNumberHolder A, P;
    // 4 has the root 2 and is below the modulus, so the argument itself is acceptable. The failure
    // comes from a product inside, and must still carry code 48, with kind 1.
    NumSetWord(4, A);
    FromMpz(P, p);
    ExpectAmvError([&] { NumSqrtMod(A, P); }, 48, 1);
}

}  // namespace
