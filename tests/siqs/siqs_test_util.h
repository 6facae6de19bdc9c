// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the multiple-polynomial sieve's tests: a fixture that prepares
// the engine's state for one number as a run does, GMP forms of the
// engine's 128-bit values, and balanced semiprimes drawn from a seed.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "siqs/siqsheadless.h"
#include "siqs/siqsinternal.h"
#include "tests/arith/amv_test_util.h"
#include "tests/digest.h"
#include "tests/siqs/siqs_semiprimes.h"

namespace siqs::test {

using arith::test::FromMpz;
using arith::test::TMpz;
using siqs::detail::i128;
using siqs::detail::u128;

inline void SetMpz(mpz_ptr X, u128 V) {
    mpz_set_ui(X, static_cast<unsigned long>(V >> 64));
    mpz_mul_2exp(X, X, 64);
    mpz_add_ui(X, X, static_cast<unsigned long>(static_cast<uint64_t>(V)));
}
inline void SetMpz(mpz_ptr X, i128 V) {
    SetMpz(X, static_cast<u128>(V < 0 ? -V : V));
    if (V < 0) {
        mpz_neg(X, X);
    }
}

// Engine state for N as a run prepares it before its phases.
class TSiqsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }

    void Prepare(const std::string& Decimal) {
        TNumberHolder Value;
        FromMpz(Value, TMpz(Decimal));
        siqs::detail::SiqsPrepare(S, Value);
    }
    // Prepare and the factor base of the table's size.
    void PrepareBase(const std::string& Decimal) {
        Prepare(Decimal);
        siqs::detail::BuildBase(S, Host, S.Params.BaseSize);
    }
    TMpz KN() const { return TMpz(S.KN); }

    siqs::detail::TSiqsState S;
    TSiqsHeadlessHost Host;
};

using ::TDigest;

}  // namespace siqs::test
