// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "arith/amv.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

// Checks the error type's text and fields, then takes one number through multiplication,
// remainder, text and back.
TEST(AmvError, MessageNamesCodeAndKind) {
    EAmv e(29, 1);
    EXPECT_STREQ(e.what(), "Amv  Erreur 29-1");
    EXPECT_EQ(e.Code, 29);
    EXPECT_EQ(e.Kind, 1);
    EXPECT_TRUE(Raises([] { AmvError(51, 2); }, 51, 2));
}

TEST(AmvSmoke, ArithmeticRoundTrip) {
    AmvInit();
    TNum X("123456789012345678901234567890");
    TNum Y("987654321");
    NumMul(X, Y);
    EXPECT_TRUE(Equals(X, "121932631124828532112482853211126352690"));
    NumMod(X, TNum("1000000007"));
    std::string S;
    // X is now the remainder, not the product; its text, written with argument 3, must read back
    // as an equal number.
    NumToStr(X, 3, S);
    TNum Z;
    NumFromStr(S, Z);
    EXPECT_EQ(NumCompare(X, Z), 0);
    TNum P("1000000007");
    EXPECT_TRUE(NumStrongTest(P, 2));
}
