// SPDX-License-Identifier: GPL-3.0-or-later
// The classic sieve's own fixed-size arithmetic: positions and the 128-bit
// values of Q at them; the rest is that of both sieves (sieve/sievearith.h),
// named here for the engine's code. The sieve's worker threads may use it
// side by side.
#pragma once

#include <cstdint>
#include <vector>

#include "arith/amv.h"
#include "sieve/sievearith.h"

namespace qs::detail {

using sieve::BitWidth128;
using sieve::Ctz128;
using sieve::i128;
using sieve::NumToU128;
using sieve::TBaseDivisors;
using sieve::u128;
using sieve::U128ToNum;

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

}  // namespace qs::detail
