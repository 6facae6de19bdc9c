// The sieve's own fixed-size arithmetic: 128-bit values of Q at positions
// and exact division of them by the primes of the factor base. The sieve's
// worker threads may use it side by side.
#pragma once

#include <cstdint>
#include <vector>

#include "arith/amv.h"

// The hottest loops are built twice, for AVX2 and for the baseline
// processor, and the program picks one as it starts. Under a sanitizer the
// picking code would run before the sanitizer is set up, so those builds
// keep the baseline alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVT_QS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KVT_QS_SANITIZED 1
#endif
#endif
// Clang refuses noinline beside target_clones, and never inlines a
// function with clones anyway.
#if defined(KVT_QS_SANITIZED)
#define KVT_QS_HOT_LOOP __attribute__((noinline))
#elif defined(__clang__)
#define KVT_QS_HOT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define KVT_QS_HOT_LOOP __attribute__((noinline, target_clones("avx2", "default")))
#endif

namespace qs::detail {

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

u128 NumToU128(const TNumber* X);  // X below 2^128, else an overflow error
void U128ToNum(u128 V, PNumber X);

// A position P >= 1 stands for x = x0 + P. The sieve's interval needs 32
// bits; the sieve that goes on past it, up to eight times as far, needs 36.
using TPosition = uint64_t;

// Values of Q at positions: |Q(x)| < 2^122 for every position of every
// accepted N (kN < 2^170, |x - s| < 2^35).
struct TQValues {
    u128 S = 0;  // floor(sqrt(kN))
    u128 C = 0;  // kN - S^2, 0 < C <= 2S
    TPosition M = 0;
    // |Q(x0 + Position)|; Q < 0 exactly when Position <= M.
    u128 AbsQ(TPosition Position) const {
        const int64_t d = int64_t(Position) - int64_t(M);
        const i128 q = 2 * i128(S) * d + i128(d) * d - i128(C);
        return u128(q < 0 ? -q : q);
    }
};

// Exact division by the odd primes of the base: for prime j, V is divisible
// by p_j exactly when V * Inv[j] (mod 2^128) <= Lim[j], and the quotient is
// then that product. Inv32 and Lim32 are the same in 32 bits, for the tests
// of which primes divide (FindDividingPrimes).
struct TBaseDivisors {
    std::vector<u128> Inv;
    std::vector<u128> Lim;
    std::vector<uint32_t> Inv32;  // p_j^-1 mod 2^32
    std::vector<uint32_t> Lim32;  // (2^32 - 1) div p_j
    // From Primes[2 .. Count] (entry 1 is the prime 2, which is shifted out).
    void Build(const std::vector<uint16_t>& Primes, unsigned Count);
    bool Divides(u128 V, unsigned j) const { return V * Inv[j] <= Lim[j]; }
};

}  // namespace qs::detail
