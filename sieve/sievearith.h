// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-size arithmetic that the quadratic sieves share: 128-bit values,
// their conversion to and from the Amv unit's numbers, exact division by
// the primes of a factor base, and word arithmetic modulo a prime below
// 2^16. None of it touches the Amv unit's shared work numbers, so worker
// threads may use it side by side.
#pragma once

#include <cstdint>
#include <vector>

#include "arith/amv.h"

// The hottest loops are built twice, for AVX2 and for the baseline
// processor, and the program picks one as it starts. Under a sanitizer the
// picking code would run before the sanitizer is set up, so those builds
// keep the baseline alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVT_SIEVE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KVT_SIEVE_SANITIZED 1
#endif
#endif
// Clang refuses noinline beside target_clones, and never inlines a
// function with clones anyway. Only for functions of a file's anonymous
// namespace: Clang builds no clones of a function that a header declares
// without them, and calls them wrongly from other files when it declares
// them; such a function gets a plain entry that calls the clones.
#if defined(KVT_SIEVE_SANITIZED)
#define KVT_SIEVE_HOT_LOOP __attribute__((noinline))
#elif defined(__clang__)
#define KVT_SIEVE_HOT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define KVT_SIEVE_HOT_LOOP __attribute__((noinline, target_clones("avx2", "default")))
#endif

namespace sieve {

using u128 = unsigned __int128;
using i128 = __int128;

// Trailing zero bits of V > 0, and the bit length of V.
inline unsigned Ctz128(u128 V) {
    const uint64_t Low = static_cast<uint64_t>(V);
    return Low != 0 ? unsigned(__builtin_ctzll(Low))
                    : 64 + unsigned(__builtin_ctzll(static_cast<uint64_t>(V >> 64)));
}
inline unsigned BitWidth128(u128 V) {
    const uint64_t High = static_cast<uint64_t>(V >> 64);
    if (High != 0) {
        return 128 - unsigned(__builtin_clzll(High));
    }
    const uint64_t Low = static_cast<uint64_t>(V);
    return Low != 0 ? 64 - unsigned(__builtin_clzll(Low)) : 0;
}

// X below 2^128, else the sieves' error qeWideNumber (sieve/sieveerror.h);
// and back.
u128 NumToU128(const TNumber* X);
void U128ToNum(u128 V, PNumber X);
// X mod 2^128.
u128 NumLow128(const TNumber* X);

// The inverse of the odd V modulo 2^128.
inline u128 InverseMod2e128(u128 V) {
    u128 x = V;  // right to 3 bits; each step doubles the correct bits
    for (int k = 0; k < 6; ++k) {
        x *= 2 - V * x;
    }
    return x;
}

// Exact division by odd primes: V is divisible by p exactly when
// V * Inv (mod 2^128) <= Lim, and the quotient is then that product.
struct TExactDivisor {
    u128 Inv = 0;
    u128 Lim = 0;
    TExactDivisor() = default;
    explicit TExactDivisor(uint32_t p) : Inv(InverseMod2e128(p)), Lim(~u128(0) / p) {}
    bool Divides(u128 V) const { return V * Inv <= Lim; }
};

// Exact division by the odd primes of a base: for prime j, V is divisible
// by p_j exactly when V * Inv[j] (mod 2^128) <= Lim[j], and the quotient is
// then that product. Inv32 and Lim32 are the same in 32 bits, for the tests
// of which primes divide a value.
struct TBaseDivisors {
    std::vector<u128> Inv;
    std::vector<u128> Lim;
    std::vector<uint32_t> Inv32;  // p_j^-1 mod 2^32
    std::vector<uint32_t> Lim32;  // (2^32 - 1) div p_j
    // From Primes[2 .. Count] (entry 1 is the prime 2, which is shifted out).
    void Build(const std::vector<uint16_t>& Primes, unsigned Count);
    bool Divides(u128 V, unsigned j) const { return V * Inv[j] <= Lim[j]; }
};

// Arithmetic modulo a prime p below 2^16 without a division: x mod p for
// any x below 2^32 by two products with the reciprocal R = 2^64 div p + 1.
struct TWordModulus {
    uint32_t p = 0;
    uint64_t R = 0;
    TWordModulus() = default;
    explicit TWordModulus(uint32_t Prime) : p(Prime), R(~uint64_t(0) / Prime + 1) {}
    uint32_t Mod(uint32_t x) const {
        const uint64_t Low = R * x;
        return static_cast<uint32_t>((u128(Low) * p) >> 64);
    }
    uint32_t Mul(uint32_t x, uint32_t y) const { return Mod(x * y); }  // x, y below p
};

// The inverse of A modulo the prime P (0 < A < P < 2^16).
uint32_t WordInverse(uint32_t A, uint32_t P);

}  // namespace sieve
