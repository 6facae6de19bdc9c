// SPDX-License-Identifier: GPL-3.0-or-later
// Differential tests against GMP's decimal digits: formatting in the three
// modes, parsing with blanks and leading zeros, round trips, digit counts.
#include <gmp.h>
#include <gtest/gtest.h>

#include <string>

#include "arith/amv.h"
#include "tests/arith/amv_random_operands.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

// Compares the conversion between records and decimal text with GMP's digits, in both directions.
// The formatting test builds the expected grouping itself and then feeds the library's text back
// to the parser. The other tests vary what the parser is given: blanks, foreign characters, and
// lengths around the largest value. Where an error is expected, Y is filled beforehand, since
// refused text must leave it unchanged.
constexpr int Rounds = 5000;

// Plain digits cut into blocks of Width from the right, separated by blanks;
// the leftmost block padded with zeros to Width when Pad.
std::string Grouped(const std::string& Digits, size_t Width, bool Pad) {
    std::string D = Digits;
    if (Pad && D.size() % Width != 0) {
        D.insert(0, Width - D.size() % Width, '0');
    }
    std::string Out;
    // A full first block when the length divides evenly; a Lead of 0 would put a blank in front.
    // "1234567" with Width 3 has Lead 1 and gives "1 234 567".
    const size_t Lead = D.size() % Width == 0 ? Width : D.size() % Width;
    Out.append(D, 0, Lead);
    for (size_t i = Lead; i < D.size(); i += Width) {
        Out.push_back(' ');
        Out.append(D, i, Width);
    }
    return Out;
}

class DiffText : public ::testing::Test {
protected:
    TOperands R{4410};
    TNum X, Y;
    TMpz a, c;
};

TEST_F(DiffText, FormatsAndParsesBack) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        const std::string Digits = a.str();
        const struct {
            uint8_t Mode;
            std::string Expected;
        } Cases[] = {
            {0, Digits},
            {3, Grouped(Digits, 3, false)},
            {9, Grouped(Digits, 9, true)},
        };
        for (const auto& Case : Cases) {
            // Old contents in S and in Y show that both conversions replace their target instead
            // of adding to it.
            std::string S = "previous text";
            NumToStr(X, Case.Mode, S);
            ASSERT_EQ(S, Case.Expected) << "mode " << int(Case.Mode);
            NumClear(Y);
            NumSetWord(77, Y);
            NumFromStr(S, Y);
            ASSERT_TRUE(Equals(Y, a)) << "mode " << int(Case.Mode) << " " << S;
        }
        // Zero counts as no digits, although its text has one.
        ASSERT_EQ(NumDigitCount(X), mpz_sgn(a) == 0 ? 0 : static_cast<int>(Digits.size()));
        ASSERT_TRUE(Equals(X, a));
    }
}

TEST_F(DiffText, ParsesBlanksAndLeadingZeros) {
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        std::string S = std::string(R.Below(4), '0') + a.str();
        for (int k = R.Below(6); k > 0; --k) {
            S.insert(R.Below(static_cast<uint32_t>(S.size()) + 1),
                     std::string(1 + R.Below(3), ' '));
        }
        NumFromStr(S, Y);
        ASSERT_TRUE(Equals(Y, a)) << "'" << S << "'";
    }
}

TEST_F(DiffText, RefusesOtherCharacters) {
    // Slash and colon are the neighbours of 0 and 9 in ASCII, so they catch a range check that is
    // off by one. Tab and line breaks do not count as blanks.
    const std::string Bad = "-+.,\t\n\rxA/:\x7f";
    for (int i = 0; i < Rounds; ++i) {
        R.Number(X, a);
        std::string S = a.str();
        S.insert(R.Below(static_cast<uint32_t>(S.size()) + 1), 1,
                 Bad[R.Below(static_cast<uint32_t>(Bad.size()))]);
        NumCopy(X, Y);
        ASSERT_TRUE(Raises([&] { NumFromStr(S, Y); }, 50, akBadCharacter)) << S;
        ASSERT_TRUE(Equals(Y, a));
    }
}

TEST_F(DiffText, LongDecimalValues) {
    for (int i = 0; i < Rounds; ++i) {
        const uint32_t Length = 185 + R.Below(15);
        std::string S(Length, '0');
        for (char& ch : S) {
            ch = static_cast<char>('0' + (R.Chance(30) ? 9 : R.Below(10)));
        }
        // A nonzero first digit makes Length the true number of digits.
        S[0] = static_cast<char>('1' + R.Below(9));
        // 2^640 is about 4.56 * 10^192 and has 193 digits, so a leading 1 guarantees that a text
        // of that length fits.
        if (R.Chance(30)) {
            S[0] = '1';
        }
        mpz_set_str(c, S.c_str(), 10);
        NumSetWord(5, Y);
        const TOutcome O = Outcome([&] { NumFromStr(S, Y); });
        if (Length <= 193 && Fits(c)) {
            ASSERT_FALSE(O.Raised) << S;
            ASSERT_TRUE(Equals(Y, c)) << S;
        } else {
            ASSERT_TRUE(O.Raised && O.Code == 50 && O.Kind == akOverflow) << S;
            ASSERT_TRUE(Equals(Y, "5"));
        }
    }
}

}  // namespace
