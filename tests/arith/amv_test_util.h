// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers for unit Amv, the one place where numbers pass between the
// library's records and GMP: the GMP side of mpz_util.h, plus the checked
// conversion into a record, owned records, and checks of the error code
// and kind. The report's tests use them too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "arith/amv.h"
#include "tests/arith/mpz_util.h"

namespace arith::test {

// X := Value (at most 21 limbs are written; the count may exceed 20 only
// for a caller that builds out-of-range values on purpose).
inline void FromMpz(PNumber X, const mpz_t Value) {
    size_t Count = 0;
    uint32_t Buf[64] = {};
    mpz_export(Buf, &Count, -1, sizeof(uint32_t), 0, 0, Value);
    EXPECT_LE(Count, static_cast<size_t>(AmvWorkLimbs));
    X->Count = static_cast<uint32_t>(Count);
    for (size_t i = 0; i < Count && i < AmvWorkLimbs; ++i) {
        X->Limbs[i] = Buf[i];
    }
}

// A record holding the value of a decimal text, or of limbs given from
// limb 1 upward.
class TNum : public TNumberHolder {
public:
    TNum() = default;
    explicit TNum(const char* Decimal) {
        TMpz V(Decimal);
        FromMpz(get(), V);
    }
    explicit TNum(mpz_srcptr Value) { FromMpz(get(), Value); }
    static void SetLimbs(PNumber X, std::initializer_list<uint32_t> Limbs) {
        X->Count = 0;
        for (uint32_t L : Limbs) {
            X->Limbs[X->Count++] = L;
        }
        while (X->Count > 0 && X->Limbs[X->Count - 1] == 0) {
            --X->Count;
        }
    }
};

inline std::string Dec(const TNumber* X) {
    return TMpz(X).str();
}

// True when X is normalised and equals Expected.
inline ::testing::AssertionResult Equals(const TNumber* X, mpz_srcptr Expected) {
    if (X->Count > AmvMaxLimbs) {
        return ::testing::AssertionFailure() << "count " << X->Count << " above 20";
    }
    if (X->Count > 0 && X->Limbs[X->Count - 1] == 0) {
        return ::testing::AssertionFailure() << "not normalised, count " << X->Count;
    }
    TMpz V(X);
    if (mpz_cmp(V, Expected) != 0) {
        return ::testing::AssertionFailure()
               << "got " << V.str() << ", expected " << MpzStr(Expected);
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Equals(const TNumber* X, const char* Decimal) {
    TMpz E(Decimal);
    return Equals(X, E.get());
}

// Runs F and reports whether it raised EAmv Code-Kind.
template <typename F>
::testing::AssertionResult Raises(F&& Call, uint16_t Code, uint16_t Kind) {
    try {
        Call();
    } catch (const EAmv& E) {
        if (E.Code == Code && E.Kind == Kind) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "raised " << E.what() << " instead of " << Code << "-" << Kind;
    }
    return ::testing::AssertionFailure() << "no error, expected " << Code << "-" << Kind;
}

}  // namespace arith::test
