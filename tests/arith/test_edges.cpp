// SPDX-License-Identifier: GPL-3.0-or-later
// Limits and corner cases of unit Amv that random operands rarely reach:
// record ownership, 20- and 21-limb limits, division corrections, the
// same record given twice, strong pseudoprimes and the decimal text forms.
#include <gtest/gtest.h>

#include <string>

#include "arith/amv.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

// Each test drives the number operations on records it makes itself and compares the result with
// limbs or decimal text worked out beforehand, or with GMP. A failing call goes through Raises
// together with the operation's numeric code and the kind of error, so a refusal under the wrong
// code fails as well. Many operations overwrite their first operand, which is why operands are set
// again between steps. Values are built from 32-bit limbs, lowest first, and the ceiling that
// recurs is 20 limbs, or 640 bits.
TEST(Records, NewRefusesAHeldVariableAndDisposeIsIdempotent) {
    PNumber X = nullptr;
    NumNew(X);
    ASSERT_NE(X, nullptr);
    EXPECT_EQ(X->Count, 0u);
    PNumber Held = X;
    EXPECT_TRUE(Raises([&] { NumNew(X); }, 31, akBadArgument));
    // The refused call must leave the pointer as it was, otherwise the first record would be lost
    // and the dispose below would act on something else.
    EXPECT_EQ(X, Held);
    NumDispose(X);
    EXPECT_EQ(X, nullptr);
    NumDispose(X);
    EXPECT_EQ(X, nullptr);
}

TEST(Records, SwapExchangesZeroAndTwentyLimbsCompletely) {
    TNum X, Y;
    // 640 one bits fill all 20 limbs, so the swap has to move the count and every limb in both
    // directions.
    NumSetOnes(Y, 640);
    NumSwap(X, Y);
    EXPECT_EQ(X->Count, 20u);
    EXPECT_EQ(Y->Count, 0u);
    EXPECT_EQ(NumBitLength(X), 640);
    // With one record as both operands, a swap that cleared or overwrote one side first would lose
    // the value.
    NumSwap(X, X);
    EXPECT_EQ(X->Count, 20u);
}

TEST(Records, SetWordZeroClearsAWideValue) {
    TNum X;
    // 600 bits occupy 19 limbs (18 full ones and 24 bits), so storing the word 0 must drop the
    // count and not just clear the lowest limb.
    NumSetOnes(X, 600);
    NumSetWord(0, X);
    EXPECT_TRUE(NumIsZero(X));
}

TEST(Records, PredicatesReadTheCount) {
    TNum X;
    // The value is 2^32 + 1. Its lowest limb alone looks like one, so NumIsOne also has to see
    // that the count is 2.
    TNum::SetLimbs(X, {1, 1});
    EXPECT_FALSE(NumIsOne(X));
    EXPECT_TRUE(NumIsOdd(X));
    X->Count = 0;  // limb 1 still holds 1
    // Limbs at or above Count are leftovers without meaning. With a count of 0 the value is zero,
    // hence neither odd nor one.
    EXPECT_FALSE(NumIsOdd(X));
    EXPECT_FALSE(NumIsOne(X));
}

TEST(Records, HalvesAndBitLengths) {
    const struct {
        const char* Value;
        int Bits;
        // Halves are 16-bit pieces, counted without leading zero halves: 2^32 has 33 bits and so
        // three halves, although it takes two limbs.
        int Halves;
    } Cases[] = {
        {"0", 0, 0},      {"1", 1, 1},           {"65535", 16, 1},
        {"65536", 17, 2}, {"4294967296", 33, 3}, {"18446744073709551615", 64, 4},
    };
    for (const auto& Case : Cases) {
        TNum X(Case.Value);
        EXPECT_EQ(NumBitLength(X), Case.Bits) << Case.Value;
        EXPECT_EQ(NumHalfCount(X), Case.Halves) << Case.Value;
    }
    TNum X("7");
    // Twenty limbs hold halves 0 to 39. An index above the value's own halves but inside that
    // range reads 0; index 40 is an error whatever the value.
    EXPECT_EQ(NumGetHalf(X, 39), 0);
    EXPECT_TRUE(Raises([&] { NumGetHalf(X, 40); }, 13, akBadArgument));
}

TEST(Limits, GrowingOperationsStopAtTwentyLimbs) {
    TNum Top, X;
    // 2^639 is the highest single bit a record can hold, and each operation in the table doubles
    // it or adds it to itself, giving 2^640, one bit too many.
    NumSetBit(Top, 639);
    const struct {
        const char* Name;
        void (*Op)(PNumber X, const TNumber* Top);
        // The code tells which operation refused; NumMulWord and NumMulCard share 30.
        uint16_t Code;
    } Cases[] = {
        {"NumAdd", [](PNumber X, const TNumber* T) { NumAdd(X, T); }, 2},
        {"NumShl1", [](PNumber X, const TNumber*) { NumShl1(X); }, 42},
        {"NumShl", [](PNumber X, const TNumber*) { NumShl(X, 1); }, 41},
        {"NumMulWord", [](PNumber X, const TNumber*) { NumMulWord(X, 2); }, 30},
        {"NumMulCard", [](PNumber X, const TNumber*) { NumMulCard(X, 2); }, 30},
        {"NumMul",
         [](PNumber X, const TNumber*) {
             TNum Two("2");
             NumMul(X, Two);
         },
         29},
    };
    for (const auto& Case : Cases) {
        // NumCopy takes the source first. X is refilled for each case because an operation may
        // already have changed it when it raises.
        NumCopy(Top, X);
        EXPECT_TRUE(Raises([&] { Case.Op(X, Top); }, Case.Code, akOverflow)) << Case.Name;
    }
    // One bit lower, all of them fit.
    NumClearBit(Top, 639);
    // Clearing bit 639 left Top at zero, so it is now 2^638. Doubled, that is 2^639, whose bit
    // length is exactly 640.
    NumSetBit(Top, 638);
    for (const auto& Case : Cases) {
        NumCopy(Top, X);
        Case.Op(X, Top);
        EXPECT_EQ(NumBitLength(X), 640) << Case.Name;
    }
}

TEST(Limits, IncrementOfTheLargestValueZeroesIt) {
    TNum X;
    NumSetOnes(X, 640);
    // Adding one to 2^640 - 1 carries through all 20 limbs and turns each into 0. The error comes
    // with X already zeroed, so a caller that catches it cannot count on the old value.
    EXPECT_TRUE(Raises([&] { NumInc(X); }, 19, akOverflow));
    EXPECT_TRUE(NumIsZero(X));
}

TEST(Limits, ShiftsAtTheEdges) {
    TNum X("1");
    NumShl(X, 639);
    EXPECT_EQ(X->Count, 20u);
    // 639 is 19 · 32 + 31, so the single bit lands in limb index 19 at position 31.
    EXPECT_EQ(X->Limbs[19], 0x80000000u);
    NumSetWord(1, X);
    EXPECT_TRUE(Raises([&] { NumShl(X, 640); }, 41, akOverflow));
    NumSetOnes(X, 640);
    // A right shift by the full width is accepted and gives zero, unlike the left shift by 640
    // above.
    NumShr(X, 640);
    EXPECT_TRUE(NumIsZero(X));
    // X held all ones before it was shifted out. Bit 100 lies in limb index 3, so the count grows
    // to 4 and limbs 0 to 2 must come out as zero; the lowest set bit being 100 proves it.
    NumSetBit(X, 100);
    EXPECT_EQ(X->Count, 4u);
    EXPECT_EQ(NumLowBit(X), 100);
    // Removing the only set bit must bring the count back to 0, not leave four zero limbs.
    NumClearBit(X, 100);
    EXPECT_TRUE(NumIsZero(X));
    EXPECT_FALSE(NumTestBit(X, 639));
    // The position is checked against 640 even when the value is zero, while 639 is still a valid
    // question.
    EXPECT_TRUE(Raises([&] { NumTestBit(X, 640); }, 6, akBadArgument));
}

TEST(Limits, ProductsAndSquaresNearTheWorkingLimb) {
    TNum X, Y;
    // One limb times twenty: accepted while the product fits in 20 limbs.
    NumSetBit(Y, 620);
    // 2^620 · 65535 lies below 2^636 and so stays within 20 limbs.
    NumSetWord(0xFFFF, X);
    NumMul(X, Y);
    EXPECT_EQ(X->Count, 20u);
    // Y is now 2^630 + 2^620, and 65535 times that needs more than 640 bits. X is set again
    // because the product replaced it.
    NumSetBit(Y, 630);
    NumSetWord(0xFFFF, X);
    EXPECT_TRUE(Raises([&] { NumMul(X, Y); }, 29, akOverflow));
    // Eleven limbs each: refused before any work.
    NumClear(X);
    // Bit 320 is the first bit of the eleventh limb, and the square of 2^320 is 2^640, just past
    // the end.
    NumSetBit(X, 320);
    EXPECT_TRUE(Raises([&] { NumMul(X, X); }, 29, akOverflow));
    // This relies on the refused product having left X at 2^320.
    EXPECT_TRUE(Raises([&] { NumSqr(X); }, 46, akOverflow));
    TNum P("4294967296");
    NumSqr(P);
    EXPECT_TRUE(Equals(P, "18446744073709551616"));
}

TEST(Division, CorrectionsOfTheTrialDigit) {
    const struct {
        const char* Name;
        // In the first case the leading limbs suggest the digit 0xFFFFFFFF, since (0x7FFFFFFF ·
        // 2^32 + 0x80000000) / 0x80000000 gives that. It is one too large, and the true quotient
        // is 0xFFFFFFFE.
        std::initializer_list<uint32_t> X, Y;
        std::initializer_list<uint32_t> Quotient, Remainder;
    } Cases[] = {
        // (2^31 - 1)·2^96 + 2^95 by 2^95 + 1: the subtraction borrows and
        // the divisor is added back.
        {"add back",
         {0, 0, 0x80000000u, 0x7FFFFFFFu},
         {1, 0, 0x80000000u},
         {0xFFFFFFFEu},
         {2, 0xFFFFFFFFu, 0x7FFFFFFFu}},
        // (2^31 - 1)·2^96 by 2^95 + 2^64 - 2^32: two corrections.
        {"two corrections",
         {0, 0, 0, 0x7FFFFFFFu},
         {0, 0xFFFFFFFFu, 0x80000000u},
         {0xFFFFFFFCu},
         {0, 0xFFFFFFFCu, 4}},
        // The same two divisions one limb size up, (2^63 - 1)·2^192 + 2^191 by
        // 2^191 + 1 and (2^63 - 1)·2^192 by 2^191 + 2^128 - 2^64, for
        // routines that take the limbs two at a time.
        {"add back, double limbs",
         {0, 0, 0, 0, 0, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu},
         {1, 0, 0, 0, 0, 0x80000000u},
         {0xFFFFFFFEu, 0xFFFFFFFFu},
         {2, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu}},
        {"two corrections, double limbs",
         {0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0x7FFFFFFFu},
         {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0x80000000u},
         {0xFFFFFFFCu, 0xFFFFFFFFu},
         {0, 0, 0xFFFFFFFCu, 0xFFFFFFFFu, 4}},
    };
    for (const auto& Case : Cases) {
        TNum X, Y, Q, Rm;
        TNum::SetLimbs(X, Case.X);
        TNum::SetLimbs(Y, Case.Y);
        TNum::SetLimbs(Q, Case.Quotient);
        TNum::SetLimbs(Rm, Case.Remainder);
        // NumDivMod leaves the remainder in X and the quotient in Y; the last argument is the code
        // under which it would raise its errors.
        NumDivMod(X, Y, 27);
        EXPECT_EQ(NumCompare(X, Rm), 0) << Case.Name << ": remainder " << Dec(X);
        EXPECT_EQ(NumCompare(Y, Q), 0) << Case.Name << ": quotient " << Dec(Y);
    }
}

TEST(Division, SmallCasesAndErrors) {
    TNum X("7"), Y("2"), Zero;
    // NumDiv returns whether the division was exact: 7 / 2 leaves 3 in X and answers false because
    // 1 remains.
    EXPECT_FALSE(NumDiv(X, Y));
    EXPECT_TRUE(Equals(X, "3"));
    // NumDiv accepts one record as both operands, and any nonzero value divided by itself gives 1
    // exactly.
    EXPECT_TRUE(NumDiv(X, X));
    EXPECT_TRUE(Equals(X, "1"));
    NumSetWord(5, Y);
    NumClear(X);
    EXPECT_TRUE(NumDiv(X, Y));
    EXPECT_TRUE(NumIsZero(X));
    EXPECT_TRUE(Raises([&] { NumMod(X, Zero); }, 27, akZeroDivisor));
    EXPECT_TRUE(Raises([&] { NumDiv(X, Zero); }, 10, akZeroDivisor));
    NumSetWord(9, X);
    // NumDivMod returns two results in its two operands, so a single record cannot hold both and
    // is refused.
    EXPECT_TRUE(Raises([&] { NumDivMod(X, X, 44); }, 44, akSameRecord));
    // With the same record holding zero, the zero divisor is reported first. The powers tested
    // below use the opposite order.
    EXPECT_TRUE(Raises([&] { NumDivMod(Zero, Zero, 44); }, 44, akZeroDivisor));
    NumMod(X, X);
    EXPECT_TRUE(NumIsZero(X));
    NumSetWord(9, X);
    NumSetWord(1, Y);
    NumMod(X, Y);
    EXPECT_TRUE(NumIsZero(X));
}

TEST(Division, TwentyLimbDividendUsesTheWorkingLimb) {
    // The dividend's top limb equals the divisor's after normalisation, so
    // the shifted dividend takes a 21st limb.
    TNum X, Y;
    NumSetOnes(X, 640);
    NumSetOnes(Y, 608);  // 19 limbs
    // Y becomes 2^608 - 12346, with its top limb still all ones. The quotient is then 2^32 and the
    // remainder 12346 · 2^32 - 1.
    NumSubCard(Y, 12345);
    // The GMP copies have to be taken before NumMod overwrites X with the remainder.
    TMpz a(X), b(Y), r;
    mpz_mod(r, a, b);
    NumMod(X, Y);
    EXPECT_TRUE(Equals(X, r));
}

TEST(Powers, ArgumentChecks) {
    TNum X("5"), E("3"), M("7"), Zero, One("1");
    // Base, exponent and modulus must be three different records; the first three checks pair them
    // up in each possible way.
    EXPECT_TRUE(Raises([&] { NumPowMod(X, E, X); }, 37, akSameRecord));
    EXPECT_TRUE(Raises([&] { NumPowMod(X, X, M); }, 37, akSameRecord));
    EXPECT_TRUE(Raises([&] { NumPowMod(X, E, E); }, 37, akSameRecord));
    EXPECT_TRUE(Raises([&] { NumPowMod(X, E, Zero); }, 37, akZeroDivisor));
    EXPECT_TRUE(Raises([&] { NumPowModWord(X, 3, X); }, 36, akSameRecord));
    EXPECT_TRUE(Raises([&] { NumPowModWord(X, 3, Zero); }, 36, akZeroDivisor));
    // The same record is refused before the modulus is looked at.
    EXPECT_TRUE(Raises([&] { NumPowMod(Zero, E, Zero); }, 37, akSameRecord));
    // Operands of value 1 are refused too, so no shortcut for trivial values may come ahead of the
    // record check.
    EXPECT_TRUE(Raises([&] { NumPowMod(One, One, M); }, 37, akSameRecord));
    EXPECT_TRUE(Raises([&] { NumPowMod(X, One, One); }, 37, akSameRecord));
    EXPECT_TRUE(Raises([&] { NumPowModWord(Zero, 3, Zero); }, 36, akSameRecord));
    EXPECT_TRUE(Raises([&] { NumPowModWord(One, 3, One); }, 36, akSameRecord));
    TNum S("10");
    // The strong test needs a base of at least 2 and, as the loop shows, a number of at least 3.
    EXPECT_TRUE(Raises([&] { NumStrongTest(S, 1); }, 45, akBadArgument));
    for (const char* N : {"0", "1", "2"}) {
        TNum T(N);
        EXPECT_TRUE(Raises([&] { NumStrongTest(T, 2); }, 45, akBadArgument)) << N;
    }
}

TEST(Powers, FixedPointsAndTrivialExponents) {
    TNum X, E, M("1000");
    NumPowMod(X, E, M);  // 0^0
    EXPECT_TRUE(Equals(X, "1"));
    NumFromStr("123456", X);
    NumSetWord(9, E);
    TNum One("1");
    // Modulo 1 the only residue is 0, whatever the base and exponent.
    NumPowMod(X, E, One);
    EXPECT_TRUE(NumIsZero(X));
    NumFromStr("123456", X);
    NumSetWord(1, E);
    // Exponent 1 must still reduce the base: 123456 mod 1000 is 456.
    NumPowMod(X, E, M);
    EXPECT_TRUE(Equals(X, "456"));
    NumFromStr("123456", X);
    NumPowModWord(X, 0, M);
    EXPECT_TRUE(Equals(X, "1"));
    NumClear(X);
    NumPowWord(X, 0);
    EXPECT_TRUE(Equals(X, "1"));
    NumSetWord(2, X);
    // 2^639 is the largest power of two that fits; one more step overflows under the code of
    // NumPowWord.
    NumPowWord(X, 639);
    EXPECT_EQ(NumBitLength(X), 640);
    NumSetWord(2, X);
    EXPECT_TRUE(Raises([&] { NumPowWord(X, 640); }, 35, akOverflow));
}

TEST(Powers, WordAndNumberExponentsAgree) {
    TNum M("2305843009213693951");  // 2^61 - 1
    TNum X("3"), Y("3"), E("65535");
    // Both routes must give the same residue. This compares them with each other, not with an
    // outside value.
    NumPowModWord(X, 65535, M);
    NumPowMod(Y, E, M);
    EXPECT_EQ(NumCompare(X, Y), 0);
}

TEST(Powers, OverflowInsideIsReportedUnderTheOperationsCode) {
    TNum X("3"), E("1000"), M;
    NumSetOnes(M, 400);  // 13 limbs: its residues cannot be squared
    // The square of a 400-bit residue can need 800 bits. The overflow must carry the code of the
    // power, 37, and not that of an inner product or square.
    EXPECT_TRUE(Raises([&] { NumPowMod(X, E, M); }, 37, akOverflow));
    NumSetWord(3, X);
    EXPECT_TRUE(Raises([&] { NumPowModWord(X, 1000, M); }, 36, akOverflow));
    EXPECT_TRUE(Raises([&] { NumStrongTest(M, 3); }, 45, akOverflow));
}

TEST(StrongTest, KnownPrimesAndPseudoprimes) {
    const struct {
        const char* N;
        uint16_t Base;
        // True means only that this base does not show N to be composite. 2047 = 23 · 89 passes
        // base 2 because 2^11 = 2048 leaves 1, and 2046 / 2 = 1023 is a multiple of 11.
        bool Passes;
    } Cases[] = {
        {"2047", 2, true},
        {"2047", 3, false},
        {"341", 2, false},
        {"1373653", 2, true},
        {"1373653", 3, true},
        {"25326001", 2, true},
        {"25326001", 3, true},
        {"25326001", 5, true},
        {"3", 2, true},
        {"3", 3, false},
        {"9", 2, false},
        {"4", 2, false},
        {"1000000", 3, false},
        {"65537", 65535, true},
        {"3215031751", 2, true},
        {"3215031751", 11, false},
        {"12345678901234567890123456789012345678901234567891", 2, false},
        {"99999999999999999999999999999999999999999999999943", 17, true},
    };
    for (const auto& Case : Cases) {
        TNum N(Case.N);
        // The copy is taken first to show that the test gives N back unchanged.
        TMpz Before(N);
        EXPECT_EQ(NumStrongTest(N, Case.Base), Case.Passes) << Case.N << " base " << Case.Base;
        EXPECT_TRUE(Equals(N, Before));
    }
}

TEST(Text, ParsingTable) {
    // The largest value, 2^640 - 1, also has 193 digits but is smaller than 193 nines, so a digit
    // count alone cannot decide this case.
    const std::string Nines193(193, '9');
    const struct {
        std::string Text;
        const char* Value;  // nullptr: error 50-Kind
        // Read only where Value is null. An overlong text gives the overflow kind even if it also
        // holds a bad character, so the length is judged first.
        uint16_t Kind;
    } Cases[] = {
        {"  0012 345", "12345", 0},
        {"12 345 678", "12345678", 0},
        {"", "0", 0},
        {"     ", "0", 0},
        {"0000", "0", 0},
        {"0 0 0", "0", 0},
        {"-5", nullptr, akBadCharacter},
        {"+5", nullptr, akBadCharacter},
        {"1.5", nullptr, akBadCharacter},
        {"1,5", nullptr, akBadCharacter},
        {"1\t5", nullptr, akBadCharacter},
        {"15\n", nullptr, akBadCharacter},
        {"00x", nullptr, akBadCharacter},
        {"12é", nullptr, akBadCharacter},
        {Nines193, nullptr, akOverflow},
        {std::string(194, '1'), nullptr, akOverflow},
        {std::string(65521, ' '), nullptr, akOverflow},
        {std::string(65520, ' '), "0", 0},
        // The length counts characters, not the bytes of their UTF-8 form.
        {std::string(65519, ' ') + "é", nullptr, akBadCharacter},
        {std::string(65520, ' ') + "é", nullptr, akOverflow},
        {std::string(65000, '0') + "42", "42", 0},
    };
    for (const auto& Case : Cases) {
        // The starting 99 shows both outcomes: a parse replaces it, a refusal leaves it.
        TNum X("99");
        // Some texts run to 65000 characters and more, so messages show only the first 30 bytes.
        const std::string Shown = Case.Text.substr(0, 30);
        if (Case.Value != nullptr) {
            NumFromStr(Case.Text, X);
            EXPECT_TRUE(Equals(X, Case.Value)) << "'" << Shown << "'";
        } else {
            EXPECT_TRUE(Raises([&] { NumFromStr(Case.Text, X); }, 50, Case.Kind))
                << "'" << Shown << "'";
            EXPECT_TRUE(Equals(X, "99")) << "'" << Shown << "'";
        }
    }
}

TEST(Text, LargestValueParses) {
    TNum X, Ones;
    NumSetOnes(Ones, 640);
    std::string S;
    NumToStr(Ones, 0, S);
    EXPECT_EQ(S.size(), 193u);
    NumFromStr(S, X);
    EXPECT_EQ(NumCompare(X, Ones), 0);
}

TEST(Text, FormattingTable) {
    const struct {
        const char* Value;
        const char* Mode0;
        const char* Mode3;
        const char* Mode9;
        // Zero has 0 digits here although its text is "0".
        int Digits;
    } Cases[] = {
        {"0", "0", "0", "000000000", 0},
        {"7", "7", "7", "000000007", 1},
        {"100", "100", "100", "000000100", 3},
        {"1000", "1000", "1 000", "000001000", 4},
        {"1000000", "1000000", "1 000 000", "001000000", 7},
        {"123456789", "123456789", "123 456 789", "123456789", 9},
        {"999999999", "999999999", "999 999 999", "999999999", 9},
        {"1000000000", "1000000000", "1 000 000 000", "000000001 000000000", 10},
        {"1234567890123", "1234567890123", "1 234 567 890 123", "000001234 567890123", 13},
        {"12345678901234567890123456789012345678901234567890",
         "12345678901234567890123456789012345678901234567890",
         "12 345 678 901 234 567 890 123 456 789 012 345 678 901 234 567 890",
         "000012345 678901234 567890123 456789012 345678901 234567890", 50},
    };
    for (const auto& Case : Cases) {
        TNum X(Case.Value);
        // Old content must be replaced, not appended to. Mode 3 leaves the first group short,
        // while mode 9 pads it with zeros to nine digits.
        std::string S = "old";
        NumToStr(X, 0, S);
        EXPECT_EQ(S, Case.Mode0);
        NumToStr(X, 3, S);
        EXPECT_EQ(S, Case.Mode3);
        NumToStr(X, 9, S);
        EXPECT_EQ(S, Case.Mode9);
        EXPECT_EQ(NumDigitCount(X), Case.Digits) << Case.Value;
    }
}

TEST(Text, UnknownModeLeavesTheTextAlone) {
    TNum X("12");
    // The modes used in the table above are 0, 3 and 9; several of these values sit right beside
    // them.
    for (uint8_t Mode : {1, 2, 4, 8, 10, 255}) {
        std::string S = "kept";
        EXPECT_TRUE(Raises([&] { NumToStr(X, Mode, S); }, 34, akBadArgument)) << int(Mode);
        EXPECT_EQ(S, "kept");
    }
}

}  // namespace
