// GMP as the reference for unit Amv: conversions between TNumber and mpz_t
// and a seeded source of random operands.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <string>

#include "amv.h"

// An mpz_t that frees itself.
class TMpz {
public:
    TMpz() { mpz_init(FValue); }
    explicit TMpz(unsigned long Value) { mpz_init_set_ui(FValue, Value); }
    explicit TMpz(const char* Decimal) { mpz_init_set_str(FValue, Decimal, 10); }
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

    std::string str() const {
        char* Text = mpz_get_str(nullptr, 10, FValue);
        std::string Result(Text);
        void (*FreeFunction)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &FreeFunction);
        FreeFunction(Text, Result.size() + 1);
        return Result;
    }

private:
    mpz_t FValue;
};

inline TMpz ToMpz(const TNumber* X) {
    TMpz Result;
    mpz_import(Result, X->Count, -1, sizeof(uint32_t), 0, 0, X->Limbs);
    return Result;
}

// Stores a value of at most 640 bits as a normalised record.
inline void FromMpz(mpz_srcptr Value, TNumber* X) {
    size_t Count = 0;
    X->Count = 0;
    mpz_export(X->Limbs, &Count, -1, sizeof(uint32_t), 0, 0, Value);
    X->Count = uint32_t(Count);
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
