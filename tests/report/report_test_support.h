// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the report's tests: numbers built and read through GMP
// (the arithmetic's own test helpers), so that the expected values never
// depend on the code under test, and a fixture that starts the arithmetic
// and keeps the base count as it was.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <string>

#include "arith/amv.h"
#include "report/kvtutils.h"
#include "tests/arith/amv_test_util.h"

using arith::test::TMpz;

// X := Value, limb by limb (32-bit limbs, least significant first).
inline void SetFromMpz(PNumber X, mpz_srcptr Value) {
    arith::test::FromMpz(X, Value);
}

inline void SetFromDecimal(PNumber X, const char* Decimal) {
    TMpz value(Decimal);
    SetFromMpz(X, value.get());
}

inline std::string Decimal(const TNumber* X) {
    return arith::test::Dec(X);
}

class TReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }
    void SetUp() override { FSavedBaseCount = BaseCount; }
    void TearDown() override { BaseCount = FSavedBaseCount; }

private:
    uint16_t FSavedBaseCount = 20;
};
