// SPDX-License-Identifier: GPL-3.0-or-later
// GMP beside unit Amv, for the tests and the benchmarks: conversions
// between records and GMP integers, GMP integers that free themselves,
// seeded GMP random operands, and GMP's own strong probable-prime test as
// the reference. No test framework here; amv_test_util.h adds the checks.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <string>

#include "arith/amv.h"

namespace arith::test {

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
    explicit TMpz(const std::string& Decimal) : TMpz(Decimal.c_str()) {}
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
    std::string str() const { return MpzStr(FValue); }

private:
    mpz_t FValue;
};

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

// One strong probable-prime test of the odd N > 2 to Base, written with
// GMP; D, X and NMinus1 are scratch, given by the caller so that a
// benchmark loop allocates nothing.
inline bool MpzStrongTest(mpz_srcptr N, unsigned long Base, mpz_ptr D, mpz_ptr X, mpz_ptr NMinus1) {
    mpz_sub_ui(NMinus1, N, 1);
    const mp_bitcnt_t s = mpz_scan1(NMinus1, 0);
    mpz_tdiv_q_2exp(D, NMinus1, s);
    mpz_set_ui(X, Base);
    mpz_powm(X, X, D, N);
    if (mpz_cmp_ui(X, 1) == 0 || mpz_cmp(X, NMinus1) == 0) {
        return true;
    }
    for (mp_bitcnt_t i = 1; i < s; ++i) {
        mpz_powm_ui(X, X, 2, N);
        if (mpz_cmp(X, NMinus1) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace arith::test
