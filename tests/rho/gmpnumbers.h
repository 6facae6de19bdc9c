// Test helpers: numbers made with GMP, converted to and from records.
#pragma once

#include <gmp.h>

#include <string>

#include "amv.h"

inline std::string GmpText(const mpz_t X) {
    char* Text = mpz_get_str(nullptr, 10, X);
    std::string Result(Text);
    void (*Free)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &Free);
    Free(Text, Result.size() + 1);
    return Result;
}

// The smallest prime above Start (decimal).
inline std::string NextPrime(const std::string& Start) {
    mpz_t X;
    mpz_init_set_str(X, Start.c_str(), 10);
    mpz_nextprime(X, X);
    std::string Result = GmpText(X);
    mpz_clear(X);
    return Result;
}

inline std::string Product(const std::string& A, const std::string& B) {
    mpz_t X, Y;
    mpz_init_set_str(X, A.c_str(), 10);
    mpz_init_set_str(Y, B.c_str(), 10);
    mpz_mul(X, X, Y);
    std::string Result = GmpText(X);
    mpz_clear(X);
    mpz_clear(Y);
    return Result;
}

inline std::string Plain(const TNumber* X) {
    std::string Text;
    NumToStr(X, 0, Text);
    return Text;
}
