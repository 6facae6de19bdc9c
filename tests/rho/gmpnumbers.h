// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers: numbers made with GMP, converted to and from records.
#pragma once

#include <gmp.h>

#include <string>

#include "arith/amv.h"
#include "tests/arith/mpz_util.h"

inline std::string GmpText(mpz_srcptr X) {
    return arith::test::MpzStr(X);
}

// The smallest prime above Start (decimal).
inline std::string NextPrime(const std::string& Start) {
    arith::test::TMpz X(Start);
    mpz_nextprime(X, X);
    return X.str();
}

inline std::string Product(const std::string& A, const std::string& B) {
    arith::test::TMpz X(A);
    const arith::test::TMpz Y(B);
    mpz_mul(X, X, Y);
    return X.str();
}

inline std::string Plain(const TNumber* X) {
    std::string Text;
    NumToStr(X, 0, Text);
    return Text;
}
