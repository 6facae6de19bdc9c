// Test helpers for unit Amv, the one place where numbers pass between the
// library's records and GMP: conversions, GMP integers that free
// themselves, seeded GMP random operands, owned records, and checks of the
// error code and kind. The report's tests use them too.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "amv.h"

namespace amvtest {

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

inline void ToMpz(mpz_t Value, const TNumber* X) {
    mpz_import(Value, X->Count, -1, sizeof(uint32_t), 0, 0, X->Limbs);
}

inline std::string MpzStr(mpz_srcptr Value) {
    std::string S(mpz_sizeinbase(Value, 10) + 2, '\0');
    mpz_get_str(S.data(), 10, Value);
    S.resize(std::char_traits<char>::length(S.c_str()));
    return S;
}

// An mpz_t with RAII.
class TMpz {
public:
    TMpz() { mpz_init(FValue); }
    explicit TMpz(unsigned long Value) { mpz_init_set_ui(FValue, Value); }
    explicit TMpz(const char* Decimal) { mpz_init_set_str(FValue, Decimal, 10); }
    explicit TMpz(const TNumber* X) {
        mpz_init(FValue);
        ToMpz(FValue, X);
    }
    ~TMpz() { mpz_clear(FValue); }
    TMpz(const TMpz& Other) { mpz_init_set(FValue, Other.FValue); }
    TMpz& operator=(const TMpz& Other) {
        mpz_set(FValue, Other.FValue);
        return *this;
    }
    mpz_ptr get() { return FValue; }
    mpz_srcptr get() const { return FValue; }
    operator mpz_ptr() { return FValue; }
    operator mpz_srcptr() const { return FValue; }
    // For GMP's macros (mpz_sgn, mpz_odd_p, ...).
    mpz_ptr operator->() { return FValue; }
    mpz_srcptr operator->() const { return FValue; }
    std::string str() const;

private:
    mpz_t FValue;
};

inline std::string TMpz::str() const {
    return MpzStr(FValue);
}

// Random operands from a fixed seed, so that a failure can be replayed.
class TMpzRandom {
public:
    explicit TMpzRandom(unsigned long Seed) {
        gmp_randinit_mt(FState);
        gmp_randseed_ui(FState, Seed);
    }
    ~TMpzRandom() { gmp_randclear(FState); }
    TMpzRandom(const TMpzRandom&) = delete;
    TMpzRandom& operator=(const TMpzRandom&) = delete;

    // Uniform below 2^Bits.
    TMpz Below2(unsigned Bits) {
        TMpz Result;
        mpz_urandomb(Result, FState, Bits);
        return Result;
    }
    // Exactly Bits bits (Bits >= 1).
    TMpz OfBits(unsigned Bits) {
        TMpz Result = Below2(Bits);
        mpz_setbit(Result, Bits - 1);
        return Result;
    }
    // Long runs of ones and zeros, which find carry faults.
    TMpz Sparse(unsigned Bits) {
        TMpz Result;
        mpz_rrandomb(Result, FState, Bits);
        return Result;
    }
    unsigned long Below(unsigned long Limit) { return gmp_urandomm_ui(FState, Limit); }

private:
    gmp_randstate_t FState;
};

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

}  // namespace amvtest
